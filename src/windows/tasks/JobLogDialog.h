#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One job's log, as the view lists it.
struct TJobLogEntry
{
    QString Name; // the job, as the user knows it
    QString Path;
};

// The program's own view of a job's log, read-only, whatever the desktop: the
// log's text (its end, when it is very large) in a monospace pane without
// wrapping, opened at the job's result; the log's path to select or copy; a
// find box; "Open in Editor" for the desktop's own viewer. Given several logs
// (the failed jobs of a batch) it lists them and shows one at a time. A log
// that is gone, unreadable or not a regular file is said in a sentence.
class TJobLogDialog : public QDialog
{
    Q_OBJECT

public:
    // The most of a log that is loaded: the end of a bigger one.
    static constexpr qint64 LoadLimit = 4 * 1024 * 1024;

    // Shows logs.first() in a view owned by `owner`: the view already showing
    // it is raised, else a new one opens (and closes itself when closed).
    static TJobLogDialog *ShowLogs(QWidget *owner, const QList<TJobLogEntry> &logs);

    explicit TJobLogDialog(const QList<TJobLogEntry> &logs, QWidget *parent = nullptr);

    // The log shown.
    QString LogPath() const;
    // Shows the log at `index` of the list.
    void ShowLog(int index);

    QLabel *labJob = nullptr;
    QComboBox *cmbJob = nullptr; // shown with several logs
    QLineEdit *edtLogPath = nullptr;
    QLabel *labNotice = nullptr; // what is left out, why nothing shows, or why no editor opened it
    QPlainTextEdit *memLog = nullptr;
    QLineEdit *edtFind = nullptr;
    QPushButton *btnFindPrevious = nullptr;
    QPushButton *btnFindNext = nullptr;
    QLabel *labFind = nullptr;
    QPushButton *btnOpenInEditor = nullptr;
    QPushButton *btnCopyPath = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void Find(bool backwards);
    void OpenInEditor();

    QList<TJobLogEntry> m_logs;
    int m_index = -1;
    QString m_notice;        // of the log shown
    bool m_followEnd = true; // the view is at the log's end, and stays there
};
