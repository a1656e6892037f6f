#pragma once

#include <QString>

// The first episode numbers a user can give; another number stored counts as 1.
constexpr int MaxFirstEpisode = 999;
int ValidFirstEpisode(int number);

// Preferences.ini: the user's choices, kept between runs. Its keys are named
// here and nowhere else. The file keeps two sets of rules, which stored files
// rely on: the Settings dialog's page is read and written whole through
// TNewInifile (a missing key goes right below its section's header, the file is
// written when the dialog is done with it); every other choice is read and
// written key by key through TIniFile (a write goes to disk at once, a new key
// after its section's last entry).
class TPreferences
{
public:
    explicit TPreferences(const QString &path) : m_path(path) {}
    QString Path() const { return m_path; }

    // ---- the Settings dialog's page ([Main], or [Default] for its defaults)
    struct TGeneral
    {
        QString OutputPath;
        QString WorkDir;
        int SynMode = 0;
        bool AutoOpenDir = true;
        bool AutoExit = false;
        bool AutoTurnOff = false;
        bool RunCommand = false;  // run CommandLine when a batch ends
        QString CommandLine;      // a shell line, as typed
        bool Ask = true;          // ask before overwriting an output file
        bool Overwrite = false;   // overwrite without asking; neither: rename
        QString Conversion;       // "two-stage" or "direct"; empty: two-stage
        QString NameTemplate;     // empty when the file has none
        int FirstEpisode = 1;     // what {episode} numbers a disc's first episode, 1..MaxFirstEpisode
    };
    // The page from the file; a missing key keeps the value `fallback` gives it.
    // `defaults` reads [Default] instead of [Main]. The file is written back as
    // read (its lines end in CR LF after); false and `error` when it cannot be.
    TGeneral General(bool defaults, const TGeneral &fallback, bool *written = nullptr,
                     QString *error = nullptr) const;
    // Writes the page to [Main]; false and `error` ('Cannot create file ...')
    // when the file cannot be written, which then keeps its old content.
    bool SaveGeneral(const TGeneral &general, QString *error) const;

    // ---- the main window's own choices
    struct TWindow
    {
        int Profile = 0;            // position in the profile list
        QString OutputPath;         // the output folder box
        int TitleColumnWidth = 0;   // 0: the user has set none
        QString LastDiscFolder;     // where Open Dir starts; empty: none yet
        bool HideDecoyTitles = false;
        // The window's place and size ("x y width height", its frame left
        // out) and whether it was maximised; empty when not known.
        QString Geometry;
        bool Maximized = false;
    };
    // A missing output folder is `defaultOutputPath`.
    TWindow Window(const QString &defaultOutputPath) const;
    // Writes them; the width and folder only when set, the decoy choice only
    // when it is on or was on. False and `error` when the file cannot be written.
    bool SaveWindow(const TWindow &window, QString *error) const;

    // ---- single keys read by the terminal commands and at start-up
    int ProfileIndex() const;          // Profile, 0 when missing
    QString NameTemplate() const;      // empty when missing
    int FirstEpisode() const;          // 1 when missing or out of range
    QString Conversion() const;        // the road's name as stored; empty when missing
    QString WorkDir() const;           // empty when missing
    bool AskBeforeOverwriting() const; // Ask, true when missing
    bool OverwriteWithoutAsking() const;
    QString Version(const QString &fallback) const;

    // Whether the preview's first-use notice is still to be shown, and its
    // being shown (false when the file cannot be written).
    bool FirstUse() const;
    bool SetFirstUseShown() const;

private:
    QString m_path;
};
