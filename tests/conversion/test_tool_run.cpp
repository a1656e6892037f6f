// The tool runs with the fake tools of tests/fixtures: progress figures and
// their pace, Stop, tools that cannot be started, non-zero exits, and tools
// that never exit.

#include "core/conversion/ToolRun.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Each fake tool is steered by the FAKE_TOOL_* environment variables that the tests set with
// TScopedEnv before a run is built.
const QString FakeMencoder = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/fake_mencoder");
const QString FakeFfmpeg = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/fake_ffmpeg");

// Collects what one run emitted, for checks after it ends: each progress signal in order, whether
// started fired, the final result, and how many milliseconds WaitForFinished blocked.
struct Observed
{
    QList<TProgressFigures> figures;
    bool started = false;
    TRunResult result;
    qint64 ms = 0;
};

// Runs to the end; `during` is called once the run has signalled progress.
Observed RunToEnd(TToolRun &run, std::function<void()> during = {})
{
    Observed o;
    // The signals are connected before WaitForFinished, because the tool runs and reports while
    // that call blocks.
    QObject::connect(&run, &TToolRun::started, [&] { o.started = true; });
    QObject::connect(&run, &TToolRun::progressChanged, [&](const TProgressFigures &f) {
        o.figures.append(f);
        // during is cleared before it is called, so it runs only on the first progress signal even
        // if it causes more signals itself. Copying it to d keeps the callable alive while it
        // runs.
        if (during) {
            auto d = during;
            during = {};
            d();
        }
    });
    // The measured time is checked against signal intervals, grace times and timeouts.
    QElapsedTimer clock;
    clock.start();
    o.result = run.WaitForFinished();
    o.ms = clock.elapsed();
    return o;
}

// A 2 s item of 50 frames at 25 fps, with 2 s of an 8 s batch done. The batch counts both stages
// of every item, so the first stage ending at 2 s gives (2 + 2) / 8 = 50 % of the batch.
TStageContext TwoSecondItem()
{
    TStageContext c;
    c.ItemSeconds = 2;
    c.ItemFrames = 50;
    c.TotalSeconds = 8;
    c.DoneSeconds = 2;
    c.FrameRate = 25;
    return c;
}

// Builds the expected figures so that whole structures can be compared.
TProgressFigures Figures(int current, int total, const QString &frames)
{
    TProgressFigures f;
    f.CurrentPercent = current;
    f.TotalPercent = total;
    f.FrameText = frames;
    return f;
}

// Every test gets a fresh temporary directory, removed with the fixture. Its name holds a blank,
// so every path argument also tests how arguments are split.
class ToolRunTest : public ::testing::Test
{
protected:
    QTemporaryDir dir{QDir::tempPath() + "/tool run XXXXXX"}; // a blank in every path
    QString Intermediate() const { return dir.path() + "/temp.avi"; }
    // The default end position matches TwoSecondItem's 2 s. Tests with a 30 s context pass
    // "30.000".
    QStringList FirstStageArgs(const char *endpos = "2.000") const
    {
        return {"dvd://1", "-dvd-device", "/media/My Disc/VIDEO_TS",
                "-ss",     "0.000",       "-endpos",
                endpos,    "-ovc",        "lavc",
                "-o",      Intermediate()};
    }
    QStringList SecondStageArgs() const
    {
        return {"-y", "-i", Intermediate(), "-s", "352x288", dir.path() + "/My Out.mp4"};
    }
    // The second stage reads this file through -i, so second-stage tests create it first. A failed
    // ASSERT here returns only from this helper, not from the test.
    void MakeIntermediate() const
    {
        QFile f(Intermediate());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("avi");
    }
};

} // namespace

TEST_F(ToolRunTest, FirstStageProgressFromStatusLines)
{
    TScopedEnv env{{"FAKE_TOOL_PACE", "0.01"}, {"FAKE_TOOL_STEPS", "60"}};
    TFirstStageRun run(FakeMencoder, FirstStageArgs(), TwoSecondItem());
    const Observed o = RunToEnd(run);
    EXPECT_TRUE(o.started);
    EXPECT_EQ(o.result.Outcome, TRunOutcome::Finished) << o.result.Detail.toStdString();
    EXPECT_EQ(o.result.ExitCode, 0);
    EXPECT_TRUE(QFile::exists(Intermediate())); // the quoted -o path arrived whole
    ASSERT_FALSE(o.figures.isEmpty());
    // 2 s of a 2 s item: half the current bar, 25 frames shown of 50, (2 + 2) / 8 of the batch.
    EXPECT_EQ(o.figures.last(), Figures(50, 50, "25 / 50"));
    // Position keeps the last status position read, here the item's end.
    EXPECT_DOUBLE_EQ(run.Position(), 2.0);
    for (int i = 1; i < o.figures.size(); ++i) {
        EXPECT_NE(o.figures[i], o.figures[i - 1]); // only changes are signalled
        EXPECT_GE(o.figures[i].CurrentPercent, o.figures[i - 1].CurrentPercent);
    }
    EXPECT_GT(run.ChunkCount(), TFirstStageRun::SkippedChunks);
}

