// Every track of a disc kept, read back from the outputs with the real
// reader, ffmpeg and ffprobe, on the disc of many tracks (make_track_disc.sh:
// AC-3 5.1 with a tone per channel, AC-3 stereo, MPEG audio marked as the
// director's comments, LPCM, two subtitles of their own colours): the copy
// of the whole title, several tracks on an encoding profile, a list of two,
// the sound copied as on the disc, the stereo mix of the 5.1 track.

#include "core/conversion/BatchDriver.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/profiles/ProfileFormat.h"
#include "support/MediaProbe.h"
#include "support/QuietBatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <ostream>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kDisc = QStringLiteral(VELMORA_FIXTURE_DIR "/many_tracks");
const QString kVob = kDisc + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB");

// The 5.1 track's tone on each channel (FL FR FC LFE SL SR), at -6 dBFS.
constexpr double kChannelTones[6] = {300, 400, 500, 80, 600, 700};

double Db(double ratio)
{
    return 20 * std::log10(std::max(ratio, 1e-9));
}

struct TRipRun
{
    int ExitCode = -1;
    QString Err;
};

class TrackOutputs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
        ASSERT_TRUE(QFileInfo::exists(kVob)) << "the disc of many tracks is made by make_track_disc.sh";
    }

    TRipRun Rip(const QStringList &extra)
    {
        QDir(m_out.path()).removeRecursively();
        QDir().mkpath(m_out.path());
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(kProgram, QStringList{QStringLiteral("--rip"), kDisc, QStringLiteral("--output"),
                                      m_out.path(), QStringLiteral("--work"), m_work.path(),
                                      QStringLiteral("--overwrite"), QStringLiteral("overwrite")} +
                              extra);
        TRipRun run;
        if (!p.waitForStarted(30000) || !p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            run.Err = QStringLiteral("did not finish");
            return run;
        }
        run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.Err = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
        return run;
    }

    // Converts and gives the one file written.
    QString Convert(const QStringList &extra)
    {
        const TRipRun run = Rip(extra);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QStringList files = QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden);
        return files.size() == 1 ? QDir(m_out.path()).filePath(files.first()) : QString();
    }

    QTemporaryDir m_out;
    QTemporaryDir m_work;
};

// The tone of a stream, mixed to mono, by zero crossings.
double StreamTone(const QString &file, const QString &map)
{
    const std::vector<qint16> samples = media::StreamSamples(file, map, 1);
    constexpr size_t window = 12000;
    if (samples.size() < 2 * window)
        return -1;
    // The strongest of the disc's tones in the second second.
    double best = -1, level = 0;
    for (const double f : {440.0, 550.0, 660.0, 880.0}) {
        const double l = media::ToneLevel(samples, 1, 0, f);
        if (l > level) {
            level = l;
            best = f;
        }
    }
    return best;
}

// The mean colour of a rectangle of the picture at 0.8 s with subtitle
// stream `subtitle` overlaid as a player shows it.
QList<int> ShownColour(const QString &file, int subtitle, int x, int y)
{
    const QByteArray rgb = media::Run(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"),
         file, QStringLiteral("-filter_complex"),
         QStringLiteral("[0:v][0:s:%1]overlay,select='gte(t,0.8)',crop=380:40:%2:%3,scale=1:1:flags=area,"
                        "format=rgb24")
             .arg(subtitle)
             .arg(x)
             .arg(y),
         QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
         QStringLiteral("-")});
    if (rgb.size() < 3)
        return {};
    return {quint8(rgb[0]), quint8(rgb[1]), quint8(rgb[2])};
}

