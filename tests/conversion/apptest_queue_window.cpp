// The queue in the main window, with the fake tools beside the program:
// "Add to Queue" takes the checked items with the choices of the moment,
// Start runs the queue when jobs wait, a failed job shows its reason and its
// log in the program's own view (from the panel and from the end report), can
// be retried, moved and cleared, and a job that a dead run left is offered
// again when the window opens. The log's view never blocks on a log that is
// not a regular file and loads only the end of a very large one. With
// VELMORA_QUEUE_SCREENSHOT set, the failed job's window is saved there as a
// picture of the whole screen.
#include "core/conversion/JobQueue.h"
#include "core/conversion/QueueRunner.h"
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/FakeToolProgram.h"
#include "support/Layouts.h"
#include "support/Sessions.h"
#include "support/WorkFiles.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "windows/profiles/SettingForm.h"
#include "windows/tasks/JobLogDialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTranslator>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

namespace {

const QString kDisc = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
constexpr int kTimeoutMs = 120000;

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TFakePower : public TPowerControl
{
public:
    int Calls = 0;
    bool PowerOff() override
    {
        ++Calls;
        return true;
    }
};

// Counts the close events of a window.
class TCloseCounter : public QObject
{
public:
    int Closes = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        Closes += event->type() == QEvent::Close ? 1 : 0;
        return false;
    }
};

} // namespace

class QueueWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addedJobsKeepTheirChoicesAndStartRunsThem();
    void aFailedJobSaysWhyShowsItsLogAndIsRetried();
    void anInterruptedJobIsOfferedWhenTheWindowOpens();
    void aLogThatCannotBeShownIsSaidWithoutBlocking_data();
    void aLogThatCannotBeShownIsSaidWithoutBlocking();
    void aLargeLogLoadsItsEndOnly_data();
    void aLargeLogLoadsItsEndOnly();
    void theRunEndsAsABatchDoesOnceAfterItsLastJob_data();
    void theRunEndsAsABatchDoesOnceAfterItsLastJob();
    void theCommandRunsOnceWithTheRunsFigures();
    void jobsThatWriteOneFileAreAskedAbout();
    void aRunInGermanReportsOnceAtItsEnd();

private:
    void OpenWindow();
    void Click(const char *name) { QTest::mouseClick(Control<QPushButton>(*m_form, name), Qt::LeftButton); }
    void Start() { QTest::mouseClick(Control<TPictureButton>(*m_form, "imgStart"), Qt::LeftButton); }
    bool WaitForQueue()
    {
        return QTest::qWaitFor([this] { return m_queueEnds > 0; }, kTimeoutMs);
    }
    QStringList Column(int column) const
    {
        QStringList texts;
        const QTreeWidget *list = m_form->Queue()->lstJobs;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    void WrapFfmpeg(const QByteArray &environment)
    {
        const QString fake = m_program->filePath(QStringLiteral("real-fake-ffmpeg"));
        const QString target = m_program->filePath(QStringLiteral("ffmpeg"));
        QVERIFY(QFile::rename(target, fake));
        QVERIFY(WriteBytes(target,
                           "#!/bin/sh\n" + environment + " exec '" + QFile::encodeName(fake) + "' \"$@\"\n"));
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
    }

    QList<TJobLogDialog *> LogViews() const
    {
        return m_form->findChildren<TJobLogDialog *>(Qt::FindDirectChildrenOnly);
    }

    // With VELMORA_QUEUE_MESSAGE_SCREENSHOT set to a folder, a message box
    // whose text begins as VELMORA_QUEUE_MESSAGE_START says is shown for real
    // over the window and the whole screen saved there.
    void ScreenshotOf(const TMessageRequest &request);
    // Queues two jobs of the open disc: one into the output folder and one
    // into `second` (the output folder when empty).
    void AddTwoJobs(const QString &second = QString());

    TFakePower m_power;
    std::unique_ptr<QTemporaryDir> m_program, m_out, m_work, m_state;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<TSettingForm> m_settings;
    QList<TMessageRequest> m_messages;
    QMessageBox::StandardButton m_reportAnswer = QMessageBox::Ok;
    QMessageBox::StandardButton m_questionAnswer = QMessageBox::Yes;
    QStringList m_opened;
    int m_queueEnds = 0;
};

