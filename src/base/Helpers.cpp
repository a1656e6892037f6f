/*
 * Pure helpers for clock texts, rounding, paths, comma lists and DVD colours, plus the checks that
 * decide whether the program keeps user files beside itself or in the user's own folders.
 * ParseTimeText builds on two private field parsers. KeepsUserFilesApart combines the installed
 * marker with a real write test; DefaultWorkDir and DefaultOutputDir choose their folder on its
 * answer, and UserFolder supplies the per-user folder.
 */
#include "base/Helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>

long long RoundHalfEven(double value)
{
    // Relies on the current rounding mode: under the default mode, 2.5 gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(value)); // default FE_TONEAREST: halves to even
}

QString FormatSeconds(double seconds)
{
    // Example: 3725.5 rounds to 3726 (the even neighbour), giving h 1, m 2 and s 6, so "01:02:06".
    // Hours are not capped, so 100 hours prints "100".
    const long long n = RoundHalfEven(seconds);
    const long long h = n / 3600;
    const long long m = (n - 3600 * h) / 60;
    const long long s = n - 3600 * h - 60 * m;
    auto two = [](long long v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
}

namespace {

// An optional sign and decimal digits; leading blanks are tolerated.
bool ParseIntegerField(const QString &text, long long &value)
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const QString rest = text.mid(i);
    if (rest.isEmpty())
        return false;
    int j = 0;
    if (rest.at(0) == QLatin1Char('+') || rest.at(0) == QLatin1Char('-'))
        j = 1;
    if (j >= rest.size())
        return false;
    // QChar::isDigit also accepts digits of other scripts; the code point check keeps only ASCII
    // 0-9.
    for (int k = j; k < rest.size(); ++k)
        if (!rest.at(k).isDigit() || rest.at(k).unicode() > 127)
            return false;
    bool ok = false;
    value = rest.toLongLong(&ok);
    // Values outside the signed 32-bit range are refused.
    return ok && value >= INT32_MIN && value <= INT32_MAX;
}

// Optional sign, digits, optionally "." and digits, optionally an exponent;
// it must not begin with ".". Parsed with the C locale so "." is the separator.
bool ParseSecondsField(const QString &text, double &value)
{
    // A character outside Latin-1 becomes '?', and the scan below then fails the final length
    // check.
    const QByteArray bytes = text.toLatin1();
    int i = 0;
    const int n = bytes.size();
    if (i < n && (bytes[i] == '+' || bytes[i] == '-'))
        ++i;
    const int digitsStart = i;
    while (i < n && bytes[i] >= '0' && bytes[i] <= '9')
        ++i;
    // For example, "5." and "5.25e1" pass, while ".5" and "5e" fail.
    if (i == digitsStart)
        return false; // also rejects a leading "."
    if (i < n && bytes[i] == '.') {
        ++i;
        while (i < n && bytes[i] >= '0' && bytes[i] <= '9')
            ++i;
    }
    if (i < n && (bytes[i] == 'e' || bytes[i] == 'E')) {
        ++i;
        if (i < n && (bytes[i] == '+' || bytes[i] == '-'))
            ++i;
        const int expStart = i;
        while (i < n && bytes[i] >= '0' && bytes[i] <= '9')
            ++i;
        if (i == expStart)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    value = QString::fromLatin1(bytes).toDouble(&ok); // QString::toDouble is locale independent
    // A result that is not finite is refused as well.
    return ok && std::isfinite(value);
}

} // namespace

double ParseTimeText(const QString &text)
{
    // The text is split on the first two colons only, so a third colon stays in the seconds field
    // and fails there. "1:02:03.5" gives 3600 + 120 + 3.5 = 3723.5.
    const int first = text.indexOf(QLatin1Char(':'));
    if (first < 0)
        return -1.0;
    const QString hours = text.left(first);
    const QString rest = text.mid(first + 1);
    const int second = rest.indexOf(QLatin1Char(':'));
    if (second < 0)
        return -1.0;
    const QString minutes = rest.left(second);
    const QString secs = rest.mid(second + 1);
    long long h = 0, m = 0;
    double s = 0;
    if (!ParseIntegerField(hours, h) || !ParseIntegerField(minutes, m) || !ParseSecondsField(secs, s))
        return -1.0;
    // The whole part is cast through unsigned to a signed 32-bit value before the seconds are
    // added.
    const auto whole = static_cast<int32_t>(static_cast<uint32_t>(h * 3600 + m * 60));
    return static_cast<double>(whole) + s;
}

QString StripExtension(const QString &name)
{
    // "a.b.mpg" gives "a.b"; a name without a dot comes back unchanged.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString AddTrailingBackslash(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    // Only "/" is ever appended, whichever separator the path already uses.
    return path + QLatin1Char('/');
}

QString WithoutTrailingSeparator(QString path)
{
    // The size check keeps the last character, so a lone "/" or "\" stays, while "a//" becomes
    // "a".
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

QStringList SplitCommaList(const QString &text)
{
    QStringList items;
    int from = 0;
    // Each comma closes the item before it. With no comma the list is empty, and "A,,B," gives A,
    // an empty item and B.
    for (int comma = text.indexOf(QLatin1Char(','), from); comma >= 0;
         comma = text.indexOf(QLatin1Char(','), from)) {
        items.append(text.mid(from, comma - from));
        from = comma + 1;
    }
    return items;
}

bool IsWritableFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // The probe file is removed again when the QTemporaryFile goes out of scope.
    QTemporaryFile probe(AddTrailingBackslash(folder) + QStringLiteral(".velmora-write-test-XXXXXX"));
    return probe.open();
}

const char *const InstalledMarkerName = "installed";

bool KeepsUserFilesApart(const QString &programDir)
{
    // The marker is checked first; only without it does the write test create a file in the
    // folder.
    return QFileInfo::exists(AddTrailingBackslash(programDir) + QLatin1String(InstalledMarkerName)) ||
           !IsWritableFolder(programDir);
}

QString UserFolder(const char *variable, const QString &fallback)
{
    // A relative path in the variable is to be ignored, as if it were not set.
    QString base = QString::fromLocal8Bit(qgetenv(variable));
    // An empty or relative value falls back to the home folder: with XDG_CONFIG_HOME unset and
    // ".config" as fallback, the base is home + "/.config".
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QLatin1Char('/') + fallback;
    return AddTrailingBackslash(QDir::cleanPath(base)) + QStringLiteral("velmora-ripper/");
}

QString DefaultWorkDir(const QString &programDir)
{
    if (!KeepsUserFilesApart(programDir))
        return AddTrailingBackslash(programDir);
    const QString folder = UserFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
    // The cache folder is created here; the output folder below is not.
    QDir().mkpath(folder);
    return folder;
}

QString DefaultOutputDir(const QString &programDir)
{
    if (!KeepsUserFilesApart(programDir))
        return AddTrailingBackslash(programDir);
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The videos location counts only when it exists as a folder; otherwise home is used.
    return AddTrailingBackslash(!videos.isEmpty() && QFileInfo(videos).isDir() ? videos : QDir::homePath());
}

QString AbsolutePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // cleanPath drops a trailing separator, so one that was given is put back, as "/".
    if ((path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) &&
        !absolute.endsWith(QLatin1Char('/')))
        absolute += QLatin1Char('/');
    return absolute;
}

namespace {
int ClampColour(double v)
{
    // Results outside 0-255 are clamped and then rounded to the nearest integer.
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}
} // namespace

QString DvdPaletteText(const QList<quint32> &palette)
{
    if (palette.size() != 16)
        return QString();
    QStringList colours;
    for (const quint32 entry : palette) {
        // Studio-range BT.601, as a DVD player shows it.
        const double y = 1.164 * (double((entry >> 16) & 0xff) - 16);
        const double cr = double((entry >> 8) & 0xff) - 128;
        const double cb = double(entry & 0xff) - 128;
        const int r = ClampColour(y + 1.596 * cr);
        const int g = ClampColour(y - 0.813 * cr - 0.391 * cb);
        const int b = ClampColour(y + 2.018 * cb);
        colours.append(QStringLiteral("%1%2%3")
                           .arg(r, 2, 16, QLatin1Char('0'))
                           .arg(g, 2, 16, QLatin1Char('0'))
                           .arg(b, 2, 16, QLatin1Char('0')));
    }
    return colours.join(QLatin1Char(','));
}
