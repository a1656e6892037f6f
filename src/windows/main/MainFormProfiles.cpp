// The main window's part of profiles, preferences, inputs and remembered choices.
#include "windows/main/MainForm.h"

#include "base/Helpers.h"
#include "base/Preferences.h"
#include "core/dvd/DiscImage.h"
#include "core/session/Session.h"
#include "windows/common/Dialogs.h"
#include "windows/profiles/SettingForm.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// The inputs named on the command line: the lines of a ".tmp" list file given
// first, or else every argument.
QStringList CommandLineInputs(const QStringList &arguments)
{
    // No arguments give no inputs.
    if (arguments.isEmpty())
        return {};
    const QString first = arguments.first();
    const int dot = first.lastIndexOf(QLatin1Char('.'));
    // Only the first argument decides. "list.TMP" has the extension ".TMP", which lowercased
    // matches, so the file is read and the other arguments are ignored. "movie", with no dot,
    // sends every argument back as an input.
    if (dot < 0 || first.mid(dot).toLower() != QLatin1String(".tmp"))
        return arguments;
    QFile list(first);
    // An unreadable list file throws, so ProcessCommandLine opens nothing and the error goes to
    // its caller.
    if (!list.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            TMainForm::tr("Cannot open file \"%1\". %2").arg(first, list.errorString()).toStdString());
    const QString text = QString::fromLocal8Bit(list.readAll());
    // CRLF comes first in the alternation, so "a\r\nb" splits into two lines; blank lines are
    // dropped.
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
}
} // namespace

void TMainForm::SetUpProfiles()
{
    // A loaded profile names the outputs' extension; the Output File column shows it.
    connect(m_profiles, &TProfilePanel::extensionChanged, this,
            [this](const QString &extension) { m_session.OutputExtension = extension; });
    // A new profile can change the extension, so the naming is rebuilt and the tree repainted for
    // the Output File column to show it.
    connect(m_profiles, &TProfilePanel::profileChanged, this, [this] {
        UpdateNaming();
        m_tasks->Repaint();
    });
    connect(m_profiles, &TProfilePanel::settingsRequested, this, [this](int index) {
        if (m_settings)
            m_settings->ShowProfilePage(index);
    });
    connect(sbtnOptions, &QToolButton::clicked, this, &TMainForm::sbtnOptionsClick);
}

void TMainForm::OpenInput(const QString &input)
{
    if (input.isEmpty())
        return;
    const QFileInfo info(input);
    // The image test comes first because an image is also a file and would otherwise open the
    // folder that holds it. A plain file opens its folder, a folder opens itself, and a path that
    // exists as neither is ignored.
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
    // The saved window choices are read with the default output folder derived from the program
    // folder.
    const TPreferences::TWindow choices =
        TPreferences(m_session.PreferencesPath()).Window(DefaultOutputDir(m_session.ProgramDir));
    m_profiles->RestoreProfile(choices.Profile);
    m_profiles->SetOutputFolder(choices.OutputPath);
    m_tasks->RestoreTitleColumnWidth(choices.TitleColumnWidth);
    // A disc folder already set is kept; the saved one only fills an empty value.
    if (m_lastDiscFolder.isEmpty())
        m_lastDiscFolder = choices.LastDiscFolder;
    m_tasks->SetHideDecoys(choices.HideDecoyTitles);
}

void TMainForm::SaveChoices()
{
    TPreferences::TWindow choices;
    choices.Profile = m_profiles->ProfileIndex();
    choices.OutputPath = m_profiles->OutputFolder();
    choices.TitleColumnWidth = m_tasks->TitleColumnWidth();
    choices.LastDiscFolder = m_lastDiscFolder;
    choices.HideDecoyTitles = m_tasks->HidesDecoys();
    // normalGeometry is the unmaximized rectangle, so a maximized window saves the size it returns
    // to. If that rectangle is invalid, the current geometry is used.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // The geometry is stored as four numbers separated by spaces, for example "100 50 800 600" for
    // x, y, width and height.
    choices.Geometry = QStringLiteral("%1 %2 %3 %4")
                           .arg(normal.x())
                           .arg(normal.y())
                           .arg(normal.width())
                           .arg(normal.height());
    choices.Maximized = isMaximized();
    QString error;
    // A failed save is shown to the user and the choices are not written.
    if (!TPreferences(m_session.PreferencesPath()).SaveWindow(choices, &error))
        ShowError(this, error);
}

void TMainForm::sbtnOptionsClick()
{
    if (m_settings)
        m_settings->ShowGeneralPage(m_profiles->ProfileIndex());
}
