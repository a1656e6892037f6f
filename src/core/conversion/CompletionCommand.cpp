/*
 * Runs the user's shell command after a batch and reports how it ended through `finished`. The
 * constructor wires the QProcess; Start checks that the output folder exists, sends the command's
 * error output to a temporary file, sets the working folder and environment, and launches /bin/sh
 * with the watcher script. OnFinished and OnError turn failures into Report, which does nothing
 * once m_reported is set. Report adds the last lines of the saved error output, read by
 * ErrorOutputTail. The destructor kills only the watching shell.
 */
#include "core/conversion/CompletionCommand.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {
// The shell that watches the command: the command runs in a shell of its own
// in the background, so that ending the watcher (the program closes) leaves
// it running, and the watcher exits with its exit code.
const QString WatcherScript = QStringLiteral("/bin/sh -c \"$1\" & wait $!");

// ErrorOutputTail reads at most the last 4096 bytes and keeps the last 3 non-empty lines, each cut
// to 200 characters with "..." added.
constexpr int TailLines = 3;
constexpr int TailLineLength = 200;
constexpr qint64 TailBytes = 4096;
} // namespace

// The temporary file is only named here; it is created when Start opens it.
TCompletionCommand::TCompletionCommand(const QString &commandLine, const QString &outputFolder, int converted,
                                       int failed, QObject *parent)
    : QObject(parent), m_commandLine(commandLine), m_outputFolder(outputFolder), m_converted(converted),
      m_failed(failed), m_errors(QDir::tempPath() + QStringLiteral("/velmora-command-XXXXXX.log"))
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A session of its own: a Ctrl-C in the terminal the program was started
    // from is not meant for it.
    m_process.setChildProcessModifier([] { ::setsid(); });
    connect(&m_process, &QProcess::finished, this, &TCompletionCommand::OnFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &TCompletionCommand::OnError);
}

TCompletionCommand::~TCompletionCommand()
{
    // Disconnecting first keeps the kill from reaching OnFinished and emitting `finished` while
    // the object is being destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.disconnect(this);
        m_process.kill(); // the watching shell only
        // Waits at most 2 seconds for the watching shell to exit.
        m_process.waitForFinished(2000);
    }
}

QProcessEnvironment TCompletionCommand::Environment(const QProcessEnvironment &base,
                                                    const QString &outputFolder, int converted, int failed,
                                                    const QStringList &folders)
{
    const auto absolute = [](const QString &folder) {
        return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    };
    QStringList all;
    // Folders are deduplicated after being made absolute and cleaned, so "out" and "./out" give
    // one entry.
    for (const QString &folder : folders.isEmpty() ? QStringList{outputFolder} : folders)
        if (!all.contains(absolute(folder)))
            all << absolute(folder);
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("VELMORA_OUTPUT_DIR"), absolute(outputFolder));
    environment.insert(QStringLiteral("VELMORA_OUTPUT_DIRS"), all.join(QLatin1Char('\n')));
    environment.insert(QStringLiteral("VELMORA_CONVERTED"), QString::number(converted));
    environment.insert(QStringLiteral("VELMORA_FAILED"), QString::number(failed));
    return environment;
}

void TCompletionCommand::Start()
{
    // A second Start, or one after a report, does nothing.
    if (m_process.state() != QProcess::NotRunning || m_reported)
        return;
    if (!QFileInfo(m_outputFolder).isDir()) {
        // Said from the event loop, as every other end is.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Report(
                    QStringLiteral("could not be started: the output folder %1 is gone").arg(m_outputFolder));
            },
            Qt::QueuedConnection);
        return;
    }
    // Opening creates the file; if that fails, the error output is discarded and the report has no
    // tail.
    if (m_errors.open())
        m_process.setStandardErrorFile(m_errors.fileName(), QIODevice::Append);
    else
        m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setWorkingDirectory(m_outputFolder);
    m_process.setProcessEnvironment(Environment(QProcessEnvironment::systemEnvironment(), m_outputFolder,
                                                m_converted, m_failed, m_folders));
    // "velmora-command" becomes the watcher's $0 and the command line its $1, which the script
    // runs.
    m_process.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), WatcherScript, QStringLiteral("velmora-command"), m_commandLine});
}

void TCompletionCommand::OnFinished(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::NormalExit && exitCode == 0) {
        // Setting the flag keeps any later Report from emitting a second `finished`.
        m_reported = true;
        Q_EMIT finished(QString());
        return;
    }
    Report(status == QProcess::NormalExit ? QStringLiteral("ended with exit code %1").arg(exitCode)
                                          : QStringLiteral("ended abnormally"));
}

void TCompletionCommand::OnError(QProcess::ProcessError error)
{
    // A crash or a failed write is followed by `finished`, which says it.
    if (error == QProcess::FailedToStart)
        Report(QStringLiteral("could not be started: ") + m_process.errorString());
}

void TCompletionCommand::Report(const QString &what)
{
    if (m_reported)
        return;
    m_reported = true;
    QString text =
        QStringLiteral("The command run after the conversion %1.\nCommand: %2").arg(what, m_commandLine);
    const QString tail = ErrorOutputTail();
    if (!tail.isEmpty())
        text += QStringLiteral("\nIts last error output:\n") + tail;
    Q_EMIT finished(text);
}

QString TCompletionCommand::ErrorOutputTail()
{
    if (!m_errors.isOpen())
        return QString();
    const qint64 size = m_errors.size();
    // For a 10000-byte file the read starts at byte 5904; a smaller file is read from its start.
    if (size <= 0 || !m_errors.seek(qMax<qint64>(0, size - TailBytes)))
        return QString();
    QStringList lines;
    // After a seek, the first line may begin partway through.
    for (const QString &line : QString::fromLocal8Bit(m_errors.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << (trimmed.size() > TailLineLength ? trimmed.left(TailLineLength) + QStringLiteral("...")
                                                      : trimmed);
    }
    // With five lines this keeps the last three; with fewer than three it keeps them all.
    return lines.mid(qMax(0, int(lines.size()) - TailLines)).join(QLatin1Char('\n'));
}
