/*
 * Handles the four queue commands over the job queue kept in one folder. RunQueueCommand builds a
 * TJobQueue for that folder and dispatches on the first argument. Each handler checks its
 * remaining switches first and answers an unknown one with RipExitUsage and the queue usage.
 * Adding reuses the --rip parsing and request preparation and appends the resulting jobs, listing
 * prints the jobs as JSON, clearing drops finished jobs, and running hands the queue to a
 * TQueueRunner driven by a terminal view. Messages go to err, while out carries only results (job
 * lines, JSON or output file names), so out can be piped.
 */
#include "terminal/QueueCommand.h"

#include "core/conversion/QueueRunner.h"
#include "core/session/Session.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The runner needs a power control, and this one does nothing and returns false from PowerOff.
class TNoPowerOff : public TPowerControl
{
public:
    bool PowerOff() override { return false; }
};

// A usage error prints the message and then the whole queue usage, and exits with RipExitUsage.
// Failure prints only the message and exits with RipExitFailed.
int UsageError(QTextStream &err, const QString &text)
{
    err << QStringLiteral("velmora-ripper: ") << text << Qt::endl << QueueUsage() << Qt::flush;
    return RipExitUsage;
}

int Failure(QTextStream &err, const QString &text)
{
    err << QStringLiteral("velmora-ripper: ") << text << Qt::endl;
    return RipExitFailed;
}

int AddJobs(TSession &session, const QStringList &arguments, QTextStream &out, QTextStream &err,
            const TJobQueue &queue)
{
    // The first argument is "--queue-add", since the dispatcher matched on it. Replacing it with
    // "--rip" lets ParseRipArguments accept exactly the switches of --rip.
    QStringList ripArguments = arguments;
    ripArguments[0] = QStringLiteral("--rip");
    TRipArguments args;
    QString error;
    if (!ParseRipArguments(ripArguments, args, error))
        return UsageError(err, error);
    TBatchRequest request;
    QString profileName;
    // A non-negative result is an exit status that ends the command as it is. A negative one means
    // the request and profile name are filled in.
    const int refused = PrepareRipRequest(session, args, err, request, profileName);
    if (refused >= 0)
        return refused;
    QList<TQueueJob> jobs;
    if (!JobsOfRequest(request, profileName, jobs, error))
        return Failure(err, error);
    QList<TQueueJob> all;
    // The queue is read before the add only to warn about clashes between existing and new jobs. A
    // clash names the earlier job and the later job's overwrite choice, and it does not stop the
    // add.
    if (!queue.Read(all, error))
        return Failure(err, error);
    for (const TOutputClash &clash : OutputClashes(all, jobs))
        err << QStringLiteral(
                   "warning: the job %1 in the queue writes %2 too; the existing files choice (%3) "
                   "decides what the later one does")
                   .arg(clash.Earlier.Caption(), clash.Later.Output, OverwriteWord(clash.Later.Overwrite))
            << Qt::endl;
    if (!queue.Add(jobs, error))
        return Failure(err, error);
    // The count is taken from a fresh read after the add, so it includes the new jobs. If that
    // read fails the count stays 0, and the command still succeeds because the jobs were already
    // added.
    int waiting = 0;
    if (queue.Read(all, error))
        for (const TQueueJob &job : all)
            waiting += job.Status == TQueueStatus::Waiting ? 1 : 0;
    // Each new job gets one line on out: compact JSON with --json, otherwise its id and output
    // separated by a space.
    for (const TQueueJob &job : jobs) {
        if (args.Json)
            out << QString::fromUtf8(QJsonDocument(JobListEntry(job)).toJson(QJsonDocument::Compact))
                << Qt::endl;
        else
            out << job.Id << QLatin1Char(' ') << job.Output << Qt::endl;
    }
    err << QStringLiteral("Added %1 job(s) to the queue %2; %3 job(s) wait. Run them with --queue-run.")
               .arg(jobs.size())
               .arg(queue.FilePath())
               .arg(waiting)
        << Qt::endl;
    return RipExitOk;
}

