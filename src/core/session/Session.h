#pragma once

#include "core/conversion/BatchDriver.h"
#include "core/dvd/LoadDvdTitles.h"

#include <QString>
#include <QStringList>

// The values a run of the program shares, in one object that the entry point
// creates and hands to whoever needs them. They are set at start-up (program
// folder, identity, tool paths), by the main window (output extension), by the
// Settings dialog (work folder, name template) and by an open (the disc record).
struct TSession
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
    QString DiscReaderProgram;   // the program itself, which reads discs in child processes; empty: in-process
    QString ProductName = QStringLiteral("Velmora DVD to MPEG Ripper");
    QString VersionText = QStringLiteral("2.0");
    QString HelpFile;        // ProgramDir + "ripdeck.html"
    QString OutputExtension; // "." + Type of the profile loaded last in the main window
    QString WorkDir;         // the work (temp) folder
    QString NameTemplate;    // the Settings dialog's output name template; empty: the default names
    TDVDInformation DVDInfo;
    int FirstEpisode = 1; // the Settings dialog's number of a disc's first episode ({episode})

    // The preferences file: beside the program, or in the user's configuration folder.
    QString PreferencesPath() const
    {
        return (UserConfigDir.isEmpty() ? ProgramDir : UserConfigDir) + QStringLiteral("Preferences.ini");
    }
    // The profiles shipped with the program.
    QString ProfilesDir() const { return ProgramDir + QStringLiteral("Profiles/"); }
    // Where the profiles that the user changes or saves go: the shipped folder
    // itself when the program keeps the user's files beside itself.
    QString SavedProfilesDir() const { return UserProfilesDir.isEmpty() ? ProfilesDir() : UserProfilesDir; }
    // The profile folders in the order a name is looked up in: the user's first,
    // so that a profile the user saved wins over the shipped one of that name.
    QStringList ProfileFolders() const
    {
        if (UserProfilesDir.isEmpty())
            return {ProfilesDir()};
        return {UserProfilesDir, ProfilesDir()};
    }
    // The profile list of the windows and the terminal commands: the files of
    // ProfileFolders(), a user's profile hiding the shipped one of its name.
    QStringList ProfileFiles() const;
    // The file that a profile's display name reads.
    QString ProfilePath(const QString &displayName) const;
    // The file that edits of the profile are saved into: in SavedProfilesDir(),
    // so a shipped profile of an installed program is never written.
    QString ProfileSavePath(const QString &displayName) const;
};

// A batch request with the session's values filled in (disc record, work and
// program folder, disc reader, tool paths, output extension, name template,
// product name); the caller adds the items, output folder, profile, grid
// lookup and the Settings choices.
TBatchRequest DefaultBatchRequest(const TSession &session);
