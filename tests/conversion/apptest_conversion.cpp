// The whole main window converting the test disc with the fake mencoder and
// ffmpeg (placed as the program folder's own tools): the window's state during
// and after a batch, the progress figures of both stages, Stop in each stage,
// an existing output file in each overwrite mode, tools that cannot be started
// or exit non-zero, the completion actions, and closing the window during a
// batch. Message boxes go through the message seam; the folder opening through
// a file URL handler; the power-off through a fake.
#include "core/conversion/BatchDriver.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/session/ProgramInfo.h"
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/FakeToolProgram.h"
#include "support/Sessions.h"
#include "support/WorkFiles.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "windows/profiles/SettingForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// The disc fixture path is put together at build time from VELMORA_FIXTURE_DIR; init opens it and
// expects exactly two titles on it.
const QString kDisc = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
// Message captions and the reinstall text are compared against this exact string, so the window's
// product name must match it.
const QString kProduct = QStringLiteral("Velmora DVD to MPEG Ripper");
// Several tests compare the whole completion message against this text, and the failing-tool tests
// check that a failed batch's summary does not contain it.
const QString kCompleted = QStringLiteral("The conversion is completed successfully.");
// Upper bound, in milliseconds, on every wait for a batch or for a progress value; a wait that
// reaches it returns false and the QVERIFY around it fails.
constexpr int kBatchTimeoutMs = 120000;

// Returns an empty array when the file cannot be opened, so a tool log that has not been written
// yet reads as empty and counts no runs.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; opening WriteOnly truncates any
// earlier content first.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Adds the owner's execute bit to whatever permissions the file already has, which the shell
// wrapper written by WrapTool needs before the batch can launch it.
void MakeExecutable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// Takes the place of the real power control: it only counts calls and always reports success, so
// completionActions can assert how many power-offs were asked for.
class TFakePower : public TPowerControl
{
public:
    // Reset to zero in init so each test reads only its own power-off requests.
    int Calls = 0;
    bool PowerOff() override
    {
        ++Calls;
        return true;
    }
};

// What the progress panel showed at one moment.
struct TSample
{
    // Value of the current-item bar; the tests expect it inside 0 to 50 during the first stage and
    // 50 to 100 during the second.
    int Current = 0;
    // The percent label beside the current bar; progressOfBothStages checks it equals Current
    // followed by a percent sign.
    QString CurrentText;
    int Total = 0;
    QString TotalText;
    // Frame counter text in the form "n / 50" for the two-second chapters of this disc.
    QString Frame;
    QString Elapsed;
    // Stays empty until the window shows an estimate; only non-empty samples are checked for the
    // hh:mm:ss form.
    QString Remaining;
    // Hint panel text, used both to skip samples taken outside the conversion and to list the item
    // names in the order they ran.
    QString Hint;
};

} // namespace

