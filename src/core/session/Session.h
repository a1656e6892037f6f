#pragma once

#include "core/conversion/BatchDriver.h"
#include "core/dvd/LoadDvdTitles.h"

#include <QString>

// The values a run of the program shares, in one object that the entry point
// creates and hands to whoever needs them. They are set at start-up (program
// folder, identity, tool paths), by the main window (output extension), by the
// Settings dialog (work folder, name template) and by an open (the disc record).
struct TSession
{
    QString ProgramDir;          // folder of the executable, ending in a separator
    QString FirstStageToolPath;  // mencoder
    QString SecondStageToolPath; // ffmpeg
    QString ProbeToolPath;       // ffprobe, which checks each converted file
    QString DiscReaderProgram;   // the program itself, which reads discs in child processes; empty: in-process
    QString ProductName = QStringLiteral("Velmora DVD to MPEG Ripper");
    QString VersionText = QStringLiteral("2.0");
    QString HelpFile;        // ProgramDir + "ripdeck.html"
    QString OutputExtension; // "." + Type of the profile loaded last in the main window
    QString WorkDir;         // the work (temp) folder
    QString NameTemplate;    // the Settings dialog's output name template; empty: the default names
    TDVDInformation DVDInfo;

    QString PreferencesPath() const { return ProgramDir + QStringLiteral("Preferences.ini"); }
    QString ProfilesDir() const { return ProgramDir + QStringLiteral("Profiles/"); }
};

// A batch request with the session's values filled in (disc record, work and
// program folder, disc reader, tool paths, output extension, name template,
// product name); the caller adds the items, output folder, profile, grid
// lookup and the Settings choices.
TBatchRequest DefaultBatchRequest(const TSession &session);
