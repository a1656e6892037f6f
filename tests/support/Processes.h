#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QMultiHash>
#include <QString>

// A process's state and parent from /proc/<pid>/stat: "pid (name) state ppid
// ...", whose name may hold spaces and brackets. False when it is gone.
inline bool ReadProcessStat(qint64 pid, char &state, qint64 &parent)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty())
        return false;
    state = fields[0].at(0);
    parent = fields[1].toLongLong();
    return true;
}

// Whether a process runs: it exists and is not a zombie waiting to be reaped.
inline bool ProcessIsAlive(qint64 pid)
{
    char state = 0;
    qint64 parent = 0;
    return ReadProcessStat(pid, state, parent) && state != 'Z' && state != 'X';
}

// The parent of a process; -1 when it is gone.
inline qint64 ProcessParent(qint64 pid)
{
    char state = 0;
    qint64 parent = -1;
    return ReadProcessStat(pid, state, parent) ? parent : -1;
}

// Every process descending from `root`.
inline QList<qint64> ProcessDescendants(qint64 root)
{
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok)
            children.insert(ProcessParent(pid), pid);
    }
    QList<qint64> found, queue{root};
    while (!queue.isEmpty()) {
        const QList<qint64> next = children.values(queue.takeFirst());
        found += next;
        queue += next;
    }
    return found;
}
