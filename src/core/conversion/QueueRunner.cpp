/*
 * Runs the waiting jobs of a queue file one at a time, each as a one-item batch through a
 * TBatchDriver, and writes each job's end back into the queue file. Start takes the run lock and
 * queues NextJob. NextJob marks the first waiting job Running and starts the driver; the driver's
 * batchFinished reaches OnJobFinished, RecordJob writes the result, and NextJob is queued again
 * until no job waits or a stop or abort is seen. Finish releases the lock and, unless aborting,
 * reports once to the outer view. TJobView sits between the driver and the outer view, so that
 * every job's batch shows as part of one run.
 */
#include "core/conversion/QueueRunner.h"

#include "core/dvd/DiscImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The view of one job's batch: what belongs to the whole run (locking and
// restoring the window, the end report, the hint's closing) is left to the
// runner, and the total progress counts over every job of the run.
class TQueueRunner::TJobView : public TBatchView
{
public:
    TJobView(TQueueRunner &runner, TBatchView &outer) : m_runner(runner), m_outer(outer) {}

    // Every message is kept in m_lastMessage, so that NextJob can use the driver's refusal text as
    // the job's reason.
    void ShowMessage(const QString &text, const QString &caption, TMessageKind kind) override
    {
        m_lastMessage = text;
        // The driver's captions in the user's language too.
        if (caption == QLatin1String("Complete") || caption == QLatin1String("Cancel") ||
            caption == TBatchDriver::tr("Complete") || caption == TBatchDriver::tr("Cancel"))
            return; // one job's end: the run reports once, at its end
        if (m_starting)
            return; // a refusal of the job: it becomes the job's reason
        m_outer.ShowMessage(text, caption, kind);
    }
    bool AskYesNo(const QString &text, const QString &caption) override
    {
        return m_outer.AskYesNo(text, caption);
    }
    // Only the first job's lock reaches the outer view, because Start clears m_locked once per
    // run. The turn-off box shown is the run's setting from m_base, not the job's argument.
    void LockForConversion(const QString &hint, bool) override
    {
        // The hint panel's turn-off box is the run's, not the job's (which has none).
        if (!m_locked)
            m_outer.LockForConversion(hint, m_runner.m_base.TurnOffWhenDone);
        m_locked = true;
    }
    // Hiding is dropped: a job's batch hides its panel at its end, but the panel stays up for the
    // whole run until Finish hides it.
    void ShowProgressPanel(bool shown) override
    {
        if (shown)
            m_outer.ShowProgressPanel(true);
    }
    void ShowHint(const QString &text) override { m_outer.ShowHint(text); }
    // Scales the job's own percentage into the run's as (done × 100 + job percent) / count, capped
    // at 100. With 2 of 4 jobs done and the third at 50 %, the total shows (200 + 50) / 4 = 62. A
    // negative figure passes through unchanged, and count is at least 1, so it never divides by
    // zero.
    void ShowProgress(const TProgressFigures &figures) override
    {
        TProgressFigures f = figures;
        const int count = std::max(1, m_runner.m_count);
        if (f.TotalPercent >= 0)
            f.TotalPercent = std::min(100, (m_runner.m_done * 100 + f.TotalPercent) / count);
        m_outer.ShowProgress(f);
    }
    void ShowClock(const QString &elapsed, const QString &remaining) override
    {
        m_outer.ShowClock(elapsed, remaining);
    }
    // Each job's batch sees the turn-off box unchecked; what follows the run is chosen once, in
    // Finish.
    bool TurnOffChecked(bool) override { return false; }
    void ShowCommandProblem(const QString &text) override { m_outer.ShowCommandProblem(text); }
    void StageStarted(const QString &stage) override { m_outer.StageStarted(stage); }

    // Set once the outer view is locked for this run; Start clears it.
    bool m_locked = false;
    // True only while NextJob calls the driver's Start, so that refusals are kept instead of
    // shown.
    bool m_starting = false;
    QString m_lastMessage;

private:
    TQueueRunner &m_runner;
    TBatchView &m_outer;
};