// Each channel of the 5.1 stream `map` carries its own tone at -6 dBFS.
void ExpectToneOnEveryChannel(const QString &file, const QString &map)
{
    const std::vector<qint16> samples = media::StreamSamples(file, map);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        const double level = media::ToneLevel(samples, 6, c, kChannelTones[c]);
        EXPECT_NEAR(Db(level), Db(0.5), c == 3 ? 3 : 1) << "its own tone";
        for (int other = 0; other < 6; ++other) {
            if (other != c && other != 3) {
                EXPECT_LT(Db(media::ToneLevel(samples, 6, c, kChannelTones[other])), Db(0.5) - 30)
                    << "no tone of channel " << other;
            }
        }
    }
}

} // namespace

// The archive profile: the title copied as it is on the disc, on the
// two-stage road too (which cannot carry it: the item takes the direct road).
TEST_F(TrackOutputs, ArchiveProfileCopiesTheWholeTitle)
{
    const QString file =
        Convert({QStringLiteral("--profile"), QStringLiteral("Matroska MKV - Copy all tracks"),
                 QStringLiteral("--road"), QStringLiteral("two-stage")});
    ASSERT_EQ(QFileInfo(file).fileName(), QStringLiteral("Title01.mkv"));

    const QList<media::TStreamInfo> streams = media::Streams(file);
    const struct
    {
        const char *kind, *codec;
        int channels;
        const char *language;
        bool isDefault, comment;
    } expected[] = {
        {"video", "mpeg2video", 0, "", true, false},
        {"audio", "ac3", 6, "eng", true, false},
        {"audio", "ac3", 2, "fre", false, false},
        {"audio", "mp2", 2, "eng", false, true},
        {"audio", "flac", 2, "ger", false, false},
        {"subtitle", "dvd_subtitle", 0, "eng", false, false},
        {"subtitle", "dvd_subtitle", 0, "fre", false, false},
    };
    ASSERT_EQ(streams.size(), int(std::size(expected)));
    for (int i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(streams[i].Kind, QLatin1String(expected[i].kind));
        EXPECT_EQ(streams[i].Codec, QLatin1String(expected[i].codec));
        if (expected[i].channels) {
            EXPECT_EQ(streams[i].Channels, expected[i].channels);
        }
        if (*expected[i].language) {
            EXPECT_EQ(streams[i].Language, QLatin1String(expected[i].language));
        }
        if (streams[i].Kind != QLatin1String("video")) {
            EXPECT_EQ(streams[i].Default, expected[i].isDefault);
        }
        EXPECT_EQ(streams[i].Comment, expected[i].comment);
    }
    EXPECT_EQ(streams[3].Title, QStringLiteral("English (commentary)"));
    EXPECT_EQ(streams[0].Width, 720);
    EXPECT_EQ(streams[0].Height, 576);
    EXPECT_EQ(streams[0].DisplayAspect, QStringLiteral("16:9"));
    EXPECT_TRUE(media::FileTitle(file).endsWith(QStringLiteral("Title 01")))
        << media::FileTitle(file).toStdString();

    // The pictures are the disc's own, every one, across the join of its two cells.
    const QList<QByteArray> disc = media::PictureHashes(kVob);
    ASSERT_EQ(disc.size(), 100);
    EXPECT_EQ(media::PictureHashes(file), disc);

    // Every stream lasts the title; every track's tone in its place.
    for (const char *kind : {"v", "a:0", "a:1", "a:2", "a:3"})
        EXPECT_NEAR(media::StreamSeconds(file, QLatin1String(kind)), 4.0, 0.15) << kind;
    ExpectToneOnEveryChannel(file, QStringLiteral("0:a:0"));
    EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:1")), 660);
    EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:2")), 880);
    EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:3")), 550);
    // The LPCM track, kept losslessly, is the disc's to the sample.
    EXPECT_EQ(media::StreamSamples(file, QStringLiteral("0:a:3")),
              media::StreamSamples(kVob, QStringLiteral("0:i:0xa3")));

    // The title's chapters.
    const QList<QPair<double, QString>> marks = media::Chapters(file);
    ASSERT_EQ(marks.size(), 2);
    EXPECT_NEAR(marks[0].first, 0, 0.05);
    EXPECT_NEAR(marks[1].first, 2, 0.05);

    // Each subtitle shows in its own colour and place when a player overlays it.
    const QList<int> yellow = ShownColour(file, 0, 170, 474);
    ASSERT_EQ(yellow.size(), 3);
    EXPECT_GT(yellow[0], 200);
    EXPECT_GT(yellow[1], 200);
    EXPECT_LT(yellow[2], 60);
    const QList<int> cyan = ShownColour(file, 1, 170, 64);
    ASSERT_EQ(cyan.size(), 3);
    EXPECT_LT(cyan[0], 60);
    EXPECT_GT(cyan[1], 200);
    EXPECT_GT(cyan[2], 200);
}

