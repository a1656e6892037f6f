#pragma once

#include <QString>

struct TSession;

#include <array>

// Identity of the product and of its maker, and the program-wide paths.
namespace ProgramInfo {

struct TOtherProduct
{
    QString Name;
    QString Address;
};

QString CompanyName();
QString YearsText();
QString CopyrightLine();      // first line of the maker's notice
QString RightsReservedLine(); // second line
QString Website();
// The name of the program's desktop entry without ".desktop" (desktop/ in the
// sources): what the taskbar, its progress bar and notifications know it by.
QString DesktopFileId();
std::array<TOtherProduct, 3> OtherProducts();

// Start-up: a session for a program whose files lie in `programDir` (the
// executable's folder; tests give a folder of their own): where the user's
// own files go (beside the program, or the user's folders for an installed
// copy), the tool paths, the version text from Preferences.ini, the help file
// and the disc reader (the executable itself, when it lies there).
TSession StartSession(const QString &programDir);

// The folder's tool when it is executable there, else the name for a PATH lookup.
QString ToolPath(const QString &programDir, const QString &name);

// "Velmora DVD to MPEG Ripper V2.0"
QString MainCaption(const TSession &session);
// The part of the product name after its first blank: "DVD to MPEG Ripper".
QString ProgramLabel(const TSession &session);

} // namespace ProgramInfo