void QueueWindowTest::init()
{
    m_program = std::make_unique<QTemporaryDir>();
    m_out = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(m_program->isValid() && m_out->isValid() && m_work->isValid() && m_state->isValid());
    QVERIFY(LayOutFakeToolProgram(m_program->path(), m_out->path(), m_work->path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
    qputenv("FAKE_TOOL_PACE", "0.01");
    qputenv("FAKE_TOOL_STEPS", "20");
    qputenv("FAKE_TOOL_DURATION", "2");
    m_messages.clear();
    m_opened.clear();
    m_queueEnds = 0;
    m_reportAnswer = QMessageBox::Ok;
    m_questionAnswer = QMessageBox::Yes;
    SetMessageHandler([this](const TMessageRequest &request) {
        m_messages << request;
        ScreenshotOf(request);
        if (request.buttons.testFlag(QMessageBox::Yes))
            return m_questionAnswer;
        return request.buttons.testFlag(QMessageBox::Open) ? m_reportAnswer : QMessageBox::Ok;
    });
    SetUrlOpener([this](const QUrl &url) {
        m_opened << url.toLocalFile();
        return true;
    });
}

void QueueWindowTest::OpenWindow()
{
    m_form = std::make_unique<TMainForm>(NewSession(m_program->path()));
    m_settings = std::make_unique<TSettingForm>(m_form->Session(), m_form.get());
    m_form->AttachDialogs(nullptr, m_settings.get(), nullptr, nullptr, nullptr);
    m_power.Calls = 0;
    m_form->SetPowerControl(&m_power);
    connect(m_form->QueueRunner(), &TQueueRunner::queueFinished, this, [this] { ++m_queueEnds; });
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->OpenDvdFolder(kDisc);
    QCOMPARE(m_form->Tasks()->Model()->TitleCount(), 2);
}

void QueueWindowTest::cleanup()
{
    m_settings.reset();
    m_form.reset();
    SetMessageHandler({});
    SetUrlOpener({});
    for (const char *name : {"FAKE_TOOL_PACE", "FAKE_TOOL_STEPS", "FAKE_TOOL_DURATION", "XDG_STATE_HOME"})
        qunsetenv(name);
    m_program.reset();
    m_out.reset();
    m_work.reset();
    m_state.reset();
}

// The jobs take the items checked when "Add to Queue" is pressed; Start then
// runs the queue, whatever is checked by then, and the window stays whole.
void QueueWindowTest::addedJobsKeepTheirChoicesAndStartRunsThem()
{
    OpenWindow();
    m_messages.clear();
    const QSize before = m_form->minimumSizeHint().expandedTo(m_form->minimumSize());
    QCOMPARE(m_form->minimumSize(), QSize(868, 554));
    CheckOnly(*m_form->Tasks()->Model(), {{1, 1}, {1, 2}});
    Click("btnAddToQueue");
    QCOMPARE(Column(1), (QStringList{"Waiting", "Waiting"}));
    QVERIFY2(Column(0).at(1).endsWith(QLatin1String("Title01-Chapter02.avi")), qPrintable(Column(0).at(1)));
    QVERIFY(m_form->Queue()->height() > 100); // the panel made room for its jobs
    QCOMPARE(m_form->minimumSizeHint().expandedTo(m_form->minimumSize()), before);
    // Another choice now does not change the queued jobs.
    CheckOnly(*m_form->Tasks()->Model(), {{2, 0}});
    Start();
    QVERIFY(WaitForQueue());
    QCOMPARE(Column(1), (QStringList{"Converted", "Converted"}));
    QVERIFY(QFile::exists(m_out->filePath(QStringLiteral("Title01-Chapter01.avi"))));
    QVERIFY(QFile::exists(m_out->filePath(QStringLiteral("Title01-Chapter02.avi"))));
    QVERIFY(!QFile::exists(m_out->filePath(QStringLiteral("Title02.avi"))));
    QCOMPARE(m_messages.size(), 1); // one report for the whole queue
    QVERIFY2(m_messages.first().text.contains(QLatin1String("The queue is done: 2 converted")),
             qPrintable(m_messages.first().text));
    QVERIFY(Control<TPictureButton>(*m_form, "imgStart")->isVisible());
    QVERIFY(m_form->Tasks()->ltvTask->isEnabled());
    QVERIFY(!WorkFilesLeft(m_work->path()));

    // Clear Finished empties it; with nothing queued Start runs the checked items again.
    Click("btnQueueClear");
    QCOMPARE(Column(1), QStringList());
    QVERIFY2(m_form->Queue()->labQueue->text().contains(QLatin1String("empty")),
             qPrintable(m_form->Queue()->labQueue->text()));
    Start();
    QVERIFY(QTest::qWaitFor([this] { return QFile::exists(m_out->filePath(QStringLiteral("Title02.avi"))); },
                            kTimeoutMs));
    QVERIFY(QTest::qWaitFor([this] { return !m_form->BatchDriver()->IsRunning(); }, kTimeoutMs));
}

// A failed job: its status and reason in the panel, "Show Log" there and in
// the end report opening its log, Retry putting it back to wait, and the
// order changed with Up.
void QueueWindowTest::aFailedJobSaysWhyShowsItsLogAndIsRetried()
{
    WrapFfmpeg("FAKE_TOOL_EXIT=3 FAKE_TOOL_SAY='Conversion failed: no such codec'");
    OpenWindow();
    m_messages.clear();
    CheckOnly(*m_form->Tasks()->Model(), {{1, 1}});
    Click("btnAddToQueue");
    CheckOnly(*m_form->Tasks()->Model(), {{1, 2}});
    Click("btnAddToQueue");
    m_reportAnswer = QMessageBox::Open; // "Show Log" in the end report
    Start();
    QVERIFY(WaitForQueue());
    QCOMPARE(Column(1), (QStringList{"Failed", "Failed"}));
    QVERIFY2(!Column(2).at(0).isEmpty(), "the reason is shown");
    const QList<TQueueJob> jobs = m_form->Queue()->Jobs();
    QVERIFY(QFile::exists(jobs.at(0).Log));
    QVERIFY2(jobs.at(0).ToolLines.contains(QLatin1String("no such codec")), qPrintable(jobs.at(0).ToolLines));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().buttons.testFlag(QMessageBox::Open));
    QVERIFY2(m_messages.first().text.contains(QLatin1String("2 failed")),
             qPrintable(m_messages.first().text));
    // Two failed jobs: the report's "Show Log" opens the program's own view on
    // the first one's log, with the other listed; nothing is handed to the desktop.
    QCOMPARE(LogViews().size(), 1);
    TJobLogDialog *first = LogViews().first();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    QCOMPARE(first->LogPath(), jobs.at(0).Log);
    QCOMPARE(first->edtLogPath->text(), jobs.at(0).Log);
    QVERIFY2(first->memLog->toPlainText().contains(QLatin1String("Conversion failed: no such codec")),
             qPrintable(first->memLog->toPlainText()));
    QVERIFY(first->memLog->isReadOnly());
    QCOMPARE(first->memLog->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(first->cmbJob->isVisible());
    QCOMPARE(first->cmbJob->count(), 2);
    QVERIFY(first->windowTitle().contains(QFileInfo(jobs.at(0).Output).fileName()));
    // It opens at the job's result, the log's last note, with the tool's last words above it.
    QVERIFY2(first->memLog->textCursor().block().text().contains(QLatin1String("result: failed")),
             qPrintable(first->memLog->textCursor().block().text()));
    QCOMPARE(first->memLog->verticalScrollBar()->value(), first->memLog->verticalScrollBar()->maximum());
    // Made smaller (as a window manager may), the view stays at the end.
    const int endBefore = first->memLog->verticalScrollBar()->maximum();
    first->resize(first->width(), first->height() - 120);
    QTRY_VERIFY(first->memLog->verticalScrollBar()->maximum() > endBefore);
    QCOMPARE(first->memLog->verticalScrollBar()->value(), first->memLog->verticalScrollBar()->maximum());
    {
        const QStringList faults = LayoutFaults(first);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    first->cmbJob->setCurrentIndex(1);
    Q_EMIT first->cmbJob->activated(1);
    QCOMPARE(first->LogPath(), jobs.at(1).Log);
    // Found from Ctrl+F.
    QTest::keyClick(first, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(first->edtFind->hasFocus());
    QTest::keyClicks(first->edtFind, QStringLiteral("no such codec"));
    QTest::keyClick(first->edtFind, Qt::Key_Return);
    QCOMPARE(first->memLog->textCursor().selectedText(), QStringLiteral("no such codec"));
    QTest::keyClicks(first->edtFind, QStringLiteral("xyz"));
    QTest::keyClick(first->edtFind, Qt::Key_Return);
    QVERIFY(!first->labFind->text().isEmpty());
    QTest::mouseClick(first->btnCopyPath, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), jobs.at(1).Log);
    // "Open in Editor" hands it to the desktop; where nothing opens it, the view says so and stays.
    QTest::mouseClick(first->btnOpenInEditor, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList{jobs.at(1).Log});
    SetUrlOpener([](const QUrl &) { return false; });
    QTest::mouseClick(first->btnOpenInEditor, Qt::LeftButton);
    QVERIFY2(first->labNotice->isVisible() && first->labNotice->text().contains(QLatin1String("No editor")),
             qPrintable(first->labNotice->text()));
    QVERIFY(first->isVisible());
    QCOMPARE(m_messages.size(), 1); // no message box
    SetUrlOpener([this](const QUrl &url) {
        m_opened << url.toLocalFile();
        return true;
    });
    QTest::mouseClick(first->btnClose, Qt::LeftButton);
    QTRY_VERIFY(LogViews().isEmpty());

    // The panel's "Show Log": one view for each log; showing it again raises that view.
    m_form->Queue()->SelectJob(jobs.at(1).Id);
    QVERIFY(m_form->Queue()->btnLog->isEnabled());
    Click("btnQueueLog");
    Click("btnQueueLog");
    QCOMPARE(LogViews().size(), 1);
    QCOMPARE(LogViews().first()->LogPath(), jobs.at(1).Log);
    QVERIFY(!LogViews().first()->cmbJob->isVisible());
    QVERIFY(LogViews().first()->windowTitle().contains(QLatin1String("Title01-Chapter02")));
    m_form->Queue()->SelectJob(jobs.at(0).Id);
    Click("btnQueueLog");
    QCOMPARE(LogViews().size(), 2);
    QCOMPARE(m_opened.size(), 1);

    if (const QByteArray shot = qgetenv("VELMORA_QUEUE_SCREENSHOT"); !shot.isEmpty()) {
        m_form->Queue()->SelectJob(jobs.at(0).Id);
        QTest::qWait(300);
        QVERIFY(m_form->screen()->grabWindow(0).save(QFile::decodeName(shot)));
    }
    for (TJobLogDialog *view : LogViews())
        view->close();
    QTRY_VERIFY(LogViews().isEmpty());
    // A log removed since (only the last 100 are kept): the view says so.
    QVERIFY(QFile::remove(jobs.at(0).Log));
    m_form->Queue()->SelectJob(jobs.at(0).Id);
    QVERIFY(m_form->Queue()->btnLog->isEnabled());
    Click("btnQueueLog");
    QCOMPARE(LogViews().size(), 1);
    QVERIFY2(LogViews().first()->labNotice->text().contains(QLatin1String("no longer there")),
             qPrintable(LogViews().first()->labNotice->text()));
    LogViews().first()->close();
    m_form->Queue()->SelectJob(jobs.at(1).Id);

    Click("btnQueueUp");
    QCOMPARE(m_form->Queue()->Jobs().at(0).Id, jobs.at(1).Id);
    QVERIFY(!m_form->Queue()->btnClear->isEnabled());
    Click("btnQueueRetry");
    QCOMPARE(Column(1), (QStringList{"Waiting", "Failed"}));
    // A retried job runs again: this time the tool works.
    QFile::remove(m_program->filePath(QStringLiteral("ffmpeg")));
    QVERIFY(QFile::rename(m_program->filePath(QStringLiteral("real-fake-ffmpeg")),
                          m_program->filePath(QStringLiteral("ffmpeg"))));
    m_queueEnds = 0;
    Start();
    QVERIFY(WaitForQueue());
    QCOMPARE(Column(1), (QStringList{"Converted", "Failed"}));
    QVERIFY(QFile::exists(m_out->filePath(QStringLiteral("Title01-Chapter02.avi"))));

    // With nothing waiting, Start runs the checked item as a plain batch; its
    // end report's "Show Log" opens the same view on that run's log.
    WrapFfmpeg("FAKE_TOOL_EXIT=3 FAKE_TOOL_SAY='Conversion failed: plain batch'");
    CheckOnly(*m_form->Tasks()->Model(), {{1, 1}});
    m_messages.clear();
    Start();
    QVERIFY(QTest::qWaitFor([this] { return !m_form->BatchDriver()->IsRunning() && !m_messages.isEmpty(); },
                            kTimeoutMs));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().buttons.testFlag(QMessageBox::Open));
    QCOMPARE(LogViews().size(), 1);
    QVERIFY(!LogViews().first()->cmbJob->isVisible());
    QVERIFY2(
        LogViews().first()->memLog->toPlainText().contains(QLatin1String("Conversion failed: plain batch")),
        qPrintable(LogViews().first()->memLog->toPlainText()));
    QVERIFY(LogViews().first()->windowTitle().contains(QLatin1String("Title01-Chapter01")));
}

// A job left "running" by a program that died: the window takes it up when
// it opens, says so, and Start runs it.
void QueueWindowTest::anInterruptedJobIsOfferedWhenTheWindowOpens()
{
    {
        TBatchRequest request;
        TBatchItem item;
        item.Item.OutputName = QStringLiteral("Title01-Chapter01");
        request.Items = {item};
        request.OutputFolder = m_out->path();
        request.ProfilePath = m_program->filePath(QStringLiteral("Profiles/AVI - MPEG-4 MP3.apf"));
        request.VideoTsPath = kDisc;
        QList<TQueueJob> jobs;
        QString error;
        QVERIFY(JobsOfRequest(request, QStringLiteral("AVI - MPEG-4 MP3"), jobs, error));
        jobs[0].Status = TQueueStatus::Running;
        jobs[0].Started = QDateTime::currentDateTime().addSecs(-30);
        QVERIFY(TJobQueue(DefaultQueueFolder()).Add(jobs, error));
    }
    OpenWindow();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().text.contains(QLatin1String("Title01-Chapter01")) &&
                 m_messages.first().text.contains(QLatin1String("runs again from its beginning")),
             qPrintable(m_messages.first().text));
    QCOMPARE(Column(1), QStringList{"Waiting"});
    QVERIFY2(Column(2).at(0).startsWith(QLatin1String("interrupted")), qPrintable(Column(2).at(0)));
}

// A log removed since (only the last 100 are kept), a FIFO, a folder: the
// view says why in a sentence, at once, and offers no editor.
void QueueWindowTest::aLogThatCannotBeShownIsSaidWithoutBlocking_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("removed") << "missing"
                             << "no longer there: only the logs of the last 100 jobs are kept";
    QTest::newRow("FIFO") << "fifo"
                          << "not a regular file";
    QTest::newRow("folder") << "folder"
                            << "not a regular file";
}

