#pragma once

// Runs the jobs of a queue that wait, one after the other in the queue's
// order, each as a batch of one item through its own choices. The queue file
// says at every moment which job runs and how each one ended, so a run that
// dies is taken up by the next (see JobQueue.h). Jobs added while it runs are
// run too.

#include "core/conversion/BatchDriver.h"
#include "core/conversion/JobQueue.h"

#include <QObject>
#include <QStringList>

#include <memory>

class TQueueRunner : public QObject
{
    Q_OBJECT

public:
    // `view` shows the whole run as one batch: its progress over all the jobs,
    // one report at the end and, once the last job has ended, what the user
    // chose to follow a batch (the open folders, exit, turning the computer
    // off, the command; see TBatchDriver::Complete).
    TQueueRunner(TBatchView &view, TPowerControl &power, const QString &queueFolder = DefaultQueueFolder(),
                 QObject *parent = nullptr);
    ~TQueueRunner() override;

    // Takes the queue's run lock, takes up the jobs that an earlier run left
    // running and starts the first job that waits. `base` gives the tools,
    // the program folder, the disc reader and the log folder (see
    // DefaultBatchRequest). False, with `refusal` a sentence for the user,
    // when another program runs the queue, the queue cannot be read, or no
    // job waits.
    bool Start(const TBatchRequest &base, QString &refusal);
    // Stops the job that runs (it ends cancelled) and runs no other.
    void Stop();
    // The program is closing: the job that runs is ended at once and waits
    // again, to run from its beginning next time.
    void Abort();
    bool IsRunning() const { return m_running; }

    const TJobQueue &Queue() const { return m_queue; }
    // The jobs that the last Start found interrupted (their captions).
    QStringList Interrupted() const { return m_interrupted; }
    // What a damaged queue file became, when Start found one; else empty.
    QString Notice() const { return m_notice; }
    TBatchDriver &Driver() { return *m_driver; }

Q_SIGNALS:
    // A job's conversion starts: its position in this run (0-based), the
    // jobs of the run so far, its queue id and its output file.
    void jobStarted(int index, int count, const QString &id, const QString &outputPath);
    // The queue file has changed (a job started or ended).
    void queueChanged();
    // The run has ended; `summary` holds a result for each job it ran.
    void queueFinished(const TBatchSummary &summary);

private:
    class TJobView;

    void NextJob();
    void OnJobFinished(const TBatchSummary &summary);
    // Writes the end of the job that ran into the queue and the run's summary.
    void RecordJob(const TJobResult &result, TQueueStatus status);
    // `throughJobs`: every job that waited has run, and what follows a batch
    // follows the run.
    void Finish(TBatchOutcome outcome, bool throughJobs = false);
    // The folders of the run's outputs, each once: where the converted and
    // skipped jobs' files are, else where every job of the run was to write.
    QStringList OutputFolders() const;
    int WaitingJobs() const;

    TBatchView &m_outer;
    TPowerControl &m_power;
    std::unique_ptr<TJobView> m_view;
    TBatchDriver *m_driver = nullptr; // child object
    TJobQueue m_queue;
    TQueueRunLock m_lock;
    TBatchRequest m_base;
    bool m_running = false;
    bool m_stopping = false;
    bool m_aborting = false;
    int m_done = 0;  // jobs of this run that have ended
    int m_count = 0; // jobs of this run: those ended and those waiting
    QString m_jobId; // the job that runs now
    QString m_profileCopy;
    TBatchSummary m_summary;
    QStringList m_interrupted;
    QString m_notice;
};
