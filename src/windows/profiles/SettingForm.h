#pragma once

#include "base/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

class TProfileGrids;

// The Settings dialog: the General preferences of Preferences.ini and, on the
// Profiles page, the current profile in three grids that are written back into
// the profile file on OK. It is created once, after the main window, and shown
// modeless; while it is shown the main window is disabled.
//
// The dialog does not know the main window: it is given the window itself
// (to disable and enable), told the main window's output folder
// (SetMainOutputFolder, shown on the next show), lists the session's profiles
// as the main window does, and says on OK what changed (OutputFolderChosen,
// ProfileSaved).
struct TSession;

class TSettingForm : public QDialog
{
    Q_OBJECT

public:
    // `session` gives the program folder, the disc's volume name and the
    // output extension, and takes the work folder and the name template.
    explicit TSettingForm(TSession &session, QWidget *mainWindow = nullptr);

    // The main window's output folder, which the General page shows when the
    // dialog is shown next.
    void SetMainOutputFolder(const QString &folder);

    QTabWidget *pgcSetting = nullptr;
    QWidget *tabGeneral = nullptr;
    QWidget *tabProfiles = nullptr;
    QPushButton *btnDefault = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // General page. The conversion reads the overwrite choice and the
    // completion boxes (and the command line) from here at the moment it
    // needs them.
    QLineEdit *edtOutputDir = nullptr;
    QToolButton *sbtnBrowse = nullptr;
    QLineEdit *edtWorkDir = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QComboBox *cmbSyn = nullptr;
    QCheckBox *chkOpenDir = nullptr;
    QCheckBox *chkExit = nullptr;
    QCheckBox *chkTurnoff = nullptr;
    QCheckBox *chkRunCommand = nullptr; // run edtCommand at the end of a batch
    QLineEdit *edtCommand = nullptr;    // a shell line; enabled while chkRunCommand is checked
    QGroupBox *gpbOverWrite = nullptr;
    QRadioButton *rdbAsk = nullptr;
    QRadioButton *rdbOverWrite = nullptr;
    QRadioButton *rdbRename = nullptr;
    QComboBox *cmbRoad = nullptr;         // the conversion road: two stages or direct
    QLineEdit *edtNameTemplate = nullptr; // the output name template, the session's NameTemplate after OK
    QLabel *labNameExample = nullptr;     // what the template makes of a sample chapter, or why it cannot
    QSpinBox *spnFirstEpisode = nullptr;  // what {episode} numbers a disc's first episode

    // The road chosen: "two-stage" or "direct", as Preferences.ini keeps it.
    QString RoadChoice() const;
    // Chooses the road of such a text; any other text is two stages.
    void SetRoadChoice(const QString &road);

    // Profiles page.
    QComboBox *cmbProfile = nullptr;
    QPushButton *btnSaveAs = nullptr;
    TProfileGrids *ProfileGrids = nullptr; // ScrollBox1 with vleVideo, vleAudio, vleAdvanced

    // Fills the General page from section Default (defaults) or Main of
    // Preferences.ini, and sets WorkDir. The file is written back as it was
    // read (created empty when missing); a failure to do so changes nothing
    // and is returned as false with error set.
    bool LoadPreferences(bool defaults, QString *error = nullptr);
    // Writes the General page into section Main. False, with error set to
    // 'Cannot create file "..." ...', when the file cannot be written; it then
    // keeps its old content.
    bool SavePreferences(QString *error = nullptr);
    // The General page's choices as they stand (as last kept: OK stores them,
    // Cancel puts the kept ones back): what a batch is started with.
    TPreferences::TGeneral Choices() const;

    // Shows the General page; or the Profiles page on the main window's
    // profile at `profileIndex`. The General page's Profiles page, should it
    // have none chosen yet, opens on `profileIndex`.
    void ShowGeneralPage(int profileIndex = -1);
    void ShowProfilePage(int profileIndex);

    // The profile grids of the Profiles page; see TProfileGrids.
    bool LoadProfile(const QString &path, bool writeBack = true);
    bool SaveProfile(const QString &path, QString *error = nullptr);
    // Saves the grids into the profile named `name`, read from `path`. When the
    // program keeps the user's profiles apart and path is a shipped profile, the
    // edits go into the user's own copy (ProfileSavePath), which is made only
    // when they change something; the shipped file is never written.
    bool SaveProfileEdits(const QString &name, const QString &path, QString *error = nullptr);
    bool SaveProfileAs(const QString &source, const QString &target, QString *error = nullptr);

    // The handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnOKClick();
    void btnCancelClick();
    void btnDefaultClick();
    void sbtnBrowseClick();
    void SpeedButton1Click();
    void cmbProfileChange();
    void btnSaveAsClick();

    // The save dialog of "Save as...": true with the chosen file name, false on
    // cancel. Tests install their own; an empty function restores the real one.
    using TSaveDialogHandler = std::function<bool(QWidget *owner, QString &fileName)>;
    void SetSaveDialogHandler(TSaveDialogHandler handler) { m_saveDialog = std::move(handler); }

    // The work folder as the rest of the program uses it (the session's WorkDir).
    QString WorkDir() const;

Q_SIGNALS:
    // OK has stored the preferences (the output names may have changed).
    void PreferencesSaved();
    // OK: the output folder of the General page, for the main window.
    void OutputFolderChosen(const QString &folder);
    // OK has saved the edits of the profile of that name (empty: none is chosen).
    void ProfileSaved(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Escape is Cancel: the edits go (a dialog's own Escape only hides it).
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Fills the General page's controls.
    void ShowChoices(const TPreferences::TGeneral &choices);
    void BuildLayout();
    QWidget *BuildGeneralPage();
    QWidget *BuildProfilesPage();
    void SetOverwriteChoice(bool ask, bool overwrite);
    bool RunSaveDialog(QString &fileName);
    void UpdateNameExample();

    TSession &m_session;
    QWidget *m_mainWindow = nullptr;
    QString m_mainOutputFolder;
    bool m_mainOutputFolderTold = false; // a dialog on its own shows its own folder
    TSaveDialogHandler m_saveDialog;
    TPreferences::TGeneral m_snapshot; // what the General page showed when the dialog was opened, for Cancel
};
