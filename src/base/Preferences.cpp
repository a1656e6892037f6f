/*
 * Maps the keys of Preferences.ini onto two value structs and a set of single-key getters. General
 * and SaveGeneral open a TNewInifile, read or write every key of the Settings page, and end with
 * UpdateAndFree, so General writes the file back even when it only reads. Window, SaveWindow and
 * the single-key getters use TIniFile: its reads only load the file, and each of its writes saves
 * at once. The command line is escaped on write and unescaped on read, and the first episode goes
 * through ValidFirstEpisode in both directions.
 */
#include "base/Preferences.h"

#include "base/IniFile.h"
#include "base/NewInifiles.h"

namespace {

const QString kMain = QStringLiteral("Main");
const QString kDefault = QStringLiteral("Default");

// The Settings page's keys.
const QString kOutputPath = QStringLiteral("Output Path");
const QString kWorkDir = QStringLiteral("Work Dir");
const QString kSynMode = QStringLiteral("Syn Mode");
const QString kAutoOpenDir = QStringLiteral("Auto Open Dir");
const QString kAutoExit = QStringLiteral("Auto Exit");
const QString kAutoTurnOff = QStringLiteral("Auto Turn Off");
const QString kRunCommand = QStringLiteral("Run Command");
const QString kCommandLine = QStringLiteral("Command Line");
const QString kAsk = QStringLiteral("Ask");
const QString kOverwrite = QStringLiteral("Overwrite");
const QString kConversion = QStringLiteral("Conversion");
const QString kNameTemplate = QStringLiteral("Name Template");
const QString kFirstEpisode = QStringLiteral("First Episode");

// The main window's keys.
const QString kProfile = QStringLiteral("Profile");
const QString kTitleColumnWidth = QStringLiteral("Title Column Width");
const QString kLastDiscFolder = QStringLiteral("Last Disc Folder");
const QString kHideDecoyTitles = QStringLiteral("Hide Decoy Titles");
const QString kWindowGeometry = QStringLiteral("Window Geometry");
const QString kWindowMaximized = QStringLiteral("Window Maximized");

const QString kVersion = QStringLiteral("Version");
const QString kFirstUse = QStringLiteral("FirstUse");

// Preferences.ini holds Latin-1 lines, ends a section at the next "[" and
// finds a key in any line that contains it followed by "=". A shell line has
// all of these ("[ -d x ]", "a=b", any script's characters), so the command
// line is stored with "%", "=", "[", "]", control characters and everything
// beyond ASCII as %XX bytes of its UTF-8 text.
QString EscapedForIni(const QString &text)
{
    QString stored;
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        // Example: "echo [x]=1" is stored as "echo %5Bx%5D%3D1". toUpper also raises the hex
        // digits, so "%3d" becomes "%3D".
        if (b < 0x20 || b >= 0x7f || b == '%' || b == '=' || b == '[' || b == ']')
            stored += QStringLiteral("%%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
        else
            stored += QLatin1Char(c);
    }
    return stored;
}

QString UnescapedFromIni(const QString &stored)
{
    // The stored text is plain ASCII after escaping, so toLatin1 loses nothing.
    // fromPercentEncoding turns each %XX back into its byte before the bytes are read as UTF-8.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(stored.toLatin1()));
}

} // namespace

int ValidFirstEpisode(int number)
{
    // Example: 0 and 1000 give 1, and 999 stays 999.
    return number >= 1 && number <= MaxFirstEpisode ? number : 1;
}

TPreferences::TGeneral TPreferences::General(bool defaults, const TGeneral &fallback, bool *written,
                                             QString *error) const
{
    // The Settings dialog's defaults come from [Default]; everything else comes from [Main].
    const QString section = defaults ? kDefault : kMain;
    TNewInifile ini(m_path);
    TGeneral g;
    g.OutputPath = ini.ReadString(section, kOutputPath, fallback.OutputPath);
    g.WorkDir = ini.ReadString(section, kWorkDir, fallback.WorkDir);
    g.SynMode = ini.ReadInteger(section, kSynMode, fallback.SynMode);
    g.AutoOpenDir = ini.ReadBool(section, kAutoOpenDir, fallback.AutoOpenDir);
    g.AutoExit = ini.ReadBool(section, kAutoExit, fallback.AutoExit);
    g.AutoTurnOff = ini.ReadBool(section, kAutoTurnOff, fallback.AutoTurnOff);
    g.RunCommand = ini.ReadBool(section, kRunCommand, fallback.RunCommand);
    // The fallback is escaped first because a missing key returns it unchanged, and it must
    // unescape back to the same text.
    g.CommandLine = UnescapedFromIni(ini.ReadString(section, kCommandLine, EscapedForIni(fallback.CommandLine)));
    g.Ask = ini.ReadBool(section, kAsk, fallback.Ask);
    g.Overwrite = ini.ReadBool(section, kOverwrite, fallback.Overwrite);
    g.Conversion = ini.ReadString(section, kConversion, fallback.Conversion);
    g.NameTemplate = ini.ReadString(section, kNameTemplate, fallback.NameTemplate);
    // A stored number out of range becomes 1, not the fallback.
    g.FirstEpisode = ValidFirstEpisode(ini.ReadInteger(section, kFirstEpisode, fallback.FirstEpisode));
    // The reads changed nothing, but the file is written back anyway; written reports only whether
    // that save worked.
    const bool ok = ini.UpdateAndFree(error);
    if (written)
        *written = ok;
    return g;
}