// Each private slot is a test case; a slot ending in _data supplies the rows that QFETCH reads in
// the slot of the same name, and init and cleanup run around every row.
class ConversionWindowTest : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Records a folder opening as "open:" followed by the local path so it can be compared, in
    // order, with the message events in m_events.
    void openUrl(const QUrl &url) { m_events << QStringLiteral("open:") + url.toLocalFile(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void progressOfBothStages();
    void stopInEachStage_data();
    void stopInEachStage();
    void keyboardStartsAndStops_data();
    void keyboardStartsAndStops();
    void existingOutputInEachMode_data();
    void existingOutputInEachMode();
    void toolThatCannotBeStarted_data();
    void toolThatCannotBeStarted();
    void toolExitingNonZero_data();
    void toolExitingNonZero();
    void completionActions_data();
    void completionActions();
    void commandChosenInTheSettingsRunsAtTheEnd_data();
    void commandChosenInTheSettingsRunsAtTheEnd();
    void closingDuringBatch_data();
    void closingDuringBatch();
    void closingWhileTheBatchStarts();
    void refusedStartLeavesWindowIdle_data();
    void refusedStartLeavesWindowIdle();
    void openButtonOpensOutputFolder();
    void directRoadChosenInTheSettings();
    void nameTemplateOfTheSettingsNamesTreeAndFiles();

private:
    // Checks exactly the given (title, chapter) pairs in the form's task model, so Start converts
    // only those.
    void CheckOnly(const QList<QPair<int, int>> &items) { ::CheckOnly(*m_form->Tasks()->Model(), items); }
    // Starts the batch the way a user does, by a left click on the Start picture button, so the
    // window's own checks run before any batch begins.
    void Start() { QTest::mouseClick(Control<TPictureButton>(*m_form, "imgStart"), Qt::LeftButton); }
    // Polls rather than running a nested event loop: a window that closes
    // asks the application to quit, which ends every later nested loop at once.
    bool WaitForBatch()
    {
        // qWaitFor keeps processing events between checks, so the batch driver's processes and
        // timers go on while this waits for a batchFinished to be recorded.
        return QTest::qWaitFor([this] { return !m_finished.isEmpty(); }, kBatchTimeoutMs);
    }
    // Waits until the current bar satisfies `condition` while a batch runs.
    bool WaitForCurrent(const std::function<bool(int)> &condition);
    // Asserts the window is at rest: Start shown, Stop hidden, the opening, options, tree, preview
    // and profile controls enabled, the bottom panel shown instead of progress and hint, and no
    // work files left.
    void VerifyIdle();
    // Mirror of VerifyIdle for a running batch, which also expects the segment button disabled and
    // the hint panel's turn-off box visible.
    void VerifyBusy();
    // Each message as "caption: text", the form the tests' expected lists are written in.
    QStringList Messages() const;
    // Number of runs of the named fake tool, counted from the lines written to tools.log.
    int LogCount(const char *tool) const;
    QString Output(const QString &name) const { return m_out->filePath(name); }
    // True once IntermediateIn finds a file in the work folder; stopInEachStage reads it just
    // before pressing Stop.
    bool HasIntermediate() const { return !IntermediateIn(m_work->path()).isEmpty(); }
    // A tool wrapper in the program folder that runs the fake with extra environment.
    void WrapTool(const char *tool, const QByteArray &environment);
    // True while any process whose command line contains the program folder is alive, which covers
    // the fake tools and wrappers launched from there.
    bool ToolsStillRunning() const;

    // Fresh folders per test for the program with its fake tools, for the output files and for the
    // work files; destroying them removes everything the test wrote.
    std::unique_ptr<QTemporaryDir> m_program, m_out, m_work;
    std::unique_ptr<TMainForm> m_form;
    // Built with the form in init and released before the form in cleanup.
    std::unique_ptr<TSettingForm> m_settings;
    TFakePower m_power;
    // Every message request the handler saw since the last clear, kept whole so icons and buttons
    // can be checked.
    QList<TMessageRequest> m_messages;
    QStringList m_events; // messages and folder openings, in order
    // The reply the handler gives to a message offering Yes; every other message is answered Ok.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
    // One summary per batchFinished signal; WaitForBatch ends as soon as the first arrives, and
    // the closing tests expect it to be there with no wait at all.
    QList<TBatchSummary> m_finished;
};

void ConversionWindowTest::init()
{
    m_program = std::make_unique<QTemporaryDir>();
    m_out = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_program->isValid() && m_out->isValid() && m_work->isValid());
    // Lays out the program folder with the fake tools and ties it to the output and work folders,
    // so the session created below finds all three.
    QVERIFY(LayOutFakeToolProgram(m_program->path(), m_out->path(), m_work->path()));

    // These variables are inherited by every tool process the batch starts; the stop, keyboard and
    // close tests change the pace before Start, and cleanup removes all four.
    qputenv("FAKE_TOOL_PACE", "0.02");
    qputenv("FAKE_TOOL_STEPS", "50");
    qputenv("FAKE_TOOL_DURATION", "2");
    // The fake tool runs leave their lines in this log, which LogCount reads.
    qputenv("FAKE_TOOL_LOG", QFile::encodeName(m_program->filePath(QStringLiteral("tools.log"))));

    m_messages.clear();
    m_events.clear();
    m_answer = QMessageBox::Yes;
    m_power.Calls = 0;
    // Installed before the window exists so no real message box can block the test; questions
    // offering Yes get m_answer, everything else Ok.
    SetMessageHandler([this](const TMessageRequest &request) {
        m_messages << request;
        m_events << QStringLiteral("message:") + request.caption;
        return request.buttons.testFlag(QMessageBox::Yes) ? m_answer : QMessageBox::Ok;
    });
    // Folder openings are recorded instead of reaching the desktop.
    SetUrlOpener([this](const QUrl &url) {
        openUrl(url);
        return true;
    });

    // The session is created from the program folder, so the batch resolves the fake mencoder and
    // ffmpeg placed there.
    m_form = std::make_unique<TMainForm>(NewSession(m_program->path()));
    TMainForm *form = m_form.get();
    m_settings = std::make_unique<TSettingForm>(form->Session(), form);
    // Only the settings dialog is attached; the other dialog slots are left null.
    m_form->AttachDialogs(nullptr, m_settings.get(), nullptr, nullptr, nullptr);
    // Power-off requests at the end of a batch go to the counting fake instead of the system.
    m_form->SetPowerControl(&m_power);
    QVERIFY(m_form->BatchDriver());
    // Cleared here because WaitForBatch treats any recorded summary as the end of the current
    // batch.
    m_finished.clear();
    connect(m_form->BatchDriver(), &TBatchDriver::batchFinished, this,
            [this](const TBatchSummary &summary) { m_finished << summary; });
    m_form->BatchDriver()->SetClockInterval(100); // the batch clock ticks ten times as fast
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The expected file names throughout end in .avi, which depends on this default profile being
    // selected.
    QCOMPARE(m_form->Profiles()->cmbProfile->currentText(), QStringLiteral("AVI - MPEG-4 MP3"));
    QCOMPARE(m_form->Session().OutputExtension, QStringLiteral(".avi"));
    // Opening the disc fills the task tree; the messages and events it produced are cleared right
    // after so each test sees only its own.
    m_form->OpenDvdFolder(kDisc);
    QCOMPARE(m_form->Tasks()->Model()->TitleCount(), 2);
    m_messages.clear();
    m_events.clear();
}

void ConversionWindowTest::cleanup()
{
    // The settings dialog goes before the window it was built with, and both go before the
    // temporary folders so the window's shutdown can still reach its folders.
    m_settings.reset();
    m_form.reset();
    // Empty handlers so nothing later calls back into lambdas that captured this test object.
    SetMessageHandler({});
    SetUrlOpener({});
    for (const char *name : {"FAKE_TOOL_PACE", "FAKE_TOOL_STEPS", "FAKE_TOOL_DURATION", "FAKE_TOOL_LOG"})
        qunsetenv(name);
    // Removing the folders deletes the fake tools, the log and any output files.
    m_program.reset();
    m_out.reset();
    m_work.reset();
}

bool ConversionWindowTest::WaitForCurrent(const std::function<bool(int)> &condition)
{
    // Returns true only while the batch still runs and the bar satisfies the condition; if the
    // batch ends first the poll keeps failing until the timeout. Example: with low 50 and high 100
    // it holds once pgbCurrent reads 51 to 99.
    return QTest::qWaitFor(
        [&] {
            return m_form->BatchDriver()->IsRunning() && condition(m_form->Progress()->pgbCurrent->value());
        },
        kBatchTimeoutMs);
}