void QueueWindowTest::aLogThatCannotBeShownIsSaidWithoutBlocking()
{
    QFETCH(QString, kind);
    QFETCH(QString, sentence);
    const QString path = m_state->filePath(QStringLiteral("job.log"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    QWidget owner;
    QElapsedTimer clock;
    clock.start();
    TJobLogDialog *view = TJobLogDialog::ShowLogs(&owner, {{QStringLiteral("Title01"), path}});
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(view);
    QVERIFY2(view->labNotice->isVisibleTo(view) && view->labNotice->text().contains(sentence),
             qPrintable(view->labNotice->text()));
    QCOMPARE(view->edtLogPath->text(), path);
    QVERIFY(view->memLog->toPlainText().isEmpty());
    QVERIFY(!view->btnOpenInEditor->isEnabled());
    QVERIFY(view->btnCopyPath->isEnabled());
}

// A log of many megabytes (a tool's status lines, or one line that never
// ends) loads its end only, from a whole line where lines are sane, says so,
// breaks up an endless line, and still opens at the result.
void QueueWindowTest::aLargeLogLoadsItsEndOnly_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QString>("firstLine");
    QByteArray status;
    for (int i = 0; i < 1000; ++i)
        status += "frame=" + QByteArray::number(i) +
                  " fps=25 q=2.0 size=1024kB time=00:00:01.00 bitrate=8.0kbits/s\r";
    QTest::newRow("status lines") << status + '\n' << "frame=";
    QTest::newRow("endless line") << QByteArray(4096, 'x') << "xxxx";
}

void QueueWindowTest::aLargeLogLoadsItsEndOnly()
{
    QFETCH(QByteArray, unit);
    QFETCH(QString, firstLine);
    const QString path = m_state->filePath(QStringLiteral("large.log"));
    {
        QFile log(path);
        QVERIFY(log.open(QIODevice::WriteOnly));
        while (log.size() < 3 * TJobLogDialog::LoadLimit)
            QVERIFY(log.write(unit) == unit.size());
        QVERIFY(
            log.write(
                "\n[mpeg4 @ 0x1] Error while opening encoder\n"
                "\n[velmora 12.5 s] second stage ended: exit code 1\n"
                "\n[velmora 12.6 s] result: failed: the second stage exited with code 1; output x.avi\n") >
            0);
    }
    QWidget owner;
    TJobLogDialog *view = TJobLogDialog::ShowLogs(&owner, {{QStringLiteral("Title01"), path}});
    const QString text = view->memLog->toPlainText();
    QVERIFY2(text.size() < TJobLogDialog::LoadLimit + 4096, qPrintable(QString::number(text.size())));
    QVERIFY2(text.startsWith(QLatin1String("[... the first ")), qPrintable(text.left(200)));
    QVERIFY(text.section(QLatin1Char('\n'), 1, 1).startsWith(firstLine));
    QVERIFY(text.contains(QLatin1String("Error while opening encoder")));
    qsizetype longest = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    QVERIFY2(longest <= 4096, qPrintable(QString::number(longest)));
    QVERIFY2(view->labNotice->text().contains(QLatin1String("left out")),
             qPrintable(view->labNotice->text()));
    QVERIFY(view->memLog->textCursor().block().text().contains(QLatin1String("result: failed")));
    QVERIFY(view->btnOpenInEditor->isEnabled());
}

void QueueWindowTest::ScreenshotOf(const TMessageRequest &request)
{
    const QString folder = qEnvironmentVariable("VELMORA_QUEUE_MESSAGE_SCREENSHOT");
    if (folder.isEmpty() || !m_form ||
        !request.text.startsWith(qEnvironmentVariable("VELMORA_QUEUE_MESSAGE_START")))
        return;
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, m_form.get());
    box.show();
    QTest::qWait(500);
    m_form->screen()->grabWindow(0).save(
        QDir(folder).filePath(QStringLiteral("%1.png").arg(QTest::currentTestFunction())));
}

