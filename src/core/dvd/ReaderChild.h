#pragma once

#include "base/RunFiles.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A disc reader in a child process of the program, so that a damaged disc
// can only take the child down: started with standard input closed and
// awaited for at most `timeLimitMs`.
enum class TReaderChildEnd { Ended, NotStarted, TimedOut };

// Runs `program arguments` in `child`; a child that does not end in time is
// killed, and it never outlives this process. `startError` says why it could
// not be started.
inline TReaderChildEnd RunReaderChild(QProcess &child, const QString &program, const QStringList &arguments,
                                      int timeLimitMs, QString &startError)
{
    child.setStandardInputFile(QProcess::nullDevice());
    EndWithThisProcess(child);
    child.start(program, arguments);
    if (!child.waitForStarted(10000)) {
        startError = QStringLiteral("The disc reader could not be started: %1").arg(child.errorString());
        return TReaderChildEnd::NotStarted;
    }
    if (!child.waitForFinished(timeLimitMs)) {
        child.kill();
        child.waitForFinished(2000);
        return TReaderChildEnd::TimedOut;
    }
    return TReaderChildEnd::Ended;
}