void ConversionWindowTest::VerifyIdle()
{
    QVERIFY(!m_form->BatchDriver()->IsRunning());
    QVERIFY(Control<TPictureButton>(*m_form, "imgStart")->isVisible());
    QVERIFY(!Control<TPictureButton>(*m_form, "imgStop")->isVisible());
    for (QWidget *w :
         {static_cast<QWidget *>(Control<QToolButton>(*m_form, "sbtnOpenDVD")),
          static_cast<QWidget *>(Control<QToolButton>(*m_form, "sbtnOpenDir")),
          static_cast<QWidget *>(Control<QToolButton>(*m_form, "sbtnOptions")),
          static_cast<QWidget *>(m_form->Tasks()->ltvTask), static_cast<QWidget *>(m_form->Preview()),
          static_cast<QWidget *>(m_form->Profiles()->Grids)})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(Control<QWidget>(*m_form, "panBottomCenter")->isVisible());
    QVERIFY(!m_form->Progress()->isVisible());
    QVERIFY(!m_form->Hint()->isVisible());
    // Every way a batch ends, Stop and failures included, must leave the work folder without work
    // files.
    QVERIFY(!WorkFilesLeft(m_work->path()));
}

void ConversionWindowTest::VerifyBusy()
{
    QVERIFY(m_form->BatchDriver()->IsRunning());
    QVERIFY(!Control<TPictureButton>(*m_form, "imgStart")->isVisible());
    QVERIFY(Control<TPictureButton>(*m_form, "imgStop")->isVisible());
    for (QWidget *w :
         {static_cast<QWidget *>(Control<QToolButton>(*m_form, "sbtnOpenDVD")),
          static_cast<QWidget *>(Control<QToolButton>(*m_form, "sbtnOpenDir")),
          static_cast<QWidget *>(Control<QToolButton>(*m_form, "sbtnSegment")),
          static_cast<QWidget *>(Control<QToolButton>(*m_form, "sbtnOptions")),
          static_cast<QWidget *>(m_form->Tasks()->ltvTask), static_cast<QWidget *>(m_form->Preview()),
          static_cast<QWidget *>(m_form->Profiles()->Grids)})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(!Control<QWidget>(*m_form, "panBottomCenter")->isVisible());
    QVERIFY(m_form->Progress()->isVisible());
    QVERIFY(m_form->Hint()->isVisible());
    // The turn-off box stays on screen during the batch because completionActions toggles it
    // there.
    QVERIFY(m_form->Hint()->chkTurnoff->isVisible());
}

QStringList ConversionWindowTest::Messages() const
{
    QStringList texts;
    for (const TMessageRequest &m : m_messages)
        texts << m.caption + QStringLiteral(": ") + m.text;
    return texts;
}

int ConversionWindowTest::LogCount(const char *tool) const
{
    const QByteArray log = ReadBytes(m_program->filePath(QStringLiteral("tools.log")));
    // Only whole lines equal to "fake_" plus the tool name count; an empty or missing log gives
    // zero.
    return log.split('\n').count(QByteArray("fake_") + tool);
}

void ConversionWindowTest::WrapTool(const char *tool, const QByteArray &environment)
{
    const QString fake = m_program->filePath(QStringLiteral("real-fake-") + QLatin1String(tool));
    const QString target = m_program->filePath(QLatin1String(tool));
    // The fake is moved aside first so the wrapper can take its name; the batch still launches the
    // same path.
    QVERIFY(QFile::rename(target, fake));
    // For "ffmpeg" with "FAKE_TOOL_EXIT=3" the script is "#!/bin/sh" then FAKE_TOOL_EXIT=3 exec
    // '<program>/real-fake-ffmpeg' "$@", which sets the variable for the fake alone and passes
    // every argument on.
    QVERIFY(
        WriteBytes(target, "#!/bin/sh\n" + environment + " exec '" + QFile::encodeName(fake) + "' \"$@\"\n"));
    // Without the execute bit the batch could not start the wrapper and would report a launch
    // failure instead of a non-zero exit.
    MakeExecutable(target);
}

bool ConversionWindowTest::ToolsStillRunning() const
{
    QProcess pgrep;
    // pgrep -f matches against full command lines, and every tool the batch launches runs from the
    // program folder, so its path picks them out.
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), m_program->path()});
    pgrep.waitForFinished();
    // pgrep exits with 0 only when at least one process matched.
    return pgrep.exitCode() == 0;
}

// ---------------------------------------------------------------- progress