void QueueWindowTest::AddTwoJobs(const QString &second)
{
    CheckOnly(*m_form->Tasks()->Model(), {{1, 1}});
    Click("btnAddToQueue");
    const QString first = m_form->Profiles()->edtOutputDir->text();
    if (!second.isEmpty())
        m_form->Profiles()->edtOutputDir->setText(second);
    CheckOnly(*m_form->Tasks()->Model(), {{1, 2}});
    Click("btnAddToQueue");
    m_form->Profiles()->edtOutputDir->setText(first);
    QCOMPARE(Column(1), (QStringList{"Waiting", "Waiting"}));
}

// What the Settings dialog (and the hint panel's turn-off box) say is to
// follow a batch follows the queue's run once, after its last job, as it
// follows a batch of checked items: the open folders are those the jobs
// wrote into; a stopped run does none of it.
void QueueWindowTest::theRunEndsAsABatchDoesOnceAfterItsLastJob_data()
{
    QTest::addColumn<QString>("setting"); // open, exit, turnoff, untick (turn off unticked during the run)
    QTest::addColumn<bool>("twoFolders"); // the second job writes into another folder
    QTest::addColumn<bool>("stop");       // Stop during the first job
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("powerOffs");
    QTest::newRow("open the one folder") << "open" << false << false << QStringList{"OUT"} << false << 0;
    QTest::newRow("open both folders")
        << "open" << true << false << QStringList{"OUT", "OTHER"} << false << 0;
    QTest::newRow("exit") << "exit" << false << false << QStringList() << true << 0;
    QTest::newRow("turn off") << "turnoff" << true << false << QStringList() << true << 1;
    QTest::newRow("turn off unticked during the run")
        << "untick" << false << false << QStringList() << false << 0;
    QTest::newRow("stopped") << "all" << true << true << QStringList() << false << 0;
}

