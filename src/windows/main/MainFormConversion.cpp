// The main window's part of a conversion batch: the driver decides, this file
// shows its progress on the window's controls and asks its questions in
// message boxes.
#include "windows/main/MainForm.h"

#include "base/Preferences.h"
#include "core/conversion/BatchDriver.h"
#include "core/conversion/PowerControl.h"
#include "core/conversion/QueueRunner.h"
#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"
#include "core/tasks/TaskModel.h"
#include "windows/common/Dialogs.h"
#include "windows/main/DesktopNotifier.h"
#include "windows/main/LauncherEntry.h"
#include "windows/profiles/SettingForm.h"
#include "windows/tasks/JobLogDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QShortcut>
#include <QUrl>

#include <exception>

// The driver's view of the main window; also the power control that the
// completion action uses (logind unless a test has put its own in).
class TMainFormBatchView : public QObject, public TBatchView, public TPowerControl
{
public:
    explicit TMainFormBatchView(TMainForm &form) : QObject(&form), m_form(form) {}

    void ShowMessage(const QString &text, const QString &caption, TMessageKind kind) override
    {
        switch (kind) {
        case TMessageKind::Information:
            ShowNotice(&m_form, caption, text);
            break;
        case TMessageKind::Warning:
            if ((caption == QLatin1String("Complete") || caption == TBatchDriver::tr("Complete")) &&
                !FailedLogs().isEmpty()) {
                // The end report of failures offers what the tools said: the
                // first failed job's log, the others listed beside it.
                const QList<TJobLogEntry> logs = FailedLogs();
                if (ShowMessageWithLog(&m_form, caption, text) == QMessageBox::Open)
                    m_form.ShowJobLogs(logs);
                break;
            }
            ::ShowMessage(&m_form, caption, text, QMessageBox::Warning);
            break;
        case TMessageKind::Plain:
            ::ShowMessage(&m_form, caption.isEmpty() ? m_form.ProductName() : caption, text,
                          QMessageBox::NoIcon);
            break;
        }
    }

    bool AskYesNo(const QString &text, const QString &caption) override
    {
        return ::AskYesNo(&m_form, caption, text);
    }

    void FocusField(TFocusTarget target) override
    {
        if (target == TFocusTarget::OutputFolder)
            m_form.m_profiles->FocusOutputFolder();
        else
            m_form.m_profiles->FocusProfile();
    }

    void LockForConversion(const QString &hint, bool turnOff) override
    {
        m_form.LockUiForConversion(hint, turnOff);
    }

    void ShowProgressPanel(bool shown) override
    {
        m_form.m_progress->setVisible(shown);
        m_form.panBottomCenter->setVisible(!shown);
    }

    void ShowHint(const QString &text) override { m_form.m_hint->SetText(text); }

    void HideHint() override
    {
        if (m_form.m_hint->isVisible())
            m_form.m_hint->Close();
    }

    void ShowProgress(const TProgressFigures &figures) override { m_form.m_progress->ShowFigures(figures); }

    void ShowClock(const QString &elapsed, const QString &remaining) override
    {
        m_form.m_progress->ShowClock(elapsed, remaining);
    }

    bool TurnOffChecked(bool) override { return m_form.m_hint->TurnOffChecked(); }

    TCompletionChoices CompletionChoices(const TCompletionChoices &) override
    {
        return m_form.CompletionChoicesNow();
    }

    void OpenFolder(const QString &folder) override { OpenWithDesktop(&m_form, QUrl::fromLocalFile(folder)); }

    void CloseProgram() override
    {
        // After the driver has finished its end of the batch, not inside it.
        QMetaObject::invokeMethod(&m_form, &QWidget::close, Qt::QueuedConnection);
    }

    void RestoreAfterConversion() override { m_form.RestoreUiAfterConversion(); }

    void BatchEnding(const TBatchSummary &summary, bool closing) override
    {
        m_lastSummary = summary;
        m_form.m_launcherEntry->Hide();
        if (!m_form.IsWatched())
            m_form.NotifyBatchEnd(summary, closing);
    }

    void ShowCommandProblem(const QString &text) override
    {
        ShowMessageWithoutWaiting(&m_form, m_form.ProductName(), text, QMessageBox::Warning);
    }