namespace {

// Maps a job's end onto the queue's status. NotStarted becomes Failed here, though OnJobFinished
// chooses Cancelled or Failed for it from the batch outcome.
TQueueStatus QueueStatusOf(TJobStatus status)
{
    switch (status) {
    case TJobStatus::Converted:
        return TQueueStatus::Converted;
    case TJobStatus::Failed:
        return TQueueStatus::Failed;
    case TJobStatus::Refused:
        return TQueueStatus::Refused;
    case TJobStatus::Skipped:
        return TQueueStatus::Skipped;
    case TJobStatus::Cancelled:
        return TQueueStatus::Cancelled;
    case TJobStatus::NotStarted:
        break;
    }
    return TQueueStatus::Failed;
}

} // namespace

// The driver talks to TJobView, never to the outer view directly. Its itemStarted becomes
// jobStarted with the run's position m_done and the current m_count, and its batchFinished ends
// the job through OnJobFinished.
TQueueRunner::TQueueRunner(TBatchView &view, TPowerControl &power, const QString &queueFolder,
                           QObject *parent)
    : QObject(parent), m_outer(view), m_power(power), m_view(std::make_unique<TJobView>(*this, view)),
      m_queue(queueFolder)
{
    m_driver = new TBatchDriver(*m_view, power, this);
    connect(m_driver, &TBatchDriver::itemStarted, this,
            [this](int, const QString &path) { Q_EMIT jobStarted(m_done, m_count, m_jobId, path); });
    connect(m_driver, &TBatchDriver::batchFinished, this, &TQueueRunner::OnJobFinished);
}

TQueueRunner::~TQueueRunner()
{
    // Whoever listens may be going too.
    blockSignals(true);
    // Aborting sets the running job back to Waiting in the queue file and releases the run lock.
    if (m_running)
        Abort();
    // m_view is a member, so it is destroyed before the QObject base deletes its children; without
    // this delete, the driver, a child, would outlive the view.
    delete m_driver; // before the view it uses
    m_driver = nullptr;
}

// Counts the jobs in Waiting state. An unreadable queue counts as none, so Start then refuses with
// its no-job sentence.
int TQueueRunner::WaitingJobs() const
{
    QList<TQueueJob> jobs;
    QString error;
    if (!m_queue.Read(jobs, error))
        return 0;
    int waiting = 0;
    for (const TQueueJob &job : jobs)
        waiting += job.Status == TQueueStatus::Waiting ? 1 : 0;
    return waiting;
}

bool TQueueRunner::Start(const TBatchRequest &base, QString &refusal)
{
    if (m_running)
        return false;
    m_interrupted.clear();
    m_notice.clear();
    // The lock comes first, so reading, recovering and cleaning the queue happen only in the
    // program that will run it. Every later refusal releases the lock again.
    if (!m_lock.Take(m_queue.Folder(), refusal))
        return false;
    QList<TQueueJob> jobs;
    // The read fills m_notice. RecoverInterruptedJobs fills m_interrupted with the jobs that a
    // dead run left running.
    if (!m_queue.Read(jobs, refusal, &m_notice) || !RecoverInterruptedJobs(m_queue, m_interrupted, refusal)) {
        m_lock.Release();
        return false;
    }
    // The profile copies of a run that died: whoever holds the run lock owns the only living ones.
    QDir folder(m_queue.Folder());
    // The pattern matches the copies that NextJob writes, whose names carry a program's pid and a
    // job id.
    for (const QString &copy :
         folder.entryList({QStringLiteral("profile-*.apf")}, QDir::Files | QDir::Hidden))
        folder.remove(copy);
    // A first count for the progress. NextJob recounts before each job, so jobs added during the
    // run join it.
    m_count = WaitingJobs();
    if (m_count == 0) {
        m_lock.Release();
        refusal = tr("No job waits in the queue.");
        return false;
    }
    m_base = base;
    m_running = true;
    m_stopping = false;
    m_aborting = false;
    m_done = 0;
    m_summary = TBatchSummary();
    m_view->m_locked = false;
    // The first job begins from the event loop, after Start has returned true.
    QMetaObject::invokeMethod(this, &TQueueRunner::NextJob, Qt::QueuedConnection);
    return true;
}

