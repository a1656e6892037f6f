// End to end with the real mencoder and ffmpeg on the test discs: the built
// program's --rip, and the same batch driven through the core for what the
// command line does not choose (trimmed times, the audio track). The outputs
// are checked with ffprobe (duration, codecs) and, for the audio track, by the
// pitch of its test tone (the first stage's AVI keeps no language tags).

#include "base/Helpers.h"
#include "core/profiles/ProfileFormat.h"
#include "core/session/Session.h"
#include "support/MediaProbe.h"
#include "support/ShippedProfiles.h"
#include "support/WorkFiles.h"
#include "terminal/RipCommand.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

// Readable QString values in failure messages.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// kProgram is built by plain concatenation onto kBinDir, so the trailing slash here is what
// separates the folder from the program name.
const QString kBinDir = QStringLiteral(VELMORA_BIN_DIR "/");
const QString kProgram = kBinDir + QStringLiteral("velmora-ripper");
const QString kPalTwoSets = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
constexpr int kRunTimeoutMs = 600000; // two shared cores: real encodes may be slow

void EnsureApplication()
{
    // argc and argv are static because QCoreApplication keeps references to them for as long as it
    // lives, and locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "test_e2e_rip";
    static char *argv[] = {name, nullptr};
    // The application is created only when none exists, so several tests can call this; it is
    // never deleted and lasts until the test binary exits.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// ExitCode stays -1 when the program failed to start, ran past the timeout or crashed, so an
// exit-code assertion fails with Err shown.
struct TRipRun
{
    int ExitCode = -1;
    QString Err;
    QString Out;
};

// Prepends --rip to the given arguments and reads standard input from the null device, so any read
// from it sees end of file at once instead of blocking the test.
TRipRun RunRip(const QStringList &arguments)
{
    QProcess p;
    p.setProgram(kProgram);
    p.setArguments(QStringList{QStringLiteral("--rip")} + arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    TRipRun run;
    // The program gets 30 s to start and kRunTimeoutMs to finish; otherwise it is killed and
    // reaped, and the run keeps ExitCode -1 with a "did not finish" message.
    if (!p.waitForStarted(30000) || !p.waitForFinished(kRunTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        run.Err = QStringLiteral("did not finish: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return run;
    }
    // A crash is reported as -1 because exitCode carries no meaning after an abnormal exit.
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return run;
}

// Only standard output is kept, trimmed; a tool that fails to start or runs past two minutes
// yields whatever it printed, often an empty string.
QString Capture(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(120000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

double ProbeDuration(const QString &file)
{
    bool ok = false;
    // nw=1:nk=1 drops ffprobe's section wrappers and keys, so the output is a bare number such as
    // "6.040000".
    const double d = Capture(QStringLiteral("ffprobe"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                              QStringLiteral("format=duration"), QStringLiteral("-of"),
                              QStringLiteral("default=nw=1:nk=1"), file})
                         .toDouble(&ok);
    // Unparsable or empty output gives -1, which fails EXPECT_NEAR against any of the positive
    // durations the tests expect.
    return ok ? d : -1;
}

// The codec of the first stream of a kind ("v" or "a"); empty when there is none.
QString ProbeCodec(const QString &file, const QString &kind)
{
    // "-select_streams v:0" or "a:0" picks the first stream of that kind; only the first output
    // line is kept in case ffprobe prints more.
    return Capture(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                    kind + QStringLiteral(":0"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
                    QStringLiteral("default=nw=1:nk=1"), file})
        .section(QLatin1Char('\n'), 0, 0);
}

QString EncoderToCodec(const QString &encoder)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("libx264"), QStringLiteral("h264")},
        {QStringLiteral("libvpx-vp9"), QStringLiteral("vp9")},
        {QStringLiteral("libmp3lame"), QStringLiteral("mp3")},
        {QStringLiteral("libopus"), QStringLiteral("opus")},
    };
    // Maps the encoder names profiles pass to the codec names ffprobe reports; names not in the
    // table pass through unchanged, as with mpeg2video and ac3, which are spelled the same both
    // ways.
    return names.value(encoder, encoder);
}

// The value a profile passes for a switch by default (a codec row: read-only, or a list at its index).
QString SwitchValue(const TProfile &profile, const QString &cmd)
{
    // The first parameter whose Cmd matches wins; for a list parameter, Value is split on commas
    // and Index picks the entry.
    for (const TProfileParameter &p : profile.Parameters)
        if (p.Cmd == cmd)
            return p.List ? SplitCommaList(p.Value).value(p.Index) : p.Value;
    // An empty result for a switch the profile does not set is what the profile test reads as
    // "this profile writes no stream of that kind".
    return QString();
}

QString OnlyFile(const QString &folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // Empty unless the folder holds exactly one file, so a run that wrote none or two fails at the
    // caller's next check.
    return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
}

// Each test gets fresh temporary output and work folders, removed when the fixture is destroyed.
class E2eRip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stopping here turns a missing build or fixture into one clear message instead of a run
        // of confusing failures.
        ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
        ASSERT_TRUE(QFileInfo::exists(kPalTwoSets + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")));
        ASSERT_TRUE(m_out.isValid() && m_work.isValid());
    }

    QStringList Common() const
    {
        // The disc folder is element 0 so that tests on another disc can replace it in place.
        return {kPalTwoSets,
                QStringLiteral("--output"),
                m_out.path(),
                QStringLiteral("--work"),
                m_work.path(),
                QStringLiteral("--overwrite"),
                QStringLiteral("overwrite")};
    }

    // A finished run must leave none of its intermediate files in the work folder.
    void ExpectNoIntermediate() const { EXPECT_FALSE(WorkFilesLeft(m_work.path())); }

    QTemporaryDir m_out;
    QTemporaryDir m_work;
};

} // namespace

TEST_F(E2eRip, WholeTitleWithTheDefaultProfileAndItem)
{
    // No --items: the longest title (Title01, 6 s), whose span ends exactly at
    // the title's end, where Debian's mencoder would never exit on its own.
    const TRipRun run = RunRip(Common());
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QString file = OnlyFile(m_out.path());
    ASSERT_FALSE(file.isEmpty()) << run.Err.toStdString();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QLatin1String("Title01.")));
    EXPECT_NEAR(ProbeDuration(file), 6.0, 0.5);
    // Standard output carries exactly the path of the file written, while progress and the summary
    // go to standard error.
    EXPECT_EQ(run.Out.trimmed(), file);
    EXPECT_TRUE(run.Err.contains(QLatin1String("1/1 Title01.")));
    EXPECT_TRUE(run.Err.contains(QLatin1String("1 converted, 0 skipped, 0 failed")));
    ExpectNoIntermediate();
}