int ListJobs(const QStringList &arguments, QTextStream &out, QTextStream &err, const TJobQueue &queue)
{
    // Only --json is accepted here, and it changes nothing because the listing is always JSON.
    for (int i = 1; i < arguments.size(); ++i)
        if (arguments.at(i) != QLatin1String("--json"))
            return UsageError(err, QStringLiteral("--queue-list takes no %1").arg(arguments.at(i)));
    QList<TQueueJob> jobs;
    QString error, notice;
    // A read can succeed and still return a notice, which is shown as a warning before the list.
    if (!queue.Read(jobs, error, &notice))
        return Failure(err, error);
    if (!notice.isEmpty())
        err << QStringLiteral("warning: ") << notice << Qt::endl;
    QJsonArray list;
    for (const TQueueJob &job : jobs)
        list.append(JobListEntry(job));
    // "running" reports whether a run lock is held for the queue's folder, so a list taken during
    // a run says so.
    const QJsonObject root{{QStringLiteral("queue"), queue.FilePath()},
                           {QStringLiteral("running"), TQueueRunLock::IsRunning(queue.Folder())},
                           {QStringLiteral("jobs"), list}};
    out << QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)) << Qt::flush;
    return RipExitOk;
}

int ClearJobs(const QStringList &arguments, QTextStream &err, const TJobQueue &queue)
{
    bool failedToo = false;
    // Without --failed only converted and skipped jobs go. With it, the failed, refused and
    // cancelled ones are removed as well.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--failed"))
            failedToo = true;
        else
            return UsageError(err, QStringLiteral("--queue-clear takes no %1").arg(arguments.at(i)));
    }
    int removed = 0;
    QString error;
    if (!queue.ClearFinished(failedToo, removed, error))
        return Failure(err, error);
    // The count of kept jobs comes from a fresh read after clearing and counts the retriable ones
    // still there. A failed read leaves it at 0.
    QList<TQueueJob> jobs;
    int kept = 0;
    if (queue.Read(jobs, error))
        for (const TQueueJob &job : jobs)
            kept += QueueStatusIsRetriable(job.Status) ? 1 : 0;
    if (failedToo)
        err << QStringLiteral("Removed %1 finished job(s) from the queue, failed ones included.").arg(removed)
            << Qt::endl;
    else
        err << QStringLiteral(
                   "Removed %1 finished job(s) (converted or skipped) from the queue; %2 failed, "
                   "refused or cancelled job(s) are kept: run them again with --queue-run --retry, "
                   "or remove them with --queue-clear --failed.")
                   .arg(removed)
                   .arg(kept)
            << Qt::endl;
    return RipExitOk;
}

