// The main window's part of profiles, preferences, inputs and remembered choices.
#include "windows/main/MainForm.h"

#include "core/session/Session.h"
#include "base/Helpers.h"
#include "base/Preferences.h"
#include "windows/common/Dialogs.h"
#include "core/dvd/DiscImage.h"
#include "core/profiles/ProfileFormat.h"
#include "windows/profiles/SettingForm.h"
#include "core/tasks/TaskModel.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// The inputs named on the command line: the lines of a ".tmp" list file given
// first, or else every argument.
QStringList CommandLineInputs(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return {};
    const QString first = arguments.first();
    const int dot = first.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || first.mid(dot).toLower() != QLatin1String(".tmp"))
        return arguments;
    QFile list(first);
    if (!list.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(first, list.errorString()).toStdString());
    const QString text = QString::fromLocal8Bit(list.readAll());
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
}
} // namespace

void TMainForm::SetUpProfiles()
{
    cmbProfile->clear();
    for (const QString &name : m_session.ProfileFiles())
        cmbProfile->addItem(StripExtension(name));
    cmbProfile->setCurrentIndex(-1);

    // A choice made by the user; the start-up choice runs the handler itself.
    connect(cmbProfile, QOverload<int>::of(&QComboBox::activated), this, &TMainForm::cmbProfileChange);
    connect(bbtnBrowser, &QPushButton::clicked, this, &TMainForm::bbtnBrowserClick);
    connect(sbtnOptions, &QToolButton::clicked, this, &TMainForm::sbtnOptionsClick);
    connect(bbtnSetting, &QPushButton::clicked, this, &TMainForm::bbtnSettingClick);
}

void TMainForm::OpenInput(const QString &input)
{
    if (input.isEmpty())
        return;
    const QFileInfo info(input);
    if (IsDiscImage(input))
        OpenDvdFolder(info.absoluteFilePath());
    else if (info.isFile())
        OpenDvdFolder(AddTrailingBackslash(info.absolutePath()));
    else if (info.isDir())
        OpenDvdFolder(AddTrailingBackslash(info.absoluteFilePath()));
}

void TMainForm::ProcessCommandLine(const QStringList &arguments)
{
    // Every open replaces the tree, so the last input that opens is the one shown.
    for (const QString &input : CommandLineInputs(arguments))
        OpenInput(input);
}

void TMainForm::OpenDroppedPath(const QString &path)
{
    OpenInput(path);
}

void TMainForm::RestoreChoices()
{
    const TPreferences::TWindow choices =
        TPreferences(m_session.PreferencesPath()).Window(DefaultOutputDir(m_session.ProgramDir));
    if (cmbProfile->count() > 0) {
        const int index = choices.Profile;
        cmbProfile->setCurrentIndex(index >= 0 && index < cmbProfile->count() ? index : -1);
        cmbProfileChange();
    }
    edtOutputDir->setText(choices.OutputPath);
    const int titleColumn = choices.TitleColumnWidth;
    if (titleColumn >= TTaskModel::ColumnWidth(TTaskModel::colEmpty) && titleColumn <= 2000) {
        ltvTask->header()->resizeSection(TTaskModel::colTitle, titleColumn);
        m_titleColumnWidth = titleColumn;
    }
    if (m_lastDiscFolder.isEmpty())
        m_lastDiscFolder = choices.LastDiscFolder;
    pmiHideDecoys->setChecked(choices.HideDecoyTitles);
}

void TMainForm::SaveChoices()
{
    TPreferences::TWindow choices;
    choices.Profile = cmbProfile->currentIndex();
    choices.OutputPath = edtOutputDir->text();
    choices.TitleColumnWidth = m_titleColumnWidth;
    choices.LastDiscFolder = m_lastDiscFolder;
    choices.HideDecoyTitles = pmiHideDecoys->isChecked();
    QString error;
    if (!TPreferences(m_session.PreferencesPath()).SaveWindow(choices, &error))
        ShowError(this, error);
}

void TMainForm::cmbProfileChange()
{
    // With no profile chosen the path names no file: the grids and the
    // extension stay as they are.
    if (!cmbProfile->currentText().isEmpty()) {
        try {
            if (ProfileGrids->LoadProfile(m_session.ProfilePath(cmbProfile->currentText())))
                m_session.OutputExtension = ProfileGrids->OutputExtension();
        } catch (const TProfileError &error) {
            ShowError(this, error.Text());
        }
    }
    // The "Output File" column shows the extension.
    UpdateNaming();
    ltvTask->viewport()->update();
}

void TMainForm::bbtnBrowserClick()
{
    // The chooser starts in the current (remembered) output folder.
    QString folder = edtOutputDir->text();
    if (BrowseForFolder(this, QStringLiteral("Select the output directory."), folder) &&
        QFileInfo(folder).isDir())
        edtOutputDir->setText(AddTrailingBackslash(folder));
}

void TMainForm::sbtnOptionsClick()
{
    if (!SettingForm)
        return;
    SettingForm->ShowGeneralPage();
}

void TMainForm::bbtnSettingClick()
{
    if (!SettingForm)
        return;
    SettingForm->ShowProfilePage(cmbProfile->currentIndex());
}
