#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Small text, time and path helpers shared by the whole program.

// Seconds to "hh:mm:ss" (each field at least two digits), rounded to the
// nearest whole second with halves going to the even neighbour.
QString FormatSeconds(double seconds);

// "h:m:s[.fff]" to seconds; exactly -1.0 when the text is not a clock text.
// "." is the decimal separator whatever the locale.
double ParseTimeText(const QString &text);

// The name without its last "." and what follows it.
QString StripExtension(const QString &name);

// The path with a separator appended unless it already ends in "/" or "\".
QString AddTrailingBackslash(const QString &path);

// The path without the separators ("/" or "\") it ends in; "/" itself stays.
QString WithoutTrailingSeparator(QString path);

// Items of a comma-terminated list: 'A,B,C,' gives A, B, C; the text after
// the last comma is not an item.
QStringList SplitCommaList(const QString &text);

// Rounds to the nearest whole number, halves to even, as everywhere in the program.
long long RoundHalfEven(double value);

// A DVD's 16 subpicture colours (0x00YYCrCb, as its IFO stores them) as
// ffmpeg's DVD subtitle "palette" option wants them: "rrggbb" each,
// comma-separated. Empty when the list does not hold 16 colours.
QString DvdPaletteText(const QList<quint32> &palette);

// Whether a file can be created in `folder` (tried, not guessed from the
// permission bits, which say nothing of read-only file systems or of root).
bool IsWritableFolder(const QString &folder);

// The name of the file that an installation lays beside the executable: that
// copy of the program is shared by the users of the machine.
extern const char *const InstalledMarkerName;

// Whether the program in `programDir` keeps each user's files (preferences,
// profiles, work files) in that user's own folders rather than beside itself:
// when the folder cannot be written, or when it is an installed copy (one
// holding InstalledMarkerName), which even root must not fill with its own files.
bool KeepsUserFilesApart(const QString &programDir);

// The program's folder under one of the user's base folders: the absolute path
// in the environment variable (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME),
// else home + fallback (".config", ".local/share", ".cache"); then
// "/velmora-ripper/". Not made here.
QString UserFolder(const char *variable, const QString &fallback);

// The work folder when the preferences name none: the program folder when it
// keeps the user's files beside itself, else the user's cache folder
// ($XDG_CACHE_HOME/velmora-ripper, made when missing). Ends in a separator.
QString DefaultWorkDir(const QString &programDir);

// The output folder when the preferences name none: the program folder when it
// keeps the user's files beside itself, else the user's videos folder (home
// when there is none). Ends in a separator.
QString DefaultOutputDir(const QString &programDir);

// `path` made absolute against the current folder, cleaned; a trailing
// separator is kept. Empty stays empty.
QString AbsolutePath(const QString &path);