int RunJobs(TSession &session, const QStringList &arguments, QTextStream &out, QTextStream &err,
            TTerminalBatchView::TLineReader answers, const QString &queueFolder)
{
    bool json = false, retry = false;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--json"))
            json = true;
        else if (arguments.at(i) == QLatin1String("--retry"))
            retry = true;
        else
            return UsageError(err, QStringLiteral("--queue-run takes no %1").arg(arguments.at(i)));
    }
    TTerminalBatchView view(err, std::move(answers));
    TNoPowerOff power;
    TQueueRunner runner(view, power, queueFolder);
    QString error;
    // The lock check comes before the Change, so the statuses are never reset under a queue that
    // another program is running.
    if (retry && TQueueRunLock::IsRunning(queueFolder))
        return Failure(err,
                       QStringLiteral("Another Velmora DVD to MPEG Ripper is running the queue in %1; one "
                                      "program runs the queue at a time. Wait for it to end or stop it.")
                           .arg(queueFolder));
    // Every retriable job goes back to Waiting, with its reason and tool lines cleared so that old
    // results do not mix with the new run.
    if (retry && !runner.Queue().Change(
                     [](QList<TQueueJob> &all) {
                         for (TQueueJob &job : all)
                             if (QueueStatusIsRetriable(job.Status)) {
                                 job.Status = TQueueStatus::Waiting;
                                 job.Reason.clear();
                                 job.ToolLines.clear();
                             }
                     },
                     error))
        return Failure(err, error);
    // The view learns each job's index, count and path as it starts, for its progress display.
    QObject::connect(&runner, &TQueueRunner::jobStarted, &runner,
                     [&view](int index, int count, const QString &, const QString &path) {
                         view.SetItem(index, count, path);
                     });
    // With --json the view writes to out, which is why the output file names below are printed
    // only without it.
    if (json)
        view.SetJson(&out);
    TBatchRequest base = DefaultBatchRequest(session);
    bool started = false;
    QString refusal;
    // RunQueueToEnd fills started and refusal. When no job was started, refusal holds the runner's
    // reason.
    const TBatchSummary summary = RunQueueToEnd(runner, base, started, refusal);
    if (!runner.Notice().isEmpty())
        err << QStringLiteral("warning: ") << runner.Notice() << Qt::endl;
    for (const QString &caption : runner.Interrupted())
        err << QStringLiteral("%1 was interrupted when the program ended; it runs again from its beginning")
                   .arg(caption)
            << Qt::endl;
    if (!started) {
        // Only this exact refusal text, with no interrupted jobs, counts as success: an empty
        // queue still closes the JSON stream and exits 0. Any other refusal fails with its text.
        if (runner.Interrupted().isEmpty() && refusal == QLatin1String("No job waits in the queue.")) {
            view.JsonEnd(summary);
            err << refusal << Qt::endl;
            return RipExitOk;
        }
        return Failure(err, refusal);
    }
    view.JsonEnd(summary);
    err << QStringLiteral("%1 converted, %2 skipped, %3 failed")
               .arg(summary.Converted)
               .arg(summary.Skipped)
               .arg(summary.Failures.size())
        << Qt::endl;
    // Only refused jobs that left neither tool lines nor a log get their reason printed here, by
    // output file name.
    for (const TJobResult &job : summary.Jobs)
        if (job.ToolLines.isEmpty() && job.Log.isEmpty() && job.Status == TJobStatus::Refused)
            err << QFileInfo(job.Output).fileName() << QStringLiteral(": ") << job.Reason << Qt::endl;
    PrintJobFailures(summary, err);
    if (!json)
        for (const QString &file : summary.OutputFiles)
            out << file << Qt::endl;
    return RipExitStatus(summary);
}

} // namespace

QString QueueUsage()
{
    return QStringLiteral(
        "usage: velmora-ripper --queue-add FOLDER --output DIR [the switches of --rip]\n"
        "       velmora-ripper --queue-list\n"
        "       velmora-ripper --queue-run [--json] [--retry]\n"
        "       velmora-ripper --queue-clear [--failed]\n"
        "  --queue-add   adds a job for each item, with every choice taken now (the profile copied)\n"
        "  --queue-list  the jobs as JSON, with their status, reason and log\n"
        "  --queue-run   runs the jobs that wait, in order; a job that a killed run left unfinished\n"
        "                runs again from its beginning; --retry runs failed, refused and cancelled\n"
        "                jobs again too; --json as for --rip\n"
        "  --queue-clear removes the converted and skipped jobs; --failed removes the failed,\n"
        "                refused and cancelled ones too\n");
}

bool IsQueueCommand(const QString &command)
{
    return command == QLatin1String("--queue-add") || command == QLatin1String("--queue-list") ||
           command == QLatin1String("--queue-run") || command == QLatin1String("--queue-clear");
}

// The queue folder is given by the caller. An empty argument list yields an empty command through
// value(0) and ends in the unknown command usage error.
int RunQueueCommand(TSession &session, const QStringList &arguments, QTextStream &out, QTextStream &err,
                    TTerminalBatchView::TLineReader answers, const QString &queueFolder)
{
    const TJobQueue queue(queueFolder);
    const QString command = arguments.value(0);
    if (command == QLatin1String("--queue-add"))
        return AddJobs(session, arguments, out, err, queue);
    if (command == QLatin1String("--queue-list"))
        return ListJobs(arguments, out, err, queue);
    if (command == QLatin1String("--queue-clear"))
        return ClearJobs(arguments, err, queue);
    if (command == QLatin1String("--queue-run"))
        return RunJobs(session, arguments, out, err, std::move(answers), queueFolder);
    return UsageError(err, QStringLiteral("unknown queue command %1").arg(command));
}
