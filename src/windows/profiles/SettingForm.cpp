/*
 * Presents a settings dialog with a General page of preferences and a Profiles page holding a
 * Settings-kind TProfileGrids. The constructor builds the widgets, fills the profile list in the
 * session's order and loads the preferences into the controls, copying the name template and first
 * episode number into the session. Showing the dialog disables the main window, records the
 * current choices and previews the name template; hiding it enables the main window again. OK
 * checks the template and the command, saves preferences, then the chosen profile's edits, and
 * updates the session before emitting its signals and closing. Cancel closes and puts the recorded
 * choices back.
 */
#include "windows/profiles/SettingForm.h"

#include "core/session/Session.h"
#include "base/Helpers.h"
#include "windows/common/Dialogs.h"
#include "base/Preferences.h"
#include "core/profiles/ProfileFormat.h"
#include "windows/profiles/ProfileGrids.h"
#include "core/tasks/OutputFileName.h"
#include "core/tasks/TaskItem.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>

namespace {
constexpr int kClientWidth = 391;
constexpr int kClientHeight = 576; // with room for the first episode number

template <typename W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TSettingForm::TSettingForm(TSession &session, QWidget *mainWindow)
    : QDialog(mainWindow), m_session(session), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("SettingForm"));
    BuildLayout();
    FormCreate();
}

// The flag lets even an empty folder from the main window replace the edit's text in FormShow;
// before any call, the loaded preference stays.
void TSettingForm::SetMainOutputFolder(const QString &folder)
{
    m_mainOutputFolder = folder;
    m_mainOutputFolderTold = true;
}

// ---------------------------------------------------------------- layout