// The copy of a film-like title, whose B-pictures carry no times of their
// own in the disc's stream: every picture the disc's, every chapter.
TEST_F(TrackOutputs, ArchiveProfileCopiesAFilmsPictures)
{
    const QString film = QStringLiteral(VELMORA_FIXTURE_DIR "/film_pal_169");
    QDir(m_out.path()).removeRecursively();
    QDir().mkpath(m_out.path());
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(kProgram, {QStringLiteral("--rip"), film, QStringLiteral("--output"), m_out.path(),
                       QStringLiteral("--work"), m_work.path(), QStringLiteral("--profile"),
                       QStringLiteral("Matroska MKV - Copy all tracks")});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QString file = m_out.filePath(QStringLiteral("Title01.mkv"));
    const QList<QByteArray> disc = media::PictureHashes(film + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB"));
    ASSERT_EQ(disc.size(), 300);
    EXPECT_EQ(media::PictureHashes(file), disc);
    EXPECT_EQ(media::Chapters(file).size(), 6);
    EXPECT_NEAR(media::StreamSeconds(file, QStringLiteral("a")), 12.0, 0.15);
}

// "All tracks" on a profile that encodes: every track its own stream, in
// the disc's order, the first one the default; each with its language.
TEST_F(TrackOutputs, AllTracksOnAnEncodingProfile)
{
    const QString file =
        Convert({QStringLiteral("--profile"), QStringLiteral("Matroska MKV - H.264 AAC"),
                 QStringLiteral("--road"), QStringLiteral("direct"), QStringLiteral("--audio"),
                 QStringLiteral("all"), QStringLiteral("--subtitle"), QStringLiteral("all")});
    const QList<media::TStreamInfo> streams = media::Streams(file);
    QStringList audio, subtitles;
    for (const media::TStreamInfo &s : streams) {
        if (s.Kind == QLatin1String("audio")) {
            audio << s.Codec + QLatin1Char(' ') + s.Language +
                         (s.Default ? QStringLiteral(" default") : QString());
            EXPECT_EQ(s.Channels, 2);
        } else if (s.Kind == QLatin1String("subtitle")) {
            subtitles << s.Codec + QLatin1Char(' ') + s.Language +
                             (s.Default ? QStringLiteral(" default") : QString());
        }
    }
    EXPECT_EQ(audio, QStringList({"aac eng default", "aac fre", "aac eng", "aac ger"}));
    EXPECT_EQ(subtitles, QStringList({"dvd_subtitle eng default", "dvd_subtitle fre"}));
    EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:1")), 660);
    EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:2")), 880);
    EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:3")), 550);
    for (const char *kind : {"v", "a:0", "a:3"})
        EXPECT_NEAR(media::StreamSeconds(file, QLatin1String(kind)), 4.0, 0.15) << kind;
}

// A list of two tracks in MP4, in the disc's order whatever the list's; MP4
// carries no subtitle track, and is refused several in a sentence.
TEST_F(TrackOutputs, AListOfTwoTracksInMp4)
{
    const QString file = Convert({QStringLiteral("--road"), QStringLiteral("direct"),
                                  QStringLiteral("--audio"), QStringLiteral("3,1")});
    ASSERT_EQ(QFileInfo(file).fileName(), QStringLiteral("Title01.mp4"));
    QStringList audio;
    for (const media::TStreamInfo &s : media::Streams(file))
        if (s.Kind == QLatin1String("audio"))
            audio << s.Language;
    EXPECT_EQ(audio, QStringList({"eng", "eng"}));
    EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:1")), 880) << "the commentary second";

    const TRipRun refused = Rip({QStringLiteral("--road"), QStringLiteral("direct"),
                                 QStringLiteral("--subtitle"), QStringLiteral("all")});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("cannot carry subtitle tracks")))
        << refused.Err.toStdString();
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The 5.1 track mixed to stereo: each front channel on its side, the centre
// on both at -3 dB to the fronts, each surround on its side at -3 dB, the LFE
// left out, and no sample at full scale though the six tones together pass it.
TEST_F(TrackOutputs, StereoMixKeepsEveryChannelAndNeverClips)
{
    const QString file = Convert({QStringLiteral("--road"), QStringLiteral("direct"),
                                  QStringLiteral("--items"), QStringLiteral("1.1")});
    const std::vector<qint16> stereo = media::StreamSamples(file, QStringLiteral("0:a:0"));
    const double front = media::ToneLevel(stereo, 2, 0, 300, 0.5);
    ASSERT_GT(front, 0.05);
    const struct
    {
        const char *name;
        double frequency;
        double left, right; // dB to the front channel on its side; -100: absent
    } cases[] = {
        {"FL", 300, 0, -100},    {"FR", 400, -100, 0},  {"FC", 500, -3, -3},
        {"LFE", 80, -100, -100}, {"SL", 600, -3, -100}, {"SR", 700, -100, -3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double left = Db(media::ToneLevel(stereo, 2, 0, c.frequency, 0.5) / front);
        const double right = Db(media::ToneLevel(stereo, 2, 1, c.frequency, 0.5) / front);
        if (c.left > -100) {
            EXPECT_NEAR(left, c.left, 0.7);
        } else {
            EXPECT_LT(left, -30);
        }
        if (c.right > -100) {
            EXPECT_NEAR(right, c.right, 0.7);
        } else {
            EXPECT_LT(right, -30);
        }
    }
    EXPECT_LT(media::Peak(stereo), 0.9) << "the mix never clips";
}

namespace {

// The integrated loudness (LUFS) of one stream, by ffmpeg's EBU R128 meter.
double Loudness(const QString &file, const QString &map)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-i"), file,
             QStringLiteral("-map"), map, QStringLiteral("-af"), QStringLiteral("ebur128"),
             QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString text = QString::fromUtf8(p.readAll());
    const int summary = text.lastIndexOf(QStringLiteral("Integrated loudness:"));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("I:\\s+(-?[0-9.]+) LUFS")).match(text, std::max(0, summary));
    return m.hasMatch() ? m.captured(1).toDouble() : 1000;
}

} // namespace

