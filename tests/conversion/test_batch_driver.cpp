// The batch driver with a fake view, a fake power control and the fake tools:
// the refusals to start, output names and the overwrite modes, cancel,
// failures named at the end, the completion actions and the work folder.

#include "core/conversion/BatchDriver.h"
#include "core/dvd/Encryption.h"
#include "core/tasks/OutputFileName.h"

#include "support/ScopedEnv.h"
#include "support/WaitFor.h"
#include "support/WorkFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

// The tool scripts the requests use for the two stages and the probe; the FAKE_ environment
// variables the tests set are read by them.
const QString FakeMencoder = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/fake_mencoder");
const QString FakeFfmpeg = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/fake_ffmpeg");
const QString FakeFfprobe = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/fake_ffprobe");

// One ShowMessage call as the view received it.
struct Message
{
    QString text, caption;
    TMessageKind kind;
};

// Records every call the driver makes on its view; events keeps the visible steps in order so
// whole sequences can be compared.
class FakeView : public TBatchView
{
public:
    QList<Message> messages;
    QStringList questions;
    QList<bool> answers; // the answers to the next questions; Yes when empty
    QStringList hints;
    QList<TProgressFigures> progress;
    QList<TFocusTarget> focus;
    QStringList opened;
    QStringList events;          // the order of the visible steps
    QStringList endings;         // what BatchEnding was told
    QStringList commandProblems; // what ShowCommandProblem was told
    // turnOffNow is what TurnOffChecked answers at the end; when overrideTurnOff is set,
    // LockForConversion keeps the value a test preset, so the box can appear unchecked at the end
    // although the request asked to turn off.
    bool turnOffNow = false;
    bool overrideTurnOff = false;
    int clockShown = 0;
    // Called after each recorded progress figure, so a test can call Stop or Abort at a chosen
    // point of an item.
    std::function<void(const TProgressFigures &)> onProgress;

    void ShowMessage(const QString &text, const QString &caption, TMessageKind kind) override
    {
        messages.append({text, caption, kind});
        events << "message";
    }
    bool AskYesNo(const QString &text, const QString &caption) override
    {
        // Stored as "caption: text", the form the overwrite test compares against.
        questions << caption + ": " + text;
        // Answers are used in order; once they run out every question is answered Yes.
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void FocusField(TFocusTarget t) override { focus << t; }
    void LockForConversion(const QString &hint, bool turnOff) override
    {
        events << "lock";
        hints << hint;
        turnOffNow = overrideTurnOff ? turnOffNow : turnOff;
    }
    void ShowProgressPanel(bool shown) override { events << (shown ? "progress panel" : "input panel"); }
    void ShowHint(const QString &text) override { hints << text; }
    void HideHint() override { events << "hide hint"; }
    void ShowProgress(const TProgressFigures &f) override
    {
        progress << f;
        if (onProgress)
            onProgress(f);
    }
    // Counts clock updates only; ConvertsEveryItemInOrder expects more than one at a 100 ms clock
    // interval.
    void ShowClock(const QString &, const QString &) override { ++clockShown; }
    // Ignores its argument and returns turnOffNow.
    bool TurnOffChecked(bool) override { return turnOffNow; }
    void OpenFolder(const QString &path) override
    {
        opened << path;
        events << "open folder";
    }
    void CloseProgram() override { events << "close"; }
    void RestoreAfterConversion() override { events << "restore"; }
    void BatchEnding(const TBatchSummary &summary, bool closing) override
    {
        events << "ending";
        // e.g. "2 converted, 0 failed, staying" for a successful two-item batch that keeps the
        // program open.
        endings << QString("%1 converted, %2 failed, %3")
                       .arg(summary.Converted)
                       .arg(summary.Failures.size())
                       .arg(closing ? "closing" : "staying");
    }
    void ShowCommandProblem(const QString &text) override { commandProblems << text; }

    QStringList Texts() const
    {
        // Only the texts, for comparing messages without their captions and kinds.
        QStringList t;
        for (const Message &m : messages)
            t << m.text;
        return t;
    }
};

// Counts PowerOff calls and reports success without any other effect.
class FakePower : public TPowerControl
{
public:
    int calls = 0;
    bool PowerOff() override
    {
        ++calls;
        return true;
    }
};

// A title item spanning start to end seconds; the trim texts pad whole seconds to two digits, so
// start 2 gives "00:00:02", and number 1 gives the output name "Title01".
TaskItem Title(int number, double start, double end)
{
    TaskItem t;
    t.IsTitle = true;
    t.Number = number;
    t.AspectRatio = "16:9";
    t.AudioLanguages = {"en"};
    t.TrimStart = start;
    t.TrimEnd = end;
    t.TrimStartText = QString("00:00:%1").arg(start, 2, 'f', 0, QChar('0'));
    t.TrimEndText = QString("00:00:%1").arg(end, 2, 'f', 0, QChar('0'));
    t.OutputName = QString("Title%1").arg(number, 2, 10, QChar('0'));
    return t;
}

// Reuses Title for the shared fields, then sets the chapter number and drops the audio languages;
// title 1 and chapter 2 give "Title01-Chapter02".
TaskItem Chapter(const TaskItem &title, int number, double start, double end)
{
    TaskItem c = Title(title.Number, start, end);
    c.IsTitle = false;
    c.Number = number;
    c.AudioLanguages.clear();
    c.OutputName = title.OutputName + QString("-Chapter%1").arg(number, 2, 10, QChar('0'));
    return c;
}

class BatchTest : public ::testing::Test
{
protected:
    // The folder name and the ones made in SetUp contain spaces, so every path the driver hands
    // the tools contains one.
    QTemporaryDir dir{QDir::tempPath() + "/batch test XXXXXX"};
    QString out, work, program, log;
    FakeView view;
    FakePower power;
    // Declared after view and power, so both exist when the driver is constructed and are
    // destroyed after it.
    TBatchDriver driver{view, power};
    TBatchSummary summary;
    bool finished = false;

