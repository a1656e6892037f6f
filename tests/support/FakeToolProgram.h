#pragma once

#include "core/tasks/TaskModel.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

// A program folder for a batch run by the window with the fake tools: the
// fake mencoder, ffmpeg and ffprobe beside the program, the shipped AVI
// profile, and preferences that send the outputs to `out` and the work files
// to `work` and ask before replacing an output. False when a file could not
// be made.
inline bool LayOutFakeToolProgram(const QString &program, const QString &out, const QString &work)
{
    const QString fixtures = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/");
    for (const char *tool : {"mencoder", "ffmpeg", "ffprobe"}) {
        const QString target = program + QLatin1Char('/') + QLatin1String(tool);
        if (!QFile::copy(fixtures + QStringLiteral("fake_") + QLatin1String(tool), target) ||
            !QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeUser))
            return false;
    }
    const QString profile = QStringLiteral("AVI - MPEG-4 MP3.apf");
    if (!QDir(program).mkdir(QStringLiteral("Profiles")) ||
        !QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/Profiles/") + profile,
                     program + QStringLiteral("/Profiles/") + profile))
        return false;
    const QByteArray preferences =
        "[Main]\r\nProfile=0\r\nOutput Path=" + QFile::encodeName(out) +
        "/\r\nWork Dir=" + QFile::encodeName(work) +
        "/\r\nAuto Open Dir=0\r\nAuto Exit=0\r\nAuto Turn Off=0\r\nAsk=1\r\nOverwrite=0\r\n";
    QFile file(program + QStringLiteral("/Preferences.ini"));
    return file.open(QIODevice::WriteOnly) && file.write(preferences) == preferences.size();
}

// Checks exactly these items of the tree: {title, 0} is a title, {title, chapter} a chapter.
inline void CheckOnly(TTaskModel &model, const QList<QPair<int, int>> &items)
{
    model.RunCheckCommand(TTaskModel::CheckCommand::UncheckAll);
    for (const auto &[title, chapter] : items) {
        const QModelIndex t = model.index(title - 1, 0);
        model.SetChecked(chapter == 0 ? t : model.index(chapter - 1, 0, t), true);
    }
}