// The running job ends through OnJobFinished, which queues NextJob; NextJob then sees m_stopping
// and ends the run as Cancelled. Between jobs, the NextJob already queued does the same.
void TQueueRunner::Stop()
{
    if (!m_running)
        return;
    m_stopping = true;
    if (m_driver->IsRunning())
        m_driver->Stop();
}

void TQueueRunner::Abort()
{
    if (!m_running)
        return;
    m_aborting = true;
    if (m_driver->IsRunning())
        m_driver->Abort(); // its end comes at once, through OnJobFinished
    // Between jobs no driver runs and nothing else would end the run, so it ends here. After a
    // driver's abort, OnJobFinished has already finished the run and m_running is false.
    if (m_running)
        Finish(TBatchOutcome::Aborted);
}

void TQueueRunner::NextJob()
{
    if (!m_running)
        return;
    if (m_stopping || m_aborting) {
        Finish(m_aborting ? TBatchOutcome::Aborted : TBatchOutcome::Cancelled);
        return;
    }
    TQueueJob job;
    QString error;
    int waiting = 0;
    // One change of the queue file marks the first waiting job Running, clears its earlier
    // results, and counts the jobs still waiting behind it. job stays empty when none waits.
    const bool read = m_queue.Change(
        [&](QList<TQueueJob> &all) {
            for (TQueueJob &j : all) {
                if (j.Status != TQueueStatus::Waiting)
                    continue;
                if (job.Id.isEmpty()) {
                    j.Status = TQueueStatus::Running;
                    j.Started = QDateTime::currentDateTime();
                    j.Ended = QDateTime();
                    j.Reason.clear();
                    j.ToolLines.clear();
                    j.Log.clear();
                    j.Written.clear();
                    job = j;
                } else {
                    ++waiting;
                }
            }
        },
        error);
    if (!read) {
        m_outer.ShowMessage(error, tr("Queue"), TMessageKind::Warning);
        Finish(TBatchOutcome::Failed);
        return;
    }
    // No job waits, so the run went through. It ends as Failed if any job failed or was refused.
    if (job.Id.isEmpty()) {
        Finish(m_summary.Failures.isEmpty() ? TBatchOutcome::Completed : TBatchOutcome::Failed, true);
        return;
    }
    m_jobId = job.Id;
    // Recounted for each job, so jobs added meanwhile join the run's total: with 3 ended and 2
    // still waiting behind this one, m_count becomes 6.
    m_count = m_done + 1 + waiting;
    Q_EMIT queueChanged();

    TJobResult refused;
    refused.Status = TJobStatus::Refused;
    refused.Output = job.Output;
    const QString discProblem = DiscPathProblem(job.DiscPath);
    if (!discProblem.isEmpty()) {
        refused.Reason = QStringLiteral("the disc %1 cannot be opened: %2").arg(job.DiscPath, discProblem);
        RecordJob(refused, TQueueStatus::Refused);
        // Queued rather than called, so a long row of refused jobs does not recurse, and a Stop or
        // Abort between them is seen.
        QMetaObject::invokeMethod(this, &TQueueRunner::NextJob, Qt::QueuedConnection);
        return;
    }
    // The job's own copy of its profile, as it was when the job was added.
    m_profileCopy =
        QDir(m_queue.Folder())
            .filePath(
                QStringLiteral("profile-%1-%2.apf").arg(QCoreApplication::applicationPid()).arg(job.Id));
    QSaveFile profile(m_profileCopy);
    if (!profile.open(QIODevice::WriteOnly) || profile.write(job.ProfileText.toUtf8()) < 0 ||
        !profile.commit()) {
        // A profile copy that cannot be written ends the job as Failed, not Refused.
        refused.Status = TJobStatus::Failed;
        refused.Reason = QStringLiteral("the copy of its profile cannot be written to %1: %2")
                             .arg(m_profileCopy, profile.errorString());
        RecordJob(refused, TQueueStatus::Failed);
        QMetaObject::invokeMethod(this, &TQueueRunner::NextJob, Qt::QueuedConnection);
        return;
    }
    // While m_starting is set, TJobView keeps the driver's messages instead of showing them, so a
    // refusal becomes the job's reason. A job that does start ends later through OnJobFinished.
    m_view->m_starting = true;
    m_view->m_lastMessage.clear();
    const bool started = m_driver->Start(RequestOfJob(job, m_base, m_profileCopy));
    m_view->m_starting = false;
    if (!started) {
        refused.Reason = m_view->m_lastMessage.isEmpty() ? QStringLiteral("the job could not be started")
                                                         : m_view->m_lastMessage;
        // The reason is kept on a single line.
        refused.Reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
        RecordJob(refused, TQueueStatus::Refused);
        QMetaObject::invokeMethod(this, &TQueueRunner::NextJob, Qt::QueuedConnection);
    }
}

