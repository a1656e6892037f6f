// What a user gets from a conversion with the real mencoder and ffmpeg, read
// back from the output files: on the discs that look like films (16:9
// anamorphic, detailed moving pictures, 5.1 sound with loud passages, many
// chapters, a VOB loosely interleaved at its start), each stream lasts the
// item, the picture keeps its shape, the sound is the chosen track and the
// first picture is the source's picture at the trim's start; on both roads
// (two stages, and direct from the disc). The direct road also burns or
// keeps the chosen subtitle and marks a whole title's chapters.

#include "base/Helpers.h"
#include "core/profiles/ProfileFormat.h"
#include "support/MediaProbe.h"
#include "support/ShippedProfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <ostream>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kFixtures = QStringLiteral(VELMORA_FIXTURE_DIR "/");

struct TRipRun
{
    int ExitCode = -1;
    QString Err;
};

TRipRun RunRip(const QStringList &arguments, const QString &folder = QString())
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(kProgram, QStringList{QStringLiteral("--rip")} + arguments);
    TRipRun run;
    if (!p.waitForStarted(30000) || !p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        run.Err = QStringLiteral("did not finish");
        return run;
    }
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

QString OnlyFile(const QString &folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
}

struct TDisc
{
    const char *Name;
    double FrameRate;
};

void PrintTo(const TDisc &disc, std::ostream *os)
{
    *os << disc.Name;
}

// The source pictures of a test disc's only title, in title time (the title
// fills the set's first VOB).
const QList<QByteArray> &SourcePictures(const QString &disc)
{
    static QHash<QString, QList<QByteArray>> cache;
    if (!cache.contains(disc))
        cache.insert(disc, media::GreyPictures(kFixtures + disc + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB")));
    return cache[disc];
}

// The profile's fixed switches: its codecs, and whether it sets a picture
// size of its own (the picture is then scaled into that size).
bool SetsItsOwnSize(const TProfile &profile)
{
    for (const TProfileParameter &p : profile.Parameters) {
        if (p.Cmd != QLatin1String("-s"))
            continue;
        const QStringList values = SplitCommaList(p.Value);
        return p.Index >= 0 && p.Index < values.size() && !values.at(p.Index).isEmpty();
    }
    return false;
}

bool CopiesPicture(const TProfile &profile)
{
    for (const TProfileParameter &p : profile.Parameters)
        if (p.Cmd == QLatin1String("-vcodec"))
            return p.Value == QLatin1String("copy");
    return false;
}

bool HasVideo(const TProfile &profile)
{
    for (const TProfileParameter &p : profile.Parameters)
        if (p.Cmd == QLatin1String("-vcodec"))
            return true;
    return false;
}

// Checks a converted item of `seconds` that starts at `start` seconds of the
// disc's title: both streams' lengths within a tenth of a second, the 16:9
// shape, the en track's 440 Hz tone, and the first picture.
void ExpectFaithful(const QString &file, const TDisc &disc, double start, double seconds, bool video,
                    bool ownSize)
{
    SCOPED_TRACE(file.toStdString());
    EXPECT_NEAR(media::StreamSeconds(file, QStringLiteral("a")), seconds, 0.1) << "the sound's length";
    EXPECT_NEAR(media::ToneFrequency(file), 440, 25) << "the en track";
    if (!video) {
        EXPECT_EQ(media::StreamSeconds(file, QStringLiteral("v")), -1);
        return;
    }
    EXPECT_NEAR(media::StreamSeconds(file, QStringLiteral("v")), seconds, 0.1) << "the picture's length";
    if (ownSize)
        return; // scaled into the profile's frame: shape and pictures are the profile's
    EXPECT_NEAR(media::DisplayAspect(file), 16.0 / 9, 16.0 / 9 / 100) << "the display aspect";
    const QList<QByteArray> first = media::GreyPictures(file, 1);
    ASSERT_EQ(first.size(), 1);
    double difference = 0;
    const int at = media::MostAlike(first[0], SourcePictures(QString::fromLatin1(disc.Name)), &difference);
    EXPECT_NEAR(at, std::round(start * disc.FrameRate), 1)
        << "the first picture is the source's at " << start << " s";
    EXPECT_LT(difference, 12) << "the first picture is like no source picture";
}

class FaithfulOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
        ASSERT_TRUE(m_out.isValid() && m_work.isValid());
    }

    QStringList Common(const char *disc, const char *road = "two-stage") const
    {
        return {kFixtures + QLatin1String(disc),
                QStringLiteral("--output"),
                m_out.path(),
                QStringLiteral("--work"),
                m_work.path(),
                QStringLiteral("--overwrite"),
                QStringLiteral("overwrite"),
                QStringLiteral("--road"),
                QLatin1String(road)};
    }

    // Converts with `arguments` into an emptied output folder; the one file written.
    QString Convert(const QStringList &arguments)
    {
        QDir(m_out.path()).removeRecursively();
        QDir().mkpath(m_out.path());
        const TRipRun run = RunRip(arguments);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        return OnlyFile(m_out.path());
    }

    QTemporaryDir m_out;
    QTemporaryDir m_work;
};

} // namespace

