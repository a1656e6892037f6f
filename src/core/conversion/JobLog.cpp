#include "core/conversion/JobLog.h"

#include "base/Helpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString DefaultLogFolder()
{
    return UserFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("logs/");
}

bool TJobLog::Open(const QString &folder, const QString &outputName, int keep)
{
    Close();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QDir dir(folder);
    // The oldest go first; this job's log makes one more.
    QStringList logs = dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    while (!logs.isEmpty() && logs.size() >= keep) {
        dir.remove(logs.takeFirst());
    }
    QString name = QFileInfo(outputName).fileName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    m_path = dir.filePath(QStringLiteral("%1-%2-%3.log")
                              .arg(stamp)
                              .arg(QCoreApplication::applicationPid())
                              .arg(name.left(120)));
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_path.clear();
        return false;
    }
    m_clock.start();
    Note(QStringLiteral("log of %1, started %2")
             .arg(outputName, QDateTime::currentDateTime().toString(Qt::ISODate)));
    return true;
}

void TJobLog::Note(const QString &text)
{
    if (!m_file.isOpen())
        return;
    const QString line =
        QStringLiteral("\n[velmora %1 s] ").arg(double(m_clock.elapsed()) / 1000, 0, 'f', 1) + text +
        QLatin1Char('\n');
    m_file.write(line.toUtf8());
}

void TJobLog::Command(const QString &what, const QString &program, const QStringList &arguments)
{
    QString line = program;
    for (QString a : arguments) {
        if (a.isEmpty() || a.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_@%+=:,./-]")))) {
            a.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            a = QLatin1Char('\'') + a + QLatin1Char('\'');
        }
        line += QLatin1Char(' ') + a;
    }
    Note(what + QStringLiteral(": ") + line);
}

void TJobLog::Close()
{
    if (m_file.isOpen())
        m_file.close();
}