void TQueueRunner::OnJobFinished(const TBatchSummary &summary)
{
    // Ends that arrive after Finish, or with no current job, are ignored.
    if (!m_running || m_jobId.isEmpty())
        return;
    // The batch holds one item, so its first result is the job's; an empty list gives a default
    // result.
    TJobResult result = summary.Jobs.value(0);
    TQueueStatus status = QueueStatusOf(result.Status);
    if (summary.Outcome == TBatchOutcome::Aborted) {
        // The program closes: the job runs again from its beginning next time.
        status = TQueueStatus::Waiting;
        result.Reason = QStringLiteral("the program was closed during it; it runs again from its beginning");
    } else if (result.Status == TJobStatus::NotStarted) {
        status = summary.Outcome == TBatchOutcome::Cancelled ? TQueueStatus::Cancelled : TQueueStatus::Failed;
        if (result.Reason.isEmpty())
            result.Reason = summary.Outcome == TBatchOutcome::LaunchFailed
                                ? QStringLiteral("the conversion tool could not be started")
                                : QStringLiteral("the conversion was stopped");
    }
    RecordJob(result, status);
    // A cancelled job stops the run: the queued NextJob then ends it as Cancelled and leaves the
    // later jobs Waiting.
    if (summary.Outcome == TBatchOutcome::Cancelled)
        m_stopping = true;
    if (summary.Outcome == TBatchOutcome::Aborted)
        m_aborting = true;
    if (m_aborting) {
        Finish(TBatchOutcome::Aborted);
        return;
    }
    QMetaObject::invokeMethod(this, &TQueueRunner::NextJob, Qt::QueuedConnection);
}

void TQueueRunner::RecordJob(const TJobResult &result, TQueueStatus status)
{
    // m_jobId is cleared first, so OnJobFinished ignores any later batchFinished for this job.
    const QString id = m_jobId;
    m_jobId.clear();
    if (!m_profileCopy.isEmpty())
        QFile::remove(m_profileCopy);
    m_profileCopy.clear();
    QString error;
    const bool recorded = m_queue.Change(
        [&](QList<TQueueJob> &all) {
            for (TQueueJob &j : all)
                if (j.Id == id) {
                    j.Status = status;
                    j.Reason = result.Reason;
                    j.ToolLines = result.ToolLines;
                    j.Log = result.Log;
                    // Written names the output only for a converted job.
                    j.Written = status == TQueueStatus::Converted ? result.Output : QString();
                    j.Ended = QDateTime::currentDateTime();
                }
        },
        error);
    // A queue write failure is shown but does not stop the run; the summary still counts the job.
    if (!recorded)
        m_outer.ShowMessage(error, tr("Queue"), TMessageKind::Warning);
    if (status == TQueueStatus::Waiting)
        return; // not ended: it belongs to a later run
    ++m_done;
    m_summary.Jobs.append(result);
    switch (status) {
    case TQueueStatus::Converted:
        ++m_summary.Converted;
        m_summary.OutputFiles.append(result.Output);
        if (m_summary.OutputFolder.isEmpty())
            m_summary.OutputFolder = QFileInfo(result.Output).absolutePath();
        break;
    case TQueueStatus::Skipped:
        ++m_summary.Skipped;
        break;
    case TQueueStatus::Failed:
    case TQueueStatus::Refused:
        // Failed and refused jobs both land in Failures, which decides whether a finished run ends
        // Completed or Failed. A cancelled job is counted only in m_done and Jobs.
        m_summary.Failures.append({QFileInfo(result.Output).fileName(), result.Reason});
        break;
    default:
        break;
    }
    Q_EMIT queueChanged();
}

