// What a user gets from a conversion with the real mencoder and ffmpeg, read
// back from the output files: on the discs that look like films (16:9
// anamorphic, detailed moving pictures, 5.1 sound with loud passages, many
// chapters, a VOB loosely interleaved at its start), each stream lasts the
// item, the picture keeps its shape, the sound is the chosen track and the
// first picture is the source's picture at the trim's start.

#include "app/helpers/Helpers.h"
#include "profiles/ProfileFormat.h"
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

    QStringList Common(const char *disc) const
    {
        return {kFixtures + QLatin1String(disc),
                QStringLiteral("--output"),
                m_out.path(),
                QStringLiteral("--work"),
                m_work.path(),
                QStringLiteral("--overwrite"),
                QStringLiteral("overwrite")};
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
    const TRipRun run =
        RunRip(Common("film_pal_169") +
               QStringList{QStringLiteral("--profile"), QStringLiteral("Any device - MP4 H.264 AAC")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QString file = OnlyFile(m_out.path());
    ASSERT_EQ(QFileInfo(file).fileName(), QStringLiteral("Title01.mp4"));
    ExpectFaithful(file, {"film_pal_169", 25}, 0, 12, true, false);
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        QDir(m_out.path()).removeRecursively();
        QDir().mkpath(m_out.path());
        const TRipRun run = RunRip(Common("film_pal_169") + QStringList{QStringLiteral("--items"), c.items});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QString file = OnlyFile(m_out.path());
        ASSERT_EQ(QFileInfo(file).fileName(), QLatin1String(c.name));
        ExpectFaithful(file, {"film_pal_169", 25}, c.start, c.seconds, true, false);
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
class FaithfulProfiles : public ::testing::TestWithParam<std::tuple<QString, TDisc>>
{
};

TEST_P(FaithfulProfiles, TrimmedItemIsWholeAndInShape)
{
    const QString profileName = std::get<0>(GetParam());
    const TDisc disc = std::get<1>(GetParam());
    QTemporaryDir out, work;
    ASSERT_TRUE(out.isValid() && work.isValid());
    const TRipRun run =
        RunRip({kFixtures + QLatin1String(disc.Name), QStringLiteral("--output"), out.path(),
                QStringLiteral("--work"), work.path(), QStringLiteral("--profile"), profileName,
                QStringLiteral("--items"), QStringLiteral("1@00:00:01-00:00:04")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const TProfile profile =
        ReadProfile(QStringLiteral(VELMORA_BIN_DIR "/Profiles/") + profileName + QStringLiteral(".apf"));
    const QString file = OnlyFile(out.path());
    ASSERT_EQ(QFileInfo(file).fileName(), QStringLiteral("Title01") + OutputExtension(profile));
    ExpectFaithful(file, disc, 1, 3, HasVideo(profile), SetsItsOwnSize(profile));
}

namespace {
std::string CaseName(const ::testing::TestParamInfo<std::tuple<QString, TDisc>> &info)
{
    return std::string(std::get<1>(info.param).Name) + '_' + ProfileTestName(std::get<0>(info.param));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Shipped, FaithfulProfiles,
                         ::testing::Combine(::testing::ValuesIn(ShippedProfiles()),
                                            ::testing::Values(TDisc{"film_pal_169", 25},
                                                              TDisc{"film_ntsc_169", 30000.0 / 1001})),
                         CaseName);