TEST_F(ToolRunTest, SecondStageProgressFromClockForm)
{
    MakeIntermediate();
    // FAKE_TOOL_DURATION matches the item's 2 s, so the clock form reaches the item's end.
    TScopedEnv env{{"FAKE_TOOL_PACE", "0.01"}, {"FAKE_TOOL_DURATION", "2"}};
    TSecondStageRun run(FakeFfmpeg, SecondStageArgs(), TwoSecondItem());
    const Observed o = RunToEnd(run);
    EXPECT_EQ(o.result.Outcome, TRunOutcome::Finished) << o.result.Detail.toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + "/My Out.mp4"));
    ASSERT_FALSE(o.figures.isEmpty());
    // The second stage fills the second half of the current bar. At 2 s of 2 s it shows 100 %, 50
    // / 50 frames, and (2 done + 2 first stage + 2 second stage) / 8 = 75 % of the batch.
    EXPECT_EQ(o.figures.last(), Figures(100, 75, "50 / 50"));
    // Because the current bar starts at its half in the second stage, even the first figures are
    // at least 50.
    EXPECT_GE(o.figures.first().CurrentPercent, 50);
}

TEST_F(ToolRunTest, ProgressIsSignalledAtMostOncePerInterval)
{
    // A status line every millisecond, as mencoder prints one per frame.
    TScopedEnv env{{"FAKE_TOOL_PACE", "0.001"}, {"FAKE_TOOL_STEPS", "300"}};
    // A 30 s item of 750 frames at 25 fps in a 60 s batch with nothing done, so the first stage's
    // end shows 50 %.
    TFirstStageRun run(FakeMencoder, FirstStageArgs("30.000"), TStageContext{30, 750, 60, 0, 25});
    run.SetProgressInterval(100);
    const Observed o = RunToEnd(run);
    ASSERT_EQ(o.result.Outcome, TRunOutcome::Finished);
    // Allows one signal per 100 ms plus two. For example, a run of 450 ms may signal at most 6
    // times.
    EXPECT_LE(o.figures.size(), o.ms / 100 + 2) << "run of " << o.ms << " ms";
    ASSERT_FALSE(o.figures.isEmpty());
    EXPECT_EQ(o.figures.last().CurrentPercent, 50); // the last figures are never dropped
}

TEST_F(ToolRunTest, StopEndsEitherStage)
{
    MakeIntermediate();
    TScopedEnv env{{"FAKE_TOOL_PACE", "0.05"}, {"FAKE_TOOL_STEPS", "400"}};
    TFirstStageRun first(FakeMencoder, FirstStageArgs(), TwoSecondItem());
    TSecondStageRun second(FakeFfmpeg, SecondStageArgs(), TwoSecondItem());
    // Both stages go through one loop over the base class. The casts give the initializer list a
    // single element type.
    for (TToolRun *run : {static_cast<TToolRun *>(&first), static_cast<TToolRun *>(&second)}) {
        // Stop is pressed from the first progress signal, so the tool is certainly running when it
        // is terminated.
        const Observed o = RunToEnd(*run, [run] { run->Terminate(); });
        EXPECT_EQ(o.result.Outcome, TRunOutcome::Cancelled);
        EXPECT_LT(o.ms, 15000);
        run->Terminate(); // a run that has ended is not affected
        EXPECT_EQ(run->Result().Outcome, TRunOutcome::Cancelled);
    }
    // The stopped second stage left no output file behind.
    EXPECT_FALSE(QFile::exists(dir.path() + "/My Out.mp4"));
}

