#include "windows/profiles/ProfilePanel.h"

#include "base/Helpers.h"
#include "core/profiles/ProfileFormat.h"
#include "core/session/Session.h"
#include "windows/common/Controls.h"
#include "windows/common/Dialogs.h"

#include <QComboBox>
#include <QFileInfo>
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
    cmbProfile->setGeometry(72, 44, 300, 22);
    bbtnSetting = Named(new QPushButton(tr("&Settings"), rows), "bbtnSetting");
    bbtnSetting->setGeometry(0, 43, 82, 24);
    labOutputDir = CaptionLabel(rows, tr("Output Path:"), 4, 78, 66);
    edtOutputDir = Named(new QLineEdit(rows), "edtOutputDir");
    edtOutputDir->setGeometry(72, 78, 300, 22);
    bbtnBrowser = Named(new QPushButton(tr("&Browse"), rows), "bbtnBrowser");
    bbtnBrowser->setGeometry(0, 77, 76, 24);
    bbtnOpen = Named(new QPushButton(tr("&Open"), rows), "bbtnOpen");
    bbtnOpen->setGeometry(0, 77, 82, 24);

    Grids = new TProfileGrids(TProfileGrids::MainWindow, gridParent);
    Grids->setGeometry(gridGeometry);

    for (const QString &name : m_session.ProfileFiles())
        cmbProfile->addItem(StripExtension(name));
    cmbProfile->setCurrentIndex(-1);

    // A choice made by the user; the start-up choice loads the profile itself.
    connect(cmbProfile, QOverload<int>::of(&QComboBox::activated), this, &TProfilePanel::LoadChosenProfile);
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
    if (cmbProfile->count() == 0)
        return;
    cmbProfile->setCurrentIndex(index >= 0 && index < cmbProfile->count() ? index : -1);
    LoadChosenProfile();
}

void TProfilePanel::LoadChosenProfile()
{
    // With no profile chosen the path names no file: the grids and the
    // extension stay as they are.
    if (!cmbProfile->currentText().isEmpty()) {
        try {
            if (Grids->LoadProfile(m_session.ProfilePath(cmbProfile->currentText())))
                Q_EMIT extensionChanged(Grids->OutputExtension());
        } catch (const TProfileError &error) {
            ShowError(cmbProfile->window(), error.Text());
        }
    }
    Q_EMIT profileChanged();
}

void TProfilePanel::ReloadIfShown(const QString &name)
{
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
    QHash<QString, QString> rows;
    if (QFileInfo(profilePath).isFile()) {
        for (const TProfileParameter &p : ReadProfile(profilePath).Parameters)
            for (int sort = pgVideo; sort <= pgAdvanced; ++sort)
                rows.insert(QString::number(sort) + QLatin1Char('/') + p.Name.toLower(),
                            Grids->RowText(sort, p.Name));
    }
    return [rows](int sort, const QString &name) {
        return rows.value(QString::number(sort) + QLatin1Char('/') + name.toLower());
    };
}

void TProfilePanel::SetLocked(bool locked)
{
    Grids->setEnabled(!locked);
}

int TProfilePanel::CaptionWidth() const
{
    int width = 0;
    for (QLabel *caption : {labProfile, labOutputDir})
        width = std::max(width, caption->fontMetrics().horizontalAdvance(caption->text()));
    return width;
}

void TProfilePanel::SetFieldLeft(int x)
{
    for (QLabel *caption : {labProfile, labOutputDir})
        caption->setGeometry(0, caption->y(), x - 2, caption->height());
    cmbProfile->move(x, cmbProfile->y());
    edtOutputDir->move(x, edtOutputDir->y());
}

void TProfilePanel::Arrange(int width)
{
    bbtnSetting->move(width - 90, bbtnSetting->y());
    bbtnOpen->move(width - 90, bbtnOpen->y());
    cmbProfile->resize(bbtnSetting->x() - cmbProfile->x(), cmbProfile->height());
    bbtnBrowser->move(bbtnOpen->x() - 83, bbtnBrowser->y());
    edtOutputDir->resize(bbtnBrowser->x() - edtOutputDir->x(), edtOutputDir->height());
}

void TProfilePanel::BrowseOutputFolder()
{
    // The chooser starts in the current (remembered) output folder.
    QString folder = edtOutputDir->text();
    if (BrowseForFolder(edtOutputDir->window(), tr("Select the output directory."), folder) &&
        QFileInfo(folder).isDir())
        edtOutputDir->setText(AddTrailingBackslash(folder));
}

void TProfilePanel::OpenOutputFolder()
{
    OpenWithDesktop(edtOutputDir->window(), QUrl::fromLocalFile(edtOutputDir->text()));
}