    bool PowerOff() override
    {
        if (m_form.m_powerOverride)
            return m_form.m_powerOverride->PowerOff();
        TLogindPowerControl logind;
        return logind.PowerOff();
    }

private:
    // The logs of the last batch's failed and refused jobs, in its order.
    QList<TJobLogEntry> FailedLogs() const
    {
        QList<TJobLogEntry> logs;
        for (const TJobResult &job : m_lastSummary.Jobs)
            if ((job.Status == TJobStatus::Failed || job.Status == TJobStatus::Refused) && !job.Log.isEmpty())
                logs.append({QFileInfo(job.Output).fileName(), job.Log});
        return logs;
    }

    TMainForm &m_form;
    TBatchSummary m_lastSummary;
};

void TMainForm::SetUpConversion()
{
    m_notifier = new TDesktopNotifier(m_session.ProductName, ProgramInfo::DesktopFileId(), this);
    m_launcherEntry = std::make_unique<TLauncherEntry>(
        QStringLiteral("application://") + ProgramInfo::DesktopFileId() + QStringLiteral(".desktop"));
    m_batchView = new TMainFormBatchView(*this);
    m_batchDriver = new TBatchDriver(*m_batchView, *m_batchView, this);
    // A missing work folder was replaced: later batches use the replacement too.
    connect(m_batchDriver, &TBatchDriver::workDirReplaced, this,
            [this](const QString &folder) { m_session.WorkDir = folder; });
    // The batch's progress on the taskbar entry.
    connect(m_progress, &TProgressPanel::totalProgressChanged, this,
            [this](int percent) { m_launcherEntry->SetProgress(percent); });
}

TBatchRequest TMainForm::CheckedItemsRequest() const
{
    TBatchRequest request = DefaultBatchRequest(m_session);
    for (const TTaskModel::TCheckedItem &c : m_tasks->Model()->CheckedItems())
        request.Items.append({*c.Item, *c.Title});
    request.OutputFolder = m_profiles->OutputFolder();
    request.ProfilePath = m_session.ProfilePath(m_profiles->ProfileName());
    // The grids are locked for the batch; their rows are taken once.
    request.GridText = m_profiles->GridSnapshot(request.ProfilePath);

    if (m_settings) {
        const TPreferences::TGeneral choices = m_settings->Choices();
        request.Overwrite = choices.Ask         ? TOverwriteMode::Ask
                            : choices.Overwrite ? TOverwriteMode::Overwrite
                                                : TOverwriteMode::Rename;
        ParseRoad(choices.Conversion, request.Road);
    }
    const TCompletionChoices completion = CompletionChoicesNow();
    request.OpenFolderWhenDone = completion.OpenFolder;
    request.ExitWhenDone = completion.Exit;
    request.TurnOffWhenDone = completion.TurnOff;
    request.CommandWhenDone = completion.Command;
    return request;
}

TCompletionChoices TMainForm::CompletionChoicesNow() const
{
    TCompletionChoices completion;
    if (m_settings) {
        const TPreferences::TGeneral choices = m_settings->Choices();
        completion.OpenFolder = choices.AutoOpenDir;
        completion.Exit = choices.AutoExit;
        completion.TurnOff = choices.AutoTurnOff;
        if (choices.RunCommand)
            completion.Command = choices.CommandLine;
    }
    return completion;
}

void TMainForm::imgStartClick()
{
    if (!m_batchDriver || m_batchDriver->IsRunning() || (m_queueRunner && m_queueRunner->IsRunning()))
        return;
    if (StartQueue())
        return;
    const int closesBefore = m_closeCount;
    try {
        const TBatchRequest request = CheckedItemsRequest();
        if (m_batchDriver->Start(request) && m_closeCount != closesBefore)
            m_batchDriver->Abort(); // the window was closed while the hint panel slid in
    } catch (const std::exception &error) {
        if (m_batchDriver->IsRunning())
            m_batchDriver->Abort();
        RestoreUiAfterConversion();
        ShowError(this, QString::fromLocal8Bit(error.what()));
    }
}

