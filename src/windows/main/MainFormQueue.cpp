// The main window's part of the queue: "Add to Queue", Start with jobs
// waiting, the jobs a dead run left, and a job's log.
#include "windows/main/MainForm.h"

#include "core/conversion/QueueRunner.h"
#include "core/session/Session.h"
#include "windows/common/Dialogs.h"
#include "windows/tasks/JobLogDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSplitter>

namespace {

// The queue's height below the tree when it has jobs to show.
constexpr int kQueueRoom = 150;

} // namespace

void TMainForm::AddToQueue()
{
    const TBatchRequest request = CheckedItemsRequest();
    if (request.Items.isEmpty()) {
        ShowNotice(this, tr("No Title or Chapter checked"),
                   tr("Please check the titles and chapters to add to the queue."));
        return;
    }
    if (request.OutputFolder.isEmpty() || !QFileInfo(request.OutputFolder).isDir()) {
        ShowNotice(this, tr("Output path does not exist"),
                   tr("The output path does not exist. Please specify another one."));
        m_profiles->FocusOutputFolder();
        return;
    }
    QList<TQueueJob> jobs, queued;
    QString error;
    if (!JobsOfRequest(request, m_profiles->ProfileName(), jobs, error) ||
        !m_queue->Queue().Read(queued, error)) {
        ::ShowMessage(this, tr("Queue"), error, QMessageBox::Warning);
        return;
    }
    // Jobs that write one file: the later one would replace the earlier's
    // output, ask, or be renamed. Asked rather than only said, so that a job
    // added twice by mistake can be left out before it is queued.
    if (const QList<TOutputClash> clashes = OutputClashes(queued, jobs); !clashes.isEmpty()) {
        constexpr int kShown = 5;
        QStringList lines;
        for (const TOutputClash &clash : clashes.mid(0, kShown)) {
            const QString choice = clash.Later.Overwrite == TOverwriteMode::Ask         ? tr("Ask Me")
                                   : clash.Later.Overwrite == TOverwriteMode::Overwrite ? tr("Overwrite")
                                                                                        : tr("Rename");
            lines << tr("The job %1 in the queue writes %2 too; the existing files choice (%3) decides what "
                        "the later one does.")
                         .arg(clash.Earlier.Caption(), QDir::toNativeSeparators(clash.Later.Output), choice);
        }
        if (clashes.size() > kShown)
            lines
                << tr("%1 more jobs write a file that another job writes too.").arg(clashes.size() - kShown);
        lines << tr("Add them to the queue anyway?");
        if (!::AskYesNo(this, tr("Queue"), lines.join(QStringLiteral("\n\n"))))
            return;
    }
    if (!m_queue->Queue().Add(jobs, error)) {
        ::ShowMessage(this, tr("Queue"), error, QMessageBox::Warning);
        return;
    }
    m_queue->Refresh();
    m_queue->SelectJob(jobs.last().Id);
    const QList<int> sizes = m_treeSplit->sizes();
    if (sizes.size() == 2 && sizes.at(1) < kQueueRoom) {
        const int total = sizes.at(0) + sizes.at(1);
        m_treeSplit->setSizes({std::max(0, total - kQueueRoom), kQueueRoom});
    }
}

bool TMainForm::StartQueue()
{
    m_queue->Refresh();
    if (m_queue->WaitingCount() == 0)
        return false;
    QString refusal;
    // What follows the run, as it stands now (the hint panel's turn-off box
    // starts with it); the run asks again when it ends.
    TBatchRequest base = DefaultBatchRequest(m_session);
    const TCompletionChoices completion = CompletionChoicesNow();
    base.OpenFolderWhenDone = completion.OpenFolder;
    base.ExitWhenDone = completion.Exit;
    base.TurnOffWhenDone = completion.TurnOff;
    base.CommandWhenDone = completion.Command;
    m_queue->SetRunning(true);
    if (!m_queueRunner->Start(base, refusal)) {
        m_queue->SetRunning(false);
        m_queue->Refresh();
        ::ShowMessage(this, tr("Queue"), refusal, QMessageBox::Warning);
    }
    return true;
}

void TMainForm::OfferInterruptedJobs()
{
    if (m_queueChecked)
        return;
    m_queueChecked = true;
    // A damaged queue file met before the window could say so.
    if (const QString notice = m_queue->TakeNotice(); !notice.isEmpty())
        ::ShowMessage(this, tr("Queue"), notice, QMessageBox::Warning);
    bool running = false;
    for (const TQueueJob &job : m_queue->Jobs())
        running = running || job.Status == TQueueStatus::Running;
    if (!running)
        return;
    TQueueRunLock lock;
    QString refusal;
    if (!lock.Take(m_queue->Queue().Folder(), refusal))
        return; // another program runs the queue: its job is no one's leftover
    QStringList interrupted;
    QString error;
    if (!RecoverInterruptedJobs(m_queue->Queue(), interrupted, error)) {
        ::ShowMessage(this, tr("Queue"), error, QMessageBox::Warning);
        return;
    }
    lock.Release();
    m_queue->Refresh();
    if (interrupted.isEmpty())
        return;
    const QList<int> sizes = m_treeSplit->sizes();
    if (sizes.size() == 2 && sizes.at(1) < kQueueRoom)
        m_treeSplit->setSizes({std::max(0, sizes.at(0) + sizes.at(1) - kQueueRoom), kQueueRoom});
    for (const TQueueJob &job : m_queue->Jobs())
        if (job.Interruptions > 0 && job.Status == TQueueStatus::Waiting)
            m_queue->SelectJob(job.Id);
    ShowNotice(
        this, tr("Queue"),
        tr("The program ended while it converted %1. Its unfinished files are removed; the job waits in "
           "the queue and runs again from its beginning when you press Start.")
            .arg(interrupted.join(QStringLiteral(", "))));
}

void TMainForm::ShowJobLog(const QString &logPath)
{
    QString name;
    for (const TQueueJob &job : m_queue->Jobs())
        if (job.Log == logPath)
            name = job.Caption() + QStringLiteral(" \u2192 ") + QFileInfo(job.Output).fileName();
    ShowJobLogs({{name, logPath}});
}

void TMainForm::ShowJobLogs(const QList<TJobLogEntry> &logs)
{
    TJobLogDialog::ShowLogs(this, logs);
}
