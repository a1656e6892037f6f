#pragma once

// The user's own command at the end of a batch (the Settings dialog's "Run
// this command when the task is completed"): a shell line, run by /bin/sh -c
// in the output folder with four variables added to the program's
// environment:
//
//   VELMORA_OUTPUT_DIR  the output folder, absolute, without a trailing "/"
//   VELMORA_OUTPUT_DIRS every output folder of the run, one a line, the
//                       first being VELMORA_OUTPUT_DIR (a queue's jobs may
//                       write into several; a batch writes into one)
//   VELMORA_CONVERTED   how many items were converted
//   VELMORA_FAILED      how many items failed
//
// The command runs on its own: Start returns at once, nobody waits for it,
// its standard input is /dev/null and its output is not shown. The program
// watches for its end only to tell the user when it could not be started or
// exited non-zero. Closing the program does not end the command: it goes on
// by itself (the shell that watches it is all that goes).

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

class TCompletionCommand : public QObject
{
    Q_OBJECT

public:
    TCompletionCommand(const QString &commandLine, const QString &outputFolder, int converted, int failed,
                       QObject *parent = nullptr);
    ~TCompletionCommand() override; // the command itself is left running

    // Every output folder of the run, for VELMORA_OUTPUT_DIRS; the output
    // folder alone when not set.
    void SetOutputFolders(const QStringList &folders) { m_folders = folders; }

    // Starts the command; `finished` follows from the event loop.
    void Start();

    QString CommandLine() const { return m_commandLine; }

    // `base` with the variables of a batch's end set; `folders`: every
    // output folder (the output folder alone when empty).
    static QProcessEnvironment Environment(const QProcessEnvironment &base, const QString &outputFolder,
                                           int converted, int failed, const QStringList &folders = {});

Q_SIGNALS:
    // The command has ended. `problem` is empty when it exited with 0, else
    // what to tell the user: what went wrong, the command line and the last
    // lines it wrote to its error output.
    void finished(const QString &problem);

private:
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void Report(const QString &what);
    QString ErrorOutputTail();

    QString m_commandLine;
    QString m_outputFolder;
    QStringList m_folders;
    int m_converted = 0;
    int m_failed = 0;
    QProcess m_process;
    QTemporaryFile m_errors; // the command's error output, read for the report
    bool m_reported = false;
};
