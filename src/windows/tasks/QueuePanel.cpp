/*
 * Shows the job queue kept under a folder as a three-column list and turns the buttons below it
 * into queue operations. Each operation goes through m_queue and then Apply, which reports a
 * failure through problem, rebuilds the list with Refresh and emits jobsChanged. Refresh rereads
 * the queue into m_jobs, rebuilds every row while keeping the selection by job id, and rewrites
 * the summary line. It ends in UpdateButtons, which enables each button from the selected job, its
 * row and m_running. Adding jobs and showing a log are only signalled outward.
 */
#include "windows/tasks/QueuePanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column order of lstJobs, matching the header labels set in the constructor.
enum TColumn { colJob, colStatus, colReason };

// Any status not listed in the switch gives an empty text.
QString StatusText(TQueueStatus status)
{
    switch (status) {
    case TQueueStatus::Waiting:
        return TQueuePanel::tr("Waiting");
    case TQueueStatus::Running:
        return TQueuePanel::tr("Converting");
    case TQueueStatus::Converted:
        return TQueuePanel::tr("Converted");
    case TQueueStatus::Failed:
        return TQueuePanel::tr("Failed");
    case TQueueStatus::Refused:
        return TQueuePanel::tr("Refused");
    case TQueueStatus::Skipped:
        return TQueuePanel::tr("Skipped");
    case TQueueStatus::Cancelled:
        return TQueuePanel::tr("Cancelled");
    }
    return QString();
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The list is filled by Refresh at the end, before the panel is first shown.
TQueuePanel::TQueuePanel(const QString &queueFolder, QWidget *parent) : QWidget(parent), m_queue(queueFolder)
{
    setObjectName(QStringLiteral("panQueue"));
    labQueue = new QLabel(this);
    labQueue->setObjectName(QStringLiteral("labQueue"));
    btnAdd = Button(this, "btnAddToQueue", tr("Add to Queue"));
    btnAdd->setToolTip(tr("Adds the checked titles and chapters to the queue, with the choices made now"));
    lstJobs = new QTreeWidget(this);
    lstJobs->setObjectName(QStringLiteral("lstJobs"));
    lstJobs->setRootIsDecorated(false);
    lstJobs->setUniformRowHeights(true);
    lstJobs->setHeaderLabels({tr("Job"), tr("Status"), tr("Reason")});
    lstJobs->header()->setStretchLastSection(true);
    lstJobs->setMinimumHeight(0);
    btnRemove = Button(this, "btnQueueRemove", tr("Remove"));
    btnUp = Button(this, "btnQueueUp", tr("Up"));
    btnDown = Button(this, "btnQueueDown", tr("Down"));
    btnRetry = Button(this, "btnQueueRetry", tr("Retry"));
    btnClear = Button(this, "btnQueueClear", tr("Clear Finished"));
    btnClear->setToolTip(
        tr("Removes the converted and skipped jobs; failed ones stay until removed or retried"));
    btnLog = Button(this, "btnQueueLog", tr("Show Log"));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(labQueue, 1);
    top->addWidget(btnAdd);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btnRemove, btnUp, btnDown, btnRetry, btnClear, btnLog})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(2);
    column->addLayout(top);
    column->addWidget(lstJobs, 1);
    column->addLayout(buttons);

    // Add only emits addRequested; building the jobs is left to its receiver.
    connect(btnAdd, &QPushButton::clicked, this, &TQueuePanel::addRequested);
    connect(lstJobs, &QTreeWidget::currentItemChanged, this, &TQueuePanel::UpdateButtons);
    // Each operation passes the selected job's id to m_queue; UpdateButtons enables these buttons
    // only while a job is selected.
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        QString error;
        const QString id = SelectedId();
        Apply(m_queue.Remove(id, error), error);
    });
    connect(btnUp, &QPushButton::clicked, this, [this] {
        QString error;
        // Up passes -1 to Move, and Down passes 1.
        Apply(m_queue.Move(SelectedId(), -1, error), error);
    });
    connect(btnDown, &QPushButton::clicked, this, [this] {
        QString error;
        Apply(m_queue.Move(SelectedId(), 1, error), error);
    });
    connect(btnRetry, &QPushButton::clicked, this, [this] {
        QString error;
        Apply(m_queue.Retry(SelectedId(), error), error);
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        QString error;
        int removed = 0;
        Apply(m_queue.ClearFinished(false, removed, error), error);
    });
    // Only a selected job with a log path emits; the receiver opens the view.
    connect(btnLog, &QPushButton::clicked, this, [this] {
        if (const TQueueJob *job = Selected(); job && !job->Log.isEmpty())
            Q_EMIT showLogRequested(job->Log);
    });
    Refresh();
}