void TSettingForm::BuildLayout()
{
    setWindowTitle(tr("Settings"));
    // Resizable: the grids of the Profiles page and the boxes of the General
    // page take the room; the smallest size shows every control whole.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    pgcSetting = Named(new QTabWidget(this), "pgcSetting");
    tabGeneral = BuildGeneralPage();
    tabProfiles = BuildProfilesPage();
    pgcSetting->addTab(tabGeneral, tr("     General     "));
    pgcSetting->addTab(tabProfiles, tr("     Profiles     "));

    btnDefault = Named(new QPushButton(tr("&Load Default"), this), "btnDefault");
    btnOK = Named(new QPushButton(tr("&OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(tr("&Cancel"), this), "btnCancel");

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(4, 4, 4, 8);
    whole->addWidget(pgcSetting, 1);
    whole->addLayout(buttons);
    // expandedTo takes the larger value in each direction. For example, a hint of 420x500 gives
    // 420x576.
    resize(minimumSizeHint().expandedTo(QSize(kClientWidth, kClientHeight)));

    connect(btnOK, &QPushButton::clicked, this, &TSettingForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TSettingForm::btnCancelClick);
    connect(btnDefault, &QPushButton::clicked, this, &TSettingForm::btnDefaultClick);
    // These connections come after both pages are built, because sbtnBrowse, SpeedButton1,
    // cmbProfile and btnSaveAs are created there.
    connect(sbtnBrowse, &QToolButton::clicked, this, &TSettingForm::sbtnBrowseClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TSettingForm::SpeedButton1Click);
    connect(cmbProfile, QOverload<int>::of(&QComboBox::activated), this, &TSettingForm::cmbProfileChange);
    connect(btnSaveAs, &QPushButton::clicked, this, &TSettingForm::btnSaveAsClick);
}

QWidget *TSettingForm::BuildGeneralPage()
{
    auto *page = Named(new QWidget, "tabGeneral");
    const QIcon folder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // The lambda captures page and folder by reference, so it is used only while this function
    // runs.
    auto browseButton = [&](const char *name) {
        auto *button = Named(new QToolButton(page), name);
        button->setIcon(folder);
        return button;
    };
    auto withButton = [](QWidget *field, QWidget *button) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };

    edtOutputDir = Named(new QLineEdit(page), "edtOutputDir");
    sbtnBrowse = browseButton("sbtnBrowse");
    edtWorkDir = Named(new QLineEdit(page), "edtWorkDir");
    SpeedButton1 = browseButton("SpeedButton1");
    cmbSyn = Named(new QComboBox(page), "cmbSyn");
    // The position of each item is the stored SynMode: Choices saves currentIndex, and ShowChoices
    // sets it back.
    cmbSyn->addItems({tr("Auto"), tr("Force Mode"), tr("Progressive Mode")});
    auto *folders = new QFormLayout;
    folders->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    folders->addRow(new QLabel(tr("Default Output Path:"), page), withButton(edtOutputDir, sbtnBrowse));
    folders->addRow(new QLabel(tr("Work (temp) Directory:"), page), withButton(edtWorkDir, SpeedButton1));
    folders->addRow(new QLabel(tr("Synchronization Mode:"), page), cmbSyn);

    chkOpenDir = Named(new QCheckBox(tr("Open the output directory when the task is completed. "), page),
                       "chkOpenDir");
    chkExit = Named(new QCheckBox(tr("Exit the program when the task is completed."), page), "chkExit");
    chkTurnoff =
        Named(new QCheckBox(tr("Turn off the computer when the task is completed."), page), "chkTurnoff");
    chkRunCommand =
        Named(new QCheckBox(tr("Run this command when the task is completed:"), page), "chkRunCommand");
    edtCommand = Named(new QLineEdit(page), "edtCommand");
    edtCommand->setPlaceholderText(tr("e.g. cp *.mp4 /media/backup/"));
    const QString commandHelp =
        tr("A shell command (run by /bin/sh in the output folder) once every item is done.\n"
           "The program does not wait for it; a command that fails is reported.\n"
           "$VELMORA_OUTPUT_DIR  the output folder\n"
           "$VELMORA_CONVERTED  how many items were converted\n"
           "$VELMORA_FAILED  how many items failed");
    chkRunCommand->setToolTip(commandHelp);
    edtCommand->setToolTip(commandHelp);
    // The command box starts disabled and follows the check box from then on, including when
    // ShowChoices checks it.
    edtCommand->setEnabled(false);
    connect(chkRunCommand, &QCheckBox::toggled, edtCommand, &QWidget::setEnabled);
    auto *command = new QHBoxLayout;
    command->setContentsMargins(19, 0, 0, 0);
    command->addWidget(edtCommand);

    gpbOverWrite = Named(new QGroupBox(tr("Output File Overwrite"), page), "gpbOverWrite");
    rdbAsk = Named(new QRadioButton(tr("Ask Me"), gpbOverWrite), "rdbAsk");
    rdbOverWrite = Named(new QRadioButton(tr("Overwrite"), gpbOverWrite), "rdbOverWrite");
    rdbRename = Named(new QRadioButton(tr("Rename to <Filename>-<date>-<time>"), gpbOverWrite), "rdbRename");
    rdbAsk->setChecked(true);
    auto *choices = new QVBoxLayout(gpbOverWrite);
    choices->addWidget(rdbAsk);
    choices->addWidget(rdbOverWrite);
    choices->addWidget(rdbRename);

    cmbRoad = Named(new QComboBox(page), "cmbRoad");
    // Item 1 is the direct road; RoadChoice and SetRoadChoice both depend on that order.
    cmbRoad->addItems({tr("Two stages (MEncoder + FFmpeg)"), tr("Direct (FFmpeg only, one encode)")});
    cmbRoad->setToolTip(
        tr("Two stages: MEncoder reads the disc into a work file, FFmpeg converts it to the profile.\n"
           "Direct: FFmpeg encodes once, straight from the disc's own pictures: better pictures, no work "
           "file,\nand the chosen camera angle."));

    edtNameTemplate = Named(new QLineEdit(page), "edtNameTemplate");
    edtNameTemplate->setPlaceholderText(DefaultNameTemplate());
    edtNameTemplate->setToolTip(
        tr("The names of the output files, without the extension. Tokens:\n"
           "{volume}  the DVD volume\n{title}  the title number, 01\n"
           "{chapter}  the chapter number, 02 (empty for a title)\n"
           "{angle}  the chosen camera angle (empty when the title has one)\n"
           "{audio}  the chosen audio track's language, en\n{date}  today, 2024-05-31\n"
           "{episode}  the episode of a series disc, 03, counted from the first episode number\n"
           "A piece between \"-\" or \"_\" whose tokens are all empty is left out."));
    labNameExample = Named(new QLabel(page), "labNameExample");

    // The second disc of a season goes on where the first ended.
    auto *episodeRow = new QHBoxLayout;
    auto *labFirstEpisode = new QLabel(tr("First episode number:"), page);
    spnFirstEpisode = Named(new QSpinBox(page), "spnFirstEpisode");
    spnFirstEpisode->setRange(1, MaxFirstEpisode);
    spnFirstEpisode->setToolTip(
        tr("What {episode} numbers the first episode of a series disc. For the "
           "second disc of a season, the number after the first disc's last episode."));
    labFirstEpisode->setBuddy(spnFirstEpisode);
    episodeRow->addWidget(labFirstEpisode);
    episodeRow->addWidget(spnFirstEpisode);
    episodeRow->addStretch(1);
    labNameExample->setTextFormat(Qt::PlainText);
    // An error in the template is read whole, on as many lines as it needs.
    labNameExample->setWordWrap(true);
    // The label keeps room for two lines, so an error message does not make the page jump as it
    // appears.
    labNameExample->setMinimumHeight(2 * labNameExample->fontMetrics().lineSpacing());
    labNameExample->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every edit in the template box updates the preview or the error.
    connect(edtNameTemplate, &QLineEdit::textChanged, this, &TSettingForm::UpdateNameExample);
    auto *names = new QFormLayout;
    names->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    names->addRow(new QLabel(tr("Conversion:"), page), cmbRoad);
    names->addRow(new QLabel(tr("File Names:"), page), edtNameTemplate);
    names->addRow(QString(), labNameExample);

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 16, 12, 8);
    column->addLayout(folders);
    column->addSpacing(12);
    for (QWidget *w : {static_cast<QWidget *>(chkOpenDir), static_cast<QWidget *>(chkExit),
                       static_cast<QWidget *>(chkTurnoff), static_cast<QWidget *>(chkRunCommand)})
        column->addWidget(w);
    column->addLayout(command);
    column->addSpacing(8);
    column->addWidget(gpbOverWrite);
    column->addSpacing(8);
    column->addLayout(names);
    column->addLayout(episodeRow);
    column->addStretch(1);
    return page;
}

QWidget *TSettingForm::BuildProfilesPage()
{
    auto *page = Named(new QWidget, "tabProfiles");
    cmbProfile = Named(new QComboBox(page), "cmbProfile");
    btnSaveAs = Named(new QPushButton(tr("&Save as..."), page), "btnSaveAs");
    ProfileGrids = new TProfileGrids(TProfileGrids::Settings, page);
    auto *top = new QHBoxLayout;
    top->addWidget(cmbProfile, 1);
    top->addWidget(btnSaveAs);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    column->addLayout(top);
    column->addWidget(ProfileGrids, 1);
    return page;
}

// ---------------------------------------------------------------- preferences

void TSettingForm::SetOverwriteChoice(bool ask, bool overwrite)
{
    // The three buttons are one group, so checking one unchecks the others:
    // Overwrite wins over Ask, and neither means Rename.
    if (overwrite)
        rdbOverWrite->setChecked(true);
    else if (ask)
        rdbAsk->setChecked(true);
    else
        rdbRename->setChecked(true);
}

bool TSettingForm::LoadPreferences(bool defaults, QString *error)
{
    // The fallback values are built from the program folder and the default template, and are
    // passed to General together with the defaults flag.
    const QString programDir = m_session.ProgramDir;
    TPreferences::TGeneral fallback;
    fallback.OutputPath = DefaultOutputDir(programDir);
    fallback.WorkDir = DefaultWorkDir(programDir);
    fallback.NameTemplate = DefaultNameTemplate();
    bool written = false;
    const TPreferences::TGeneral g =
        TPreferences(m_session.PreferencesPath()).General(defaults, fallback, &written, error);
    ShowChoices(g);
    // The session's work folder follows the shown text at once, with AddTrailingBackslash applied,
    // before any OK.
    m_session.WorkDir = AddTrailingBackslash(edtWorkDir->text());
    return written;
}

void TSettingForm::ShowChoices(const TPreferences::TGeneral &g)
{
    edtOutputDir->setText(g.OutputPath);
    edtWorkDir->setText(g.WorkDir);
    // A stored SynMode outside the three items shows no choice. For example, 5 becomes -1, and
    // Choices then saves -1.
    cmbSyn->setCurrentIndex(g.SynMode >= 0 && g.SynMode < cmbSyn->count() ? g.SynMode : -1);
    chkOpenDir->setChecked(g.AutoOpenDir);
    chkExit->setChecked(g.AutoExit);
    chkTurnoff->setChecked(g.AutoTurnOff);
    chkRunCommand->setChecked(g.RunCommand);
    edtCommand->setText(g.CommandLine);
    SetOverwriteChoice(g.Ask, g.Overwrite);
    SetRoadChoice(g.Conversion);
    edtNameTemplate->setText(g.NameTemplate);
    // The stored episode number goes through ValidFirstEpisode before it reaches the spin box,
    // whose range is 1 to MaxFirstEpisode.
    spnFirstEpisode->setValue(ValidFirstEpisode(g.FirstEpisode));
}

bool TSettingForm::SavePreferences(QString *error)
{
    return TPreferences(m_session.PreferencesPath()).SaveGeneral(Choices(), error);
}

void TSettingForm::ShowGeneralPage(int profileIndex)
{
    // A profile is chosen only when none is chosen yet, so an open Profiles page keeps its profile
    // and unsaved grid edits.
    if (cmbProfile->currentIndex() < 0 && profileIndex >= 0 && profileIndex < cmbProfile->count()) {
        cmbProfile->setCurrentIndex(profileIndex);
        cmbProfileChange();
    }
    pgcSetting->setCurrentIndex(0);
    show();
}

void TSettingForm::ShowProfilePage(int profileIndex)
{
    // show comes first, so FormShow has already run before the page changes. An index of -1
    // chooses nothing, and cmbProfileChange then returns at once.
    show();
    pgcSetting->setCurrentIndex(1);
    cmbProfile->setCurrentIndex(profileIndex);
    cmbProfileChange();
}

TPreferences::TGeneral TSettingForm::Choices() const
{
    TPreferences::TGeneral g;
    g.OutputPath = edtOutputDir->text();
    g.WorkDir = edtWorkDir->text();
    g.SynMode = cmbSyn->currentIndex();
    g.AutoOpenDir = chkOpenDir->isChecked();
    g.AutoExit = chkExit->isChecked();
    g.AutoTurnOff = chkTurnoff->isChecked();
    g.RunCommand = chkRunCommand->isChecked();
    g.CommandLine = edtCommand->text();
    g.Ask = rdbAsk->isChecked();
    g.Overwrite = rdbOverWrite->isChecked();
    g.Conversion = RoadChoice();
    g.NameTemplate = edtNameTemplate->text();
    g.FirstEpisode = spnFirstEpisode->value();
    return g;
}

QString TSettingForm::RoadChoice() const
{
    // Any index other than 1, including -1, is saved as "two-stage".
    return cmbRoad->currentIndex() == 1 ? QStringLiteral("direct") : QStringLiteral("two-stage");
}

void TSettingForm::SetRoadChoice(const QString &road)
{
    // The comparison trims and ignores case, so " Direct " selects item 1; every other text
    // selects two stages.
    cmbRoad->setCurrentIndex(road.trimmed().compare(QLatin1String("direct"), Qt::CaseInsensitive) == 0 ? 1
                                                                                                       : 0);
}

void TSettingForm::UpdateNameExample()
{
    const QString text = edtNameTemplate->text();
    // A template with an error turns the label dark red and shows the message in place of an
    // example.
    const QString error = NameTemplateError(text);
    QPalette palette = labNameExample->palette();
    palette.setColor(QPalette::WindowText,
                     error.isEmpty() ? palette.color(QPalette::PlaceholderText) : QColor(0xc0, 0, 0));
    labNameExample->setPalette(palette);
    if (!error.isEmpty()) {
        labNameExample->setText(error);
        labNameExample->setToolTip(error);
        return;
    }
    // Chapter 3 of title 1, the kind of item whose name shows the most tokens.
    TaskItem title;
    title.IsTitle = true;
    title.Number = 1;
    title.AudioLanguages = {QStringLiteral("en")};
    TaskItem chapter;
    chapter.Number = 3;
    chapter.OutputName = QStringLiteral("Title01-Chapter03");
    const QString &volumeName = m_session.DVDInfo.VolumeName;
    // With no disc read, or a disc without a volume name, the example uses MY_DVD.
    const QString volume = volumeName.isEmpty() ? QStringLiteral("MY_DVD") : volumeName;
    const QString example =
        tr("e.g. %1").arg(OutputFileName(text.isEmpty() ? DefaultNameTemplate() : text, chapter, title,
                                         volume, m_session.OutputExtension, QDate::currentDate()));
    // The example is shortened in the middle to the label's current width; the tooltip keeps it
    // whole.
    labNameExample->setText(
        labNameExample->fontMetrics().elidedText(example, Qt::ElideMiddle, labNameExample->width()));
    labNameExample->setToolTip(example);
}

QString TSettingForm::WorkDir() const
{
    return m_session.WorkDir;
}

// ---------------------------------------------------------------- profiles page

bool TSettingForm::LoadProfile(const QString &path, bool writeBack)
{
    return ProfileGrids->LoadProfile(path, writeBack);
}

bool TSettingForm::SaveProfile(const QString &path, QString *error)
{
    return ProfileGrids->SaveProfile(path, error);
}

bool TSettingForm::SaveProfileAs(const QString &source, const QString &target, QString *error)
{
    return ProfileGrids->SaveProfileAs(source, target, error);
}

// When the save path is the profile's own path, the edits go straight into it. Otherwise the
// profile is copied to the user's save path with the edits, and the copy is removed when it reads
// back the same as the source. For example, OK on a shipped profile with no changes leaves no
// copy.
bool TSettingForm::SaveProfileEdits(const QString &name, const QString &path, QString *error)
{
    const QString target = m_session.ProfileSavePath(name);
    if (target == path)
        return SaveProfile(path, error);
    // The user has no copy of this shipped profile yet (it would have been found
    // first): one is made, and kept only when the edits change something, so
    // that an OK alone does not tie the user to today's shipped profile.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!SaveProfileAs(path, target, error))
        return false;
    if (SameProfile(ReadProfile(path), ReadProfile(target)))
        QFile::remove(target);
    return true;
}

void TSettingForm::cmbProfileChange()
{
    const QString name = cmbProfile->currentText();
    const QString path = m_session.ProfilePath(name);
    // With no name or no file, nothing loads, and the grids keep the rows of the profile shown
    // before.
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return;
    try {
        // A profile that the edits do not go into is only read.
        LoadProfile(path, path == m_session.ProfileSavePath(name));
    } catch (const TProfileError &error) {
        ShowError(this, error.Text());
    }
}

bool TSettingForm::RunSaveDialog(QString &fileName)
{
    // When m_saveDialog is set, it replaces the file dialog and fills fileName itself.
    if (m_saveDialog)
        return m_saveDialog(this, fileName);
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("Profiles (*.apf)"));
    dialog.setDefaultSuffix(QStringLiteral("apf"));
    // No overwrite question is asked; SaveProfileAs replaces an existing target.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!m_session.UserProfilesDir.isEmpty())
        QDir().mkpath(m_session.UserProfilesDir); // the user's profiles have no folder until the first
    dialog.setDirectory(m_session.SavedProfilesDir());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return !fileName.isEmpty();
}

