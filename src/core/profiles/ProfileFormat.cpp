/*
 * Locates output profiles (.apf files) across an ordered list of folders, reads them into
 * TProfile, and writes a window's choices back into them. Lookups match names without regard to
 * letter case but return the spelling found on disk. Earlier folders shadow later ones that hold
 * the same display name. Reading and saving both cap the parameter count at the file's line count,
 * and both assign each parameter to a grid by the nearest valid Sort at or before it.
 */
#include "core/profiles/ProfileFormat.h"

#include "base/IniFile.h"
#include "base/NewInifiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

QStringList ListFilesByExtension(const QString &folder, const QString &extension)
{
    QStringList names;
    const QDir dir(folder);
    if (!dir.exists())
        return names;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // Only the file's suffix is lowercased, so `extension` must be given in lower case with
        // its dot, such as ".apf".
        if (dot >= 0 && name.mid(dot).toLower() == extension)
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // For example, "A.apf" and "a.apf" compare equal ignoring case, so code-unit order puts
        // "A.apf" first.
        return c != 0 ? c < 0 : a < b; // names that differ only in case: a fixed order
    });
    return names;
}

QString ProfileFileIn(const QString &folder, const QString &displayName)
{
    const QString name = displayName + QStringLiteral(".apf");
    // The listing accepts "c.APF" as the profile "c"; on a file system that
    // tells letter case apart, the path must name that file as it is spelt.
    if (!QFileInfo::exists(folder + name)) {
        const QStringList entries = QDir(folder).entryList(QDir::Files);
        for (const QString &entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return folder + entry;
    }
    return folder + name;
}

QString ProfilePath(const QString &programDir, const QString &displayName)
{
    return ProfileFileIn(programDir + QStringLiteral("Profiles/"), displayName);
}

QStringList ListProfileFiles(const QStringList &folders)
{
    const auto key = [](const QString &name) {
        return name.left(name.lastIndexOf(QLatin1Char('.'))).toLower();
    };
    QStringList names;
    QSet<QString> taken; // the display names of the folders before, in lower case
    for (const QString &folder : folders) {
        const QStringList own = ListFilesByExtension(folder, QStringLiteral(".apf"));
        // Files are checked only against the names of earlier folders, because `taken` grows after
        // the whole folder has been scanned. A name in the program folder is therefore hidden by
        // one in a folder listed before it.
        for (const QString &name : own)
            if (!taken.contains(key(name)))
                names.append(name);
        for (const QString &name : own)
            taken.insert(key(name));
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString FindProfilePath(const QStringList &folders, const QString &displayName)
{
    for (const QString &folder : folders) {
        const QString path = ProfileFileIn(folder, displayName);
        if (QFileInfo(path).isFile())
            return path;
    }
    // When no folder holds the profile, the result is its path in the last folder, or an empty
    // string when there are no folders.
    return folders.isEmpty() ? QString() : ProfileFileIn(folders.last(), displayName);
}

bool SaveProfileChoices(const QString &path, const TProfileRowLookup &rowOf, QString *error)
{
    TNewInifile ini(path);
    const QString main = QStringLiteral("Main");
    // Capping by the file's line count stops a corrupt Para value from driving a very long loop
    // over keys that don't exist.
    const int count = std::min<int>(ini.ReadInteger(main, QStringLiteral("Para"), 0), ini.Lines().size());
    int grid = 0;
    for (int i = 0; i < count; ++i) {
        const QString name = ini.ReadString(main, QString::number(i), QString());
        const int sort = ini.ReadInteger(name, QStringLiteral("Sort"), -1);
        if (ini.ReadBool(name, QStringLiteral("ReadOnly"), false))
            continue;
        const bool list = ini.ReadBool(name, QStringLiteral("List"), true);
        if (sort >= pgVideo && sort <= pgAdvanced)
            grid = sort;
        // Parameters that come before the first valid Sort belong to no grid and are left
        // untouched.
        if (!grid)
            continue;
        // A parameter the grid does not show (the loading stopped before it)
        // keeps what the file says rather than being emptied.
        const TProfileRow row = rowOf(grid, name);
        if (!row.Found)
            continue;
        if (list) {
            // A text that matches no choice is saved as -1.
            ini.WriteInteger(name, QStringLiteral("Index"), IndexOfChoice(row.Choices, row.Text));
        } else {
            ini.WriteString(name, QStringLiteral("Caption"), row.Text);
            ini.WriteString(name, QStringLiteral("Value"), row.Text);
        }
    }
    // The file is written only here, once all rows have been applied, and any failure is reported
    // through `error`.
    return ini.UpdateAndFree(error);
}

bool SameProfile(const TProfile &a, const TProfile &b)
{
    if (a.Type != b.Type || a.Parameters.size() != b.Parameters.size())
        return false;
    for (int i = 0; i < a.Parameters.size(); ++i) {
        const TProfileParameter &p = a.Parameters.at(i);
        const TProfileParameter &q = b.Parameters.at(i);
        // Parameters are compared in order, so the same parameters in a different order count as
        // different profiles.
        if (p.Name != q.Name || p.Sort != q.Sort || p.ReadOnly != q.ReadOnly || p.Cmd != q.Cmd ||
            p.List != q.List || p.Caption != q.Caption || p.Value != q.Value || p.Index != q.Index)
            return false;
    }
    return true;
}

namespace {
// Works with both ini classes. The defaults used for missing keys match those of
// TProfileParameter, and the command switch is read from the lowercase key "cmd".
template <class Ini> TProfile ReadProfileFrom(const Ini &ini, int lineCount)
{
    TProfile profile;
    profile.Type = ini.ReadString(QStringLiteral("Main"), QStringLiteral("Type"), QStringLiteral("mp4"));
    const int count = std::min(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("Para"), 0), lineCount);
    for (int i = 0; i < count; ++i) {
        TProfileParameter p;
        p.Name = ini.ReadString(QStringLiteral("Main"), QString::number(i), QString());
        p.Sort = ini.ReadInteger(p.Name, QStringLiteral("Sort"), -1);
        p.ReadOnly = ini.ReadBool(p.Name, QStringLiteral("ReadOnly"), false);
        p.Cmd = ini.ReadString(p.Name, QStringLiteral("cmd"), QString());
        p.List = ini.ReadBool(p.Name, QStringLiteral("List"), true);
        p.Caption = ini.ReadString(p.Name, QStringLiteral("Caption"), QString());
        p.Value = ini.ReadString(p.Name, QStringLiteral("Value"), QString());
        p.Index = ini.ReadInteger(p.Name, QStringLiteral("Index"), 0);
        profile.Parameters.append(p);
    }
    return profile;
}

int CountLines(const QString &path)
{
    QFile file(path);
    // An unreadable file counts as 0 lines, so the profile read from it has no parameters.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return SplitIniLines(file.readAll()).size();
}
} // namespace

TProfile ReadProfile(const QString &path)
{
    const TIniFile ini(path);
    return ReadProfileFrom(ini, CountLines(path));
}

TProfile ReadProfile(const TNewInifile &ini)
{
    return ReadProfileFrom(ini, ini.Lines().size());
}

QString OutputExtension(const TProfile &profile)
{
    return QLatin1Char('.') + profile.Type;
}

int EffectiveGrid(const TProfile &profile, int index)
{
    // Searches back from the index, clamped to the last parameter, for the nearest valid Sort.
    // With Sorts 1, -1, 2, -1, index 3 gives 2 and index 1 gives 1. An empty profile gives 0.
    for (int i = std::min<int>(index, profile.Parameters.size() - 1); i >= 0; --i) {
        const int sort = profile.Parameters.at(i).Sort;
        if (sort >= pgVideo && sort <= pgAdvanced)
            return sort;
    }
    return 0;
}

int IndexOfChoice(const QStringList &choices, const QString &text)
{
    // The first case-insensitive match wins.
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