// The whole title of the disc whose VOB is loosely interleaved at its start:
// mencoder used to drop the sound after a tenth of a second there, and the
// picture came out at 5:4.
TEST_F(FaithfulOutput, WholeLooselyInterleavedTitleKeepsItsSoundAndShape)
{
    for (const char *road : {"two-stage", "direct"}) {
        SCOPED_TRACE(road);
        const QString file =
            Convert(Common("film_pal_169", road) +
                    QStringList{QStringLiteral("--profile"), QStringLiteral("Any device - MP4 H.264 AAC")});
        ASSERT_EQ(QFileInfo(file).fileName(), QStringLiteral("Title01.mp4"));
        ExpectFaithful(file, {"film_pal_169", 25}, 0, 12, true, false);
    }
}

// A chapter and a trim start on their own picture: mencoder's seeks land on a
// picture group near the time (it ignored a start of 1 s altogether).
TEST_F(FaithfulOutput, ChaptersAndTrimsStartOnTheirPicture)
{
    const struct
    {
        const char *items;
        const char *name;
        double start, seconds;
    } cases[] = {
        {"1.3", "Title01-Chapter03.mp4", 4, 2},
        {"1@00:00:01-00:00:04", "Title01.mp4", 1, 3},
        {"1.6@00:00:10.5-00:00:11.5", "Title01-Chapter06.mp4", 10.5, 1},
    };
    for (const char *road : {"two-stage", "direct"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(road) + " " + c.items);
            const QString file =
                Convert(Common("film_pal_169", road) + QStringList{QStringLiteral("--items"), c.items});
            ASSERT_EQ(QFileInfo(file).fileName(), QLatin1String(c.name));
            ExpectFaithful(file, {"film_pal_169", 25}, c.start, c.seconds, true, false);
        }
    }
}

// The second audio track is the French one, at 660 Hz, on either road.
TEST_F(FaithfulOutput, TheChosenAudioTrackIsTheOneHeard)
{
    for (const char *road : {"two-stage", "direct"}) {
        SCOPED_TRACE(road);
        const QString file = Convert(Common("film_pal_169", road) +
                                     QStringList{QStringLiteral("--items"), QStringLiteral("1.2"),
                                                 QStringLiteral("--audio"), QStringLiteral("2")});
        EXPECT_NEAR(media::ToneFrequency(file), 660, 25);
        EXPECT_NEAR(media::StreamSeconds(file, QStringLiteral("a")), 2, 0.1);
    }
}

// The disc's subtitle is a yellow bar (x 160-559, y 470-517 of the stored
// picture) from 0.2 s to 1.5 s into each chapter; yellow only through the
// palette in the disc's IFO.
TEST_F(FaithfulOutput, DirectRoadBurnsOrKeepsTheChosenSubtitle)
{
    const QStringList chapter{QStringLiteral("--items"), QStringLiteral("1.2")};
    const QStringList mp4{QStringLiteral("--profile"), QStringLiteral("Any device - MP4 H.264 AAC")};
    const auto bar = [](const QString &file) { return media::MeanColour(file, 0.8, 170, 474, 380, 40); };

    const auto near = [](const QList<int> &a, const QList<int> &b) {
        return a.size() == 3 && b.size() == 3 && std::abs(a[0] - b[0]) < 20 && std::abs(a[1] - b[1]) < 20 &&
               std::abs(a[2] - b[2]) < 20;
    };
    const QString plain = Convert(Common("film_pal_169", "direct") + chapter + mp4);
    const QList<int> without = bar(plain);
    const QList<int> withoutLater = media::MeanColour(plain, 1.8, 170, 474, 380, 40);
    const QString burned = Convert(Common("film_pal_169", "direct") + chapter + mp4 +
                                   QStringList{QStringLiteral("--subtitle"), QStringLiteral("1")});
    const QList<int> with = bar(burned);
    ASSERT_EQ(with.size(), 3);
    ASSERT_EQ(without.size(), 3);
    EXPECT_GT(with[0], 200);
    EXPECT_GT(with[1], 200);
    EXPECT_LT(with[2], 60) << "the bar is yellow, in the disc's own colours";
    EXPECT_FALSE(near(with, without)) << "the same picture without the subtitle is not";
    EXPECT_TRUE(media::Codecs(burned, QStringLiteral("s")).isEmpty());
    EXPECT_TRUE(near(media::MeanColour(burned, 1.8, 170, 474, 380, 40), withoutLater))
        << "after the subtitle's time the picture is the film's again";

    // Matroska keeps it as a subtitle stream, in its colours, and leaves the picture alone.
    const QString soft =
        Convert(Common("film_pal_169", "direct") + chapter +
                QStringList{QStringLiteral("--profile"), QStringLiteral("Matroska MKV - H.264 AAC"),
                            QStringLiteral("--subtitle"), QStringLiteral("1")});
    EXPECT_EQ(media::Codecs(soft, QStringLiteral("s")), QStringList{QStringLiteral("dvd_subtitle")});
    EXPECT_TRUE(near(bar(soft), without)) << "not burned into the picture";
    const QByteArray shown = media::Run(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"),
         soft, QStringLiteral("-filter_complex"),
         QStringLiteral("[0:v][0:s]overlay,select='gte(t,0.8)',crop=380:40:170:474,scale=1:1:flags=area,"
                        "format=rgb24"),
         QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
         QStringLiteral("-")});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_GT(quint8(shown[0]), 200);
    EXPECT_LT(quint8(shown[2]), 60) << "a player shows it yellow";
}