    void SetUp() override
    {
        out = dir.path() + "/My Rips";
        work = dir.path() + "/work dir";
        program = dir.path() + "/program/";
        log = dir.path() + "/tools.log";
        QDir().mkpath(out);
        QDir().mkpath(work);
        QDir().mkpath(program + "Profiles");
        // The disc folder the requests point VideoTsPath at; AnEncryptedDiscSaysWhatIsMissing
        // writes a VOB into it.
        QDir().mkpath(dir.path() + "/My Disc/VIDEO_TS");
        // Video Size offers the choices 352x288 and 720x576, which the refusal case with "1x1"
        // relies on; Video Bitrate has a single caption, 800k.
        WriteProfile("Simple", "[Main]\r\nType=mp4\r\nPara=2\r\n0=Video Size\r\n1=Video Bitrate\r\n"
                               "[Video Size]\r\nSort=1\r\ncmd=-s\r\nCaption=352x288,720x576,\r\n"
                               "Value=352x288,720x576,\r\n"
                               "[Video Bitrate]\r\nSort=1\r\nList=0\r\ncmd=-b:v\r\nCaption=800k\r\n");
        // A fixed clock, so the time stamp that the rename mode adds to a name is the same in
        // every run and can be written into the expected paths.
        driver.SetNow([] { return QDateTime(QDate(2026, 12, 11), QTime(14, 30, 5)); });
        // Keeps the last summary; tests reset finished before each further Run so the flag
        // reflects only that batch.
        QObject::connect(&driver, &TBatchDriver::batchFinished, [this](const TBatchSummary &s) {
            summary = s;
            finished = true;
        });
    }

    void WriteProfile(const QString &name, const QByteArray &text)
    {
        QFile f(program + "Profiles/" + name + ".apf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Without items the request holds title 1 from 0 to 2 s and its chapter 2 from 2 to 4 s, each
    // paired with the title; the volume name "MY/DISC" comes out as "MY_DISC" in file names.
    TBatchRequest Request(QList<TBatchItem> items = {})
    {
        if (items.isEmpty()) {
            const TaskItem t = Title(1, 0, 2);
            items = {{t, t}, {Chapter(t, 2, 2, 4), t}};
        }
        TBatchRequest r;
        r.Items = items;
        r.OutputFolder = out;
        r.ProfilePath = program + "Profiles/Simple.apf";
        // The grid gives "352x288" for Video Size and "800k" for any other parameter, values the
        // profile accepts.
        r.GridText = [](int, const QString &name) {
            return name == "Video Size" ? QString("352x288") : QString("800k");
        };
        r.OutputExtension = ".mp4";
        r.VolumeName = "MY/DISC";
        r.VideoTsPath = dir.path() + "/My Disc/VIDEO_TS/";
        r.FrameRate = 25;
        r.WorkDir = work;
        r.ProgramDir = program;
        r.FirstStageTool = FakeMencoder;
        r.SecondStageTool = FakeFfmpeg;
        r.ProbeTool = FakeFfprobe;
        r.Overwrite = TOverwriteMode::Overwrite;
        r.ProgressIntervalMs = 50;
        return r;
    }

    // Starts the batch and waits for its end.
    bool Run(const TBatchRequest &r)
    {
        // False only when Start refuses the request; then no batch runs and nothing is waited for.
        if (!driver.Start(r))
            return false;
        QEventLoop loop;
        QObject::connect(&driver, &TBatchDriver::batchFinished, &loop, &QEventLoop::quit);
        // A 120 s timer also quits the loop, so a batch that never ends fails the EXPECT below
        // instead of hanging the test.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        // batchFinished may already have been emitted during Start, in which case the loop would
        // only end on the timer, so it is not entered.
        if (!finished)
            loop.exec();
        EXPECT_TRUE(finished);
        return true;
    }

    // Tool names and their last arguments, one entry per run.
    QStringList Runs() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList runs, current;
        for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
            if (line == "--") {
                runs << current.first() + " " + current.last();
                current.clear();
            } else if (!line.isEmpty() || !current.isEmpty()) {
                current << line;
            }
        }
        return runs;
    }

    QString Read(const QString &path) const
    {
        QFile f(path);
        // An unreadable or missing file reads as an empty string.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(BatchTest, RefusesToStartWithItsMessages)
{
    struct Case
    {
        const char *what;
        std::function<void(TBatchRequest &)> change;
        QString text, caption;
        bool focusProfile;
    };
    // Each case spoils one field of a valid request and names the single message expected;
    // focusProfile marks the cases that must also move the focus to the profile.
    const QList<Case> cases = {
        {"nothing checked", [](TBatchRequest &r) { r.Items.clear(); },
         "Please have Titles and Chapters you want to convert checked.", "No Title or Chapter checked",
         false},
        {"empty output folder", [](TBatchRequest &r) { r.OutputFolder.clear(); },
         "The output path does not exist. Please specify another one.", "Output path does not exist", false},
        {"missing output folder", [this](TBatchRequest &r) { r.OutputFolder = out + "/gone/"; },
         "The output path does not exist. Please specify another one.", "Output path does not exist", false},
        {"missing profile", [this](TBatchRequest &r) { r.ProfilePath = program + "Profiles/Gone.apf"; },
         "Please select a valid output profile.", "Profile", true},
        {"value not among the choices",
         [](TBatchRequest &r) { r.GridText = [](int, const QString &) { return QString("1x1"); }; },
         "The value \"1x1\" of the profile parameter \"Video Size\" is not one of its choices.\nPlease "
         "select a "
         "valid output profile.",
         "Profile", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view.messages.clear();
        view.events.clear();
        view.focus.clear();
        TBatchRequest r = Request();
        c.change(r);
        // The request is refused at once with no batch state left behind.
        EXPECT_FALSE(driver.Start(r));
        ASSERT_EQ(view.messages.size(), 1);
        EXPECT_EQ(view.messages[0].text, c.text);
        EXPECT_EQ(view.messages[0].caption, c.caption);
        EXPECT_EQ(view.messages[0].kind, TMessageKind::Information);
        // Only the message: no lock, no progress panel.
        EXPECT_EQ(view.events, QStringList({"message"})); // the window stays idle
        if (c.focusProfile) {
            EXPECT_EQ(view.focus, QList<TFocusTarget>({TFocusTarget::Profile}));
        }
        EXPECT_EQ(driver.State(), csIdle);
        EXPECT_FALSE(driver.IsRunning());
    }
    // A width that is not a whole number is refused the same way.
    WriteProfile("Odd", "[Main]\r\nPara=1\r\n0=Size\r\n[Size]\r\nSort=1\r\nReadOnly=1\r\nList=0\r\ncmd=-s\r\n"
                        "Value=hd720\r\n");
    TBatchRequest r = Request();
    r.ProfilePath = program + "Profiles/Odd.apf";
    view.messages.clear();
    EXPECT_FALSE(driver.Start(r));
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].text.contains("whole pixels")) << view.messages[0].text.toStdString();
}

TEST_F(BatchTest, ConvertsEveryItemInOrder)
{
    // The log lets Runs report each tool run; 30 steps shorten each run.
    TScopedEnv env{{"FAKE_TOOL_LOG", log.toUtf8()}, {"FAKE_TOOL_STEPS", "30"}};
    TBatchRequest r = Request();
    r.OpenFolderWhenDone = true;
    QList<int> started;
    // Records the index of each item as it starts: 0 for the title, then 1 for the chapter.
    QObject::connect(&driver, &TBatchDriver::itemStarted, [&](int i, const QString &) { started << i; });
    // A 100 ms clock interval gives more than one clock update during the batch.
    driver.SetClockInterval(100);
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Completed);
    EXPECT_EQ(started, QList<int>({0, 1}));

