/*
 * Runs one external tool as a QProcess, watches it until it ends, and turns that end into one
 * TRunResult. Output arrives in chunks through OnReadyRead; it goes to the log and a bounded tail,
 * then to HandleChunk, where each subclass parses positions, calls ProgressMoved to hold off the
 * silence timer, and calls ReportProgress, which throttles progressChanged. Three watchers can end
 * a tool: the silence timer kills it as stalled, while the spin check and the first stage's end
 * guard end it as finished, each signalling its whole process group. Conclude runs once, ranks the
 * flags those paths set above the exit status, lets the subclass adjust the result in Concluding,
 * and emits finished. TDirectRun pipes a disc reader's output into the tool.
 */
#include "core/conversion/ToolRun.h"

#include "base/RunFiles.h"
#include "core/conversion/CommandLines.h"
#include "core/conversion/DirectRoad.h"

#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace {
// Two minutes without parsed progress ends the tool as stalled; SetSilenceTimeout changes this.
constexpr int DefaultSilenceTimeoutMs = 120000;
constexpr int DefaultProgressIntervalMs = 200;
constexpr int QuitGraceMs = 3000; // how long a tool asked to quit may take before it is killed
constexpr int SpinGraceMs = 1000; // the same for a tool found spinning: it is known deaf to SIGTERM
// How often CheckSpin samples the tool's /proc figures.
constexpr int SpinCheckMs = 500;

// The bytes process `pid` has read so far; -1 when not known.
qint64 BytesRead(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // rchar counts every byte the process has read through read calls, from a file or a pipe
    // alike, so an unchanged figure means the tool took no input.
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The processor time process `pid` has used (user and system), in clock ticks; -1 when not known.
qint64 ProcessorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold blanks: the fields follow its last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong(); // utime, stime
}
} // namespace

TToolRun::TToolRun(const QString &program, const QStringList &arguments, QObject *parent)
    : QObject(parent), m_program(program), m_arguments(arguments)
{
    Setup();
}

void TToolRun::Setup()
{
    // Merged channels let one reader see the tool's errors and progress together. Standard input
    // is the null device, so a tool that reads input gets end of file.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that Stop reaches whatever the tool starts; and
    // no tool outlives the program, however the program ends.
    EndWithThisProcess(m_process);
    m_silence.setSingleShot(true);
    m_silence.setInterval(DefaultSilenceTimeoutMs);
    m_throttle.setSingleShot(true);
    m_throttle.setInterval(DefaultProgressIntervalMs);
    // Armed by EndAsFinished; when the grace runs out, the whole group is killed.
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(QuitGraceMs);

    connect(&m_process, &QProcess::readyReadStandardOutput, this, &TToolRun::OnReadyRead);
    connect(&m_process, &QProcess::finished, this, &TToolRun::OnProcessFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &TToolRun::OnProcessError);
    connect(&m_process, &QProcess::started, this, [this] { Q_EMIT started(); });
    connect(&m_silence, &QTimer::timeout, this, &TToolRun::OnSilence);
    connect(&m_throttle, &QTimer::timeout, this, &TToolRun::SignalPending);
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        SignalGroup(SIGKILL);
        m_process.kill();
    });
    // Not single-shot: it samples repeatedly from Start until Conclude stops it.
    m_spinCheck.setInterval(SpinCheckMs);
    connect(&m_spinCheck, &QTimer::timeout, this, &TToolRun::CheckSpin);
}