void ConversionWindowTest::progressOfBothStages()
{
    CheckOnly({{1, 1}, {1, 2}}); // two chapters of 2 s: 50 frames each on this PAL disc
    QList<TSample> samples;
    bool busyChecked = false;
    // A 10 ms timer samples the panel while the batch runs, since the bars cannot otherwise be
    // seen between events.
    QTimer sampler;
    sampler.setInterval(10);
    connect(&sampler, &QTimer::timeout, this, [&] {
        // Samples are taken only while the hint says "Converting", which leaves out the time
        // before the first item starts and after the batch ends.
        if (!m_form->BatchDriver()->IsRunning() ||
            !m_form->Hint()->labHint->text().startsWith(QLatin1String("Converting")))
            return;
        // The busy state is checked once, on the first converting sample, while the window is
        // certainly mid-batch.
        if (!busyChecked) {
            busyChecked = true;
            VerifyBusy();
        }
        samples.append({m_form->Progress()->pgbCurrent->value(), m_form->Progress()->labCurProgress->text(),
                        m_form->Progress()->pgbTotal->value(), m_form->Progress()->labTotalProgress->text(),
                        m_form->Progress()->labFrame->text(), m_form->Progress()->labElapsed->text(),
                        m_form->Progress()->labRemaining->text(), m_form->Hint()->labHint->text()});
    });
    sampler.start();
    Start();
    QVERIFY(WaitForBatch());
    sampler.stop();
    QVERIFY(busyChecked);

    // The batch ended once and its summary must count both items converted.
    const auto summary = m_finished.first();
    QCOMPARE(summary.Outcome, TBatchOutcome::Completed);
    QCOMPARE(summary.Converted, 2);
    QVERIFY(QFileInfo::exists(Output(QStringLiteral("Title01-Chapter01.avi"))));
    QVERIFY(QFileInfo::exists(Output(QStringLiteral("Title01-Chapter02.avi"))));
    QCOMPARE(Messages(), QStringList{QStringLiteral("Complete: ") + kCompleted});
    QCOMPARE(m_messages.first().icon, QMessageBox::Information);
    // After completion the total bar is left full rather than reset.
    QCOMPARE(m_form->Progress()->pgbTotal->value(), 100);
    QCOMPARE(m_form->Progress()->labTotalProgress->text(), QStringLiteral("100%"));
    VerifyIdle();

    // Frame text must be "n / 50"; the captured n is compared with the current percent below.
    const QRegularExpression frame(QStringLiteral("^(\\d+) / 50$"));
    const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    bool firstStage = false, secondStage = false, secondItemFirstStage = false, remainingShown = false;
    int lastTotal = 0;
    QStringList hints;
    for (const TSample &s : samples) {
        QCOMPARE(s.CurrentText, QString::number(s.Current) + QLatin1Char('%'));
        QCOMPARE(s.TotalText, QString::number(s.Total) + QLatin1Char('%'));
        const QRegularExpressionMatch m = frame.match(s.Frame);
        // In the check that follows, a current bar of 30 allows frame counts 14 to 16, and a bar
        // of 80 allows 39 to 41.
        QVERIFY2(m.hasMatch(), qPrintable(s.Frame));
        // For a 2-second PAL item the frame count is half the current percent in both stages.
        QVERIFY2(qAbs(m.captured(1).toInt() - s.Current / 2.0) <= 1.0,
                 qPrintable(s.Frame + QStringLiteral(" at ") + s.CurrentText));
        // The total bar never goes back, even when the current bar restarts for the second item.
        QVERIFY(s.Total >= lastTotal);
        lastTotal = s.Total;
        // Values strictly inside 0 to 50 or 50 to 100 show each stage was seen in progress, not
        // only at its ends.
        firstStage = firstStage || (s.Current > 0 && s.Current < 50);
        secondStage = secondStage || (s.Current > 50 && s.Current < 100);
        // A first-stage value with the total past 50 can only come from the second item, so the
        // current bar must restart for each item.
        secondItemFirstStage = secondItemFirstStage || (s.Current > 0 && s.Current < 50 && s.Total > 50);
        if (!s.Remaining.isEmpty()) {
            QVERIFY2(clock.match(s.Remaining).hasMatch(), qPrintable(s.Remaining));
            QVERIFY2(clock.match(s.Elapsed).hasMatch(), qPrintable(s.Elapsed));
            remainingShown = true;
        }
        // Hints are kept once each in the order first seen, so the comparison below also checks
        // that the items ran in tree order.
        if (!hints.contains(s.Hint))
            hints << s.Hint;
    }
    QVERIFY(firstStage);
    QVERIFY(secondStage);
    QVERIFY(secondItemFirstStage);
    QVERIFY(remainingShown);
    QCOMPARE(hints, (QStringList{QStringLiteral("Converting: Title01-Chapter01.avi"),
                                 QStringLiteral("Converting: Title01-Chapter02.avi")}));
    QCOMPARE(LogCount("mencoder"), 4); // preliminary and first stage for each item
    // One second-stage run per item.
    QCOMPARE(LogCount("ffmpeg"), 2);
}

// ---------------------------------------------------------------- stop

void ConversionWindowTest::stopInEachStage_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("ffmpegRuns");
    // low and high bound the current bar at the moment Stop is pressed; ffmpegRuns is how many
    // second-stage runs that point implies.
    QTest::newRow("first stage") << 0 << 50 << 0;
    QTest::newRow("second stage") << 50 << 100 << 1;
}

void ConversionWindowTest::stopInEachStage()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, ffmpegRuns);
    // A different pace from init's; the Stop must land inside the chosen stage of the first item.
    qputenv("FAKE_TOOL_PACE", "0.05");
    CheckOnly({{1, 1}, {1, 2}});
    Start();
    QVERIFY(WaitForCurrent([&](int current) { return current > low && current < high; }));
    // Read before the click, since a cancelled batch leaves no work files behind.
    const bool intermediateBefore = HasIntermediate();
    QTest::mouseClick(Control<TPictureButton>(*m_form, "imgStop"), Qt::LeftButton);
    QVERIFY(WaitForBatch());
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Cancelled);
    QCOMPARE(intermediateBefore, ffmpegRuns == 1); // the fake writes temp.avi at the end of the first stage
    QCOMPARE(Messages(), QStringList{QStringLiteral("Cancel: The conversion is canceled.")});
    QCOMPARE(m_messages.first().icon, QMessageBox::Information);
    VerifyIdle();
    QVERIFY(!QFileInfo::exists(Output(QStringLiteral("Title01-Chapter01.avi"))));
    QVERIFY(!QFileInfo::exists(Output(QStringLiteral("Title01-Chapter02.avi"))));
    // A pause so any tool started after Stop would have had time to write its log line before the
    // counts are read.
    QTest::qWait(300);
    QCOMPARE(LogCount("mencoder"), 2); // the second item never started
    QCOMPARE(LogCount("ffmpeg"), ffmpegRuns);
    QVERIFY(!ToolsStillRunning());
    // Stop while idle does nothing.
    m_form->imgStopClick();
    QCOMPARE(m_messages.size(), 1);
}

// Start and Stop without the mouse: the window's keys, or the focused
// picture button's Space or Enter.
void ConversionWindowTest::keyboardStartsAndStops_data()
{
    QTest::addColumn<int>("startKey");
    QTest::addColumn<int>("startModifiers");
    QTest::addColumn<bool>("onTheButton");
    QTest::addColumn<int>("stopKey");
    // The first two rows send their keys to the task tree, so the window's shortcuts must work
    // from a focused child; the last row sends Space to the focused Start button and Return to the
    // focused Stop button.
    QTest::newRow("F5, Escape") << int(Qt::Key_F5) << 0 << false << int(Qt::Key_Escape);
    QTest::newRow("Ctrl+Return, Escape")
        << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << int(Qt::Key_Escape);
    QTest::newRow("Space on Start, Enter on Stop") << int(Qt::Key_Space) << 0 << true << int(Qt::Key_Return);
}