    // "/" in the volume prefix is no folder in the file name; the hint names the file written.
    const QString first = out + "/MY_DISC-Title01.mp4", second = out + "/MY_DISC-Title01-Chapter02.mp4";
    EXPECT_EQ(summary.OutputFiles, QStringList({first, second}));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(view.hints,
              QStringList({"Preparing to convert. Please wait...", "Converting: MY_DISC-Title01.mp4",
                           "Converting: MY_DISC-Title01-Chapter02.mp4"}));
    // The intermediate file lies in a folder of the run's own in the work folder.
    const QStringList runs = Runs();
    // Three runs per item: a first-stage run on temp.avi, the first stage into the run folder,
    // then the second stage.
    ASSERT_EQ(runs.size(), 6);
    // The intermediate file lies in a run folder named with the test process's id and six word
    // characters, inside the work folder.
    const QRegularExpression own("^fake_mencoder " + QRegularExpression::escape(work) + "/\\.velmora-run-" +
                                 QString::number(QCoreApplication::applicationPid()) + "-\\w{6}/temp\\.avi$");
    // The intermediate path, cut from the second run's entry and reused in the expected list
    // below.
    const QString temp = runs[1].mid(QString("fake_mencoder ").size());
    EXPECT_TRUE(own.match(runs[1]).hasMatch()) << runs[1].toStdString();
    // The second stage writes a hidden file that takes its name once checked.
    EXPECT_EQ(runs, QStringList({"fake_mencoder temp.avi", "fake_mencoder " + temp,
                                 "fake_ffmpeg " + TBatchDriver::PartialPath(out, 0, ".mp4"),
                                 "fake_mencoder temp.avi", "fake_mencoder " + temp,
                                 "fake_ffmpeg " + TBatchDriver::PartialPath(out, 1, ".mp4")}));
    // Sorted by name, "MY_DISC-Title01-Chapter02.mp4" comes first because '-' sorts before '.';
    // listing hidden files proves no partial file remains.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
              QStringList({"MY_DISC-Title01-Chapter02.mp4", "MY_DISC-Title01.mp4"}));
    EXPECT_FALSE(WorkFilesLeft(work));

    EXPECT_EQ(view.Texts(), QStringList({"The conversion is completed successfully."}));
    EXPECT_EQ(view.messages[0].caption, "Complete");
    EXPECT_EQ(view.opened, QStringList({out}));
    // The full order of visible steps for a plain successful batch with the folder opened at the
    // end.
    EXPECT_EQ(view.events, QStringList({"lock", "progress panel", "hide hint", "ending", "message",
                                        "open folder", "input panel", "restore"}));
    EXPECT_EQ(view.endings, QStringList({"2 converted, 0 failed, staying"}));
    EXPECT_EQ(power.calls, 0);
    EXPECT_EQ(driver.State(), csIdle);

    // Each item starts at 0 of its frames and ends full; the batch ends at 100 %.
    ASSERT_FALSE(view.progress.isEmpty());
    // Each item of 2 s at the request's 25 frames per second has 50 frames; the other fields keep
    // their defaults, and a TotalPercent below zero is skipped in the rising check as figures
    // carrying no total.
    TProgressFigures itemStart, itemEnd, batchEnd;
    itemStart.CurrentPercent = 0;
    itemStart.FrameText = "0 / 50";
    itemEnd.CurrentPercent = 100;
    itemEnd.FrameText = "50 / 50";
    batchEnd.TotalPercent = 100;
    EXPECT_EQ(view.progress.count(itemStart), 2);
    EXPECT_EQ(view.progress.count(itemEnd), 2);
    EXPECT_EQ(view.progress.last(), batchEnd);
    int lastTotal = 0;
    for (const TProgressFigures &f : view.progress) {
        if (f.TotalPercent < 0)
            continue;
        EXPECT_GE(f.TotalPercent, lastTotal);
        lastTotal = f.TotalPercent;
    }
    EXPECT_GT(view.clockShown, 1);
}

