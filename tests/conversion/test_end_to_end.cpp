// The batch with the real mencoder and ffmpeg on a fixture disc: a 2-second
// chapter, and a whole title (where Debian's mencoder 1.5 does not exit by
// itself), each checked with ffprobe.

#include "core/conversion/BatchDriver.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/profiles/ProfileFormat.h"
#include "support/MediaProbe.h"
#include "support/QuietBatch.h"
#include "support/WorkFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The folder path ends in a slash, so file names such as VIDEO_TS.IFO are appended to it directly.
const QString Disc = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets/VIDEO_TS/");

// With no wrappers and no keys, ffprobe prints one bare value per line. The last non-empty line is
// read as the format duration, and every earlier line is joined with commas into *streams. For
// example, "video\naudio\n2.040000" gives streams "video,audio" and 2.04. With no output at all,
// streams is empty and -1 is returned.
double ProbeDuration(const QString &file, QString *streams)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=codec_type", "-of",
                            "default=noprint_wrappers=1:nokey=1", file});
    // After 60 s the probe is read as it stands, whether or not ffprobe has finished.
    probe.waitForFinished(60000);
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    *streams = lines.mid(0, lines.size() - 1).join(',');
    return lines.isEmpty() ? -1 : lines.last().toDouble();
}

// The trim texts are padded to six characters with three decimals, so a start of 2 becomes
// "00:00:02.000". The minutes are fixed at zero, so the text only holds spans under 60 seconds.
TaskItem Item(bool isTitle, int number, double start, double end, const QString &name)
{
    TaskItem t;
    t.IsTitle = isTitle;
    t.Number = number;
    t.AspectRatio = "16:9";
    t.TrimStart = start;
    t.TrimEnd = end;
    t.TrimStartText = QString("00:00:%1").arg(start, 6, 'f', 3, QChar('0'));
    t.TrimEndText = QString("00:00:%1").arg(end, 6, 'f', 3, QChar('0'));
    t.OutputName = name;
    return t;
}

} // namespace

TEST(EndToEnd, RealToolsConvertAChapterAndAWholeTitle)
{
    // The fixture discs are generated separately; without them the test is skipped rather than
    // failed.
    if (!QFile::exists(Disc + "VIDEO_TS.IFO"))
        GTEST_SKIP() << "test discs not built: " << Disc.toStdString();
    QTemporaryDir dir(QDir::tempPath() + "/end \"to\" end XXXXXX"); // a blank and a quote in every path
    const QString out = dir.path() + "/My Rips", work = dir.path() + "/work dir";
    QDir().mkpath(out);
    QDir().mkpath(work);
    // The profile is written as INI-style text with CRLF line ends. Its video size is read-only at
    // 352x288, and its sample rate offers two captions for the grid text to choose from.
    const QString profile = dir.path() + "/Simple.apf";
    {
        QFile f(profile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[Main]\r\nType=mp4\r\nPara=3\r\n0=Video Size\r\n1=Video Bitrate\r\n2=Sample Rate\r\n"
            "[Video Size]\r\nSort=1\r\nList=0\r\nReadOnly=1\r\ncmd=-s\r\nCaption=352x288\r\nValue=352x288\r\n"
            "[Video Bitrate]\r\nSort=1\r\nList=0\r\ncmd=-b:v\r\nCaption=600k\r\n"
            "[Sample Rate]\r\nSort=2\r\ncmd=-ar\r\nCaption=44100,48000,\r\nValue=44100,48000,\r\n");
    }

    // Title 1, chapter 2 (2 s to 4 s) with the second audio language; the
    // whole of title 2 (5 s), whose span ends exactly at the title's end.
    TaskItem title1 = Item(true, 1, 0, 6, "Title01");
    title1.AudioLanguages = {"en", "fr"};
    TaskItem chapter = Item(false, 2, 2, 4, "Title01-Chapter02");
    chapter.AudioLanguageIndex = 1;
    TaskItem title2 = Item(true, 2, 0, 5, "Title02");
    title2.AudioLanguages = {"fr"};

    TBatchRequest r;
    // Each pair joins an item with the title it comes from. The chapter rides on title 1, and
    // title 2 is paired with itself so that the whole title is converted.
    r.Items = {{chapter, title1}, {title2, title2}};
    r.OutputFolder = out;
    r.ProfilePath = profile;
    // This stands in for the grid: Video Bitrate under sort 1 reads "600k", and every other cell
    // reads "44100", the first sample-rate option.
    r.GridText = [](int sort, const QString &name) {
        return sort == 1 && name == "Video Bitrate" ? QString("600k") : QString("44100");
    };
    r.OutputExtension = ".mp4";
    // The volume name prefixes each output name, which gives "PAL DISC-Title02.mp4" below.
    r.VolumeName = "PAL DISC";
    r.VideoTsPath = Disc;
    r.FrameRate = 25;
    r.WorkDir = work;
    r.ProgramDir = dir.path() + "/";
    r.FirstStageTool = "mencoder";
    r.SecondStageTool = "ffmpeg";

    QuietView view;
    NoPower power;
    TBatchDriver driver(view, power);
    TBatchSummary summary;
    // This flag tells a real batchFinished apart from the timeout quitting the loop.
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&driver, &TBatchDriver::batchFinished, [&](const TBatchSummary &s) {
        summary = s;
        finished = true;
        loop.quit();
    });
    ASSERT_TRUE(driver.Start(r));
    // This caps the wait at 240 s. If the batch never ends, for instance when mencoder does not
    // exit, the loop quits with finished still false and the assertion below fails instead of
    // hanging.
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(finished);
    ASSERT_EQ(summary.Outcome, TBatchOutcome::Completed) << view.messages.join('\n').toStdString();
    EXPECT_EQ(view.messages, QStringList({"The conversion is completed successfully."}));
    EXPECT_FALSE(WorkFilesLeft(work));

    // The chapter spans 2 s to 4 s, giving 2 s, and title 2 spans 0 s to 5 s, giving 5 s, each
    // within 0.5 s. Title 1 gives no file of its own because it only carries the chapter.
    const QList<QPair<QString, double>> expected = {{out + "/PAL DISC-Title01-Chapter02.mp4", 2.0},
                                                    {out + "/PAL DISC-Title02.mp4", 5.0}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.first.toStdString());
        QString streams;
        const double duration = ProbeDuration(e.first, &streams);
        EXPECT_NEAR(duration, e.second, 0.5);
        EXPECT_TRUE(streams.contains("video")) << streams.toStdString();
        EXPECT_TRUE(streams.contains("audio")) << streams.toStdString();
    }
}

