/*
 * Supplies the product's identity texts and builds the start-up session. StartSession fills a
 * TSession once: the cleaned program folder, the user's own folders when KeepsUserFilesApart says
 * so, a path for each tool, the version text, the help file and the disc reader. MainCaption and
 * ProgramLabel only read the ProductName and VersionText of a session made earlier. ToolPath
 * decides, for each tool, between the copy in the program folder and the bare name.
 */
#include "core/session/ProgramInfo.h"

#include "core/dvd/LoadDvdTitles.h"

#include "core/session/Session.h"
#include "base/Helpers.h"
#include "base/Preferences.h"

#include <QCoreApplication>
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
    // The only text here that goes through QCoreApplication::translate, under the context
    // "ProgramInfo", so it follows the installed translator.
    return QCoreApplication::translate("ProgramInfo", "All rights reserved. Free to use for your own discs.");
}
QString Website()
{
    return QStringLiteral("https://www.velmora.example.com/");
}

QString DesktopFileId()
{
    return QStringLiteral("com.example.velmora.ripper");
}

std::array<TOtherProduct, 3> OtherProducts()
{
    // The array size in the declaration fixes the count at three. Adding a product means changing
    // the return type as well.
    return {TOtherProduct{QStringLiteral("Velmora Video Converter"),
                          QStringLiteral("https://www.velmora.example.com/video-converter/")},
            TOtherProduct{QStringLiteral("Velmora DVD Creator"),
                          QStringLiteral("https://www.velmora.example.com/dvd-creator/")},
            TOtherProduct{QStringLiteral("Velmora Audio Extractor"),
                          QStringLiteral("https://www.velmora.example.com/audio-extractor/")}};
}

QString ToolPath(const QString &programDir, const QString &name)
{
    // The name is appended directly, so programDir must already end in a separator, as
    // StartSession's ProgramDir does.
    const QFileInfo local(programDir + name);
    // A folder, or a file without execute permission, under that name falls back to the bare name.
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return name;
}

TSession StartSession(const QString &programDir)
{
    TSession app;
    // cleanPath drops a trailing separator and "." or ".." parts, and the separator is then added
    // back. Every later path can then be built as ProgramDir + name.
    app.ProgramDir = AddTrailingBackslash(QDir::cleanPath(programDir));
    // Decided once: a shared, installed copy writes nothing beside itself.
    if (KeepsUserFilesApart(app.ProgramDir)) {
        // UserConfigDir is only set here. PreferencesPath reads it, so it must be filled before
        // the version is read below.
        app.UserConfigDir = UserFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
        app.UserProfilesDir =
            UserFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("Profiles/");
        // The preferences are written without asking for their folder first.
        QDir().mkpath(app.UserConfigDir);
    }
    app.FirstStageToolPath = ToolPath(app.ProgramDir, QStringLiteral("mencoder"));
    app.SecondStageToolPath = ToolPath(app.ProgramDir, QStringLiteral("ffmpeg"));
    app.ProbeToolPath = ToolPath(app.ProgramDir, QStringLiteral("ffprobe"));
    // Must come after the folder choice above, so an installed copy reads the user's
    // Preferences.ini. "2.0" is the default passed to Version.
    app.VersionText = TPreferences(app.PreferencesPath()).Version(QStringLiteral("2.0"));
    app.HelpFile = app.ProgramDir + QStringLiteral("ripdeck.html");
    // Discs are read by the program itself in a child process.
    const QString reader = QDir(programDir).filePath(QStringLiteral("velmora-ripper"));
    // Empty when the executable is not found there; the session then reads discs in-process.
    app.DiscReaderProgram = QFileInfo(reader).isExecutable() ? reader : QString();
    return app;
}

QString MainCaption(const TSession &session)
{
    return session.ProductName + QStringLiteral(" V") + session.VersionText;
}

QString ProgramLabel(const TSession &session)
{
    const QString &name = session.ProductName;
    // Only the first blank counts: for a name "A B C" the label is "B C". A name without a blank
    // gives an empty label.
    const int blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : name.mid(blank + 1);
}

} // namespace ProgramInfo
