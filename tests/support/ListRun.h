#pragma once

// Runs `velmora-ripper --list` on a disc folder or image, as a user would,
// and keeps how it ended: within a minute, without a crash, its exit code
// and both outputs.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

struct TListRun
{
    bool Finished = false;
    bool Crashed = false;
    int ExitCode = -1;
    QByteArray Out;
    QString Err;
    QJsonObject Json() const { return QJsonDocument::fromJson(Out).object(); }
};

inline TListRun RunList(const QString &path)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper"), {QStringLiteral("--list"), path});
    TListRun run;
    run.Finished = p.waitForStarted(10000) && p.waitForFinished(60000);
    if (!run.Finished) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.Crashed = p.exitStatus() != QProcess::NormalExit;
    run.ExitCode = p.exitCode();
    run.Out = p.readAllStandardOutput();
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}
