/*
 * Holds the product's fixed identity texts and fills the shared AppValues at start-up. That covers
 * the program folder (or a test's override), where user files go, the three tool paths, the
 * version read from the preferences, the help file and the disc reader program. InitProgramValues
 * has to run before PreferencesPath, MainCaption or the tool paths are used, since each of them
 * reads what it sets.
 */
#include "app/ProgramInfo.h"

#include "dvd/LoadDvdTitles.h"

#include "app/helpers/AppValues.h"
#include "app/helpers/Helpers.h"
#include "app/helpers/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramInfo {

QString CompanyName()
{
    return QStringLiteral("Velmora Media Works");
}
QString YearsText()
{
    return QStringLiteral("2024-2026");
}
QString CopyrightLine()
{
    return QStringLiteral("Copyright (C) %1 %2").arg(YearsText(), CompanyName());
}
QString RightsReservedLine()
{
    return QStringLiteral("All rights reserved. Free to use for your own discs.");
}
QString Website()
{
    return QStringLiteral("https://www.velmora.example.com/");
}

std::array<TOtherProduct, 3> OtherProducts()
{
    return {TOtherProduct{QStringLiteral("Velmora Video Converter"),
                          QStringLiteral("https://www.velmora.example.com/video-converter/")},
            TOtherProduct{QStringLiteral("Velmora DVD Creator"),
                          QStringLiteral("https://www.velmora.example.com/dvd-creator/")},
            TOtherProduct{QStringLiteral("Velmora Audio Extractor"),
                          QStringLiteral("https://www.velmora.example.com/audio-extractor/")}};
}

// programDir must end in a separator, as ProgramDir does after AddTrailingBackslash. When the tool
// is missing there or not executable, the bare name is returned for the system's PATH lookup.
QString ToolPath(const QString &programDir, const QString &name)
{
    const QFileInfo local(programDir + name);
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return name;
}

namespace {
// A function-local static, made on first use; empty means that no override is set.
QString &programDirOverride()
{
    static QString folder;
    return folder;
}
} // namespace

void OverrideProgramDir(const QString &folder)
{
    programDirOverride() = folder;
}

void InitProgramValues(const QString &executableDir)
{
    TAppValues &app = AppValues();
    const QString folder = programDirOverride().isEmpty() ? executableDir : programDirOverride();
    app.ProgramDir = AddTrailingBackslash(QDir::cleanPath(folder));
    // Decided once: a shared, installed copy writes nothing beside itself.
    if (KeepsUserFilesApart(app.ProgramDir)) {
        app.UserConfigDir = UserFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
        app.UserProfilesDir =
            UserFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("Profiles/");
        // The preferences are written without asking for their folder first.
        QDir().mkpath(app.UserConfigDir);
    } else {
        app.UserConfigDir.clear();
        app.UserProfilesDir.clear();
    }
    // Clears any disc path left over from an earlier call.
    app.DVDInfo.VideoTsPath.clear();
    app.FirstStageToolPath = ToolPath(app.ProgramDir, QStringLiteral("mencoder"));
    app.SecondStageToolPath = ToolPath(app.ProgramDir, QStringLiteral("ffmpeg"));
    app.ProbeToolPath = ToolPath(app.ProgramDir, QStringLiteral("ffprobe"));
    const TIniFile preferences(PreferencesPath());
    app.VersionText =
        preferences.ReadString(QStringLiteral("Main"), QStringLiteral("Version"), QStringLiteral("2.0"));
    app.HelpFile = app.ProgramDir + QStringLiteral("ripdeck.html");
    // Discs are read by the program itself in a child process.
    const QString reader = QDir(executableDir).filePath(QStringLiteral("velmora-ripper"));
    DiscReaderProgram() = QFileInfo(reader).isExecutable() ? reader : QString();
}

QString MainCaption()
{
    return AppValues().ProductName + QStringLiteral(" V") + AppValues().VersionText;
}

QString ProgramLabel()
{
    const QString &name = AppValues().ProductName;
    // A name without a blank gives an empty label.
    const int blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : name.mid(blank + 1);
}

} // namespace ProgramInfo
