#pragma once

// The queue of jobs that survives the program: each job is one item with
// every choice it needs, taken when it was added (the disc, the item with its
// title, chapters, trim and tracks, a copy of the profile and its grid rows,
// the road, the output folder and name), so that it converts the same way
// whenever it runs and whatever the window shows by then.
//
// The queue lives in $XDG_STATE_HOME/velmora-ripper/queue.json, written whole
// and atomically at every change under a lock on queue.lock beside it, so that
// several programs may add to it at once. Running it takes a second lock,
// queue-run.lock, for as long as the run lasts: one program runs the queue at
// a time, and a program that died holds no lock. A job found "running" when a
// run starts was interrupted (crash, SIGKILL, power cut); it runs again from
// its beginning.

#include "core/conversion/BatchDriver.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

enum class TQueueStatus { Waiting, Running, Converted, Failed, Refused, Skipped, Cancelled };

// "waiting", "running", "converted", ...
QString QueueStatusName(TQueueStatus status);
// Whether a job in this status has ended (not waiting, not running).
bool QueueStatusIsFinished(TQueueStatus status);
// Whether a job in this status can be tried again: failed, refused or cancelled.
bool QueueStatusIsRetriable(TQueueStatus status);

// One row of a profile's grids as it was when the job was added.
struct TQueueGridValue
{
    int Sort = 0;
    QString Name;
    QString Value;
};

struct TQueueJob
{
    QString Id; // unique in the queue; stays with the job
    TQueueStatus Status = TQueueStatus::Waiting;
    QString Reason;    // why it failed, was refused, stopped or interrupted
    QString ToolLines; // the failing tool's last lines
    QString Written;   // the file the job wrote (its planned output, or a renamed one)
    QString Log;       // the job's log of its last run
    QDateTime Added;
    QDateTime Started; // of its last run
    QDateTime Ended;
    int Interruptions = 0; // runs that the program did not live to end

    // Its choices.
    TBatchItem Item;
    QString DiscPath;   // the disc folder or image
    QString VolumeName; // the disc's volume name, for the output name
    double FrameRate = 25;
    QString OutputFolder;
    QString Output; // the planned output file, as the name template made it when added
    QString OutputExtension;
    QString NameTemplate;
    QDate NameDate;
    int FirstEpisode = 1;
    QString ProfileName;
    QString ProfileText; // the profile file as it was
    QList<TQueueGridValue> Grid;
    TRoad Road = TRoad::TwoStage;
    TOverwriteMode Overwrite = TOverwriteMode::Ask;
    QString WorkDir;

    // The text that names it in lists: "DISC: Title01-Chapter02".
    QString Caption() const;
};

// $XDG_STATE_HOME (else ~/.local/state) + "/velmora-ripper/".
// The word for an overwrite choice, as the switch --overwrite and queue.json
// spell it: "ask", "rename" or "overwrite".
QString OverwriteWord(TOverwriteMode mode);

QString DefaultQueueFolder();

// One job for each item of `request` (a batch as Start would run it now),
// with a copy of its profile file and of every grid row the lookup gives.
// False with `error` set when the profile cannot be read.
bool JobsOfRequest(const TBatchRequest &request, const QString &profileName, QList<TQueueJob> &jobs,
                   QString &error);

// Two jobs that write one file: the later one meets the earlier's output,
// and its overwrite choice decides whether it replaces it, asks, or is
// renamed.
struct TOutputClash
{
    TQueueJob Earlier; // waiting or running in the queue, or added before `Later`
    TQueueJob Later;   // one of the jobs being added
};

// The clashes of `added` (about to join the queue) with the jobs of `queued`
// that have yet to write their file (waiting or running), and among
// themselves.
QList<TOutputClash> OutputClashes(const QList<TQueueJob> &queued, const QList<TQueueJob> &added);

// The one-item batch request of `job`: its choices over `base`, which gives
// the tools, the program folder, the disc reader and the log folder.
// `profilePath` is where the job's profile copy has been written.
TBatchRequest RequestOfJob(const TQueueJob &job, const TBatchRequest &base, const QString &profilePath);

QJsonObject JobToJson(const TQueueJob &job);
// False when `object` is no job this program wrote.
bool JobFromJson(const QJsonObject &object, TQueueJob &job);

// A short record of a job for lists and scripts: id, status, disc, item,
// output, profile, road, reason, log and times (no profile copy).
QJsonObject JobListEntry(const TQueueJob &job);

class TJobQueue
{
public:
    explicit TJobQueue(const QString &folder = DefaultQueueFolder());

    QString Folder() const { return m_folder; }
    QString FilePath() const;

    // The jobs as the file holds them now. A file that cannot be understood
    // (damaged, or not a queue of this program) is renamed aside and the
    // queue starts empty; `notice` then says where it went. False with
    // `error` set when the folder or the lock cannot be made.
    bool Read(QList<TQueueJob> &jobs, QString &error, QString *notice = nullptr) const;

    // Reads the jobs, lets `change` change them and writes them back, all
    // under the file lock, so that changes from several programs never
    // undo each other. False with `error` set when the file cannot be written.
    bool Change(const std::function<void(QList<TQueueJob> &)> &change, QString &error,
                QString *notice = nullptr) const;

    // Convenience changes, each one Change.
    bool Add(const QList<TQueueJob> &jobs, QString &error) const;
    bool Remove(const QString &id, QString &error) const;
    // Moves the job one place up (-1) or down (+1).
    bool Move(const QString &id, int step, QString &error) const;
    // Puts a failed, refused or cancelled job back to waiting.
    bool Retry(const QString &id, QString &error) const;
    // Removes the jobs that converted or were skipped; with `failedToo`, also
    // those that failed, were refused or cancelled. Waiting and running jobs
    // stay. `removed` counts what went.
    bool ClearFinished(bool failedToo, int &removed, QString &error) const;

private:
    bool ReadUnlocked(QList<TQueueJob> &jobs, QString &error, QString *notice) const;
    bool WriteUnlocked(const QList<TQueueJob> &jobs, QString &error) const;

    QString m_folder;
};

// The lock of a queue's run, held from Take until the object goes (or the
// process ends, however it ends).
class TQueueRunLock
{
public:
    TQueueRunLock() = default;
    ~TQueueRunLock();
    TQueueRunLock(const TQueueRunLock &) = delete;
    TQueueRunLock &operator=(const TQueueRunLock &) = delete;

    // False, with `refusal` a sentence for the user, when another living
    // program runs the queue in `folder`.
    bool Take(const QString &folder, QString &refusal);
    void Release();
    bool Held() const { return m_fd >= 0; }

    // Whether some program runs the queue in `folder` now.
    static bool IsRunning(const QString &folder);

private:
    int m_fd = -1;
};

// For a queue whose run lock the caller holds: every job still marked
// "running" was interrupted. Its leftovers (partial output, work files of the
// dead run) are removed and it waits again, to run from its beginning; one
// whose output was already in place when the program died counts as
// converted. `interrupted` gets the captions of the jobs that will run again.
bool RecoverInterruptedJobs(const TJobQueue &queue, QStringList &interrupted, QString &error);