TEST_F(ToolRunTest, ToolThatCannotBeStarted)
{
    const QString missing = dir.path() + "/no such tool";
    TPreliminaryRun pre(missing, QStringList{"dvd://1"});
    TFirstStageRun first(missing, FirstStageArgs(), TwoSecondItem());
    TSecondStageRun second(missing, SecondStageArgs(), TwoSecondItem());
    // The same launch failure is checked for all three kinds of run.
    for (TToolRun *run :
         {static_cast<TToolRun *>(&pre), static_cast<TToolRun *>(&first), static_cast<TToolRun *>(&second)}) {
        bool finishedInsideStart = false;
        bool inStart = true;
        // inStart is true only while Start runs. If finished were emitted inside Start, a listener
        // connected just after Start would miss it.
        QObject::connect(run, &TToolRun::finished, [&] { finishedInsideStart = inStart; });
        run->Start();
        inStart = false;
        const TRunResult r = run->WaitForFinished();
        EXPECT_EQ(r.Outcome, TRunOutcome::LaunchFailed);
        EXPECT_FALSE(finishedInsideStart);
        EXPECT_TRUE(r.Detail.startsWith("could not be started")) << r.Detail.toStdString();
    }
}

TEST_F(ToolRunTest, NonZeroExitFailsTheStagesButNotThePreliminaryRun)
{
    MakeIntermediate();
    TScopedEnv env{{"FAKE_TOOL_EXIT", "3"}, {"FAKE_TOOL_STEPS", "5"}};
    TFirstStageRun first(FakeMencoder, FirstStageArgs(), TwoSecondItem());
    EXPECT_EQ(first.WaitForFinished().Outcome, TRunOutcome::Failed);
    EXPECT_EQ(first.Result().ExitCode, 3);
    EXPECT_EQ(first.Result().Detail, "exited with code 3");
    TSecondStageRun second(FakeFfmpeg, SecondStageArgs(), TwoSecondItem());
    EXPECT_EQ(second.WaitForFinished().Outcome, TRunOutcome::Failed);

    // The preliminary run has no encoder options: mencoder complains and exits 1.
    TPreliminaryRun pre(FakeMencoder, QStringList{"dvd://1", "-dvd-device", "/", "-o", "temp.avi"});
    // A non-zero exit does not fail a preliminary run, but its exit code is still recorded.
    EXPECT_EQ(pre.WaitForFinished().Outcome, TRunOutcome::Finished);
    EXPECT_EQ(pre.Result().ExitCode, 1);
}

TEST_F(ToolRunTest, FirstStageThatNeverExitsIsEndedAsFinished)
{
    struct Case
    {
        const char *hang;
        const char *detail;
    };
    // The two ways a first stage can hang at the end, each with the detail the result must carry.
    for (const Case &c : {Case{"summary", "did not exit after its closing summary"},
                          Case{"at-end", "did not exit at the end of the item"}}) {
        SCOPED_TRACE(c.hang);
        TScopedEnv env{{"FAKE_TOOL_HANG", c.hang}, {"FAKE_TOOL_STEPS", "40"}};
        TFirstStageRun run(FakeMencoder, FirstStageArgs(), TwoSecondItem());
        const Observed o = RunToEnd(run);
        EXPECT_EQ(o.result.Outcome, TRunOutcome::Finished);
        EXPECT_EQ(o.result.Detail, c.detail);
        // The run is ended no sooner than SummaryGraceMs after it could have been.
        EXPECT_GE(o.ms, TFirstStageRun::SummaryGraceMs);
        EXPECT_LT(o.ms, 30000);
        ASSERT_FALSE(o.figures.isEmpty());
        EXPECT_EQ(o.figures.last().CurrentPercent, 50);
    }
}

// mencoder may stop short of the item's end (its clock counting film frames
// at the video rate), then spin silently, deaf to SIGTERM: it is killed soon
// and its file kept; the silence timeout would have failed the item.
TEST_F(ToolRunTest, FirstStageSpinningShortOfTheEndIsEndedAsFinished)
{
    TScopedEnv env{{"FAKE_TOOL_HANG", "spin"}, {"FAKE_TOOL_STEPS", "40"}};
    TFirstStageRun run(FakeMencoder, FirstStageArgs("30.000"), TStageContext{30, 750, 60, 0, 25});
    // The silence timeout is set far above the test's 20 s bound, so only the spin detection after
    // SpinSilenceMs can end this run as Finished.
    run.SetSilenceTimeout(60000);
    const Observed o = RunToEnd(run);
    EXPECT_EQ(o.result.Outcome, TRunOutcome::Finished);
    EXPECT_EQ(o.result.Detail, "read all of its input and went silent without exiting");
    EXPECT_GE(o.ms, TFirstStageRun::SpinSilenceMs);
    EXPECT_LT(o.ms, 20000);
    EXPECT_TRUE(QFile::exists(Intermediate()));
    ASSERT_FALSE(o.figures.isEmpty());
    EXPECT_NEAR(o.figures.last().CurrentPercent, 40, 2); // about 80 % of the first stage's half
}