TEST_F(E2eRip, ChapterGivesItsOwnSpan)
{
    // "1.2" is title 1, chapter 2, so only that chapter's 2 s are converted.
    const TRipRun run = RunRip(Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.2")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QString file = OnlyFile(m_out.path());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QLatin1String("Title01-Chapter02.")));
    EXPECT_NEAR(ProbeDuration(file), 2.0, 0.5);
    ExpectNoIntermediate();
}

// The names the user asked for: a title and a chapter with the second audio
// track, and a bad template refused before anything is read or written.
TEST_F(E2eRip, NameTemplateNamesTheFiles)
{
    // "2,1.3" asks for the whole of title 2 and chapter 3 of title 1. The expected names show that
    // an empty field drops along with its separator: {volume} is empty here, so the name starts at
    // "Disc", and title 2 has no chapter, so "-{chapter}" disappears, giving "Disc_02_fr".
    const TRipRun run =
        RunRip(Common() + QStringList{QStringLiteral("--items"), QStringLiteral("2,1.3"),
                                      QStringLiteral("--profile"), QStringLiteral("VCD - MPEG-1"),
                                      QStringLiteral("--name"),
                                      QStringLiteral("{volume}_Disc_{title}-{chapter}_{audio}")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QStringList files = QDir(m_out.path()).entryList(QDir::Files);
    files.sort();
    // The listing is sorted first, so the comparison does not depend on directory order.
    EXPECT_EQ(files, (QStringList{"Disc_01-03_en.mpg", "Disc_02_fr.mpg"})) << run.Err.toStdString();
    EXPECT_NEAR(ProbeDuration(m_out.filePath(QStringLiteral("Disc_01-03_en.mpg"))), 2.0, 0.5);
    EXPECT_NEAR(ProbeDuration(m_out.filePath(QStringLiteral("Disc_02_fr.mpg"))), 5.0, 0.5);
    ExpectNoIntermediate();

    // "{lang}" is not a known field and "{title" is never closed; both must be refused with exit 2
    // before anything is converted.
    for (const QString &bad : {QStringLiteral("{title}_{lang}"), QStringLiteral("{title")}) {
        const TRipRun refused = RunRip(Common() + QStringList{QStringLiteral("--name"), bad});
        EXPECT_EQ(refused.ExitCode, 2) << refused.Err.toStdString();
        EXPECT_TRUE(refused.Err.contains(QLatin1String("cannot name files"))) << refused.Err.toStdString();
    }
    // Chapters named without {chapter} would share one file.
    const TRipRun shared =
        RunRip(Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.1,1.2"),
                                      QStringLiteral("--name"), QStringLiteral("{title}")});
    EXPECT_EQ(shared.ExitCode, 2) << shared.Err.toStdString();
    EXPECT_TRUE(shared.Err.contains(QLatin1String("would both be written to \"01.")))
        << shared.Err.toStdString();
    // The refused runs wrote nothing, so only the two files of the first run remain.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files).size(), 2);
}

// A series disc without --items: its four episodes (not the "play all"),
// named by the template from the first episode number given, each its own
// 5 s with its own tone.
TEST_F(E2eRip, SeriesDiscWritesItsEpisodes)
{
    const QString series = QStringLiteral(VELMORA_FIXTURE_DIR "/series");
    QStringList arguments = Common();
    // Common() puts the disc first, so replacing element 0 points the same arguments at the series
    // disc.
    arguments[0] = series;
    const TRipRun run =
        RunRip(arguments + QStringList{QStringLiteral("--name"), QStringLiteral("Show S01E{episode}"),
                                       QStringLiteral("--first-episode"), QStringLiteral("5")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QStringList files = QDir(m_out.path()).entryList(QDir::Files);
    files.sort();
    ASSERT_EQ(files.size(), 4) << run.Err.toStdString();
    // Each episode carries its own tone, in episode order: 440, 550, 660 and 770 Hz.
    const double tones[] = {440, 550, 660, 770};
    for (int e = 0; e < 4; ++e) {
        const QString name = files[e];
        // Numbering starts at --first-episode and is zero-padded to two digits: e = 0 gives "Show
        // S01E05.", e = 3 gives "Show S01E08.".
        EXPECT_TRUE(name.startsWith(QStringLiteral("Show S01E%1.").arg(5 + e, 2, 10, QLatin1Char('0'))))
            << name.toStdString();
        EXPECT_NEAR(ProbeDuration(m_out.filePath(name)), 5.0, 0.5) << name.toStdString();
        EXPECT_NEAR(media::ToneFrequency(m_out.filePath(name)), tones[e], 25) << name.toStdString();
    }
    EXPECT_TRUE(run.Err.contains(QLatin1String("4 converted, 0 skipped, 0 failed"))) << run.Err.toStdString();
    ExpectNoIntermediate();
}

// A title split into items of two chapters: the "play all" of the last two
// episodes gives them back, each from its first chapter to its last.
TEST_F(E2eRip, SplitTitleGivesItemsOfNChapters)
{
    QStringList arguments = Common();
    arguments[0] = QStringLiteral(VELMORA_FIXTURE_DIR "/series");
    // Title 7 is split into items of two chapters each; two files are expected, so this title has
    // four chapters, and the parts are numbered from 1 through {episode}.
    const TRipRun run = RunRip(arguments + QStringList{QStringLiteral("--items"), QStringLiteral("7"),
                                                       QStringLiteral("--split"), QStringLiteral("2"),
                                                       QStringLiteral("--name"),
                                                       QStringLiteral("Title{title}-Part{episode}")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QStringList files = QDir(m_out.path()).entryList(QDir::Files);
    files.sort();
    ASSERT_EQ(files.size(), 2) << run.Err.toStdString();
    const double tones[] = {660, 770};
    for (int p = 0; p < 2; ++p) {
        // The literal "0" before %1 gives two-digit numbers only while there are fewer than ten
        // parts, which holds for the two checked here.
        EXPECT_TRUE(files[p].startsWith(QStringLiteral("Title07-Part0%1.").arg(p + 1)))
            << files[p].toStdString();
        EXPECT_NEAR(ProbeDuration(m_out.filePath(files[p])), 5.0, 0.5) << files[p].toStdString();
        EXPECT_NEAR(media::ToneFrequency(m_out.filePath(files[p])), tones[p], 25) << files[p].toStdString();
    }
    ExpectNoIntermediate();
}

// Through the core: a trimmed title and the second audio track.
TEST_F(E2eRip, TrimmedItemAndChosenAudioTrack)
{
    // The batch runs inside the test process, so an application object must exist before the
    // session does.
    EnsureApplication();
    TSession app;
    app.ProgramDir = kBinDir;
    // Bare tool names, left for the program to find in PATH.
    app.FirstStageToolPath = QStringLiteral("mencoder");
    app.SecondStageToolPath = QStringLiteral("ffmpeg");

    TDiscReport report;
    // The titles come from the same disc the command-line tests use; the report's Info goes into
    // the session before any batch is built from it.
    const QList<TTitleNode> titles = LoadDvdTitles(kPalTwoSets, {}, {}, nullptr, &report);
    app.DVDInfo = report.Info;
    ASSERT_EQ(titles.size(), 2);
    const QString profilePath = ProfilePath(kBinDir, QStringLiteral("AVI - MPEG-4 MP3"));
    const TProfile profile = ReadProfile(profilePath);

    struct
    {
        int audioIndex;
        double frequency;
        const char *outputName;
    } tracks[] = {{0, 440, "en"}, {1, 660, "fr"}};

    TBatchRequest request = DefaultBatchRequest(app);
    for (const auto &t : tracks) {
        TBatchItem b{titles[0].title, titles[0].title};
        // The trim runs from 1 s to 4 s, so each output is expected to last 3 s; the numeric and
        // text forms are both set to the same times.
        b.Item.TrimStart = 1;
        b.Item.TrimStartText = QStringLiteral("00:00:01");
        b.Item.TrimEnd = 4;
        b.Item.TrimEndText = QStringLiteral("00:00:04");
        // Both indices get the same value: 0 is expected to give the 440 Hz track, 1 the 660 Hz
        // track.
        b.Item.AudioIndex = b.Item.AudioLanguageIndex = t.audioIndex;
        b.Item.OutputName = QString::fromLatin1(t.outputName);
        request.Items.append(b);
    }
    request.OutputFolder = m_out.path();
    request.ProfilePath = profilePath;
    request.GridText = ProfileOwnValues(profile);
    request.OutputExtension = OutputExtension(profile);
    // The work folder is passed with a trailing slash.
    request.WorkDir = m_work.path() + QLatin1Char('/');
    request.Overwrite = TOverwriteMode::Overwrite;

    QString printed;
    QTextStream err(&printed);
    TTerminalBatchView view(err, [](QString &) { return false; });
    // A power control whose PowerOff only returns false.
    struct : TPowerControl
    {
        bool PowerOff() override { return false; }
    } power;
    TBatchDriver driver(view, power);
    bool started = false;
    // RunBatchToEnd sets started; a false value means the batch never began, and the captured
    // output explains why.
    const TBatchSummary summary = RunBatchToEnd(driver, request, started);
    ASSERT_TRUE(started) << printed.toStdString();
    ASSERT_EQ(summary.Outcome, TBatchOutcome::Completed) << printed.toStdString();
    ASSERT_EQ(summary.OutputFiles.size(), 2);
    // Output files are assumed to come back in item order, so file i is checked against tracks[i].
    for (int i = 0; i < 2; ++i) {
        const QString &file = summary.OutputFiles[i];
        EXPECT_NEAR(ProbeDuration(file), 3.0, 0.5) << file.toStdString();
        EXPECT_NEAR(media::ToneFrequency(file), tracks[i].frequency, 25) << file.toStdString();
    }
    ExpectNoIntermediate();
}

// Parameterised by the name of a shipped profile.
class E2eProfiles : public ::testing::TestWithParam<QString>
{
};

TEST_P(E2eProfiles, TwoSecondItemComesOutInTheProfilesCodecs)
{
    const QString name = GetParam();
    // Not a fixture test, so each instance makes its own temporary folders; no --overwrite is
    // needed because they start empty.
    QTemporaryDir out, work;
    ASSERT_TRUE(out.isValid() && work.isValid());
    const TRipRun run =
        RunRip({kPalTwoSets, QStringLiteral("--output"), out.path(), QStringLiteral("--work"), work.path(),
                QStringLiteral("--profile"), name, QStringLiteral("--items"), QStringLiteral("1.1")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const TProfile profile = ReadProfile(ProfilePath(kBinDir, name));
    const QString file = OnlyFile(out.path());
    ASSERT_EQ(QFileInfo(file).fileName(), QStringLiteral("Title01-Chapter01") + OutputExtension(profile));
    // A copy keeps the disc's own codecs: MPEG-2 pictures and AC-3 sound on this disc.
    QString video = SwitchValue(profile, QStringLiteral("-vcodec"));
    QString audio = SwitchValue(profile, QStringLiteral("-acodec"));
    // A "copy" profile passes the disc's own streams through, so the expected codec becomes the
    // disc's MPEG-2 video or AC-3 audio.
    if (video == QLatin1String("copy"))
        video = QStringLiteral("mpeg2video");
    if (audio == QLatin1String("copy"))
        audio = QStringLiteral("ac3");
    // A profile must set at least one of the two codecs, or there would be nothing to check.
    ASSERT_FALSE(video.isEmpty() && audio.isEmpty());
    if (!video.isEmpty()) {
        EXPECT_EQ(ProbeCodec(file, QStringLiteral("v")), EncoderToCodec(video));
    } else {
        EXPECT_EQ(ProbeCodec(file, QStringLiteral("v")), QString()) << "an audio-only profile";
    }
    if (!audio.isEmpty()) {
        EXPECT_EQ(ProbeCodec(file, QStringLiteral("a")), EncoderToCodec(audio));
    }
    EXPECT_NEAR(ProbeDuration(file), 2.0, 0.5);
    EXPECT_FALSE(WorkFilesLeft(work.path()));
}

// One test per shipped profile, each named through ProfileTestName.
INSTANTIATE_TEST_SUITE_P(Shipped, E2eProfiles, ::testing::ValuesIn(ShippedProfiles()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             return ProfileTestName(info.param);
                         });