// On a half-D1 disc (352x576) the subtitle is drawn on the full 720x576
// canvas: the direct road scales it onto the picture (x 160-559 of the
// canvas is x 78-273 of the picture) rather than dropping it.
TEST_F(FaithfulOutput, DirectRoadBurnsTheSubtitleOfAHalfD1Disc)
{
    const QStringList mp4{QStringLiteral("--profile"), QStringLiteral("Any device - MP4 H.264 AAC")};
    const auto bar = [](const QString &file) { return media::MeanColour(file, 0.8, 90, 474, 170, 40); };
    const QList<int> without = bar(Convert(Common("half_d1", "direct") + mp4));
    const QList<int> with = bar(Convert(Common("half_d1", "direct") + mp4 +
                                        QStringList{QStringLiteral("--subtitle"), QStringLiteral("1")}));
    ASSERT_EQ(with.size(), 3);
    ASSERT_EQ(without.size(), 3);
    EXPECT_GT(with[0], 200);
    EXPECT_GT(with[1], 200);
    EXPECT_LT(with[2], 60) << "the bar, yellow, where the disc places it";
    EXPECT_GT(std::abs(with[2] - without[2]), 60) << "the picture without the subtitle differs";
}

// Sub Title "None" shows none: mencoder used to burn in a subtitle of its own choosing.
TEST_F(FaithfulOutput, NoSubtitleWhenNoneIsChosen)
{
    // The source's picture there, 0.8 s into chapter 2.
    const QList<int> source = media::MeanColour(
        kFixtures + QStringLiteral("film_pal_169/VIDEO_TS/VTS_01_1.VOB"), 2.8, 170, 474, 380, 40);
    ASSERT_EQ(source.size(), 3);
    for (const char *road : {"two-stage", "direct"}) {
        SCOPED_TRACE(road);
        const QString file = Convert(Common("film_pal_169", road) +
                                     QStringList{QStringLiteral("--items"), QStringLiteral("1.2")});
        const QList<int> shown = media::MeanColour(file, 0.8, 170, 474, 380, 40);
        ASSERT_EQ(shown.size(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(shown[k], source[k], 20) << "colour " << k;
    }
}

// On a disc of ten fakes and two copies around the film, what converts
// without a word is the film itself, in its order: every second of the
// output is the film's at that time.
TEST_F(FaithfulOutput, TheMainFeatureIsConvertedNotAFake)
{
    const QByteArray listed =
        media::Run(kProgram, {QStringLiteral("--list"), kFixtures + QStringLiteral("fake_titles")});
    EXPECT_TRUE(listed.contains("\"mainFeature\": true")) << listed.left(400).constData();
    EXPECT_EQ(listed.count("\"duplicateOf\": 5"), 2);
    EXPECT_EQ(listed.count("\"suspect\": "), 10);

    for (const char *road : {"two-stage", "direct"}) {
        SCOPED_TRACE(road);
        const QString file = Convert(Common("fake_titles", road));
        ASSERT_EQ(QFileInfo(file).fileName(), QStringLiteral("Title05.mp4"));
        const QList<QByteArray> pictures = media::GreyPictures(file);
        ASSERT_GE(pictures.size(), 290);
        for (int at : {0, 50, 110, 170, 230, 290}) {
            double difference = 0;
            EXPECT_NEAR(
                media::MostAlike(pictures[at], SourcePictures(QStringLiteral("film_pal_169")), &difference),
                at, 1)
                << "picture " << at;
            EXPECT_LT(difference, 12);
        }
    }
}

// A whole title carries its chapter marks; a chapter or a trim does not.
TEST_F(FaithfulOutput, DirectRoadMarksTheChaptersOfAWholeTitle)
{
    for (const char *profile : {"Matroska MKV - H.264 AAC", "Any device - MP4 H.264 AAC"}) {
        SCOPED_TRACE(profile);
        const QString file = Convert(Common("film_pal_169", "direct") +
                                     QStringList{QStringLiteral("--profile"), QLatin1String(profile)});
        const QList<QPair<double, QString>> marks = media::Chapters(file);
        ASSERT_EQ(marks.size(), 6);
        for (int c = 0; c < 6; ++c) {
            EXPECT_NEAR(marks[c].first, 2.0 * c, 0.05);
            EXPECT_EQ(marks[c].second, QStringLiteral("Chapter %1").arg(c + 1, 2, 10, QLatin1Char('0')));
        }
        const QString chapter = Convert(Common("film_pal_169", "direct") +
                                        QStringList{QStringLiteral("--profile"), QLatin1String(profile),
                                                    QStringLiteral("--items"), QStringLiteral("1.2")});
        EXPECT_TRUE(media::Chapters(chapter).isEmpty());
    }
}

// Relative folders are the ones the user meant, though the tools run in the work folder.
TEST_F(FaithfulOutput, RelativeFoldersOnTheCommandLine)
{
    QTemporaryDir here;
    ASSERT_TRUE(
        QFile::link(kFixtures + QStringLiteral("film_ntsc_169"), here.filePath(QStringLiteral("disc"))));
    ASSERT_TRUE(QDir(here.path()).mkdir(QStringLiteral("out")) &&
                QDir(here.path()).mkdir(QStringLiteral("work")));
    const TRipRun run = RunRip({QStringLiteral("disc"), QStringLiteral("--output"), QStringLiteral("out"),
                                QStringLiteral("--work"), QStringLiteral("work"), QStringLiteral("--items"),
                                QStringLiteral("1.2")},
                               here.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(here.filePath(QStringLiteral("out/Title01-Chapter02.mp4"))))
        << run.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(here.filePath(QStringLiteral("work/temp.avi"))));
}

// Every shipped profile on both film discs, a trimmed item across a chapter
// mark and into a loud passage.
class FaithfulProfiles : public ::testing::TestWithParam<std::tuple<QString, TDisc, const char *>>
{
};

TEST_P(FaithfulProfiles, TrimmedItemIsWholeAndInShape)
{
    const QString profileName = std::get<0>(GetParam());
    const TDisc disc = std::get<1>(GetParam());
    QTemporaryDir out, work;
    ASSERT_TRUE(out.isValid() && work.isValid());
    const TRipRun run = RunRip({kFixtures + QLatin1String(disc.Name), QStringLiteral("--output"), out.path(),
                                QStringLiteral("--work"), work.path(), QStringLiteral("--profile"),
                                profileName, QStringLiteral("--items"), QStringLiteral("1@00:00:01-00:00:04"),
                                QStringLiteral("--road"), QLatin1String(std::get<2>(GetParam()))});
    const TProfile profile =
        ReadProfile(QStringLiteral(VELMORA_BIN_DIR "/Profiles/") + profileName + QStringLiteral(".apf"));
    if (CopiesPicture(profile)) { // the disc's pictures decode only from a chapter's start
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Err.contains(QStringLiteral("can start only at a chapter"))) << run.Err.toStdString();
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        return;
    }
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QString file = OnlyFile(out.path());
    ASSERT_EQ(QFileInfo(file).fileName(), QStringLiteral("Title01") + OutputExtension(profile));
    ExpectFaithful(file, disc, 1, 3, HasVideo(profile), SetsItsOwnSize(profile));
}

namespace {
std::string CaseName(const ::testing::TestParamInfo<std::tuple<QString, TDisc, const char *>> &info)
{
    const std::string road = std::get<2>(info.param);
    return std::string(std::get<1>(info.param).Name) + '_' + ProfileTestName(std::get<0>(info.param)) +
           (road == "direct" ? "_direct" : "");
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Shipped, FaithfulProfiles,
                         ::testing::Combine(::testing::ValuesIn(ShippedProfiles()),
                                            ::testing::Values(TDisc{"film_pal_169", 25},
                                                              TDisc{"film_ntsc_169", 30000.0 / 1001}),
                                            ::testing::Values("two-stage", "direct")),
                         CaseName);