void ConversionWindowTest::keyboardStartsAndStops()
{
    QFETCH(int, startKey);
    QFETCH(int, startModifiers);
    QFETCH(bool, onTheButton);
    QFETCH(int, stopKey);
    qputenv("FAKE_TOOL_PACE", "0.05");
    CheckOnly({{1, 1}});
    // The window must be active for the key events to reach it.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QWidget *target = m_form->Tasks()->ltvTask;
    if (onTheButton) {
        Control<TPictureButton>(*m_form, "imgStart")->setFocus();
        target = Control<TPictureButton>(*m_form, "imgStart");
    }
    QTest::keyClick(target, Qt::Key(startKey), Qt::KeyboardModifiers(startModifiers));
    QVERIFY(WaitForCurrent([](int current) { return current > 0; }));
    VerifyBusy();
    // The focus has gone to Stop, never to "Turn off the computer" (a Space there arms a power-off).
    QCOMPARE(m_form->focusWidget(), Control<TPictureButton>(*m_form, "imgStop"));
    if (onTheButton) {
        target = Control<TPictureButton>(*m_form, "imgStop");
    } else {
        // The stop key goes to whatever has focus, which the check above shows is Stop; the window
        // itself is the fallback if nothing has.
        target = m_form->focusWidget() ? m_form->focusWidget() : m_form.get();
    }
    QTest::keyClick(target, Qt::Key(stopKey));
    QVERIFY(WaitForBatch());
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Cancelled);
    QCOMPARE(Messages(), QStringList{QStringLiteral("Cancel: The conversion is canceled.")});
    VerifyIdle();
}

// ---------------------------------------------------------------- overwrite

void ConversionWindowTest::existingOutputInEachMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("renamed");
    // asked means an "Output File Exists" question is expected; replaced means the old content was
    // overwritten; renamed means a second file with a new name appears beside the old one.
    QTest::newRow("ask, yes") << "ask" << int(QMessageBox::Yes) << true << true << false;
    QTest::newRow("ask, no") << "ask" << int(QMessageBox::No) << true << false << false;
    QTest::newRow("overwrite") << "overwrite" << 0 << false << true << false;
    QTest::newRow("rename") << "rename" << 0 << false << false << true;
}

void ConversionWindowTest::existingOutputInEachMode()
{
    QFETCH(QString, mode);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    QFETCH(bool, renamed);
    // A file is created under the name the first chapter's output will get; then the mode's radio
    // button is checked, and any mode other than ask or overwrite selects rename.
    const QString existing = Output(QStringLiteral("Title01-Chapter01.avi"));
    QVERIFY(WriteBytes(existing, "an earlier rip"));
    (mode == QLatin1String("ask")         ? m_settings->rdbAsk
     : mode == QLatin1String("overwrite") ? m_settings->rdbOverWrite
                                          : m_settings->rdbRename)
        ->setChecked(true);
    // Used only by the Yes/No question; the completion message is answered Ok regardless.
    m_answer = QMessageBox::StandardButton(answer);
    CheckOnly({{1, 1}});
    Start();
    QVERIFY(WaitForBatch());

    QStringList expected;
    if (asked)
        expected << QStringLiteral(
            "Output File Exists: The output file Title01-Chapter01.avi already exists.\n"
            "Click \"Yes\" to overwrite it. Click \"No\" to skip this file");
    // A "No" for the only item converts nothing, and says so.
    expected << QStringLiteral("Complete: ") +
                    (asked && !replaced
                         ? QStringLiteral(
                               "Nothing was converted: the output file of every item exists and was kept.")
                         : kCompleted);
    QCOMPARE(Messages(), expected);
    if (asked) {
        QCOMPARE(m_messages.first().icon, QMessageBox::Question);
        QCOMPARE(m_messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
    }
    // Replacement is judged by content: a file still holding the earlier bytes was kept.
    QCOMPARE(ReadBytes(existing) != "an earlier rip", replaced);
    // Any other file in the output folder must be the renamed output, and only in rename mode.
    QStringList others = QDir(m_out->path()).entryList(QDir::Files);
    others.removeAll(QStringLiteral("Title01-Chapter01.avi"));
    if (renamed) {
        // The new file keeps the stem and adds a group of eight digits and a group of six, each
        // after a hyphen, before the same .avi extension.
        QCOMPARE(others.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^Title01-Chapter01-\\d{8}-\\d{6}\\.avi$"))
                     .match(others.first())
                     .hasMatch(),
                 qPrintable(others.first()));
    } else {
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char(' '))));
    }
    // Answered No: nothing ran for the item.
    QCOMPARE(LogCount("ffmpeg"), asked && !replaced ? 0 : 1);
    VerifyIdle();
}

// ---------------------------------------------------------------- failing tools

void ConversionWindowTest::toolThatCannotBeStarted_data()
{
    QTest::addColumn<int>("stage");
    QTest::newRow("first stage") << 1;
    QTest::newRow("second stage") << 2;
}

void ConversionWindowTest::toolThatCannotBeStarted()
{
    QFETCH(int, stage);
    // A path inside the program folder that nothing creates, so launching it fails.
    const QString missing = m_program->filePath(QStringLiteral("no-such-tool"));
    if (stage == 1)
        m_form->Session().FirstStageToolPath = missing;
    else
        m_form->Session().SecondStageToolPath = missing;
    CheckOnly({{1, 1}, {1, 2}});
    Start();
    QVERIFY(WaitForBatch());
    const auto summary = m_finished.first();
    const QString reinstall = kProduct + QStringLiteral(": Error. Please re-install ") + kProduct;
    if (stage == 1) {
        // The preliminary run and the first stage each report it; no further
        // item is tried and no completion message follows.
        QCOMPARE(summary.Outcome, TBatchOutcome::LaunchFailed);
        QCOMPARE(Messages(), (QStringList{reinstall, reinstall}));
        QCOMPARE(m_messages.first().icon, QMessageBox::NoIcon);
    } else {
        // A second-stage tool that cannot start fails each item on its own: one error per item,
        // then a warning summary that names both files.
        QCOMPARE(summary.Outcome, TBatchOutcome::Failed);
        QCOMPARE(summary.Failures.size(), 2);
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0], kProduct + QStringLiteral(": Error"));
        QCOMPARE(messages[1], kProduct + QStringLiteral(": Error"));
        QVERIFY2(messages[2].startsWith(QStringLiteral("Complete: ")), qPrintable(messages[2]));
        QVERIFY(!messages[2].contains(kCompleted));
        QVERIFY(messages[2].contains(QLatin1String("Title01-Chapter01.avi")));
        QVERIFY(messages[2].contains(QLatin1String("Title01-Chapter02.avi")));
        QCOMPARE(m_messages[2].icon, QMessageBox::Warning);
    }
    VerifyIdle();
}

