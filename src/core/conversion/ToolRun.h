#pragma once

// One run of a conversion tool as a hidden child process. A run never blocks
// the event loop: Start returns at once, output is read as it arrives (raw
// bytes, standard output and error merged, in chunks of at most 4095 bytes,
// numbered from 0), and the run ends with one `finished` signal whose
// TRunResult says how it went. Standard input is /dev/null.
//
// Three kinds of run exist for each item: TPreliminaryRun (its output is
// thrown away), TFirstStageRun (mencoder, "Pos:" status) and TSecondStageRun
// (ffmpeg, "time=" status). The stage runs signal progressChanged only when
// the figures change and at most once per progress interval (200 ms unless
// set), however fast the tool prints; the last figures are signalled before
// `finished`.

#include "core/conversion/Progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

enum class TRunOutcome {
    Finished,     // the tool did its work
    Failed,       // it exited non-zero, crashed, or stopped responding (see Detail)
    Cancelled,    // ended by Terminate (Stop)
    LaunchFailed, // the tool could not be started
};

struct TRunResult
{
    TRunOutcome Outcome = TRunOutcome::Failed;
    int ExitCode = -1; // the tool's exit code when it exited on its own, else -1
    QString Detail;    // a sentence for a failure: 'exited with code 1', 'could not be started: ...'
    QString LastLines; // the tool's last lines of output (progress lines left out), for a failure's report
};

// The last `count` lines of a tool's output worth showing: lines overwritten
// in place ("\r") keep only their last state, status lines and blank ones
// are left out; bytes that are not UTF-8 are read as Latin-1.
QString LastOutputLines(const QByteArray &output, int count = 5);

class TToolRun : public QObject
{
    Q_OBJECT

public:
    static constexpr int ChunkSize = 4095;

    TToolRun(const QString &program, const QStringList &arguments, QObject *parent = nullptr);
    ~TToolRun() override; // a child still running is killed

    QString Program() const { return m_program; }
    QStringList Arguments() const { return m_arguments; }

    void SetWorkingDirectory(const QString &folder);
    // A run whose progress has not moved for this long, printing or not, is
    // ended and fails ("stopped responding"); 0 switches the guard off.
    // Default 120 s. A run without a progress of its own has this long in all.
    void SetSilenceTimeout(int milliseconds);
    void SetProgressInterval(int milliseconds);
    // A tool that has printed nothing and read nothing for this long while
    // it keeps the processor busy has read all of its input and spins
    // instead of exiting (mencoder at the end of some titles, deaf to
    // SIGTERM): it is asked to quit, killed after a short grace, and the run
    // counts as finished (its output is checked after). A tool that waits
    // (on a slow disc) is not busy and is left to the silence timeout.
    // 0 (the default) switches the guard off.
    void SetSpinTimeout(int milliseconds);

    // Starts the child; `started` or a `finished` with LaunchFailed follows
    // from the event loop.
    void Start();
    // Kills the child and every process it started (the child leads a process
    // group of its own) at once; the run ends Cancelled. A run that has ended
    // is not affected.
    void Terminate();

    bool IsRunning() const { return m_running; }
    bool HasFinished() const { return m_finished; }
    const TRunResult &Result() const { return m_result; }
    int ChunkCount() const { return m_chunks; }

    // Every byte of the tool's output is also written to `log` (not owned;
    // may be null), as it arrives.
    void SetLog(QIODevice *log) { m_log = log; }

    // Runs a local event loop until the run has finished; for callers that
    // have no state machine of their own. Starts the run when needed.
    TRunResult WaitForFinished();

Q_SIGNALS:
    void started();
    void progressChanged(const TProgressFigures &figures);
    void finished(const TRunResult &result);

protected:
    // Each chunk in order; number counts from 0.
    virtual void HandleChunk(int number, const QByteArray &chunk);
    // Whether a non-zero exit code makes the run fail.
    virtual bool ExitCodeMatters() const { return true; }
    // Reports figures through the progress throttle.
    void ReportProgress(const TProgressFigures &figures);
    // The tool's position has moved: the stall guard starts again.
    void ProgressMoved();
    // Called just before the child starts, and when the run is stopped; the
    // direct road starts and stops its disc reader here.
    virtual void BeforeStart() {}
    virtual void OnTerminate() {}
    // The run's outcome before it is signalled, for a subclass to amend.
    virtual void Concluding(TRunResult &) {}
    QProcess &Process() { return m_process; }
    // Ends a tool that has done its work but does not exit: it is asked to
    // quit (SIGTERM), killed when it does not within a grace period, and the
    // run counts as finished.
    void EndAsFinished(const QString &detail, int graceMs = -1);

private:
    void Setup();
    void OnReadyRead();
    void OnProcessFinished(int exitCode, QProcess::ExitStatus status);
    void OnProcessError(QProcess::ProcessError error);
    void OnSilence();
    void SignalPending();
    void Conclude(); // the one place that maps how the child ended to the outcome
    void SignalGroup(int signal);
    void CheckSpin();

