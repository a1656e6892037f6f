#pragma once

#include "core/conversion/JobQueue.h"

#include <QWidget>

#include <utility>

class QLabel;
class QPushButton;
class QTreeWidget;

// The queue of jobs under the task tree: a row with the queue's count and
// "Add to Queue", the jobs with their status and reason, and the buttons that
// remove, move, retry, clear and show a job's log. It reads and changes the
// queue file itself; what it asks of the window (the checked items, a log to
// open, a problem to show) are signals.
class TQueuePanel : public QWidget
{
    Q_OBJECT

public:
    explicit TQueuePanel(const QString &queueFolder, QWidget *parent = nullptr);

    const TJobQueue &Queue() const { return m_queue; }
    // Reads the queue file again and shows its jobs, keeping the selection.
    void Refresh();
    QList<TQueueJob> Jobs() const { return m_jobs; }
    int WaitingCount() const;
    // The selected job's id; empty when none.
    QString SelectedId() const;
    void SelectJob(const QString &id);
    // What became of a damaged queue file found by the last reads; emptied.
    QString TakeNotice() { return std::exchange(m_notice, QString()); }
    // During a run the jobs can still be reordered and removed (not the one
    // that runs), and "Add to Queue" is off.
    void SetRunning(bool running);

    QLabel *labQueue = nullptr;
    QPushButton *btnAdd = nullptr;
    QTreeWidget *lstJobs = nullptr;
    QPushButton *btnRemove = nullptr;
    QPushButton *btnUp = nullptr;
    QPushButton *btnDown = nullptr;
    QPushButton *btnRetry = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnLog = nullptr;

Q_SIGNALS:
    void addRequested();
    void showLogRequested(const QString &logPath);
    void problem(const QString &text);
    void jobsChanged();

private:
    void UpdateButtons();
    const TQueueJob *Selected() const;
    // Runs a change of the queue and shows the result; a failure is said.
    void Apply(bool ok, const QString &error);

    TJobQueue m_queue;
    QList<TQueueJob> m_jobs;
    bool m_running = false;
    QString m_notice;
};