// A profile that sets a 16:9 frame of its own (640x360) keeps a 16:9 disc's
// shape on either road: the two-stage road showed that frame at 5:4.
TEST(EndToEnd, AProfilesOwnFrameKeepsTheDiscsShape)
{
    const QString film = QStringLiteral(VELMORA_FIXTURE_DIR "/film_pal_169");
    if (!QFile::exists(film + "/VIDEO_TS/VIDEO_TS.IFO"))
        GTEST_SKIP() << "test discs not built: " << film.toStdString();
    QTemporaryDir dir;
    const QString out = dir.path() + "/out", work = dir.path() + "/work";
    QDir().mkpath(out);
    QDir().mkpath(work);
    const QString profile = dir.path() + "/Frame.apf";
    {
        QFile f(profile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Main]\r\nType=mp4\r\nPara=3\r\n0=Video Size\r\n1=Video Bitrate\r\n2=Sample Rate\r\n"
                "[Video Size]\r\nSort=1\r\nList=0\r\nReadOnly=1\r\ncmd=-s\r\nCaption=640x360\r\n"
                "Value=640x360\r\n[Video Bitrate]\r\nSort=1\r\nList=0\r\ncmd=-b:v\r\nCaption=1500k\r\n"
                "[Sample Rate]\r\nSort=2\r\ncmd=-ar\r\nCaption=48000,\r\nValue=48000,\r\n");
    }
    TDiscReport report;
    // The disc report supplies the error shown on failure, plus the VIDEO_TS path and frame rate
    // used by each request.
    const QList<TTitleNode> titles = LoadDvdTitles(film, {}, {}, nullptr, &report);
    ASSERT_FALSE(titles.isEmpty()) << report.Error.toStdString();
    TaskItem title = titles.first().title;
    // Trimming from 1 s to 3 s leaves the 2-second span that both streams are checked against.
    title.TrimStart = 1;
    title.TrimStartText = "00:00:01";
    title.TrimEnd = 3;
    title.TrimEndText = "00:00:03";
    title.OutputName = "Frame";

    // Both roads write the same Frame.mp4; the Overwrite mode lets the second road replace the
    // first one's file.
    for (const TRoad road : {TRoad::TwoStage, TRoad::Direct}) {
        SCOPED_TRACE(RoadName(road).toStdString());
        TBatchRequest r;
        r.Items = {{title, title}};
        r.OutputFolder = out;
        r.ProfilePath = profile;
        // The grid text here comes from the profile's own values, not from a hand-made lambda.
        r.GridText = ProfileOwnValues(ReadProfile(profile));
        r.OutputExtension = ".mp4";
        r.VideoTsPath = report.Info.VideoTsPath;
        r.FrameRate = report.Info.FrameRate;
        r.WorkDir = work;
        r.ProgramDir = dir.path() + "/";
        r.Road = road;
        r.ReaderProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
        r.FirstStageTool = "mencoder";
        r.SecondStageTool = "ffmpeg";
        r.Overwrite = TOverwriteMode::Overwrite;

        QuietView view;
        NoPower power;
        TBatchDriver driver(view, power);
        TBatchSummary summary;
        QEventLoop loop;
        QObject::connect(&driver, &TBatchDriver::batchFinished, [&](const TBatchSummary &s) {
            summary = s;
            loop.quit();
        });
        ASSERT_TRUE(driver.Start(r));
        QTimer::singleShot(240000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_EQ(summary.Outcome, TBatchOutcome::Completed) << view.messages.join('\n').toStdString();
        const QString file = out + "/Frame.mp4";
        // The tolerance is 1% of 16/9, about 0.018.
        EXPECT_NEAR(media::DisplayAspect(file), 16.0 / 9, 16.0 / 9 / 100) << "the display aspect";
        EXPECT_NEAR(media::StreamSeconds(file, QStringLiteral("v")), 2, 0.1);
        EXPECT_NEAR(media::StreamSeconds(file, QStringLiteral("a")), 2, 0.1);
    }
}

// A QCoreApplication must exist before any test runs QProcess, QTimer or a QEventLoop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