    QString m_program;
    QStringList m_arguments;
    QProcess m_process;
    QTimer m_silence;
    QTimer m_throttle;
    QTimer m_killTimer;
    QTimer m_spinCheck;
    int m_spinTimeoutMs = 0;
    QElapsedTimer m_sinceActivity; // since the tool last printed or read
    qint64 m_lastRead = -1;        // its bytes read so far (/proc), -1: not known yet
    qint64 m_cpuAtActivity = -1;   // its processor time then, in clock ticks
    bool m_running = false;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_stalled = false;
    bool m_endedAsFinished = false;
    bool m_launchFailed = false;
    bool m_hasPending = false;
    QString m_launchError;
    QString m_endDetail;
    int m_chunks = 0;
    QByteArray m_outputTail; // the last few kilobytes of output
    QIODevice *m_log = nullptr;
    TProgressFigures m_pending;
    TProgressFigures m_lastSignalled;
    TRunResult m_result;
};

// The short first-stage run before each item. Its output and exit code are
// not looked at; only a launch failure counts.
class TPreliminaryRun : public TToolRun
{
    Q_OBJECT
public:
    using TToolRun::TToolRun;

protected:
    bool ExitCodeMatters() const override { return false; }
};

// The first stage: reads the "Pos:" status from chunk 20 on and places it in
// the batch. Debian's mencoder 1.5 may not exit when the span ends exactly at
// the end of the title: once it has printed its closing summary and not
// exited within two seconds, or once it has reached the end of the item and
// stayed silent for three, it is ended and the stage counts as finished;
// so is one that spins silently anywhere, reading nothing, for five.
class TFirstStageRun : public TToolRun
{
    Q_OBJECT
public:
    static constexpr int SkippedChunks = 20;
    static constexpr int SummaryGraceMs = 2000;
    static constexpr int AtEndSilenceMs = 3000;
    static constexpr int SpinSilenceMs = 5000;

    TFirstStageRun(const QString &program, const QStringList &arguments, const TStageContext &context,
                   QObject *parent = nullptr);

    // The last position read, in seconds from the item's start (0 before any).
    double Position() const { return m_position; }

protected:
    void HandleChunk(int number, const QByteArray &chunk) override;

private:
    TStageContext m_context;
    double m_position = 0;
    double m_newest = -1;
    QByteArray m_tail;
    QTimer m_endGuard;
    bool m_summarySeen = false;
};

// The second stage: reads the "time=" status from chunk 2 on; the position
// never decreases.
class TSecondStageRun : public TToolRun
{
    Q_OBJECT
public:
    static constexpr int SkippedChunks = 2;

    TSecondStageRun(const QString &program, const QStringList &arguments, const TStageContext &context,
                    QObject *parent = nullptr);

    double Position() const { return m_position; }

protected:
    void HandleChunk(int number, const QByteArray &chunk) override;

private:
    TStageContext m_context;
    double m_position = 0;
};

// The direct road's one run: the program's disc reader writes the item's
// program stream into ffmpeg's standard input, ffmpeg encodes it and prints
// its "-progress" lines. Stop ends both. The run fails when ffmpeg does, and
// also when the reader could not read the disc to the item's end (ffmpeg
// would otherwise finish a short file as if the item were whole); a reader
// ended because ffmpeg had all it needed is no failure.
class TDirectRun : public TToolRun
{
    Q_OBJECT
public:
    TDirectRun(const QString &reader, const QStringList &readerArguments, const QString &program,
               const QStringList &arguments, const TStageContext &context, QObject *parent = nullptr);
    ~TDirectRun() override;

    double Position() const { return m_position; }

protected:
    void HandleChunk(int number, const QByteArray &chunk) override;
    void BeforeStart() override;
    void OnTerminate() override;
    void Concluding(TRunResult &result) override;

private:
    void StopReader();

    QString m_readerProgram;
    QStringList m_readerArguments;
    QProcess m_reader;
    TStageContext m_context;
    double m_position = 0;
    QByteArray m_tail;
};