// The two-stage road: the third track, chosen by its number, is the one
// heard (the second English one, not the first), as loud as on the disc;
// a whole title keeps its chapter marks.
TEST_F(TrackOutputs, TwoStageRoadPlaysTheChosenTrackAsLoudAsTheDisc)
{
    const QString file = Convert({QStringLiteral("--road"), QStringLiteral("two-stage"),
                                  QStringLiteral("--audio"), QStringLiteral("3")});
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:0")), 880);
    for (const media::TStreamInfo &stream : media::Streams(file)) {
        if (stream.Kind == QLatin1String("audio")) {
            EXPECT_EQ(stream.Language, QStringLiteral("eng"));
            EXPECT_TRUE(stream.Comment);
        }
    }
    EXPECT_TRUE(media::FileTitle(file).endsWith(QStringLiteral("Title 01")));
    const double disc = Loudness(kVob, QStringLiteral("0:i:0x1c2"));
    ASSERT_LT(disc, 0);
    EXPECT_NEAR(Loudness(file, QStringLiteral("0:a:0")), disc, 1.0);
    EXPECT_LT(media::Peak(media::StreamSamples(file, QStringLiteral("0:a:0"))), 0.9);
    const QList<QPair<double, QString>> marks = media::Chapters(file);
    ASSERT_EQ(marks.size(), 2);
    EXPECT_NEAR(marks[1].first, 2, 0.05);
}

