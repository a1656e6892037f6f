#pragma once

// Runs `velmora-ripper --list` on a disc folder or image, as a user would,
// and keeps how it ended: within a minute, without a crash, its exit code
// and both outputs.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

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

// Each listed title's "error" is empty where `errors` holds "" and holds the
// text `errors` gives for it elsewhere.
inline void ExpectTitleErrors(const QJsonArray &titles, const QStringList &errors)
{
    ASSERT_EQ(titles.size(), errors.size());
    for (int t = 0; t < titles.size(); ++t) {
        const QString error = titles[t].toObject().value(QStringLiteral("error")).toString();
        if (errors[t].isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(errors[t])) << error.toStdString();
    }
}
