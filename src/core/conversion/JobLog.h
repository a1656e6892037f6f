#pragma once

// The log of one job of a batch: what it was asked to do, each stage's
// command line, every byte its tools printed (as they printed it), the
// stages' times and the job's result. The logs lie in one folder, by
// default $XDG_STATE_HOME/velmora-ripper/logs/, and the newest 100 are kept.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

// $XDG_STATE_HOME (else ~/.local/state) + "/velmora-ripper/logs/".
QString DefaultLogFolder();

// A log as a view shows it: its end, at most a given number of bytes, from
// the start of a line. Tools print megabytes of status lines; the failure is
// at the end.
struct TJobLogText
{
    enum class TProblem { None, Missing, NotRegularFile, Unreadable };
    TProblem Problem = TProblem::None;
    QString Error; // the system's words, when Unreadable
    QString Text;  // line ends as "\n" (a tool's lone "\r" too); lines over 4096 characters broken up
    qint64 FileSize = 0;
    qint64 LeftOut = 0;  // bytes at the start not read
    int ResultLine = -1; // the line of Text holding the job's result note; -1 when none
};

// Reads the log at `path` without ever blocking: a FIFO, a device or a folder
// is NotRegularFile, never opened for reading.
TJobLogText ReadJobLog(const QString &path, qint64 limit);

class TJobLog
{
public:
    static constexpr int KeptLogs = 100;

    // Starts a new log in `folder` (made when missing) for the job writing
    // `outputName`, and removes the oldest logs there beyond `keep`. False
    // (and no log) when the folder is empty or the file cannot be made.
    bool Open(const QString &folder, const QString &outputName, int keep = KeptLogs);
    bool IsOpen() const { return m_file.isOpen(); }
    QString Path() const { return m_path; }

    // A line of the program's own, after the time since the log was opened.
    void Note(const QString &text);
    // A tool's command line, each argument quoted where needed.
    void Command(const QString &what, const QString &program, const QStringList &arguments);
    // Where the tools' output goes, byte for byte; null when no log is open.
    QIODevice *Device() { return m_file.isOpen() ? &m_file : nullptr; }
    void Close();

private:
    QFile m_file;
    QString m_path;
    QElapsedTimer m_clock;
};