TToolRun::~TToolRun()
{
    // Disconnected first so that neither finished nor errorOccurred reaches Conclude on an object
    // being destroyed. Then the group is killed and reaped for up to 2 s.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.disconnect(this);
        SignalGroup(SIGKILL);
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void TToolRun::SetWorkingDirectory(const QString &folder)
{
    m_process.setWorkingDirectory(folder);
}

// An interval of 0 or less keeps the silence timer off, because Start and ProgressMoved start it
// only for a positive interval.
void TToolRun::SetSilenceTimeout(int milliseconds)
{
    m_silence.setInterval(milliseconds);
}

void TToolRun::SetProgressInterval(int milliseconds)
{
    m_throttle.setInterval(milliseconds);
}

// Read at Start; 0 or less leaves the spin check off.
void TToolRun::SetSpinTimeout(int milliseconds)
{
    m_spinTimeoutMs = milliseconds;
}

// Each sample compares the bytes read with the last sample. Any read, or a baseline cleared by
// printed output, starts a new quiet window from the current processor time.
void TToolRun::CheckSpin()
{
    const qint64 pid = m_process.processId();
    if (m_finished || m_endedAsFinished || m_cancelled || pid <= 0)
        return;
    const qint64 read = BytesRead(pid);
    const qint64 cpu = ProcessorTicks(pid);
    if (read < 0 || cpu < 0)
        return;
    if (read != m_lastRead || m_cpuAtActivity < 0) {
        m_lastRead = read;
        m_cpuAtActivity = cpu;
        m_sinceActivity.restart();
        return;
    }
    const qint64 quiet = m_sinceActivity.elapsed();
    if (quiet < m_spinTimeoutMs)
        return;
    // Busy for a good part of the quiet time (the machine may be shared): it
    // spins rather than waits.
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    // With 20 s of quiet and 600 ticks used at 100 ticks a second, busyMs is 6000, and 6000 × 4 ≥
    // 20000 marks a spin; 400 ticks would give 16000 and start a new window. The figure of 100
    // ticks a second is used when sysconf gives none.
    const double busyMs = double(cpu - m_cpuAtActivity) * 1000 / (ticksPerSecond > 0 ? ticksPerSecond : 100);
    if (busyMs * 4 >= quiet) {
        EndAsFinished(QStringLiteral("read all of its input and went silent without exiting"), SpinGraceMs);
        return;
    }
    // A tool that waits rather than spins is judged again on a fresh window, so only a long busy
    // stretch ends it.
    m_sinceActivity.restart();
    m_cpuAtActivity = cpu;
}

void TToolRun::Start()
{
    // Runs at most once. The silence timer starts before the process, so a tool that never prints
    // progress is caught too. BeforeStart lets a subclass start what must run first.
    if (m_running || m_finished)
        return;
    m_running = true;
    if (m_silence.interval() > 0)
        m_silence.start();
    if (m_spinTimeoutMs > 0) {
        m_lastRead = -1;
        m_cpuAtActivity = -1;
        m_spinCheck.start();
    }
    BeforeStart();
    m_process.start(m_program, m_arguments, QIODevice::ReadOnly);
}

// Kills the group at once and marks the run cancelled. The result still comes from Conclude when
// QProcess reports the end, and there a cancel outranks every other end.
void TToolRun::Terminate()
{
    if (!m_running || m_finished)
        return;
    m_cancelled = true;
    SignalGroup(SIGKILL);
    m_process.kill();
    OnTerminate();
}

void TToolRun::SignalGroup(int signal)
{
    // A negative pid addresses the whole process group, which the tool leads; with no process, the
    // pid is 0 and nothing is sent.
    const qint64 pid = m_process.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), signal);
}

// Only parsed progress, not any output, pushes the silence timer back.
void TToolRun::ProgressMoved()
{
    if (m_silence.interval() > 0 && !m_finished)
        m_silence.start();
}

