#pragma once

#include "core/profiles/Profile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <QStringList>

#include <stdexcept>

class TNewInifile;

// An error in a profile that ends the current operation, e.g.
// "List index out of bounds (5)"; shown by the window's error display.
class TProfileError : public std::runtime_error
{
public:
    explicit TProfileError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString Text() const { return m_text; }

private:
    QString m_text;
};

// The names (without folder) of the plain files in folder whose extension,
// from the last "." on and in lower case, equals extension (e.g. ".apf").
// Folders and hidden files are left out; the names are sorted without regard
// to letter case. The position in this list is what the preference Profile
// stores, so the order is part of the stored data. A missing or unreadable
// folder gives an empty list.
QStringList ListFilesByExtension(const QString &folder, const QString &extension);

// folder + name + ".apf", or the file of the folder whose name differs from
// that only in letter case ("c.APF" for "c"): a profile's path, always rebuilt
// from its display name.
QString ProfileFileIn(const QString &folder, const QString &displayName);

// ProfileFileIn(ProgramDir + "Profiles/", name): a shipped profile's path.
QString ProfilePath(const QString &programDir, const QString &displayName);

// The profile files (names without folder) of several folders as one list:
// ListFilesByExtension of each, where a profile of an earlier folder hides the
// one of a later folder whose display name differs at most in letter case;
// sorted as ListFilesByExtension sorts.
QStringList ListProfileFiles(const QStringList &folders);

// The path of the profile in the first of folders that holds it; in the last
// folder when none does (a path that names no file).
QString FindProfilePath(const QStringList &folders, const QString &displayName);

// What a window shows of a profile parameter: its row's text and, for a list
// parameter, the choices of the row. Found is false when no such row is shown.
struct TProfileRow
{
    bool Found = false;
    QString Text;
    QStringList Choices;
};
// The row of parameter `name` in the grid that `sort` numbers (pgVideo, pgAudio, pgAdvanced).
using TProfileRowLookup = std::function<TProfileRow(int sort, const QString &name)>;

// Writes the rows a user edited back into the profile file at `path`: a list
// parameter's Index (the position of the row's text among the row's choices,
// -1 when it is none of them), any other parameter's Caption and Value.
// Read-only parameters and parameters without a shown row keep what the file
// says; a parameter without a grid of its own is in the grid of the one before
// it (read-only ones do not count). The file is written whole through the
// Settings dialog's ini rules; false and `error` when it cannot be written.
bool SaveProfileChoices(const QString &path, const TProfileRowLookup &rowOf, QString *error = nullptr);

// Whether two profiles say the same: their type and every field of every parameter.
bool SameProfile(const TProfile &a, const TProfile &b);

// Reads a profile as the main window and the conversion do, through TIniFile.
// A missing file reads as an empty profile (Type "mp4", no parameters); callers
// that must tell the two apart check the file first. Missing keys take their
// defaults: Type "mp4", Para 0, Sort -1, ReadOnly false, List true, Index 0,
// texts empty. Para is capped at the file's line count, so a damaged count
// cannot make a reader loop for ages over keys that are not there.
TProfile ReadProfile(const QString &path);

// The same through the Settings dialog's TNewInifile (which it then writes back).
TProfile ReadProfile(const TNewInifile &ini);

// "." + Type: the output extension of a profile loaded in the main window.
QString OutputExtension(const TProfile &profile);

// The grid (pgVideo, pgAudio or pgAdvanced) that shows parameter index: its own
// Sort when that is 1, 2 or 3, else the grid of the parameter before it; 0 when
// no parameter up to it names a grid (a broken profile: no grid can be chosen).
int EffectiveGrid(const TProfile &profile, int index);

// The position of text among choices (letter case ignored, first match), -1 if absent.
int IndexOfChoice(const QStringList &choices, const QString &text);
