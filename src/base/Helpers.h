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

// The work folder when the preferences name none: the program folder when it
// is writable, else the user's cache folder ($XDG_CACHE_HOME/velmora-ripper,
// made when missing). Ends in a separator.
QString DefaultWorkDir(const QString &programDir);

// `path` made absolute against the current folder, cleaned; a trailing
// separator is kept. Empty stays empty.
QString AbsolutePath(const QString &path);