void ConversionWindowTest::toolExitingNonZero_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("stage");
    QTest::newRow("mencoder") << "mencoder"
                              << "the first stage";
    QTest::newRow("ffmpeg") << "ffmpeg"
                            << "the second stage";
}

void ConversionWindowTest::toolExitingNonZero()
{
    QFETCH(QString, tool);
    QFETCH(QString, stage);
    // The wrapper keeps the tool's name and path but makes the fake it runs see FAKE_TOOL_EXIT=3.
    WrapTool(qPrintable(tool), "FAKE_TOOL_EXIT=3");
    CheckOnly({{1, 1}, {1, 2}});
    Start();
    QVERIFY(WaitForBatch());
    const auto summary = m_finished.first();
    QCOMPARE(summary.Outcome, TBatchOutcome::Failed);
    QCOMPARE(summary.Failures.size(), 2); // the batch went on with the second item
    const QStringList messages = Messages();
    // Unlike a launch failure, a non-zero exit raises no message per item; only the summary
    // appears, naming each file with the stage that failed.
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages[0].contains(kCompleted));
    for (const char *name : {"Title01-Chapter01.avi: ", "Title01-Chapter02.avi: "})
        QVERIFY2(messages[0].contains(QLatin1String(name) + stage), qPrintable(messages[0]));
    // With mencoder failing no item reaches the second stage; with ffmpeg failing both items reach
    // it once.
    QCOMPARE(LogCount("ffmpeg"), tool == QLatin1String("ffmpeg") ? 2 : 0);
    VerifyIdle();
}

// ---------------------------------------------------------------- completion

void ConversionWindowTest::completionActions_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("powerOffs");
    // "tick" starts from an unticked box and "untick" from a ticked one, and each toggles the hint
    // panel's box during the batch; events is the expected order of messages and folder openings,
    // with OUT/ replaced by the output folder before comparing.
    QTest::newRow("message") << "" << QStringList{QStringLiteral("message:Complete")} << false << 0;
    QTest::newRow("open folder") << "open"
                                 << QStringList{QStringLiteral("message:Complete"),
                                                QStringLiteral("open:OUT/")}
                                 << false << 0;
    QTest::newRow("exit") << "exit" << QStringList() << true << 0;
    QTest::newRow("turn off") << "turnoff" << QStringList() << true << 1;
    QTest::newRow("turn off ticked during the batch") << "tick" << QStringList() << true << 1;
    QTest::newRow("turn off unticked during the batch")
        << "untick" << QStringList{QStringLiteral("message:Complete")} << false << 0;
}

void ConversionWindowTest::completionActions()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, events);
    QFETCH(bool, closes);
    QFETCH(int, powerOffs);
    // Only the box matching setting is ticked; with an empty setting all three are off.
    m_settings->chkOpenDir->setChecked(setting == QLatin1String("open"));
    m_settings->chkExit->setChecked(setting == QLatin1String("exit"));
    m_settings->chkTurnoff->setChecked(setting == QLatin1String("turnoff") ||
                                       setting == QLatin1String("untick"));
    CheckOnly({{1, 1}});
    Start();
    // At Start the hint panel's box takes its state from the settings dialog.
    QCOMPARE(m_form->Hint()->chkTurnoff->isChecked(), m_settings->chkTurnoff->isChecked());
    if (setting == QLatin1String("tick") || setting == QLatin1String("untick")) {
        // The hint panel's box stays usable during the batch and decides at the end.
        QVERIFY(m_form->Hint()->chkTurnoff->isEnabled() && m_form->Hint()->chkTurnoff->isVisible());
        // The click lands 8 pixels from the left at half the height, on the box rather than the
        // widget's centre.
        QTest::mouseClick(m_form->Hint()->chkTurnoff, Qt::LeftButton, {},
                          QPoint(8, m_form->Hint()->chkTurnoff->height() / 2));
        QCOMPARE(m_form->Hint()->chkTurnoff->isChecked(), setting == QLatin1String("tick"));
    }
    QVERIFY(WaitForBatch());
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Completed);
    if (closes) {
        // Closing and powering off show no completion message, so m_events stays empty in those
        // rows.
        QTRY_VERIFY(!m_form->isVisible());
        if (powerOffs)
            QCOMPARE(m_form->Hint()->labHint->text(),
                     QStringLiteral("Conversion is completed. Turning off the computer..."));
    } else {
        // A pause to show the window does not close later.
        QTest::qWait(200);
        QVERIFY(m_form->isVisible());
        VerifyIdle();
    }
    // The folder shown in the profile panel is what the open action passes to the URL handler.
    events.replaceInStrings(QStringLiteral("OUT/"), m_form->Profiles()->edtOutputDir->text());
    QCOMPARE(m_events, events);
    QCOMPARE(m_power.Calls, powerOffs);
    QVERIFY(QFileInfo::exists(Output(QStringLiteral("Title01-Chapter01.avi"))));
}