void QueueWindowTest::theRunEndsAsABatchDoesOnceAfterItsLastJob()
{
    QFETCH(QString, setting);
    QFETCH(bool, twoFolders);
    QFETCH(bool, stop);
    QFETCH(QStringList, opened);
    QFETCH(bool, closes);
    QFETCH(int, powerOffs);
    if (stop)
        qputenv("FAKE_TOOL_PACE", "0.05");
    OpenWindow();
    QTemporaryDir other;
    QVERIFY(other.isValid());
    AddTwoJobs(twoFolders ? other.path() : QString());
    const bool all = setting == QLatin1String("all");
    m_settings->chkOpenDir->setChecked(all || setting == QLatin1String("open"));
    m_settings->chkExit->setChecked(all || setting == QLatin1String("exit"));
    m_settings->chkTurnoff->setChecked(all || setting == QLatin1String("turnoff") ||
                                       setting == QLatin1String("untick"));
    const QString marker = m_work->filePath(QStringLiteral("command-ran"));
    m_settings->chkRunCommand->setChecked(all);
    m_settings->edtCommand->setText(QStringLiteral("touch '%1'").arg(marker));
    TCloseCounter closeCounter;
    m_form->installEventFilter(&closeCounter);
    m_messages.clear();
    m_opened.clear();
    int boxAtStart = -1;
    connect(m_form->QueueRunner(), &TQueueRunner::jobStarted, this, [&](int index) {
        if (index > 0)
            return;
        // The hint panel's box starts as the Settings dialog has it, and may be changed during the run.
        boxAtStart = m_form->Hint()->chkTurnoff->isChecked() ? 1 : 0;
        if (setting == QLatin1String("untick"))
            QTest::mouseClick(m_form->Hint()->chkTurnoff, Qt::LeftButton, {},
                              QPoint(8, m_form->Hint()->chkTurnoff->height() / 2));
    });
    Start();
    if (stop) {
        QVERIFY(QTest::qWaitFor([this] { return m_form->QueueRunner()->Driver().IsRunning(); }, kTimeoutMs));
        QTest::qWait(200);
        QTest::mouseClick(Control<TPictureButton>(*m_form, "imgStop"), Qt::LeftButton);
    }
    QVERIFY(WaitForQueue());
    QCOMPARE(boxAtStart, m_settings->chkTurnoff->isChecked() ? 1 : 0);
    if (closes) {
        QTRY_VERIFY(!m_form->isVisible());
        QTest::qWait(200);
        QCOMPARE(closeCounter.Closes, 1);
        QCOMPARE(m_messages.size(), 0); // a program that closes reports nothing
        if (powerOffs)
            QCOMPARE(m_form->Hint()->labHint->text(),
                     QStringLiteral("Conversion is completed. Turning off the computer..."));
    } else {
        QTest::qWait(300);
        QVERIFY(m_form->isVisible());
        QCOMPARE(closeCounter.Closes, 0);
        QCOMPARE(m_messages.size(), 1); // the run's one report
    }
    // Both jobs had ended when the run's end came (one cancelled, one waiting when stopped).
    QCOMPARE(Column(1),
             stop ? (QStringList{"Cancelled", "Waiting"}) : (QStringList{"Converted", "Converted"}));
    QCOMPARE(m_power.Calls, powerOffs);
    opened.replaceInStrings(QStringLiteral("OUT"), QDir(m_out->path()).absolutePath());
    opened.replaceInStrings(QStringLiteral("OTHER"), QDir(other.path()).absolutePath());
    QCOMPARE(m_opened, opened);
    QTest::qWait(stop ? 500 : 0);
    QCOMPARE(QFile::exists(marker), false);
    qputenv("FAKE_TOOL_PACE", "0.01");
}