TEST_F(BatchTest, ExistingOutputInEachOverwriteMode)
{
    const QString existing = out + "/MY_DISC-Title01.mp4";
    // The existing name plus the stamp taken from the fixed clock set in SetUp.
    const QString stamped = out + "/MY_DISC-Title01-20261211-143005.mp4";
    struct Case
    {
        const char *what;
        TOverwriteMode mode;
        bool answer;
        bool stampedExists;
        QString written; // the file the item was converted to; empty: skipped
        QString said = "The conversion is completed successfully.";
    };
    // With the stamped name also taken, the rename mode adds "-2" after the stamp.
    const QList<Case> cases = {
        {"ask, no", TOverwriteMode::Ask, false, false, "",
         "Nothing was converted: the output file of every item exists and was kept."},
        {"ask, yes", TOverwriteMode::Ask, true, false, existing},
        {"overwrite", TOverwriteMode::Overwrite, true, false, existing},
        {"rename", TOverwriteMode::Rename, true, false, stamped},
        {"rename, stamped name taken", TOverwriteMode::Rename, true, true,
         out + "/MY_DISC-Title01-20261211-143005-2.mp4"},
    };
    TScopedEnv env{{"FAKE_TOOL_LOG", log.toUtf8()}, {"FAKE_TOOL_STEPS", "5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QFile::remove(log);
        // "keep me" marks files the batch must leave alone.
        for (const QString &path : c.stampedExists ? QStringList{existing, stamped} : QStringList{existing}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        view.messages.clear();
        view.questions.clear();
        // One answer, used by the single question the Ask mode asks.
        view.answers = {c.answer};
        finished = false;
        TBatchRequest r = Request();
        // Only the title stays, so only its existing file is in question.
        r.Items.removeLast();
        r.Overwrite = c.mode;
        ASSERT_TRUE(Run(r));
        if (c.mode == TOverwriteMode::Ask) {
            EXPECT_EQ(view.questions,
                      QStringList({"Output File Exists: The output file MY_DISC-Title01.mp4 already exists.\n"
                                   "Click \"Yes\" to overwrite it. Click \"No\" to skip this file"}));
        } else {
            EXPECT_TRUE(view.questions.isEmpty());
        }
        EXPECT_EQ(view.Texts(), QStringList({c.said}));
        if (c.written.isEmpty()) {
            // A skipped item starts no tool at all and counts as one skipped.
            EXPECT_TRUE(Runs().isEmpty()); // no tool runs for a skipped item
            EXPECT_EQ(summary.Skipped, 1);
        } else {
            EXPECT_EQ(summary.OutputFiles, QStringList({c.written}));
            EXPECT_TRUE(Read(c.written).startsWith("fake output"));
        }
        // Any file that was not the target keeps its content.
        if (c.written != existing) {
            EXPECT_EQ(Read(existing), "keep me");
        }
        if (c.stampedExists) {
            EXPECT_EQ(Read(stamped), "keep me");
        }
    }

    // One kept and one converted: both are said.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    view.messages.clear();
    view.answers = {false};
    finished = false;
    TBatchRequest r = Request();
    r.Overwrite = TOverwriteMode::Ask;
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(view.Texts(), QStringList({"The conversion is completed: 1 converted, 1 skipped (their output "
                                         "files exist and were kept)."}));
    EXPECT_EQ(Read(existing), "keep me");
}

TEST_F(BatchTest, StopInEachStageCancels)
{
    for (const bool inSecondStage : {false, true}) {
        SCOPED_TRACE(inSecondStage ? "second stage" : "first stage");
        // 100 steps at a 0.05 pace give the driver time to stop each stage while it runs.
        TScopedEnv env{
            {"FAKE_TOOL_LOG", log.toUtf8()}, {"FAKE_TOOL_STEPS", "100"}, {"FAKE_TOOL_PACE", "0.05"}};
        QFile::remove(log);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        view.messages.clear();
        view.events.clear();
        view.progress.clear();
        finished = false;
        // The test takes CurrentPercent from 1 to 49 as the first stage and from 51 to 99 as the
        // second; Stop may be called several times within the chosen range.
        view.onProgress = [&](const TProgressFigures &f) {
            const bool second = f.CurrentPercent > 50 && f.CurrentPercent < 100;
            const bool first = f.CurrentPercent > 0 && f.CurrentPercent < 50;
            if (inSecondStage ? second : first)
                driver.Stop();
        };
        ASSERT_TRUE(Run(Request()));
        view.onProgress = nullptr;
        EXPECT_EQ(summary.Outcome, TBatchOutcome::Cancelled);
        EXPECT_EQ(driver.State(), csCancelled);
        EXPECT_EQ(view.Texts(), QStringList({"The conversion is canceled."}));
        EXPECT_EQ(view.messages[0].caption, "Cancel");
        EXPECT_FALSE(WorkFilesLeft(work));
        EXPECT_FALSE(QFile::exists(out + "/MY_DISC-Title01.mp4"));
        const QStringList runs = Runs();
        // Stopped in the first stage, only its two runs happened; stopped in the second, its one
        // run is added.
        EXPECT_EQ(runs.size(), inSecondStage ? 3 : 2); // nothing after the stage that was stopped
        EXPECT_TRUE(view.events.endsWith("restore"));
        // The stopped item's progress stays where it was stopped: no 100 %, no "850 / 850".
        for (const TProgressFigures &f : view.progress) {
            EXPECT_LT(f.CurrentPercent, 100);
            EXPECT_NE(f.TotalPercent, 100);
        }
        // A second Stop with no batch running must leave every result above as it is.
        driver.Stop(); // no batch: nothing happens
    }
}

TEST_F(BatchTest, FailedItemsAreNamedAndTheBatchGoesOn)
{
    const TaskItem t1 = Title(1, 0, 2), t2 = Title(2, 0, 2), t3 = Title(3, 0, 2);
    // The second stage fails for every item, the first stage exits 2 for none; then
    // a first stage that fails.
    {
        TScopedEnv env{{"FAKE_FFMPEG_EXIT", "1"}, {"FAKE_TOOL_STEPS", "5"}};
        // Both items fail in the second stage and are named in turn, yet the batch reports
        // completion with failures rather than stopping.
        ASSERT_TRUE(Run(Request({{t1, t1}, {t2, t2}})));
        EXPECT_EQ(summary.Outcome, TBatchOutcome::Failed);
        EXPECT_EQ(view.Texts(), QStringList({"The conversion is completed, but these items failed:\n"
                                             "MY_DISC-Title01.mp4: the second stage exited with code 1\n"
                                             "MY_DISC-Title02.mp4: the second stage exited with code 1"}));
        EXPECT_EQ(view.messages[0].caption, "Complete");
    }
    {
        TScopedEnv env{
            {"FAKE_MENCODER_EXIT", "2"}, {"FAKE_TOOL_STEPS", "5"}, {"FAKE_TOOL_LOG", log.toUtf8()}};
        view.messages.clear();
        finished = false;
        QFile::remove(out + "/MY_DISC-Title01.mp4");
        ASSERT_TRUE(Run(Request({{t1, t1}})));
        EXPECT_EQ(view.Texts(), QStringList({"The conversion is completed, but these items failed:\n"
                                             "MY_DISC-Title01.mp4: the first stage exited with code 2"}));
        // Two runs of the first tool and none of the second.
        EXPECT_EQ(Runs().size(), 2); // no second stage after a failed first stage
    }
    {
        // No output file after the second stage is a failure too; the next item still runs.
        TScopedEnv env{{"FAKE_FFMPEG_NO_FILE", "1"}, {"FAKE_TOOL_STEPS", "5"}};
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        view.messages.clear();
        finished = false;
        // The reason names the missing output file, not an exit code.
        ASSERT_TRUE(Run(Request({{t3, t3}})));
        EXPECT_EQ(view.Texts(), QStringList({"The conversion is completed, but these items failed:\n"
                                             "MY_DISC-Title03.mp4: the second stage wrote no output file"}));
    }
}

// A disc whose VOBs are CSS-scrambled fails in the first stage when
// libdvdcss is missing: the user is told that, not a bare exit code.
TEST_F(BatchTest, AnEncryptedDiscSaysWhatIsMissing)
{
    // One pack of video whose PES header marks it scrambled (or not).
    const auto pack = [](bool scrambled) {
        QByteArray p(2048, '\0');
        const char header[] = {0, 0, 1, char(0xba), 0x44,       0,          4,
                               0, 4, 1, 1,          char(0x89), char(0xc3), char(0xf8)};
        p.replace(0, 14, QByteArray(header, 14));
        const char pes[] = {0, 0, 1, char(0xe0), char(0x07), char(0xec), char(scrambled ? 0x90 : 0x80), 0, 0};
        p.replace(14, 9, QByteArray(pes, 9));
        return p;
    };
    const QString vob = dir.path() + "/My Disc/VIDEO_TS/VTS_01_1.VOB";
    // The first stage fails in both rounds, so only the reason given shows whether the disc was
    // found scrambled.
    TScopedEnv env{{"FAKE_MENCODER_EXIT", "1"}, {"FAKE_TOOL_STEPS", "5"}};
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "clear");
        QFile f(vob);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The scrambled pack sits between clear ones, so one scrambled pack anywhere in the VOB is
        // enough.
        f.write(pack(false) + pack(scrambled) + pack(false));
        f.close();
        EXPECT_EQ(VobsAreEncrypted(dir.path() + "/My Disc"), scrambled);
        view.messages.clear();
        finished = false;
        const TaskItem t = Title(1, 0, 2);
        ASSERT_TRUE(Run(Request({{t, t}})));
        ASSERT_EQ(summary.Failures.size(), 1);
        // A scrambled disc gets the message about the missing library instead of the bare exit
        // code.
        EXPECT_EQ(summary.Failures[0].Reason,
                  scrambled ? EncryptedDiscMessage() : QStringLiteral("the first stage exited with code 1"));
    }
    EXPECT_TRUE(EncryptedDiscMessage().contains("libdvd-pkg"));
    // None of the fixture discs counts as encrypted.
    for (const char *disc : {"pal_two_sets", "film_pal_169", "fake_titles"})
        EXPECT_FALSE(VobsAreEncrypted(QStringLiteral(VELMORA_FIXTURE_DIR "/") + QLatin1String(disc))) << disc;
}