// "Run this command when the task is completed", chosen and typed in the
// Settings dialog: the command runs at the end of the batch with the batch's
// figures; one that fails is said after the closing message, in a message
// that does not wait for an answer.
void ConversionWindowTest::commandChosenInTheSettingsRunsAtTheEnd_data()
{
    QTest::addColumn<QString>("command"); // WORK: the work folder
    QTest::addColumn<QString>("problem"); // empty: the command succeeds
    // The command writes the output folder, converted count and failed count, separated by |, into
    // vars.txt in the work folder.
    QTest::newRow("succeeds") << R"(printf '%s|%s|%s' "$VELMORA_OUTPUT_DIR" "$VELMORA_CONVERTED" )"
                                 R"("$VELMORA_FAILED" > 'WORK/vars.txt')"
                              << "";
    // Writes to standard error and exits with 5; the warning must quote the exit code, the command
    // and that error text.
    QTest::newRow("fails") << "echo 'no backup disk' >&2; exit 5"
                           << "ended with exit code 5";
}

void ConversionWindowTest::commandChosenInTheSettingsRunsAtTheEnd()
{
    QFETCH(QString, command);
    QFETCH(QString, problem);
    // Every WORK in the command becomes the work folder path.
    command.replace(QStringLiteral("WORK"), m_work->path());
    QTest::mouseClick(Control<QToolButton>(*m_form, "sbtnOptions"), Qt::LeftButton);
    QVERIFY(m_settings->isVisible());
    // The command field stays disabled until "Run this command" is ticked.
    QVERIFY(!m_settings->edtCommand->isEnabled());
    QTest::mouseClick(m_settings->chkRunCommand, Qt::LeftButton, {},
                      QPoint(8, m_settings->chkRunCommand->height() / 2));
    QVERIFY(m_settings->edtCommand->isEnabled());
    QTest::keyClicks(m_settings->edtCommand, command);
    QTest::mouseClick(m_settings->btnOK, Qt::LeftButton);
    QVERIFY(!m_settings->isVisible());

    CheckOnly({{1, 1}, {1, 2}});
    Start();
    QVERIFY(WaitForBatch());
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Completed);
    if (problem.isEmpty()) {
        // QTRY polls because the command may still be running when batchFinished arrives; two
        // items converted and none failed give "<output>|2|0".
        QTRY_COMPARE(QString::fromUtf8(ReadBytes(m_work->filePath(QStringLiteral("vars.txt")))),
                     m_out->path() + QStringLiteral("|2|0"));
        QCOMPARE(Messages(), QStringList{QStringLiteral("Complete: ") + kCompleted});
        return;
    }
    // The failure warning comes after the completion message, so two messages are expected once
    // the command has ended.
    QTRY_COMPARE(m_messages.size(), 2);
    QCOMPARE(Messages().first(), QStringLiteral("Complete: ") + kCompleted);
    const TMessageRequest &said = m_messages.last();
    QCOMPARE(said.icon, QMessageBox::Warning);
    // Only Ok is offered, so the warning waits for no decision.
    QCOMPARE(said.buttons, QMessageBox::Ok);
    for (const QString &part : {problem, command, QStringLiteral("no backup disk")})
        QVERIFY2(said.text.contains(part), qPrintable(said.text));
    VerifyIdle();
}

// ---------------------------------------------------------------- closing

void ConversionWindowTest::closingDuringBatch_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("first stage") << 0 << 50;
    // The first row closes while item 1 is in its first stage, the second once its bar is past 55,
    // inside the second stage.
    QTest::newRow("second stage") << 55 << 100;
}

void ConversionWindowTest::closingDuringBatch()
{
    QFETCH(int, low);
    QFETCH(int, high);
    qputenv("FAKE_TOOL_PACE", "0.05");
    CheckOnly({{1, 1}, {1, 2}});
    Start();
    QVERIFY(WaitForCurrent([&](int current) { return current > low && current < high; }));
    // A tool process is alive before the close, so the check after it shows the close ended it.
    QVERIFY(ToolsStillRunning());
    m_form->close();
    QCOMPARE(m_finished.size(), 1); // at once, inside the close
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Aborted);
    // The driver has stopped and the work folder is empty without any wait after the close.
    QVERIFY(!m_form->BatchDriver()->IsRunning());
    QVERIFY(!WorkFilesLeft(m_work->path()));
    QVERIFY(!ToolsStillRunning());
    const int mencoderRuns = LogCount("mencoder");
    // A pause long enough for a next item to have started had the batch gone on.
    QTest::qWait(500);
    QCOMPARE(LogCount("mencoder"), mencoderRuns); // no further item
    // Two mencoder runs: the preliminary one and the first stage of item 1.
    QCOMPARE(mencoderRuns, 2);
    // An aborted batch raises no cancel or completion message.
    QVERIFY2(m_messages.isEmpty(), qPrintable(Messages().join(QLatin1Char('|'))));
    QVERIFY(!QFileInfo::exists(Output(QStringLiteral("Title01-Chapter01.avi"))));
    QVERIFY(!QFileInfo::exists(Output(QStringLiteral("Title01-Chapter02.avi"))));
}

void ConversionWindowTest::closingWhileTheBatchStarts()
{
    // The close comes while the hint panel slides in, before the first item.
    CheckOnly({{1, 1}});
    // Queued before Start, so it runs from the event processing inside Start, before any tool is
    // launched.
    QTimer::singleShot(0, m_form.get(), [this] { m_form->close(); });
    Start();
    // Start has already returned with the batch aborted, so no wait is needed.
    QCOMPARE(m_finished.size(), 1);
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Aborted);
    QVERIFY(!m_form->BatchDriver()->IsRunning());
    QTest::qWait(500);
    QCOMPARE(LogCount("mencoder"), 0);
    QVERIFY(m_messages.isEmpty());
}

// ---------------------------------------------------------------- refusals, open

void ConversionWindowTest::refusedStartLeavesWindowIdle_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    // what names the missing precondition; message is the exact "caption: text" the window must
    // show for it.
    QTest::newRow("nothing checked")
        << "nothing"
        << "No Title or Chapter checked: Please have Titles and Chapters you want to convert checked.";
    QTest::newRow("no output folder")
        << "output"
        << "Output path does not exist: The output path does not exist. Please specify another one.";
    QTest::newRow("no profile") << "profile"
                                << "Profile: Please select a valid output profile.";
}