// "Run this command when the task is completed": once after the run, in the
// first job's output folder, with the run's figures and every folder it wrote into.
void QueueWindowTest::theCommandRunsOnceWithTheRunsFigures()
{
    OpenWindow();
    QTemporaryDir other;
    QVERIFY(other.isValid());
    AddTwoJobs(other.path());
    // A third job whose disc has gone by the time it runs: it is refused and counts as failed.
    CheckOnly(*m_form->Tasks()->Model(), {{2, 0}});
    Click("btnAddToQueue");
    QString error;
    QVERIFY(m_form->Queue()->Queue().Change(
        [](QList<TQueueJob> &all) { all.last().DiscPath = QStringLiteral("/nonexistent/velmora-disc"); },
        error));
    m_form->Queue()->Refresh();
    const QString record = m_work->filePath(QStringLiteral("runs.txt"));
    m_settings->chkRunCommand->setChecked(true);
    // Each variable, the folder it runs in, and the folders' lines joined by commas.
    m_settings->edtCommand->setText(
        QStringLiteral(
            R"sh(printf '%s|%s|%s|%s|%s\n' "$VELMORA_OUTPUT_DIR" "$VELMORA_CONVERTED" )sh"
            R"sh("$VELMORA_FAILED" "$(pwd)" "$(printf '%s' "$VELMORA_OUTPUT_DIRS" | tr '\n' ',')" )sh"
            R"sh(>> '%1')sh")
            .arg(record));
    Start();
    QVERIFY(WaitForQueue());
    QCOMPARE(Column(1), (QStringList{"Converted", "Converted", "Refused"}));
    const QString out = QDir(m_out->path()).absolutePath(), second = QDir(other.path()).absolutePath();
    const QString expected = QStringLiteral("%1|2|1|%1|%1,%2\n").arg(out, second);
    QTRY_COMPARE(QString::fromUtf8(ReadBytes(record)), expected);
    QTest::qWait(500);
    QCOMPARE(QString::fromUtf8(ReadBytes(record)), expected); // once
}

