#pragma once

// The picture analyses a window asks for while the user looks at the titles
// of a disc: each runs on a thread of its own so that nothing waits for it,
// one at a time (the analysis keeps a core busy for a few seconds), the one
// asked for last first, and never two for one title.

#include "core/conversion/PictureAnalysis.h"
#include "core/tasks/TaskItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class TPictureAnalyses : public QObject
{
    Q_OBJECT

public:
    explicit TPictureAnalyses(QObject *parent = nullptr);
    // Cancels what runs and waits for its tools to end.
    ~TPictureAnalyses() override;

    // The disc the titles asked for are on; what runs or waits for another disc is cancelled.
    void SetDisc(const QString &videoTsPath, const TAnalysisTools &tools);
    // Asks for the analysis of the whole of `title` (through its chosen
    // angle). False when it runs or waits already, or no disc is set.
    bool Request(const TaskItem &title);
    // Whether the analysis of title `number` runs or waits.
    bool IsPending(int number) const;
    bool IsRunning() const { return m_thread != nullptr; }
    // Ends what runs (its tools are ended) and forgets what waits; nothing is told of them.
    void CancelAll();

Q_SIGNALS:
    // The analysis of title `number` ended (facts.Error says why it could not be made).
    void analysed(int number, const TPictureFacts &facts);

private:
    void StartNext();

    QString m_videoTs;
    TAnalysisTools m_tools;
    QList<TaskItem> m_waiting;
    QPointer<QThread> m_thread;
    QList<QPointer<QThread>> m_ending; // cancelled, their tools being ended
    int m_running = 0;                 // the title being analysed
    std::shared_ptr<std::atomic_bool> m_cancel;
};