// A failed operation still refreshes the list and emits jobsChanged, so the list and listeners
// show the queue as it now reads.
void TQueuePanel::Apply(bool ok, const QString &error)
{
    if (!ok)
        Q_EMIT problem(error);
    Refresh();
    Q_EMIT jobsChanged();
}

void TQueuePanel::Refresh()
{
    // The selected id is taken before clear() deletes the rows and is reselected afterwards; if
    // that job is gone, no row is current.
    const QString selected = SelectedId();
    QString error, notice;
    QList<TQueueJob> jobs;
    // A failed read reports its error, and the list is rebuilt from whatever jobs holds; a notice
    // from a good read is kept in m_notice and also reported.
    if (!m_queue.Read(jobs, error, &notice))
        Q_EMIT problem(error);
    else if (!notice.isEmpty()) {
        m_notice = notice;
        Q_EMIT problem(notice);
    }
    m_jobs = jobs;
    lstJobs->clear();
    for (const TQueueJob &job : m_jobs) {
        auto *row = new QTreeWidgetItem(lstJobs);
        // The job's caption, an arrow, and the output's file name without its folder.
        row->setText(colJob, job.Caption() + QStringLiteral(" \u2192 ") + QFileInfo(job.Output).fileName());
        row->setText(colStatus, StatusText(job.Status));
        row->setText(colReason, job.Reason);
        // The tooltip adds the tool's lines below the reason, when there are any.
        row->setToolTip(colReason, job.ToolLines.isEmpty() ? job.Reason
                                                           : job.Reason + QLatin1Char('\n') + job.ToolLines);
        // The job id is stored on the row under UserRole; SelectedId and SelectJob find jobs
        // through it, not through row position.
        row->setData(colJob, Qt::UserRole, job.Id);
    }
    lstJobs->resizeColumnToContents(colJob);
    lstJobs->resizeColumnToContents(colStatus);
    SelectJob(selected);
    // The failed count covers every status that QueueStatusIsRetriable accepts. For example, 2
    // waiting and 1 failed among 5 jobs read "Queue: 2 waiting, 1 failed, 5 in all".
    int failed = 0;
    for (const TQueueJob &job : m_jobs)
        failed += QueueStatusIsRetriable(job.Status) ? 1 : 0;
    labQueue->setText(m_jobs.isEmpty() ? tr("Queue: empty")
                                       : tr("Queue: %1 waiting, %2 failed, %3 in all")
                                             .arg(WaitingCount())
                                             .arg(failed)
                                             .arg(m_jobs.size()));
    UpdateButtons();
}

int TQueuePanel::WaitingCount() const
{
    int waiting = 0;
    for (const TQueueJob &job : m_jobs)
        waiting += job.Status == TQueueStatus::Waiting ? 1 : 0;
    return waiting;
}

QString TQueuePanel::SelectedId() const
{
    const QTreeWidgetItem *row = lstJobs->currentItem();
    return row ? row->data(colJob, Qt::UserRole).toString() : QString();
}

void TQueuePanel::SelectJob(const QString &id)
{
    for (int i = 0; i < lstJobs->topLevelItemCount(); ++i)
        if (lstJobs->topLevelItem(i)->data(colJob, Qt::UserRole).toString() == id) {
            lstJobs->setCurrentItem(lstJobs->topLevelItem(i));
            return;
        }
}

// Returns a pointer into m_jobs, which Refresh replaces.
const TQueueJob *TQueuePanel::Selected() const
{
    const QString id = SelectedId();
    for (const TQueueJob &job : m_jobs)
        if (job.Id == id)
            return &job;
    return nullptr;
}

void TQueuePanel::SetRunning(bool running)
{
    m_running = running;
    UpdateButtons();
}

// Remove needs a selected job that is not converting, Up a row above it and Down a row below it;
// with 3 rows and row 2 current, 2 + 1 is not below 3, so Down is off. Retry needs a retriable
// status. Add depends only on m_running.
void TQueuePanel::UpdateButtons()
{
    const TQueueJob *job = Selected();
    const bool idle = job && job->Status != TQueueStatus::Running;
    const int row = lstJobs->currentItem() ? lstJobs->indexOfTopLevelItem(lstJobs->currentItem()) : -1;
    btnAdd->setEnabled(!m_running);
    btnRemove->setEnabled(idle);
    btnUp->setEnabled(job && row > 0);
    btnDown->setEnabled(job && row + 1 < lstJobs->topLevelItemCount());
    btnRetry->setEnabled(job && QueueStatusIsRetriable(job->Status));
    // A log that is gone is said by the log's view.
    btnLog->setEnabled(job && !job->Log.isEmpty());
    // Clear Finished is enabled by any converted or skipped job, whether it is selected or not.
    bool anyFinished = false;
    for (const TQueueJob &j : m_jobs)
        anyFinished = anyFinished || j.Status == TQueueStatus::Converted || j.Status == TQueueStatus::Skipped;
    btnClear->setEnabled(anyFinished);
}