// "Add to Queue" for items whose files jobs of the queue write already:
// the user reads which job writes which file and how the existing files
// choice will settle it, and decides whether they are added.
void QueueWindowTest::jobsThatWriteOneFileAreAskedAbout()
{
    OpenWindow();
    CheckOnly(*m_form->Tasks()->Model(), {{1, 1}, {1, 2}});
    Click("btnAddToQueue");
    QCOMPARE(Column(1), (QStringList{"Waiting", "Waiting"}));
    m_messages.clear();

    // The same two items again, and one that writes a file of its own: "No" adds none of them.
    CheckOnly(*m_form->Tasks()->Model(), {{1, 1}, {1, 2}, {2, 0}});
    m_questionAnswer = QMessageBox::No;
    Click("btnAddToQueue");
    QCOMPARE(m_messages.size(), 1);
    const TMessageRequest asked = m_messages.first();
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    const QList<TQueueJob> jobs = m_form->Queue()->Jobs();
    for (const TQueueJob &job : jobs) {
        const QString sentence =
            QStringLiteral(
                "The job %1 in the queue writes %2 too; the existing files choice (Ask Me) decides "
                "what the later one does.")
                .arg(job.Caption(), job.Output);
        QVERIFY2(asked.text.contains(sentence), qPrintable(asked.text));
    }
    QVERIFY2(!asked.text.contains(QLatin1String("Title02")), qPrintable(asked.text));
    QVERIFY2(asked.text.endsWith(QLatin1String("Add them to the queue anyway?")), qPrintable(asked.text));
    QCOMPARE(Column(1), (QStringList{"Waiting", "Waiting"}));

    // "Yes" adds them all; the queue run then settles the clash by the choice (here: asks).
    m_messages.clear();
    m_questionAnswer = QMessageBox::Yes;
    Click("btnAddToQueue");
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(Column(1), (QStringList{"Waiting", "Waiting", "Waiting", "Waiting", "Waiting"}));

    // Items whose files no job writes are added without a word.
    m_messages.clear();
    m_form->Queue()->Refresh();
    QString error;
    QVERIFY(m_form->Queue()->Queue().Change(
        [](QList<TQueueJob> &all) {
            for (TQueueJob &job : all)
                job.Status = TQueueStatus::Converted; // written: a new job may write the file again
        },
        error));
    Click("btnAddToQueue");
    QCOMPARE(m_messages.size(), 0);
    QCOMPARE(Column(1).count(QStringLiteral("Waiting")), 3);
}

// The jobs' own ends are not the run's, in the user's language too: a German
// window shows one report after the last job, not one for each job.
// In German too: one report at the end, in German, and for failed jobs with
// its "Show Log" (the window knew the report by its English caption).
void QueueWindowTest::aRunInGermanReportsOnceAtItsEnd()
{
    WrapFfmpeg("FAKE_TOOL_EXIT=3 FAKE_TOOL_SAY='Conversion failed: no such codec'");
    OpenWindow();
    AddTwoJobs();
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(":/i18n/velmora_de.qm")));
    QVERIFY(QCoreApplication::installTranslator(&german));
    m_messages.clear();
    Start();
    const bool ended = WaitForQueue();
    QCoreApplication::removeTranslator(&german);
    QVERIFY(ended);
    QCOMPARE(Column(1).size(), 2);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().caption, QStringLiteral("Fertig"));
    QVERIFY2(m_messages.first().text.startsWith(QLatin1String("Die Warteschlange ist fertig")),
             qPrintable(m_messages.first().text));
    QVERIFY(m_messages.first().buttons.testFlag(QMessageBox::Open));
}

QTEST_MAIN(QueueWindowTest)
#include "apptest_queue_window.moc"
