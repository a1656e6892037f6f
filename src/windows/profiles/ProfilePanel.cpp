/*
 * Creates the main window's profile box, output folder controls and buttons inside a widget the
 * caller gives, plus a main-window TProfileGrids at a fixed geometry inside another widget. The
 * box lists the session's profile files without extensions and starts with none chosen. A choice
 * by the user, RestoreProfile or ReloadIfShown runs LoadChosenProfile, which fills the grids,
 * reports the extension and then emits profileChanged. AddRows places the controls in a grid
 * layout, and GridSnapshot freezes the grid text for later reading.
 */
#include "windows/profiles/ProfilePanel.h"

#include "base/Helpers.h"
#include "core/profiles/ProfileFormat.h"
#include "core/session/Session.h"
#include "windows/common/Controls.h"
#include "windows/common/Dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

TProfilePanel::TProfilePanel(const TSession &session, QWidget *rows, QWidget *gridParent,
                             const QRect &gridGeometry, QObject *parent)
    : QObject(parent), m_session(session)
{
    setObjectName(QStringLiteral("ProfilePanel"));
    labProfile = CaptionLabel(rows, tr("Profile:"), 4, 44, 66);
    cmbProfile = Named(new QComboBox(rows), "cmbProfile");
    bbtnSetting = Named(new QPushButton(tr("&Settings"), rows), "bbtnSetting");
    labOutputDir = CaptionLabel(rows, tr("Output Path:"), 4, 78, 66);
    edtOutputDir = Named(new QLineEdit(rows), "edtOutputDir");
    bbtnBrowser = Named(new QPushButton(tr("&Browse"), rows), "bbtnBrowser");
    bbtnOpen = Named(new QPushButton(tr("&Open"), rows), "bbtnOpen");

    Grids = new TProfileGrids(TProfileGrids::MainWindow, gridParent);
    Grids->setGeometry(gridGeometry);

    for (const QString &name : m_session.ProfileFiles())
        cmbProfile->addItem(StripExtension(name));
    // Nothing is chosen, and so nothing loaded, until RestoreProfile or the user picks a profile.
    cmbProfile->setCurrentIndex(-1);

    // A choice made by the user; the start-up choice loads the profile itself.
    connect(cmbProfile, QOverload<int>::of(&QComboBox::activated), this, &TProfilePanel::LoadChosenProfile);
    // The current index is sent, -1 when no profile is chosen.
    connect(bbtnSetting, &QPushButton::clicked, this, [this] { Q_EMIT settingsRequested(ProfileIndex()); });
    connect(bbtnBrowser, &QPushButton::clicked, this, &TProfilePanel::BrowseOutputFolder);
    connect(bbtnOpen, &QPushButton::clicked, this, &TProfilePanel::OpenOutputFolder);
    connect(edtOutputDir, &QLineEdit::textChanged, this, &TProfilePanel::outputFolderChanged);
}

QString TProfilePanel::ProfileName() const
{
    return cmbProfile->currentText();
}

int TProfilePanel::ProfileIndex() const
{
    return cmbProfile->currentIndex();
}

void TProfilePanel::RestoreProfile(int index)
{
    // With an empty list, nothing is chosen and profileChanged is not emitted.
    if (cmbProfile->count() == 0)
        return;
    // An index outside the list becomes -1. LoadChosenProfile then finds empty text, leaves the
    // grids alone and only emits profileChanged.
    cmbProfile->setCurrentIndex(index >= 0 && index < cmbProfile->count() ? index : -1);
    LoadChosenProfile();
}

void TProfilePanel::LoadChosenProfile()
{
    // With no profile chosen the path names no file: the grids and the
    // extension stay as they are.
    if (!cmbProfile->currentText().isEmpty()) {
        try {
            // LoadProfile returns false for a missing file, and no extension is sent then. The
            // main window kind never writes the file back, whatever writeBack says.
            if (Grids->LoadProfile(m_session.ProfilePath(cmbProfile->currentText())))
                Q_EMIT extensionChanged(Grids->OutputExtension());
        } catch (const TProfileError &error) {
            // After a list index error the rows read before it stay in the grids, and
            // profileChanged is still emitted below.
            ShowError(cmbProfile->window(), error.Text());
        }
    }
    Q_EMIT profileChanged();
}

void TProfilePanel::ReloadIfShown(const QString &name)
{
    // The compared value is the shown name without its extension.
    if (cmbProfile->currentText() == name)
        LoadChosenProfile();
}

QString TProfilePanel::OutputFolder() const
{
    return edtOutputDir->text();
}

void TProfilePanel::SetOutputFolder(const QString &folder)
{
    edtOutputDir->setText(folder);
}

void TProfilePanel::FocusOutputFolder()
{
    edtOutputDir->setFocus();
}

void TProfilePanel::FocusProfile()
{
    cmbProfile->setFocus();
}

std::function<QString(int, const QString &)> TProfilePanel::GridSnapshot(const QString &profilePath) const
{
    // Keys are "sort/lowercase name". Each parameter is stored under all three sorts, for example
    // "1/bit rate", "2/bit rate" and "3/bit rate"; RowText gives empty text for the grids without
    // that row.
    QHash<QString, QString> rows;
    // A missing file leaves the hash empty, so the returned function answers empty text for every
    // question.
    if (QFileInfo(profilePath).isFile()) {
        for (const TProfileParameter &p : ReadProfile(profilePath).Parameters)
            for (int sort = pgVideo; sort <= pgAdvanced; ++sort)
                rows.insert(QString::number(sort) + QLatin1Char('/') + p.Name.toLower(),
                            Grids->RowText(sort, p.Name));
    }
    // The hash is captured by value, so edits made in the grids after this call do not show
    // through.
    return [rows](int sort, const QString &name) {
        return rows.value(QString::number(sort) + QLatin1Char('/') + name.toLower());
    };
}

void TProfilePanel::SetLocked(bool locked)
{
    // Only the grids are disabled; the profile box and the output folder controls stay usable.
    Grids->setEnabled(!locked);
}

void TProfilePanel::AddRows(QGridLayout *grid, int row)
{
    // A long profile name does not widen the window.
    cmbProfile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbProfile->setMinimumWidth(200);
    edtOutputDir->setMinimumWidth(200);
    for (QPushButton *button : {bbtnSetting, bbtnBrowser, bbtnOpen})
        button->setMinimumWidth(button == bbtnBrowser ? 76 : 82);
    grid->addWidget(labProfile, row, 0);
    grid->addWidget(cmbProfile, row, 1, 1, 2);
    grid->addWidget(bbtnSetting, row, 3);
    grid->addWidget(labOutputDir, row + 1, 0);
    grid->addWidget(edtOutputDir, row + 1, 1);
    grid->addWidget(bbtnBrowser, row + 1, 2);
    grid->addWidget(bbtnOpen, row + 1, 3);
    grid->setColumnStretch(1, 1);
}

void TProfilePanel::BrowseOutputFolder()
{
    // The chooser starts in the current (remembered) output folder.
    QString folder = edtOutputDir->text();
    // The folder is set only when the chooser is accepted and the chosen path is an existing
    // directory.
    if (BrowseForFolder(edtOutputDir->window(), tr("Select the output directory."), folder) &&
        QFileInfo(folder).isDir())
        edtOutputDir->setText(AddTrailingBackslash(folder));
}

void TProfilePanel::OpenOutputFolder()
{
    // The edit's text is turned into a file URL as it stands, without checking it first.
    OpenWithDesktop(edtOutputDir->window(), QUrl::fromLocalFile(edtOutputDir->text()));
}
