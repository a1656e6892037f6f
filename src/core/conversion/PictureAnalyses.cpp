/*
 * Queues picture analyses for the titles of one disc and runs them one at a time, each
 * AnalysePicture call on its own low-priority QThread. Request puts a title at the front of
 * m_waiting. StartNext takes the front, and the thread's finished handler emits analysed and
 * starts the next. CancelAll sets the running analysis's shared atomic flag and moves its thread
 * to m_ending, where the destructor waits for it.
 */
#include "core/conversion/PictureAnalyses.h"

#include <QThread>

#include <algorithm>

TPictureAnalyses::TPictureAnalyses(QObject *parent) : QObject(parent) {}

TPictureAnalyses::~TPictureAnalyses()
{
    CancelAll();
    // A QPointer becomes null once deleteLater has freed its thread, so only threads still alive
    // are waited for and deleted.
    for (const QPointer<QThread> &thread : std::as_const(m_ending))
        if (thread) { // its tools are ended within a fraction of a second
            thread->wait();
            delete thread;
        }
}

void TPictureAnalyses::SetDisc(const QString &videoTsPath, const TAnalysisTools &tools)
{
    CancelAll();
    m_videoTs = videoTsPath;
    m_tools = tools;
}

bool TPictureAnalyses::Request(const TaskItem &title)
{
    if (m_videoTs.isEmpty() || !title.IsTitle || IsPending(title.Number))
        return false;
    m_waiting.prepend(title);
    if (!m_thread)
        StartNext();
    return true;
}

bool TPictureAnalyses::IsPending(int number) const
{
    return (m_thread && m_running == number) ||
           std::any_of(m_waiting.begin(), m_waiting.end(),
                       [number](const TaskItem &t) { return t.Number == number; });
}

void TPictureAnalyses::CancelAll()
{
    m_waiting.clear();
    if (m_thread) {
        *m_cancel = true;
        // With this object disconnected, the thread never emits analysed or starts another
        // analysis; its deleteLater connection still frees it.
        m_thread->disconnect(this); // it ends by itself and is deleted then
        // Drops the entries of threads that have already deleted themselves.
        m_ending.removeAll(nullptr);
        m_ending << m_thread;
        m_thread = nullptr;
    }
    m_running = 0;
}

void TPictureAnalyses::StartNext()
{
    if (m_waiting.isEmpty())
        return;
    const TaskItem title = m_waiting.takeFirst();
    // AngleIndex counts from 0 and the reader's angle from 1: index 1 of 3 angles gives 2, and
    // out-of-range indexes are clamped into 1..AngleCount.
    const int angle = std::clamp(title.AngleIndex + 1, 1, std::max(1, title.AngleCount));
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto facts = std::make_shared<TPictureFacts>();
    const TAnalysisTools tools = m_tools;
    const QString videoTs = m_videoTs;
    QThread *thread =
        QThread::create([=] { *facts = AnalysePicture(tools, videoTs, title, angle, 0, 0, cancel.get()); });
    m_cancel = cancel;
    m_thread = thread;
    m_running = title.Number;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, facts, number = title.Number] {
        m_thread = nullptr;
        m_running = 0;
        Q_EMIT analysed(number, *facts);
        StartNext();
    });
    thread->start(QThread::LowPriority);
}