void TSettingForm::btnSaveAsClick()
{
    QString target;
    // The dialog runs even with no profile chosen; the choice is then dropped without writing
    // anything.
    if (!RunSaveDialog(target))
        return;
    // With no profile chosen there is nothing to copy.
    if (cmbProfile->currentText().isEmpty())
        return;
    const QString source = m_session.ProfilePath(cmbProfile->currentText());
    QString error;
    // The source file is copied as it is on disk, then the grids' values are written into the
    // copy; the source itself is not changed unless it is also the target.
    if (!SaveProfileAs(source, target, &error))
        ShowError(this, error);
}

// ---------------------------------------------------------------- handlers

void TSettingForm::FormCreate()
{
    cmbProfile->clear();
    // The main window's list, in its order: a page is shown by position.
    for (const QString &name : m_session.ProfileFiles())
        cmbProfile->addItem(StripExtension(name));
    // Nothing is chosen until ShowGeneralPage or ShowProfilePage chooses a profile, or the user
    // does.
    cmbProfile->setCurrentIndex(-1);
    // A preferences file that cannot be written back is only noticed on OK;
    // loading changes nothing in it.
    LoadPreferences(false);
    m_session.NameTemplate = edtNameTemplate->text();
    m_session.FirstEpisode = spnFirstEpisode->value();
}

void TSettingForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example a restore after minimizing, so
    // only shows and hides made by the program run FormShow and FormClose.
    if (!event->spontaneous())
        FormShow();
}

void TSettingForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

void TSettingForm::keyPressEvent(QKeyEvent *event)
{
    // A plain Escape goes through Cancel, so the recorded choices come back. QDialog's own Escape
    // handling would only reject and hide the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSettingForm::FormShow()
{
    if (m_mainWindow) {
        // The dialog is shown without a modal loop, so disabling the main window is what keeps the
        // user inside it.
        m_mainWindow->setEnabled(false);
        // Disabling the owner disables its child windows too; this one stays usable.
        setEnabled(true);
    }
    if (m_mainOutputFolderTold)
        edtOutputDir->setText(m_mainOutputFolder);
    // The snapshot is what Cancel restores; it is taken after the main window's output folder is
    // applied.
    m_snapshot = Choices();
    UpdateNameExample();
}

void TSettingForm::FormClose()
{
    if (m_mainWindow)
        m_mainWindow->setEnabled(true);
}

void TSettingForm::btnOKClick()
{
    // An empty box is the names the program always gave.
    if (edtNameTemplate->text().trimmed().isEmpty())
        edtNameTemplate->setText(DefaultNameTemplate());
    const QString templateError = NameTemplateError(edtNameTemplate->text());
    if (!templateError.isEmpty()) {
        pgcSetting->setCurrentWidget(tabGeneral);
        ShowMessage(this, tr("File Names"), templateError + tr("\nPlease correct the file name template."));
        edtNameTemplate->setFocus();
        return;
    }
    if (chkRunCommand->isChecked() && edtCommand->text().trimmed().isEmpty()) {
        pgcSetting->setCurrentWidget(tabGeneral);
        ShowMessage(this, tr("Run a Command"),
                    tr("There is no command to run when the task is completed.\n"
                       "Please type one, or clear the check box above the command box."));
        edtCommand->setFocus();
        return;
    }
    // This signal goes out before the preferences are saved, so the main window receives the
    // folder even when a save below fails and the dialog stays open.
    Q_EMIT OutputFolderChosen(edtOutputDir->text());
    // The work folder is stored as typed; unlike LoadPreferences, no trailing backslash is added
    // here.
    m_session.WorkDir = edtWorkDir->text();
    QString error;
    if (!SavePreferences(&error)) {
        ShowError(this, error);
        return;
    }
    const QString name = cmbProfile->currentText();
    const QString path = m_session.ProfilePath(name);
    // Profile edits are saved only when a profile is chosen and its file exists; a failure keeps
    // the dialog open after the preferences were already saved.
    if (!name.isEmpty() && QFileInfo(path).isFile() && !SaveProfileEdits(name, path, &error)) {
        ShowError(this, error);
        return;
    }
    m_session.NameTemplate = edtNameTemplate->text();
    m_session.FirstEpisode = spnFirstEpisode->value();
    // The name is sent even when empty; the main window's ReloadIfShown compares it with its own
    // shown profile.
    Q_EMIT ProfileSaved(name);
    Q_EMIT PreferencesSaved();
    close();
}

void TSettingForm::btnCancelClick()
{
    // close runs hideEvent and so FormClose first. Only the General page's controls return to the
    // snapshot; the grids keep their edits until a profile is loaded again.
    close();
    ShowChoices(m_snapshot);
}

void TSettingForm::btnDefaultClick()
{
    // The defaults replace what the controls show, and the session's work folder follows at once;
    // nothing is saved until OK.
    if (AskYesNo(this, tr("Load Default"), tr("Are you sure to load the default preferences?")))
        LoadPreferences(true);
}

void TSettingForm::sbtnBrowseClick()
{
    QString folder;
    // Unlike the main window's Browse, the chooser starts from an empty folder, and any accepted
    // choice is taken without checking that it exists.
    if (BrowseForFolder(this, tr("Select the output directory."), folder))
        edtOutputDir->setText(AddTrailingBackslash(folder));
}

void TSettingForm::SpeedButton1Click()
{
    QString folder;
    if (BrowseForFolder(this, tr("Select the output directory."), folder))
        edtWorkDir->setText(AddTrailingBackslash(folder));
}