TEST_F(BatchTest, ToolsThatCannotBeStarted)
{
    TScopedEnv env{{"FAKE_TOOL_STEPS", "5"}};
    TBatchRequest r = Request();
    // A path with no program behind it, so the first tool cannot be started.
    r.FirstStageTool = dir.path() + "/missing mencoder";
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(summary.Outcome, TBatchOutcome::LaunchFailed);
    // The preliminary run reports and the batch goes on to the first stage,
    // which reports and ends the batch: no further item, no completion message.
    const QString reinstall = "Error. Please re-install Velmora DVD to MPEG Ripper";
    EXPECT_EQ(view.Texts(), QStringList({reinstall, reinstall}));
    // A Plain message, not Information.
    EXPECT_EQ(view.messages[0].kind, TMessageKind::Plain);
    EXPECT_TRUE(view.events.endsWith("restore"));
    // The window still returns to its input panel after the launch failure.
    EXPECT_TRUE(view.events.contains("input panel"));
    EXPECT_FALSE(driver.IsRunning());

    // A second stage that cannot be started fails its item; the batch goes on.
    view.messages.clear();
    finished = false;
    r = Request();
    r.SecondStageTool = dir.path() + "/missing ffmpeg";
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Failed);
    // Two "Error" messages, then the closing message naming the failed items, the chapter's among
    // them.
    ASSERT_EQ(view.messages.size(), 3);
    EXPECT_EQ(view.messages[0].text, "Error");
    EXPECT_EQ(view.messages[1].text, "Error");
    EXPECT_TRUE(view.messages[2].text.contains("MY_DISC-Title01-Chapter02.mp4: the second stage could not be "
                                               "started"))
        << view.messages[2].text.toStdString();
}