// ---------------------------------------------------------------- the sound copied

// "Copy (as on the disc)" on the Audio Codec row of an encoding profile:
// the AC-3 and MPEG audio as they are, the LPCM lossless (FLAC in Matroska,
// ALAC in MP4); the picture still encoded.
TEST(CopiedSound, EveryTrackAsOnTheDisc)
{
    const QList<TTitleNode> titles = LoadDvdTitles(kDisc);
    ASSERT_EQ(titles.size(), 1);
    const struct
    {
        const char *profile, *extension;
        QStringList codecs;
    } cases[] = {
        {"Matroska MKV - H.264 AAC", ".mkv", {"ac3", "ac3", "mp2", "flac"}},
        // MP4 marks MPEG audio by one object type, which ffprobe names mp3; the
        // bytes are the disc's layer II, and sound as the disc's.
        {"Any device - MP4 H.264 AAC", ".mp4", {"ac3", "ac3", "mp3", "alac"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.profile);
        QTemporaryDir dir;
        QuietView view;
        NoPower power;
        TBatchDriver driver(view, power);
        TBatchRequest r;
        TBatchItem b{titles[0].title, titles[0].title};
        b.Item.AudioChoices = {0, 1, 2, 3};
        r.Items = {b};
        r.OutputFolder = dir.path();
        r.ProfilePath = QStringLiteral(VELMORA_BIN_DIR "/Profiles/") + QLatin1String(c.profile) + ".apf";
        const TGridLookup own = ProfileOwnValues(ReadProfile(r.ProfilePath));
        r.GridText = [own](int sort, const QString &name) {
            return name == QLatin1String("Audio Codec") ? QStringLiteral("Copy (as on the disc)")
                                                        : own(sort, name);
        };
        r.OutputExtension = QLatin1String(c.extension);
        r.VideoTsPath = kDisc + "/VIDEO_TS/";
        r.WorkDir = dir.path();
        r.ProgramDir = dir.path();
        r.Road = TRoad::TwoStage; // a copy of the sound takes the direct road
        r.ReaderProgram = kProgram;
        r.FirstStageTool = "mencoder";
        r.SecondStageTool = "ffmpeg";
        r.Overwrite = TOverwriteMode::Overwrite;
        bool finished = false;
        TBatchSummary summary;
        QObject::connect(&driver, &TBatchDriver::batchFinished, [&](const TBatchSummary &s) {
            summary = s;
            finished = true;
        });
        ASSERT_TRUE(driver.Start(r)) << view.messages.join('\n').toStdString();
        QEventLoop loop;
        QObject::connect(&driver, &TBatchDriver::batchFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        if (!finished)
            loop.exec();
        ASSERT_EQ(summary.Outcome, TBatchOutcome::Completed) << view.messages.join('\n').toStdString();
        const QString file = summary.OutputFiles.value(0);
        EXPECT_EQ(media::Codecs(file, QStringLiteral("v")), QStringList{QStringLiteral("h264")});
        QStringList codecs;
        for (const media::TStreamInfo &stream : media::Streams(file))
            if (stream.Kind == QLatin1String("audio"))
                codecs << stream.Codec;
        EXPECT_EQ(codecs, c.codecs);
        EXPECT_EQ(StreamTone(file, QStringLiteral("0:a:2")), 880);
        ExpectToneOnEveryChannel(file, QStringLiteral("0:a:0"));
        EXPECT_EQ(media::StreamSamples(file, QStringLiteral("0:a:3")),
                  media::StreamSamples(kVob, QStringLiteral("0:i:0xa3")))
            << "the LPCM track to the sample";
    }
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
