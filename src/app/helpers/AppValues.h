#pragma once

#include <QString>
#include <QStringList>

// The opened disc, one record for the whole run.
struct TDVDInformation
{
    QString Standard;     // "PAL" or "NTSC": the video standard of the title added last
    double FrameRate = 0; // 25 for PAL, 29.97 for NTSC
    QString VolumeName;   // prefix of every output file name; empty at start
    QString VideoTsPath;  // the folder holding VIDEO_TS.IFO, ending in a separator, or a disc image file
};

enum ConversionState { csIdle = 0, csConverting = 1, csCancelled = 2 };

// Values that the whole program shares. They are set at start-up (program
// folder, identity, tool paths), by the main window (output extension), by the
// Settings dialog (work folder) and by an open (the disc record).
struct TAppValues
{
    QString ProgramDir; // folder of the executable, ending in a separator
    // An installed program keeps each user's files in the user's own folders
    // (see KeepsUserFilesApart); both are empty when the program keeps them
    // beside itself, as it does in its build folder. Set at start-up.
    QString UserConfigDir;       // $XDG_CONFIG_HOME/velmora-ripper/: Preferences.ini
    QString UserProfilesDir;     // $XDG_DATA_HOME/velmora-ripper/Profiles/: the profiles the user saves
    QString FirstStageToolPath;  // mencoder
    QString SecondStageToolPath; // ffmpeg
    QString ProbeToolPath;       // ffprobe, which checks each converted file
    QString ProductName = QStringLiteral("Velmora DVD to MPEG Ripper");
    QString VersionText = QStringLiteral("2.0");
    QString HelpFile;        // ProgramDir + "ripdeck.html"
    QString OutputExtension; // "." + Type of the profile loaded last in the main window
    QString WorkDir;         // the work (temp) folder
    QString NameTemplate;    // the Settings dialog's output name template; empty: the default names
    TDVDInformation DVDInfo;
};

// The one set of application-wide values.
TAppValues &AppValues();

// Shorthands for the most used values.
inline TDVDInformation &DVDInfo()
{
    return AppValues().DVDInfo;
}
// The preferences file: beside the program, or in the user's configuration folder.
inline QString PreferencesPath()
{
    const TAppValues &app = AppValues();
    return (app.UserConfigDir.isEmpty() ? app.ProgramDir : app.UserConfigDir) +
           QStringLiteral("Preferences.ini");
}
// The profiles shipped with the program.
inline QString ProfilesDir()
{
    return AppValues().ProgramDir + QStringLiteral("Profiles/");
}
// Where the profiles that the user changes or saves go: the shipped folder
// itself when the program keeps the user's files beside itself.
inline QString SavedProfilesDir()
{
    const TAppValues &app = AppValues();
    return app.UserProfilesDir.isEmpty() ? ProfilesDir() : app.UserProfilesDir;
}
// The profile folders in the order a name is looked up in: the user's first,
// so that a profile the user saved wins over the shipped one of that name.
inline QStringList ProfileFolders()
{
    const TAppValues &app = AppValues();
    if (app.UserProfilesDir.isEmpty())
        return {ProfilesDir()};
    return {app.UserProfilesDir, ProfilesDir()};
}