TEST_F(BatchTest, CompletionActions)
{
    TScopedEnv env{{"FAKE_TOOL_STEPS", "5"}};
    const TaskItem t = Title(1, 0, 2);
    struct Case
    {
        const char *what;
        // turnOffAtStart goes into the request, while turnOffAtEnd is what the view's box reports
        // when the batch ends.
        bool turnOffAtStart, turnOffAtEnd, exit, openDir;
        QStringList events;
        int powerCalls;
        QString ending; // whether the view is told that the program closes
    };
    // Turning off or exiting closes the program with no completion message; when the box was
    // unchecked during the batch it ends normally with no power-off.
    const QList<Case> cases = {
        {"turn off",
         true,
         true,
         true,
         true,
         {"lock", "progress panel", "hide hint", "ending", "close", "restore"},
         1,
         "closing"},
        {"turn off unchecked during the batch",
         true,
         false,
         false,
         false,
         {"lock", "progress panel", "hide hint", "ending", "message", "input panel", "restore"},
         0,
         "staying"},
        {"exit",
         false,
         false,
         true,
         true,
         {"lock", "progress panel", "hide hint", "ending", "close", "restore"},
         0,
         "closing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        view.events.clear();
        view.endings.clear();
        view.hints.clear();
        view.messages.clear();
        power.calls = 0;
        finished = false;
        // Keeps LockForConversion from overwriting turnOffNow with the request's value.
        view.overrideTurnOff = true;
        view.turnOffNow = c.turnOffAtEnd;
        TBatchRequest r = Request({{t, t}});
        r.TurnOffWhenDone = c.turnOffAtStart;
        r.ExitWhenDone = c.exit;
        r.OpenFolderWhenDone = c.openDir;
        ASSERT_TRUE(Run(r));
        EXPECT_EQ(view.events, c.events);
        EXPECT_EQ(view.endings, QStringList({"1 converted, 0 failed, " + c.ending}));
        EXPECT_EQ(power.calls, c.powerCalls);
        if (c.powerCalls) {
            // The last hint announces the power-off.
            EXPECT_EQ(view.hints.last(), "Conversion is completed. Turning off the computer...");
        }
    }
}

// The command of "Run this command when the task is completed": run once a
// batch has gone through its items, whatever the other completion choices,
// with the counts of the batch; its failure is said without holding up the
// end of the batch; a cancelled batch runs nothing.
TEST_F(BatchTest, TheCommandAfterTheBatch)
{
    const TaskItem t1 = Title(1, 0, 2), t2 = Title(2, 0, 2);
    // A shell command that appends the output folder, converted count and failed count, separated
    // by '|', to runs.txt one level above the output folder, in the test's temporary folder.
    const QString record = "printf '%s|%s|%s\\n' \"$VELMORA_OUTPUT_DIR\" \"$VELMORA_CONVERTED\" "
                           "\"$VELMORA_FAILED\" >> \"$VELMORA_OUTPUT_DIR/../runs.txt\"";
    const QString runs = dir.path() + "/runs.txt";
    struct Case
    {
        const char *what;
        QList<std::pair<const char *, QByteArray>> env;
        bool exit, turnOff;
        QString recorded;
        QString lastEvent; // of the batch's end: the closing message, or the program closes
    };
    // The command runs whatever the closing choice, and a failed batch still reports "0|2".
    const QList<Case> cases = {
        {"converted", {}, false, false, out + "|2|0\n", "message"},
        {"failed", {{"FAKE_FFMPEG_EXIT", "1"}}, false, false, out + "|0|2\n", "message"},
        {"the program exits", {}, true, false, out + "|2|0\n", "close"},
        {"the computer is turned off", {}, false, true, out + "|2|0\n", "close"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's variables plus a short step count, restored when the iteration ends.
        TScopedEnv env(c.env + QList<std::pair<const char *, QByteArray>>{{"FAKE_TOOL_STEPS", "5"}});
        QFile::remove(runs);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        view.events.clear();
        view.commandProblems.clear();
        finished = false;
        view.overrideTurnOff = true;
        view.turnOffNow = c.turnOff;
        TBatchRequest r = Request({{t1, t1}, {t2, t2}});
        r.ExitWhenDone = c.exit;
        r.TurnOffWhenDone = c.turnOff;
        r.CommandWhenDone = record;
        ASSERT_TRUE(Run(r));
        EXPECT_TRUE(view.events.contains(c.lastEvent));
        // The command may run after batchFinished, so its record is awaited rather than read once.
        EXPECT_TRUE(WaitFor([&] { return Read(runs) == c.recorded; })) << Read(runs).toStdString();
        EXPECT_EQ(view.commandProblems, QStringList());
    }

    // A command that fails: the batch ends as it would, and the failure is said after.
    {
        TScopedEnv env{{"FAKE_TOOL_STEPS", "5"}};
        view.messages.clear();
        finished = false;
        view.turnOffNow = false;
        TBatchRequest r = Request({{t1, t1}});
        // Exits with 4 after writing a line to the error stream.
        r.CommandWhenDone = "echo 'the backup disk is missing' >&2; exit 4";
        ASSERT_TRUE(Run(r));
        // The completion message is the same as without a command, and stays so after the
        // command's problem is reported.
        EXPECT_EQ(view.Texts(), QStringList({"The conversion is completed successfully."}));
        ASSERT_TRUE(WaitFor([&] { return !view.commandProblems.isEmpty(); }));
        // The reported problem carries both the exit code and the command's error output.
        EXPECT_TRUE(view.commandProblems[0].contains("ended with exit code 4"))
            << view.commandProblems[0].toStdString();
        EXPECT_TRUE(view.commandProblems[0].contains("the backup disk is missing"))
            << view.commandProblems[0].toStdString();
        EXPECT_EQ(view.Texts(), QStringList({"The conversion is completed successfully."}));
    }

    // A cancelled batch runs no command: only the later, completed batch's shows.
    {
        TScopedEnv env{{"FAKE_TOOL_STEPS", "100"}, {"FAKE_TOOL_PACE", "0.05"}};
        QFile::remove(runs);
        finished = false;
        // Stops the only item during its first stage, so the batch is cancelled.
        view.onProgress = [&](const TProgressFigures &f) {
            if (f.CurrentPercent > 0 && f.CurrentPercent < 50)
                driver.Stop();
        };
        TBatchRequest r = Request({{t1, t1}});
        r.CommandWhenDone = record;
        ASSERT_TRUE(Run(r));
        view.onProgress = nullptr;
        EXPECT_EQ(summary.Outcome, TBatchOutcome::Cancelled);
    }
    {
        TScopedEnv env{{"FAKE_TOOL_STEPS", "5"}};
        finished = false;
        TBatchRequest r = Request({{t1, t1}});
        r.CommandWhenDone = record;
        ASSERT_TRUE(Run(r));
        EXPECT_TRUE(WaitFor([&] { return !Read(runs).isEmpty(); }));
        // Only the later batch's line: one converted, none failed; the cancelled batch wrote
        // nothing.
        EXPECT_EQ(Read(runs), out + "|1|0\n");
    }
}

TEST_F(BatchTest, MissingWorkFolderFallsBackToTheProgramFolder)
{
    TScopedEnv env{{"FAKE_TOOL_LOG", log.toUtf8()}, {"FAKE_TOOL_STEPS", "5"}};
    const TaskItem t = Title(1, 0, 2);
    TBatchRequest r = Request({{t, t}});
    // A work folder that does not exist; the driver falls back to the program folder.
    r.WorkDir = dir.path() + "/no such work dir";
    QStringList replaced;
    QObject::connect(&driver, &TBatchDriver::workDirReplaced, [&](const QString &folder) { replaced << folder; });
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Completed);
    ASSERT_EQ(Runs().size(), 3);
    // The run folder now lies inside the program folder.
    EXPECT_TRUE(Runs()[1].startsWith("fake_mencoder " + program + ".velmora-run-"))
        << Runs()[1].toStdString();
    EXPECT_EQ(driver.WorkDir(), program);
    // Emitted once, naming the folder actually used.
    EXPECT_EQ(replaced, QStringList{program}); // kept by the window for later batches
    EXPECT_FALSE(WorkFilesLeft(program));
}

TEST_F(BatchTest, ClosingTheWindowAbortsAtOnce)
{
    TScopedEnv env{{"FAKE_TOOL_STEPS", "400"}, {"FAKE_TOOL_PACE", "0.05"}};
    // Aborts as soon as the item has progress and a run folder exists, so the abort has files to
    // remove.
    view.onProgress = [&](const TProgressFigures &f) {
        if (f.CurrentPercent > 0 && !RunFolders(work).isEmpty())
            driver.Abort();
    };
    ASSERT_TRUE(Run(Request()));
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Aborted);
    // Unlike Stop, an abort shows no message at all.
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_FALSE(WorkFilesLeft(work));
    EXPECT_FALSE(driver.IsRunning());
}