bool TPreferences::SaveGeneral(const TGeneral &g, QString *error) const
{
    // The writes below touch only the lines in memory, so the file stays as it was unless the
    // final UpdateAndFree succeeds.
    TNewInifile ini(m_path);
    ini.WriteString(kMain, kOutputPath, g.OutputPath);
    ini.WriteString(kMain, kWorkDir, g.WorkDir);
    ini.WriteInteger(kMain, kSynMode, g.SynMode);
    ini.WriteBool(kMain, kAutoOpenDir, g.AutoOpenDir);
    ini.WriteBool(kMain, kAutoExit, g.AutoExit);
    ini.WriteBool(kMain, kAutoTurnOff, g.AutoTurnOff);
    ini.WriteBool(kMain, kRunCommand, g.RunCommand);
    // Escaping keeps "=", "[" and "]" in a shell line from being taken as a key match or a section
    // end.
    ini.WriteString(kMain, kCommandLine, EscapedForIni(g.CommandLine));
    ini.WriteBool(kMain, kAsk, g.Ask);
    ini.WriteBool(kMain, kOverwrite, g.Overwrite);
    ini.WriteString(kMain, kConversion, g.Conversion);
    ini.WriteString(kMain, kNameTemplate, g.NameTemplate);
    ini.WriteInteger(kMain, kFirstEpisode, ValidFirstEpisode(g.FirstEpisode));
    return ini.UpdateAndFree(error);
}

TPreferences::TWindow TPreferences::Window(const QString &defaultOutputPath) const
{
    // TIniFile saves only when it writes, so these reads leave the file as it is.
    const TIniFile ini(m_path);
    TWindow w;
    w.Profile = ini.ReadInteger(kMain, kProfile, 0);
    w.OutputPath = ini.ReadString(kMain, kOutputPath, defaultOutputPath);
    w.TitleColumnWidth = ini.ReadInteger(kMain, kTitleColumnWidth, 0);
    w.LastDiscFolder = ini.ReadString(kMain, kLastDiscFolder, QString());
    w.HideDecoyTitles = ini.ReadBool(kMain, kHideDecoyTitles, false);
    w.Geometry = ini.ReadString(kMain, kWindowGeometry, QString());
    w.Maximized = ini.ReadBool(kMain, kWindowMaximized, false);
    return w;
}

bool TPreferences::SaveWindow(const TWindow &w, QString *error) const
{
    TIniFile ini(m_path);
    // Each write saves the whole file, and && stops the chain at the first failure. Keys written
    // before that point stay saved on disk.
    bool written = ini.WriteInteger(kMain, kProfile, w.Profile) && ini.WriteString(kMain, kOutputPath, w.OutputPath);
    if (written && w.TitleColumnWidth > 0)
        written = ini.WriteInteger(kMain, kTitleColumnWidth, w.TitleColumnWidth);
    if (written && !w.LastDiscFolder.isEmpty())
        written = ini.WriteString(kMain, kLastDiscFolder, w.LastDiscFolder);
    // When the choice is off, the key is written only if the file holds it as on, so a file that
    // lacks the key gains none.
    if (written && w.HideDecoyTitles)
        written = ini.WriteBool(kMain, kHideDecoyTitles, true);
    else if (written && ini.ReadBool(kMain, kHideDecoyTitles, false))
        written = ini.WriteBool(kMain, kHideDecoyTitles, false);
    // The geometry and the maximised flag are saved as a pair, and only when a geometry is known.
    if (written && !w.Geometry.isEmpty())
        written = ini.WriteString(kMain, kWindowGeometry, w.Geometry) &&
                  ini.WriteBool(kMain, kWindowMaximized, w.Maximized);
    // LastError is the message of the write that failed.
    if (!written && error)
        *error = ini.LastError();
    return written;
}

int TPreferences::ProfileIndex() const
{
    return TIniFile(m_path).ReadInteger(kMain, kProfile, 0);
}

QString TPreferences::NameTemplate() const
{
    return TIniFile(m_path).ReadString(kMain, kNameTemplate, QString());
}

int TPreferences::FirstEpisode() const
{
    // A missing key reads as 1, and a stored number out of range also becomes 1.
    return ValidFirstEpisode(TIniFile(m_path).ReadInteger(kMain, kFirstEpisode, 1));
}

QString TPreferences::Conversion() const
{
    return TIniFile(m_path).ReadString(kMain, kConversion, QString());
}

QString TPreferences::WorkDir() const
{
    return TIniFile(m_path).ReadString(kMain, kWorkDir, QString());
}

bool TPreferences::AskBeforeOverwriting() const
{
    // A missing key means asking, to match the default in TGeneral.
    return TIniFile(m_path).ReadBool(kMain, kAsk, true);
}

bool TPreferences::OverwriteWithoutAsking() const
{
    return TIniFile(m_path).ReadBool(kMain, kOverwrite, false);
}

QString TPreferences::Version(const QString &fallback) const
{
    return TIniFile(m_path).ReadString(kMain, kVersion, fallback);
}

bool TPreferences::FirstUse() const
{
    return TIniFile(m_path).ReadBool(kMain, kFirstUse, true);
}

bool TPreferences::SetFirstUseShown() const
{
    // Each getter opens the file anew, so if this save fails, FirstUse still reads true next time.
    return TIniFile(m_path).WriteBool(kMain, kFirstUse, false);
}