// Starts the run if it has not started, then spins a local event loop until finished; other
// events, this object's timers among them, keep being handled meanwhile. A run that has already
// finished returns its stored result at once.
TRunResult TToolRun::WaitForFinished()
{
    if (!m_running && !m_finished)
        Start();
    if (!m_finished) {
        QEventLoop loop;
        connect(this, &TToolRun::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_result;
}

void TToolRun::HandleChunk(int, const QByteArray &) {}

// The first change is signalled at once; later ones inside the interval only replace m_pending,
// and the throttle's timeout signals the newest. With the 200 ms default, figures at 0, 50 and 120
// ms give two signals: one at 0 ms, and one at 200 ms carrying the 120 ms figures. Figures equal
// to the last ones signalled are not sent again.
void TToolRun::ReportProgress(const TProgressFigures &figures)
{
    m_pending = figures;
    m_hasPending = figures != m_lastSignalled;
    if (m_hasPending && !m_throttle.isActive())
        SignalPending();
}

void TToolRun::SignalPending()
{
    if (!m_hasPending)
        return;
    m_hasPending = false;
    m_lastSignalled = m_pending;
    m_throttle.start();
    Q_EMIT progressChanged(m_lastSignalled);
}

// Asks the tool and its group to quit, and Conclude then reports Finished with the detail instead
// of a failure. The kill follows after graceMs, or after QuitGraceMs when graceMs is negative.
// Later calls, and calls after a cancel, do nothing, so the grace is not restarted.
void TToolRun::EndAsFinished(const QString &detail, int graceMs)
{
    if (m_finished || m_endedAsFinished || m_cancelled)
        return;
    m_endedAsFinished = true;
    m_endDetail = detail;
    SignalGroup(SIGTERM);
    m_process.terminate();
    m_killTimer.start(graceMs >= 0 ? graceMs : QuitGraceMs);
}

void TToolRun::OnReadyRead()
{
    while (m_process.bytesAvailable() > 0) {
        const QByteArray chunk = m_process.read(ChunkSize);
        if (chunk.isEmpty())
            break;
        if (m_log)
            m_log->write(chunk);
        m_cpuAtActivity = -1; // printing is no spin: the next check starts counting again
        m_outputTail += chunk;
        // The tail is cut back to its last 8192 bytes only once it passes 16384, so it holds 8 to
        // 16 KiB without trimming on every chunk.
        if (m_outputTail.size() > 16384)
            m_outputTail.remove(0, m_outputTail.size() - 8192);
        // Chunks are numbered from 0 over the whole run; subclasses skip the first ones by this
        // number.
        HandleChunk(m_chunks++, chunk);
    }
}

void TToolRun::OnProcessFinished(int, QProcess::ExitStatus)
{
    Conclude();
}

void TToolRun::OnProcessError(QProcess::ProcessError error)
{
    // Only a failed launch is handled here; crashes and other errors are left to the finished
    // signal.
    if (error != QProcess::FailedToStart || m_finished)
        return;
    m_launchFailed = true;
    m_launchError = m_process.errorString();
    // QProcess may report this from inside start(); the caller hears of it
    // from the event loop, after Start has returned.
    QMetaObject::invokeMethod(this, &TToolRun::Conclude, Qt::QueuedConnection);
}

void TToolRun::OnSilence()
{
    if (m_finished || m_process.state() == QProcess::NotRunning)
        return;
    // Fires when the tool gave no parsed progress for the whole interval. The stalled flag makes
    // Conclude report this kill as a stall, not a crash.
    m_stalled = true;
    SignalGroup(SIGKILL);
    m_process.kill();
}

void TToolRun::Conclude()
{
    if (m_finished)
        return;
    // Drains output that arrived together with the exit; a process that never started has none.
    if (!m_launchFailed)
        OnReadyRead();
    m_finished = true;
    m_running = false;
    m_silence.stop();
    m_killTimer.stop();
    m_spinCheck.stop();
    m_throttle.stop();
    SignalPending();
    // SignalPending restarts the throttle, so it is stopped again after the last figures go out.
    m_throttle.stop();

    TRunResult r;
    const bool crashed = m_process.exitStatus() == QProcess::CrashExit;
    if (!crashed && !m_launchFailed)
        r.ExitCode = m_process.exitCode();
    // The flags are tested before the exit status, because this object's own kills and
    // terminations would otherwise read as crashes or error exits. A cancel outranks an end as
    // finished, which outranks a stall.
    if (m_launchFailed) {
        r.Outcome = TRunOutcome::LaunchFailed;
        r.Detail = QStringLiteral("could not be started (%1)").arg(m_launchError);
    } else if (m_cancelled) {
        r.Outcome = TRunOutcome::Cancelled;
        r.Detail = QStringLiteral("was stopped");
    } else if (m_endedAsFinished) {
        r.Outcome = TRunOutcome::Finished;
        r.Detail = m_endDetail;
    } else if (m_stalled) {
        r.Outcome = TRunOutcome::Failed;
        r.Detail =
            QStringLiteral("stopped responding (no progress for %1 s)").arg(m_silence.interval() / 1000);
    } else if (!ExitCodeMatters()) {
        r.Outcome = TRunOutcome::Finished;
    } else if (crashed) {
        r.Outcome = TRunOutcome::Failed;
        // For a crash QProcess gives the signal that ended the child.
        const int signal = m_process.exitCode();
        if (signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP)
            r.Detail = QStringLiteral("was killed from outside (signal %1, %2)")
                           .arg(signal)
                           .arg(QString::fromLocal8Bit(::strsignal(signal)));
        else if (signal > 0)
            r.Detail = QStringLiteral("crashed (signal %1, %2)")
                           .arg(signal)
                           .arg(QString::fromLocal8Bit(::strsignal(signal)));
        else
            r.Detail = QStringLiteral("crashed");
    } else if (r.ExitCode != 0) {
        r.Outcome = TRunOutcome::Failed;
        r.Detail = QStringLiteral("exited with code %1").arg(r.ExitCode);
    } else {
        r.Outcome = TRunOutcome::Finished;
    }
    r.LastLines = LastOutputLines(m_outputTail);
    // Concluding may change the outcome and detail before the result is stored and emitted.
    Concluding(r);
    m_result = r;
    Q_EMIT finished(m_result);
}

QString LastOutputLines(const QByteArray &output, int count)
{
    QStringList lines;
    for (QByteArray line : output.split('\n')) {
        // Keeps what follows the last carriage return, ignoring one in the final place, so only
        // the last redraw of an overwritten line stays: a, CR, b, CR gives b.
        const int cr = line.lastIndexOf('\r', line.size() - 2);
        if (cr >= 0)
            line = line.mid(cr + 1);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Progress and status lines say nothing of a failure.
        if (line.startsWith("Pos:") || line.startsWith("frame=") || line.startsWith("size=") ||
            line.contains("time="))
            continue;
        const QString text = QString::fromUtf8(line);
        static const QRegularExpression keyValue(QStringLiteral("^[a-z_0-9]+=\\S*$")); // "-progress" lines
        if (keyValue.match(text).hasMatch())
            continue;
        // Text that is not valid UTF-8 is read as Latin-1, so every byte still shows as a
        // character.
        lines << (text.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(line) : text);
    }
    // The last count lines kept, oldest first.
    return lines.mid(std::max<int>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

TFirstStageRun::TFirstStageRun(const QString &program, const QStringList &arguments,
                               const TStageContext &context, QObject *parent)
    : TToolRun(program, arguments, parent), m_context(context)
{
    // Where mencoder's clock runs slower than the disc's (film frames counted
    // at the video rate) it reaches the title's end short of the item's end
    // and may spin there: the end guard below cannot see that.
    SetSpinTimeout(SpinSilenceMs);
    m_endGuard.setSingleShot(true);
    // The guard ends the run as finished, and its detail tells whether the closing summary was
    // seen.
    connect(&m_endGuard, &QTimer::timeout, this, [this] {
        EndAsFinished(m_summarySeen ? QStringLiteral("did not exit after its closing summary")
                                    : QStringLiteral("did not exit at the end of the item"));
    });
}

void TFirstStageRun::HandleChunk(int number, const QByteArray &chunk)
{
    // The previous chunk's last 16 bytes join this one, so a summary split between two chunks is
    // still found.
    const QByteArray window = m_tail + chunk;
    m_tail = chunk.right(16);
    if (!m_summarySeen && HasClosingSummary(window)) {
        m_summarySeen = true;
        m_endGuard.start(SummaryGraceMs);
    }
    // Positions are read from every chunk, the skipped ones too, to feed the end guard and the
    // silence timer.
    const double newest = ParseLastFirstStagePosition(chunk);
    if (newest != NoPosition) {
        if (newest != m_newest)
            ProgressMoved();
        m_newest = newest;
    }
    // At the end of the item mencoder may spin silently instead of exiting;
    // each chunk pushes the guard back, so only silence there ends the run.
    const double length = m_context.StageSeconds > 0 ? m_context.StageSeconds : m_context.ItemSeconds;
    // For example, a 600 s item arms the guard from 599 s, and a 2 s item from 1.5 s. Since each
    // chunk restarts it, the guard fires only after AtEndSilenceMs without a chunk.
    const double tolerance = std::min(1.0, length / 4);
    if (!m_summarySeen && length > 0 && m_newest >= length - tolerance)
        m_endGuard.start(AtEndSilenceMs);

    // The first chunks give no progress figures.
    if (number < SkippedChunks)
        return;
    const double position = ParseFirstStagePosition(chunk);
    if (position != NoPosition)
        m_position = position;
    // For example, 50 s into a 100 s stage of a 120 s item shows as 60 s on the item.
    const double onItem =
        m_context.StageSeconds > 0 ? m_position * m_context.ItemSeconds / m_context.StageSeconds : m_position;
    ReportProgress(FirstStageFigures(onItem, m_context));
}

TSecondStageRun::TSecondStageRun(const QString &program, const QStringList &arguments,
                                 const TStageContext &context, QObject *parent)
    : TToolRun(program, arguments, parent), m_context(context)
{
}

void TSecondStageRun::HandleChunk(int number, const QByteArray &chunk)
{
    if (number < SkippedChunks)
        return;
    const double position = ParseSecondStageTime(chunk);
    // Only a later time counts as movement, so a repeated or earlier time lets the silence timer
    // run on. Figures go out on each chunk, and ReportProgress drops unchanged ones.
    if (position != NoPosition && position > m_position) {
        m_position = position;
        ProgressMoved();
    }
    ReportProgress(SecondStageFigures(m_position, m_context));
}

TDirectRun::TDirectRun(const QString &reader, const QStringList &readerArguments, const QString &program,
                       const QStringList &arguments, const TStageContext &context, QObject *parent)
    : TToolRun(program, arguments, parent), m_readerProgram(reader), m_readerArguments(readerArguments),
      m_context(context)
{
    // The reader also reads from the null device, and like the tool it ends with this program.
    m_reader.setStandardInputFile(QProcess::nullDevice());
    EndWithThisProcess(m_reader);
}

TDirectRun::~TDirectRun()
{
    StopReader();
}

void TDirectRun::BeforeStart()
{
    // The reader starts before the tool, in the tool's working folder, with its standard output
    // piped into the tool's standard input.
    m_reader.setStandardOutputProcess(&Process());
    m_reader.setWorkingDirectory(Process().workingDirectory());
    m_reader.start(m_readerProgram, m_readerArguments, QIODevice::ReadOnly);
}

void TDirectRun::OnTerminate()
{
    StopReader();
}

void TDirectRun::StopReader()
{
    // Kills the reader's whole group and waits up to 2 s; does nothing once the reader has ended.
    if (m_reader.state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_reader.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    m_reader.kill();
    m_reader.waitForFinished(2000);
}

void TDirectRun::Concluding(TRunResult &result)
{
    // ffmpeg has ended, so the reader's writes fail and it ends at once; one
    // that does not is stuck on the disc.
    if (m_reader.state() != QProcess::NotRunning && !m_reader.waitForFinished(3000))
        StopReader();
    // A cancel, or a tool that never started, keeps its own result.
    if (result.Outcome == TRunOutcome::Cancelled || result.Outcome == TRunOutcome::LaunchFailed)
        return;
    // Otherwise a reader failure replaces the tool's result, even a finished one.
    if (m_reader.error() == QProcess::FailedToStart) {
        result.Outcome = TRunOutcome::Failed;
        result.Detail = QStringLiteral("could not start the disc reader (%1)").arg(m_reader.errorString());
        return;
    }
    const bool crashed = m_reader.exitStatus() == QProcess::CrashExit;
    const int status = crashed ? -1 : m_reader.exitCode();
    if (!crashed && status == 0) // the end of the item, or ffmpeg closed the pipe
        return;
    // The reader's standard error is neither merged nor piped, so it can be read here as the
    // reason.
    QString why = QString::fromLocal8Bit(m_reader.readAllStandardError()).trimmed();
    if (why.isEmpty())
        why = crashed ? QStringLiteral("the disc reader crashed")
                      : QStringLiteral("the disc reader exited with code %1").arg(status);
    result.Outcome = TRunOutcome::Failed;
    result.Detail = QStringLiteral("could not read the whole item: ") + why;
}

void TDirectRun::HandleChunk(int, const QByteArray &chunk)
{
    // A 40-byte tail joins this chunk, so a time split between two chunks still parses; only a
    // later time moves progress.
    const QByteArray window = m_tail + chunk;
    m_tail = chunk.right(40);
    const double position = ParseProgressTime(window);
    if (position != NoPosition && position > m_position) {
        m_position = position;
        ProgressMoved();
    }
    ReportProgress(DirectFigures(m_position, m_context));
}