// Files in the output folder, hidden ones included, with their contents.
QMap<QString, QByteArray> OutputFiles(const QString &folder)
{
    // Hidden files are listed too, so a leftover partial output would show up.
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(folder + "/" + name);
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

// A file is converted only once the file itself has been read and found to
// be the item; until then an older file of that name stays as it was.
TEST_F(BatchTest, OutputIsCheckedBeforeItCounts)
{
    const TaskItem t = Title(1, 0, 2);
    struct Case
    {
        const char *what;
        QList<std::pair<const char *, QByteArray>> env;
        QString reason;
        // Audio of 0.12 s is reported rounded to one decimal, "0.1 s of 2.0 s"; in the first two
        // cases the checked file is kept under the rename mode's name beside the older file.
        bool keptAsFailed; // the checked file is kept beside the old one
    } cases[] = {
        {"the audio dropped",
         {{"FAKE_FFMPEG_AUDIO_SECONDS", "0.12"}},
         "the audio lasts 0.1 s of 2.0 s",
         true},
        {"a short file",
         {{"FAKE_FFMPEG_VIDEO_SECONDS", "0.98"}, {"FAKE_FFMPEG_AUDIO_SECONDS", "0.98"}},
         "the video lasts 1.0 s of 2.0 s; the audio lasts 1.0 s of 2.0 s",
         true},
        {"no file written", {{"FAKE_FFMPEG_NO_FILE", "1"}}, "the second stage wrote no output file", false},
        {"the second stage fails", {{"FAKE_FFMPEG_EXIT", "1"}}, "the second stage exited with code 1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QFile old(out + "/MY_DISC-Title01.mp4");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older rip");
        old.close();
        view.messages.clear();
        finished = false;
        // The step count, then the case's variables; both are restored at the end of each
        // iteration.
        TScopedEnv steps{{"FAKE_TOOL_STEPS", "5"}};
        TScopedEnv env(c.env);
        TBatchRequest r = Request({{t, t}});
        r.Overwrite = TOverwriteMode::Overwrite;
        ASSERT_TRUE(Run(r));
        EXPECT_EQ(summary.Outcome, TBatchOutcome::Failed);
        EXPECT_EQ(summary.Converted, 0);
        ASSERT_EQ(view.messages.size(), 1);
        EXPECT_FALSE(view.messages[0].text.contains("successfully"));
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(view.messages[0].text.contains(c.reason)) << view.messages[0].text.toStdString();
        }
        const QMap<QString, QByteArray> files = OutputFiles(out);
        // The older file keeps its content whatever the failure.
        EXPECT_EQ(files.value("MY_DISC-Title01.mp4"), "an older rip");
        EXPECT_EQ(files.size(), c.keptAsFailed ? 2 : 1) << QStringList(files.keys()).join(", ").toStdString();
        if (c.keptAsFailed) {
            // Kept under the rename mode's name, and named in the message.
            const QString kept = "MY_DISC-Title01-20261211-143005.mp4";
            EXPECT_TRUE(files.contains(kept));
            EXPECT_TRUE(view.messages[0].text.contains(kept + ": the "))
                << view.messages[0].text.toStdString();
        }
    }

    // The same file passes when it is the item; with no older file the
    // failed one keeps its own name.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    view.messages.clear();
    finished = false;
    TScopedEnv env{{"FAKE_TOOL_STEPS", "5"}, {"FAKE_FFMPEG_AUDIO_SECONDS", "0.12"}};
    ASSERT_TRUE(Run(Request({{t, t}})));
    EXPECT_EQ(view.Texts(), QStringList({"The conversion is completed, but these items failed:\n"
                                         "MY_DISC-Title01.mp4: the audio lasts 0.1 s of 2.0 s"}));
    // Without an older file the failed output stays under the item's own name and is the only
    // file.
    EXPECT_EQ(QStringList(OutputFiles(out).keys()), QStringList({"MY_DISC-Title01.mp4"}));
}

TEST_F(BatchTest, StopInTheSecondStageKeepsTheOldFile)
{
    TScopedEnv env{{"FAKE_TOOL_STEPS", "100"}, {"FAKE_TOOL_PACE", "0.05"}};
    const TaskItem t = Title(1, 0, 2);
    QFile old(out + "/MY_DISC-Title01.mp4");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older rip");
    old.close();
    view.onProgress = [&](const TProgressFigures &f) {
        // Stops only once the item has passed 60 %, inside the second stage.
        if (f.CurrentPercent > 60 && f.CurrentPercent < 100)
            driver.Stop();
    };
    ASSERT_TRUE(Run(Request({{t, t}})));
    view.onProgress = nullptr;
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Cancelled);
    const QMap<QString, QByteArray> files = OutputFiles(out);
    // The older file is the only file left, unchanged.
    EXPECT_EQ(QStringList(files.keys()), QStringList({"MY_DISC-Title01.mp4"}));
    EXPECT_EQ(files.value("MY_DISC-Title01.mp4"), "an older rip");
}

