#pragma once

// What a run keeps in its work folder: a folder of its own
// (".velmora-run-<pid>-XXXXXX") holding the intermediate temp.avi.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// The run folders in `workDir`, as paths.
inline QStringList RunFolders(const QString &workDir)
{
    QStringList folders;
    const QDir dir(workDir);
    for (const QString &name :
         dir.entryList({QStringLiteral(".velmora-run-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        folders << dir.filePath(name);
    return folders;
}

// The intermediate file of a run in `workDir`, or empty when there is none.
inline QString IntermediateIn(const QString &workDir)
{
    for (const QString &folder : RunFolders(workDir)) {
        const QString path = folder + QStringLiteral("/temp.avi");
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// Whether anything of a run is left in `workDir` (a run folder, or an old temp.avi).
inline bool WorkFilesLeft(const QString &workDir)
{
    return !RunFolders(workDir).isEmpty() || QFileInfo::exists(workDir + QStringLiteral("/temp.avi"));
}