void TQueueRunner::Finish(TBatchOutcome outcome, bool throughJobs)
{
    if (!m_running)
        return;
    m_running = false;
    m_lock.Release();
    m_summary.Outcome = outcome;
    // An abort touches no view; only the signals go out, and the destructor has blocked those when
    // it is the one aborting.
    if (outcome != TBatchOutcome::Aborted) {
        m_outer.HideHint();
        const auto report = [this, outcome] {
            if (outcome == TBatchOutcome::Cancelled) {
                m_outer.ShowMessage(tr("The queue is stopped: %1 converted; the job that ran is "
                                       "cancelled, the others wait.")
                                        .arg(m_summary.Converted),
                                    TBatchDriver::tr("Cancel"), TMessageKind::Information);
            } else if (m_summary.Failures.isEmpty()) {
                m_outer.ShowMessage(tr("The queue is done: %1 converted, %2 skipped.")
                                        .arg(m_summary.Converted)
                                        .arg(m_summary.Skipped),
                                    TBatchDriver::tr("Complete"), TMessageKind::Information);
            } else {
                QString text = tr("The queue is done: %1 converted, %2 skipped, %3 failed:")
                                   .arg(m_summary.Converted)
                                   .arg(m_summary.Skipped)
                                   .arg(m_summary.Failures.size());
                for (const TItemFailure &f : m_summary.Failures)
                    text += QLatin1Char('\n') + f.FileName + QStringLiteral(": ") + f.Reason;
                m_outer.ShowMessage(text, TBatchDriver::tr("Complete"), TMessageKind::Warning);
            }
        };
        if (throughJobs) {
            // Once, after the last job, with the choices the user has now rather
            // than those of when the run started: each job keeps the conversion
            // choices of when it was added, maybe days ago, but what follows is
            // the run's, and a long run leaves time to change one's mind (the
            // hint panel's turn-off box, for one).
            const TCompletionChoices choices = m_outer.CompletionChoices(CompletionChoicesOf(m_base));
            TBatchDriver::Complete(m_outer, m_power, this, choices, m_summary, OutputFolders(), report);
        } else {
            // Stopped, or broken off: as a stopped batch, nothing follows.
            m_outer.BatchEnding(m_summary, false);
            report();
            m_outer.ShowProgressPanel(false);
            m_outer.RestoreAfterConversion();
        }
    }
    Q_EMIT queueChanged();
    Q_EMIT queueFinished(m_summary);
}

// For example, a failed job writing to /a/x.mkv and a converted one writing to /b/y.mkv give
// written [/b] and planned [/a, /b], so only /b is returned. With no job converted or skipped,
// every planned folder is returned in first-seen order.
QStringList TQueueRunner::OutputFolders() const
{
    QStringList written, planned;
    for (const TJobResult &job : m_summary.Jobs) {
        if (job.Output.isEmpty())
            continue;
        const QString folder = QFileInfo(job.Output).absolutePath();
        if (!planned.contains(folder))
            planned << folder;
        if ((job.Status == TJobStatus::Converted || job.Status == TJobStatus::Skipped) &&
            !written.contains(folder))
            written << folder;
    }
    return written.isEmpty() ? planned : written;
}