void ConversionWindowTest::refusedStartLeavesWindowIdle()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    // An empty list leaves nothing checked; the other rows check one chapter so only the named
    // problem stops the start.
    CheckOnly(what == QLatin1String("nothing") ? QList<QPair<int, int>>{} : QList<QPair<int, int>>{{1, 1}});
    if (what == QLatin1String("output"))
        m_form->Profiles()->edtOutputDir->setText(m_out->filePath(QStringLiteral("missing")));
    if (what == QLatin1String("profile"))
        m_form->Profiles()->cmbProfile->setCurrentIndex(-1);
    Start();
    QCOMPARE(Messages(), QStringList{message});
    QCOMPARE(m_messages.first().icon, QMessageBox::Information);
    // The window moves focus to the field that needs correcting.
    if (what == QLatin1String("output"))
        QCOMPARE(m_form->focusWidget(), m_form->Profiles()->edtOutputDir);
    if (what == QLatin1String("profile"))
        QCOMPARE(m_form->focusWidget(), m_form->Profiles()->cmbProfile);
    VerifyIdle();
    // A pause so a wrongly started tool would have written its log line.
    QTest::qWait(200);
    QCOMPARE(LogCount("mencoder"), 0);
}

void ConversionWindowTest::openButtonOpensOutputFolder()
{
    // The Open button passes the output folder shown in the profile panel to the URL handler, and
    // no message is raised.
    QTest::mouseClick(m_form->Profiles()->bbtnOpen, Qt::LeftButton);
    QCOMPARE(m_events, QStringList{QStringLiteral("open:") + m_form->Profiles()->edtOutputDir->text()});
}

// ---------------------------------------------------------------- the direct road

// The Settings dialog's "Conversion" choice takes the window's Start down the
// direct road: the disc reader and the real ffmpeg, no mencoder, progress in
// the same bars.
void ConversionWindowTest::directRoadChosenInTheSettings()
{
    // The fake ffmpeg and ffprobe are replaced by links to the ones found on PATH, so the direct
    // road runs the real programs.
    for (const char *tool : {"ffmpeg", "ffprobe"}) {
        const QString target = m_program->filePath(QLatin1String(tool));
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::link(QStandardPaths::findExecutable(QLatin1String(tool)), target));
    }
    // The direct road reads the disc with this built program instead of mencoder.
    m_form->Session().DiscReaderProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
    m_settings->SetRoadChoice(QStringLiteral("direct"));
    // Choosing the direct road changes the angle box's tooltip to say which angle the two-stage
    // road reads.
    QVERIFY(
        m_form->Tasks()->cmbAngle->toolTip().contains(QLatin1String("two-stage road reads the first angle")));
    CheckOnly({{1, 2}});
    Start();
    const bool ended = WaitForBatch();
    QVERIFY(ended);
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Completed);
    QCOMPARE(Messages(), QStringList{QStringLiteral("Complete: ") + kCompleted});
    QCOMPARE(LogCount("mencoder"), 0);
    QVERIFY(QFileInfo(Output(QStringLiteral("Title01-Chapter02.avi"))).size() > 0);
    // The chapter's 2 seconds at PAL rate give 50 frames, and the counter ends on the last one.
    QCOMPARE(m_form->Progress()->labFrame->text(), QStringLiteral("50 / 50"));
    QCOMPARE(m_form->Progress()->pgbTotal->value(), 100);
    VerifyIdle();
}

// ---------------------------------------------------------------- output names

// The template typed in the Settings dialog renames the tree's Output File
// column on OK (not before) and names the files the batch writes.
void ConversionWindowTest::nameTemplateOfTheSettingsNamesTreeAndFiles()
{
    QAbstractItemModel *tree = m_form->Tasks()->ltvTask->model();
    // Row 1 at the top level is title 2; row 1 under top-level row 0 is chapter 2 of title 1.
    const QModelIndex title2 = tree->index(1, TTaskModel::colOutputFile);
    const QModelIndex chapter12 = tree->index(1, TTaskModel::colOutputFile, tree->index(0, 0));
    QCOMPARE(tree->data(chapter12).toString(), QStringLiteral("Title01-Chapter02.avi"));

    QTest::mouseClick(Control<QToolButton>(*m_form, "sbtnOptions"), Qt::LeftButton);
    QVERIFY(m_settings->isVisible());
    // Selecting all first makes the typed text replace the old template.
    m_settings->edtNameTemplate->selectAll();
    QTest::keyClicks(m_settings->edtNameTemplate, QStringLiteral("Rip_{title}-{chapter}_{audio}"));
    QCOMPARE(tree->data(chapter12).toString(), QStringLiteral("Title01-Chapter02.avi"));
    // Made before OK so it catches the model's update when the dialog is accepted.
    QSignalSpy repainted(tree, &QAbstractItemModel::dataChanged);
    QTest::mouseClick(m_settings->btnOK, Qt::LeftButton);
    QVERIFY(!m_settings->isVisible());
    QVERIFY(!repainted.isEmpty());
    QCOMPARE(tree->data(chapter12).toString(), QStringLiteral("Rip_01-02_en.avi"));
    // For title 2, which has no chapter, the "-{chapter}" part drops out, giving Rip_02_fr.avi.
    QCOMPARE(tree->data(title2).toString(), QStringLiteral("Rip_02_fr.avi"));

    // {2, 0} checks title 2 as a whole, so the batch writes one file named after the title row.
    CheckOnly({{1, 2}, {2, 0}});
    Start();
    QVERIFY(WaitForBatch());
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Completed);
    QStringList written = QDir(m_out->path()).entryList(QDir::Files);
    written.sort();
    // Sorted so the comparison does not depend on the order the folder lists files.
    QCOMPARE(written, (QStringList{QStringLiteral("Rip_01-02_en.avi"), QStringLiteral("Rip_02_fr.avi")}));
    VerifyIdle();
}

// QTEST_MAIN creates the application and runs every private slot of the test class in declaration
// order, with init and cleanup around each.
QTEST_MAIN(ConversionWindowTest)
#include "apptest_conversion.moc"
