#pragma once

#include "windows/profiles/ProfileGrids.h"

#include <QObject>
#include <QRect>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
struct TSession;

// The profile panel of the main window: the profile box with its Settings
// button and the output folder with Browse and Open, in the rows given to
// it, and the profile's grids, whose rows are the working values of the
// conversion. It reads the session's profile list; what it changes it says
// by signals.
class TProfilePanel : public QObject
{
    Q_OBJECT

public:
    TProfilePanel(const TSession &session, QWidget *rows, QWidget *gridParent, const QRect &gridGeometry,
                  QObject *parent = nullptr);

    QString ProfileName() const;
    int ProfileIndex() const;
    // The profile at `index` (in the session's order) chosen and loaded; -1 or
    // one past the list chooses none.
    void RestoreProfile(int index);
    // Loads the chosen profile into the grids, as a choice in the box does.
    void LoadChosenProfile();
    // Edits saved to the profile `name`: loaded when it is the one shown.
    void ReloadIfShown(const QString &name);

    QString OutputFolder() const;
    void SetOutputFolder(const QString &folder);
    void FocusOutputFolder();
    void FocusProfile();

    // The grids' text by grid (Sort) and row name, taken now for the rows of
    // the profile at `profilePath`; later edits do not change it.
    std::function<QString(int, const QString &)> GridSnapshot(const QString &profilePath) const;

    // Locked grids take no edits (during a conversion).
    void SetLocked(bool locked);

    // Lays the profile and output rows into `grid` from `row` on: captions in
    // the first column, the boxes filling the room, the buttons at the right edge.
    void AddRows(QGridLayout *grid, int row);

    QLabel *labProfile = nullptr;
    QComboBox *cmbProfile = nullptr;
    QPushButton *bbtnSetting = nullptr;
    QLabel *labOutputDir = nullptr;
    QLineEdit *edtOutputDir = nullptr;
    QPushButton *bbtnBrowser = nullptr;
    QPushButton *bbtnOpen = nullptr;
    TProfileGrids *Grids = nullptr;

Q_SIGNALS:
    // The Settings button: the Settings dialog's page of the profile at `index`.
    void settingsRequested(int index);
    void outputFolderChanged(const QString &folder);
    // A profile was loaded: outputs take its extension ("." + its Type).
    void extensionChanged(const QString &extension);
    // A profile was chosen, whether or not it could be loaded.
    void profileChanged();

private:
    void BrowseOutputFolder();
    void OpenOutputFolder();

    const TSession &m_session;
};