void TMainForm::LockUiForConversion(const QString &hint, bool turnOff)
{
    QWidget *focused = focusWidget();
    for (QWidget *w : {static_cast<QWidget *>(sbtnOpenDVD), static_cast<QWidget *>(sbtnOpenDir),
                       static_cast<QWidget *>(sbtnOpenImage), static_cast<QWidget *>(sbtnSegment),
                       static_cast<QWidget *>(sbtnOptions)})
        w->setEnabled(false);
    imgStart->hide();
    imgStop->show();
    m_stopShortcut->setEnabled(true);
    m_tasks->SetLocked(true);
    m_preview->setEnabled(false);
    m_profiles->SetLocked(true);
    m_preview->Stop();
    m_hint->Open(hint);
    m_hint->ShowTurnOff(turnOff);
    // Focus that a locked or hidden control gives up goes to Stop, where Start
    // was: Qt would hand it on to the next control, "Turn off the computer",
    // and one Space there would arm a power-off.
    if (!focused || !focused->isVisible() || !focused->isEnabled() || focusWidget() != focused)
        imgStop->setFocus();
}

void TMainForm::RestoreUiAfterConversion()
{
    // The driver has removed temp.avi by now.
    for (QWidget *w : {static_cast<QWidget *>(sbtnOpenDVD), static_cast<QWidget *>(sbtnOpenDir),
                       static_cast<QWidget *>(sbtnOpenImage), static_cast<QWidget *>(sbtnSegment),
                       static_cast<QWidget *>(sbtnOptions)})
        w->setEnabled(true);
    m_launcherEntry->Hide();
    imgStart->show();
    imgStop->hide();
    m_stopShortcut->setEnabled(false);
    m_tasks->SetLocked(false);
    m_preview->setEnabled(true);
    m_profiles->SetLocked(false);
    if (m_hint->isVisible())
        m_hint->Close();
}

void TMainForm::imgStopClick()
{
    if (m_queueRunner && m_queueRunner->IsRunning())
        m_queueRunner->Stop();
    else if (m_batchDriver)
        m_batchDriver->Stop();
}

void TMainForm::StopConversionForClose()
{
    ++m_closeCount;
    // The queue's job that runs waits again, to run from its beginning next time.
    if (m_queueRunner && m_queueRunner->IsRunning())
        m_queueRunner->Abort();
    // Both tools are killed, temp.avi is deleted and no further item runs.
    if (m_batchDriver && m_batchDriver->IsRunning())
        m_batchDriver->Abort();
    if (m_launcherEntry)
        m_launcherEntry->Hide();
}

bool TMainForm::IsWatched() const
{
    // The window itself, or a window of its own (a message box, a dialog) is active.
    for (const QWidget *w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

void TMainForm::NotifyBatchEnd(const TBatchSummary &summary, bool closing)
{
    const int failed = int(summary.Failures.size());
    QString body =
        summary.Converted == 1 ? tr("1 item converted") : tr("%1 items converted").arg(summary.Converted);
    body += failed == 0 ? tr(", none failed") : tr(", %1 failed").arg(failed);
    if (summary.Skipped > 0)
        body += tr(", %1 skipped").arg(summary.Skipped);
    body += QLatin1Char('.');
    const QString title = failed == 0 ? tr("Conversion completed") : tr("Conversion completed with failures");
    // A program that is closing can open nothing when the button is pressed.
    if (closing) {
        m_notifier->Notify(title, body);
        return;
    }
    const QString folder = summary.OutputFolder;
    m_notifier->Notify(
        title, body,
        {{QStringLiteral("default"), tr("Open folder")}, {QStringLiteral("open-folder"), tr("Open folder")}},
        [this, folder](const QString &key) {
            if (key == QLatin1String("default") || key == QLatin1String("open-folder"))
                OpenWithDesktop(this, QUrl::fromLocalFile(folder));
        });
}

void TMainForm::SetUpQueue()
{
    m_queueRunner = new TQueueRunner(*m_batchView, *m_batchView, m_queue->Queue().Folder(), this);
    connect(m_queueRunner, &TQueueRunner::queueChanged, m_queue, &TQueuePanel::Refresh);
    connect(m_queueRunner, &TQueueRunner::jobStarted, this,
            [this](int, int, const QString &id, const QString &) { m_queue->SelectJob(id); });
    connect(m_queueRunner, &TQueueRunner::queueFinished, this, [this] { m_queue->SetRunning(false); });
    connect(m_queue, &TQueuePanel::addRequested, this, &TMainForm::AddToQueue);
    connect(m_queue, &TQueuePanel::showLogRequested, this, &TMainForm::ShowJobLog);
    connect(m_queue, &TQueuePanel::problem, this,
            [this](const QString &text) { ::ShowMessage(this, tr("Queue"), text, QMessageBox::Warning); });
}