TEST_F(ToolRunTest, SilentToolIsEndedAsFailed)
{
    MakeIntermediate();
    TScopedEnv env{{"FAKE_TOOL_HANG", "silent"}};
    TFirstStageRun first(FakeMencoder, FirstStageArgs(), TwoSecondItem());
    TSecondStageRun second(FakeFfmpeg, SecondStageArgs(), TwoSecondItem());
    for (TToolRun *run : {static_cast<TToolRun *>(&first), static_cast<TToolRun *>(&second)}) {
        // A short timeout keeps the test quick. Both stages must then report the silence as a
        // failure.
        run->SetSilenceTimeout(1500);
        const TRunResult r = run->WaitForFinished();
        EXPECT_EQ(r.Outcome, TRunOutcome::Failed);
        EXPECT_TRUE(r.Detail.startsWith("stopped responding")) << r.Detail.toStdString();
    }
}

TEST_F(ToolRunTest, EventLoopRunsWhileAToolIsSilent)
{
    TScopedEnv env{{"FAKE_TOOL_HANG", "silent"}};
    TFirstStageRun run(FakeMencoder, FirstStageArgs(), TwoSecondItem());
    int ticks = 0;
    QTimer timer;
    // The timer can tick only if WaitForFinished keeps the event loop running while the tool
    // prints nothing.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 5)
            run.Terminate(); // Stop works although the tool prints nothing
    });
    timer.start(50);
    EXPECT_EQ(run.WaitForFinished().Outcome, TRunOutcome::Cancelled);
    EXPECT_GE(ticks, 5);
}

TEST_F(ToolRunTest, ArgumentsArriveSplitAtBlanksOutsideQuotes)
{
    // The fake tool writes its program name and each argument to this log, one per line.
    const QString log = dir.path() + "/args.log";
    TScopedEnv env{{"FAKE_TOOL_LOG", log.toUtf8().constData()}, {"FAKE_TOOL_STEPS", "1"}};
    TFirstStageRun run(FakeMencoder, FirstStageArgs(), TwoSecondItem());
    run.WaitForFinished();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    EXPECT_EQ(lines.mid(0, 4),
              QStringList({"fake_mencoder", "dvd://1", "-dvd-device", "/media/My Disc/VIDEO_TS"}));
    // The temporary path, which also holds a blank, must arrive whole as well.
    EXPECT_TRUE(lines.contains(Intermediate()));
}

int main(int argc, char **argv)
{
    // The application object must exist before any test, since runs, QTimer and queued signals
    // need its event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// How a tool ended is said as it happened (killed from outside, crashed,
// exited), with its last lines worth reading: status lines, lines overwritten
// in place and "-progress" lines left out; bytes that are not UTF-8 kept.
TEST_F(ToolRunTest, AFailureSaysHowTheToolEndedAndItsLastLines)
{
    // Shell scripts that end the way real tools can, each with the start of the expected detail
    // and the expected last lines.
    const struct
    {
        const char *script;
        const char *detail;
        const char *lastLines;
    } cases[] = {
        {"echo banner; kill -KILL $$", "was killed from outside (signal 9", "banner"},
        {"echo banner; kill -SEGV $$", "crashed (signal 11", "banner"},
        {"printf 'one\\ntwo\\nframe=  1 fps=0.0 q=2.0 size= 1kB time=00:00:01.00\\rframe= 2 "
         "time=00:00:02.00\\n"
         "out_time_us=2000000\\nprogress=continue\\nPos: 1.0s 25f\\r\\nout.mp4: No space left on device\\n"
         "caf\\351\\n'; exit 1",
         "exited with code 1", "one\ntwo\nout.mp4: No space left on device\ncaf\u00e9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        // Running sh with a script lets the run see kills, crashes and exits without a real
        // encoder.
        TSecondStageRun run("sh", {"-c", c.script}, TwoSecondItem());
        const Observed o = RunToEnd(run);
        EXPECT_EQ(o.result.Outcome, TRunOutcome::Failed);
        EXPECT_TRUE(o.result.Detail.startsWith(QLatin1String(c.detail))) << o.result.Detail.toStdString();
        EXPECT_EQ(o.result.LastLines, QString::fromUtf8(c.lastLines)) << o.result.LastLines.toStdString();
    }
    // Keeps only the last three of seven lines and drops the trailing newline: a to g gives e, f,
    // g.
    EXPECT_EQ(LastOutputLines("a\nb\nc\nd\ne\nf\ng\n", 3), "e\nf\ng");
}