// What can be known before a tool runs is said before a tool runs; the
// batch goes on with the next item.
TEST_F(BatchTest, ItemsThatCannotSucceedAreRefusedBeforeAnyToolRuns)
{
    const TaskItem good = Title(2, 0, 2);
    // Starts and ends at 2 s, so it is empty.
    TaskItem empty = Title(1, 2, 2);
    TaskItem longName = Title(1, 0, 2);
    // 260 characters, over the 255-byte limit named in the reason.
    longName.OutputName = QString(260, QChar('x'));
    struct Case
    {
        const char *what;
        TaskItem item;
        QString outputFolder; // empty: the test's
        qint64 freeBytes;     // -1: as the system says
        QString reason;
    } cases[] = {
        {"an empty item", empty, "", -1, "the item is empty: it starts where it ends (00:00:02)"},
        {"a name too long", longName, "", -1, "the output file name is longer than the 255 bytes"},
        {"no room for the intermediate file", Title(1, 0, 9), "", 40 * 1024,
         "has 0.0 MB free, and the item needs about"},
        // No one, root included, can create a file in /proc.
        {"an output folder that cannot be written", Title(1, 0, 2), "/proc", -1,
         "the output folder /proc/ cannot be written to"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(log);
        view.messages.clear();
        finished = false;
        TScopedEnv env{{"FAKE_TOOL_LOG", log.toUtf8()}, {"FAKE_TOOL_STEPS", "5"}};
        TBatchRequest r = Request({{c.item, c.item}, {good, good}});
        if (!c.outputFolder.isEmpty())
            r.OutputFolder = c.outputFolder;
        if (c.freeBytes >= 0)
            r.FreeBytes = [&, asked = 0](const QString &) mutable {
                return asked++ == 0 ? c.freeBytes : 1LL << 40;
            };
        ASSERT_TRUE(Run(r));
        ASSERT_EQ(view.messages.size(), 1);
        EXPECT_TRUE(view.messages[0].text.contains(c.reason)) << view.messages[0].text.toStdString();
        // Only the good item ran its three runs (unless its folder is the one refused).
        EXPECT_EQ(Runs().size(), c.outputFolder.isEmpty() ? 3 : 0);
        EXPECT_EQ(summary.Converted, c.outputFolder.isEmpty() ? 1 : 0);
    }
}

TEST_F(BatchTest, AToolWhoseProgressStandsStillIsEnded)
{
    // The first tool keeps printing without progressing.
    TScopedEnv env{{"FAKE_MENCODER_HANG", "stuck"}, {"FAKE_TOOL_PACE", "0.05"}};
    const TaskItem t = Title(1, 0, 2);
    TBatchRequest r = Request({{t, t}});
    // After 1.5 s without progress the driver ends the tool and fails the item.
    r.SilenceTimeoutMs = 1500; // the tool prints all along, but never moves on
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Failed);
    ASSERT_EQ(summary.Failures.size(), 1);
    EXPECT_TRUE(summary.Failures[0].Reason.startsWith("the first stage stopped responding"))
        << summary.Failures[0].Reason.toStdString();
}

TEST_F(BatchTest, StopEndsWhatTheToolStarted)
{
    const QString pidFile = dir.path() + "/child.pid";
    // The first tool starts a helper process and writes its id to pidFile.
    TScopedEnv env{
        {"FAKE_MENCODER_CHILD", pidFile.toUtf8()}, {"FAKE_TOOL_STEPS", "200"}, {"FAKE_TOOL_PACE", "0.05"}};
    const TaskItem t = Title(1, 0, 2);
    view.onProgress = [&](const TProgressFigures &f) {
        if (f.CurrentPercent > 0 && f.CurrentPercent < 50)
            driver.Stop();
    };
    ASSERT_TRUE(Run(Request({{t, t}})));
    view.onProgress = nullptr;
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Cancelled);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const int pid = f.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    bool gone = false;
    // Up to 50 polls 100 ms apart, 5 s in all; the helper counts as gone when its /proc entry is
    // missing or unreadable, or its stat line shows state Z.
    for (int i = 0; i < 50 && !gone; ++i) {
        gone = !QFileInfo::exists(QString("/proc/%1").arg(pid)) ||
               QFile(QString("/proc/%1/stat").arg(pid)).open(QIODevice::ReadOnly) == false;
        if (!gone) {
            QFile stat(QString("/proc/%1/stat").arg(pid));
            stat.open(QIODevice::ReadOnly);
            gone = stat.readAll().contains(") Z "); // ended, waiting for its parent to notice
        }
        if (!gone)
            QThread::msleep(100);
    }
    EXPECT_TRUE(gone) << "the tool's helper process " << pid << " still runs";
}

TEST(BatchNames, OutputPathAndHint)
{
    TaskItem item;
    item.Number = 2;
    item.OutputName = "Title01-Chapter02";
    TaskItem title;
    title.IsTitle = true;
    title.Number = 1;
    const TBatchItem chapter{item, title};
    // The default template gives "<volume>-<item name>" with the extension, or the item name alone
    // when the volume is empty.
    const QString names = DefaultNameTemplate();
    const QDate day(2024, 5, 31);
    EXPECT_EQ(TBatchDriver::OutputPathFor("/rips", names, "MYDISC", chapter, ".mpg", day),
              "/rips/MYDISC-Title01-Chapter02.mpg");
    // A trailing slash on the folder does not double the separator, and an empty volume drops the
    // prefix and its dash.
    EXPECT_EQ(TBatchDriver::OutputPathFor("/rips/", names, "", chapter, ".mpg", day),
              "/rips/Title01-Chapter02.mpg");
    // The slash and the NUL character in the volume both become "_".
    EXPECT_EQ(
        TBatchDriver::OutputPathFor("/rips/", names, QString("A/B") + QChar(0) + "C", chapter, ".mp4", day),
        "/rips/A_B_C-Title01-Chapter02.mp4");
    // When an output path is given, the hint names that path's file, "01_02.mpg" here.
    EXPECT_EQ(TBatchDriver::ConvertingHint("MYDISC", item, ".mpg", "{title}_{chapter}", "/rips/01_02.mpg"),
              "Converting: 01_02.mpg");
    EXPECT_EQ(TBatchDriver::ConvertingHint("", item, ".mpg"), "Converting: Title01-Chapter02.mpg");
    EXPECT_EQ(TBatchDriver::ConvertingHint("", item, ".mpg", names, "/rips/Title01-Chapter02.mpg"),
              "Converting: Title01-Chapter02.mpg");
    // A renamed output is named as it is written.
    EXPECT_EQ(TBatchDriver::ConvertingHint("MYDISC", item, ".mpg", names,
                                           "/rips/MYDISC-Title01-Chapter02-20240531-101010.mpg"),
              "Converting: MYDISC-Title01-Chapter02-20240531-101010.mpg");
    // A volume of 18 characters is kept whole; 19 characters are cut to the first 15 followed by
    // "...".
    EXPECT_EQ(TBatchDriver::ConvertingHint("ABCDEFGHIJKLMNOPQR", item, ".mpg"),
              "Converting: ABCDEFGHIJKLMNOPQR-Title01-Chapter02.mpg");
    EXPECT_EQ(TBatchDriver::ConvertingHint("ABCDEFGHIJKLMNOPQRS", item, ".mpg"),
              "Converting: ABCDEFGHIJKLMNO...-Title01-Chapter02.mpg");
}

int main(int argc, char **argv)
{
    // The event loops, timers and processes the batch driver uses need a QCoreApplication.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
