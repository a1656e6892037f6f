#include "windows/main/MainForm.h"

#include "core/conversion/PowerControl.h"
#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"
#include "windows/about/AboutForm.h"
#include "windows/common/Controls.h"
#include "windows/common/Dialogs.h"
#include "windows/common/Pictures.h"
#include "windows/main/LauncherEntry.h"
#include "windows/preview/EditTimeForm.h"
#include "windows/profiles/SettingForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

#include <algorithm>

namespace {
constexpr int kClientWidth = 868;
constexpr int kClientHeight = 554;
constexpr int kMargin = 6;
constexpr int kProfileWidth = 230;
constexpr int kTreeHeight = 392;
constexpr int kToolbarHeight = 34;
constexpr int kBottomHeight = kClientHeight - 2 * kMargin - kTreeHeight - kToolbarHeight;

QLabel *PictureStrip(QWidget *parent, const QRect &geometry, bool vertical)
{
    auto *strip = new QLabel(parent);
    strip->setGeometry(geometry);
    strip->setPixmap(Pictures::MarginStrip(geometry.size(), vertical));
    return strip;
}

} // namespace

TMainForm::TMainForm(TSession &session, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_session(session)
{
    setObjectName(QStringLiteral("MainForm"));
    BuildLayout();
    FormCreate(arguments);
}

TMainForm::~TMainForm()
{
    // The preview lets go of its video window first, while the window is whole.
    delete m_preview;
    m_preview = nullptr;
}

QString TMainForm::ProductName() const
{
    return m_session.ProductName;
}

void TMainForm::AttachDialogs(TOpenDVDForm *openDvd, TSettingForm *settings, TEditDVDVolumeForm *editVolume,
                              TEditTimeForm *editTime, TAboutForm *about)
{
    m_openDvd = openDvd;
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &TSettingForm::PreferencesSaved, this, &TMainForm::UpdateNaming);
        // The dialog shows the profile panel's output folder and hands its own back on OK.
        m_settings->SetMainOutputFolder(m_profiles->OutputFolder());
        connect(m_profiles, &TProfilePanel::outputFolderChanged, m_settings,
                &TSettingForm::SetMainOutputFolder);
        connect(m_settings, &TSettingForm::OutputFolderChosen, m_profiles, &TProfilePanel::SetOutputFolder);
        // Edits of the profile the panel shows are loaded into its grids.
        connect(m_settings, &TSettingForm::ProfileSaved, m_profiles, &TProfilePanel::ReloadIfShown);
    }
    m_editVolume = editVolume;
    m_editTime = editTime;
    if (m_editTime) {
        // The tree shows the trimmed ends once the editor has stored them.
        connect(m_editTime, &TEditTimeForm::ItemChanged, m_tasks, &TTaskPanel::Repaint);
    }
    m_about = about;
}

// ---------------------------------------------------------------- layout

void TMainForm::BuildLayout()
{
    // The layout's sizes are those of a small dialog font; a larger desktop
    // font would cut the captions and time labels short.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    panClient = new QWidget(this);
    panClient->setObjectName(QStringLiteral("panClient"));
    setCentralWidget(panClient);
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    panTop = Named(PictureStrip(panClient, QRect(0, 0, kClientWidth, kMargin), false), "panTop");
    panBottom =
        Named(PictureStrip(panClient, QRect(0, kClientHeight - kMargin, kClientWidth, kMargin), false),
              "panBottom");
    panLeft = Named(PictureStrip(panClient, QRect(0, kMargin, kMargin, kClientHeight - 2 * kMargin), true),
                    "panLeft");
    panBottom->setMouseTracking(true);
    panBottom->installEventFilter(this);

    panMain = Named(new QWidget(panClient), "panMain");
    panMain->setGeometry(kMargin, kMargin, kClientWidth - kMargin - kProfileWidth,
                         kClientHeight - 2 * kMargin);
    panProfile = Named(new QWidget(panClient), "panProfile");
    panProfile->setGeometry(kClientWidth - kProfileWidth, kMargin, kProfileWidth,
                            kClientHeight - 2 * kMargin);

    const int mainWidth = panMain->width();
    panbg = Named(new QLabel(panMain), "panbg");
    panbg->setGeometry(0, 0, mainWidth, kTreeHeight);
    panbg->setPixmap(Pictures::StartBackground(panbg->size()));
    labProgramName = Named(new QLabel(panbg), "labProgramName");
    labProgramName->setGeometry(24, 40, mainWidth - 48, 48);
    QFont nameFont(QStringLiteral("DejaVu Sans"));
    nameFont.setPixelSize(34);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    labProgramName->setFont(nameFont);
    labProgramName->setStyleSheet(QStringLiteral("color: rgb(22, 54, 102);"));

    BuildToolbar();
    const int bottomTop = kTreeHeight + kToolbarHeight;
    panBottomCenter = Named(new QWidget(panMain), "panBottomCenter");
    panBottomCenter->setGeometry(0, bottomTop, mainWidth, kBottomHeight);

    // The panels: the task tree with its boxes in the first row, the profile
    // rows below them and its grids on the right, the progress in place of
    // the rows, the preview at the top right, the hint over the tree.
    m_tasks = new TTaskPanel(panMain, QRect(0, 0, mainWidth, kTreeHeight), panBottomCenter, this);
    panbg->raise();
    m_profiles =
        new TProfilePanel(m_session, panBottomCenter, panProfile, QRect(0, 209, kProfileWidth, 228), this);
    // The captions of the left column in full, their colons included: the
    // boxes beside them start after the widest (at 72 when they fit there).
    const int fieldLeft = std::max(72, std::max(m_tasks->CaptionWidth(), m_profiles->CaptionWidth()) + 2);
    m_tasks->SetFieldLeft(fieldLeft);
    m_profiles->SetFieldLeft(fieldLeft);
    m_progress = new TProgressPanel(panMain, QRect(0, bottomTop, mainWidth, kBottomHeight));
    m_hint = new THintPanel(panMain, 130);
    BuildStartStop();
    BuildShortcuts();
}

void TMainForm::BuildToolbar()
{
    panToolbar = Named(new QWidget(panMain), "panToolbar");
    panToolbar->setGeometry(0, kTreeHeight, panMain->width(), kToolbarHeight);
    sbtnOpenDVD = GlyphButton(panToolbar, QStringLiteral("sbtnOpenDVD"), QStringLiteral("Open DVD"),
                              QStringLiteral("disc"));
    sbtnOpenDir = GlyphButton(panToolbar, QStringLiteral("sbtnOpenDir"), QStringLiteral("Open Dir"),
                              QStringLiteral("folder"));
    sbtnOpenImage = GlyphButton(panToolbar, QStringLiteral("sbtnOpenImage"), QStringLiteral("Open Image"),
                                QStringLiteral("image"));
    sbtnSegment = GlyphButton(panToolbar, QStringLiteral("sbtnSegment"), QStringLiteral("Segment"),
                              QStringLiteral("scissors"));
    sbtnOptions = GlyphButton(panToolbar, QStringLiteral("sbtnOptions"), QStringLiteral("Settings"),
                              QStringLiteral("gear"));
    int x = 4;
    for (QToolButton *button : {sbtnOpenDVD, sbtnOpenDir, sbtnOpenImage, sbtnSegment, sbtnOptions}) {
        button->setGeometry(x, 5, 96, 25);
        x += 100;
    }
    sbtnSegment->setEnabled(false);
}

void TMainForm::BuildStartStop()
{
    panStartStop = Named(new QLabel(panProfile), "panStartStop");
    panStartStop->setGeometry(0, 437, kProfileWidth, panProfile->height() - 437);
    panStartStop->setPixmap(Pictures::PanelBackground(panStartStop->size()));
    panStartStop->setMouseTracking(true);
    panStartStop->installEventFilter(this);
    imgStart = Named(new TPictureButton(Pictures::StartButton(), panStartStop), "imgStart");
    imgStart->move((kProfileWidth - 133) / 2, 6);
    imgStop = Named(new TPictureButton(Pictures::StopButton(), panStartStop), "imgStop");
    imgStop->move((kProfileWidth - 133) / 2, 6);
    imgStop->hide();
    SpeedButton1 =
        GlyphButton(panStartStop, QStringLiteral("SpeedButton1"), QString(), QStringLiteral("help"));
    SpeedButton2 =
        GlyphButton(panStartStop, QStringLiteral("SpeedButton2"), QString(), QStringLiteral("info"));
    SpeedButton3 =
        GlyphButton(panStartStop, QStringLiteral("SpeedButton3"), QString(), QStringLiteral("web"));
    SpeedButton1->setToolTip(QStringLiteral("Help"));
    SpeedButton2->setToolTip(QStringLiteral("About"));
    SpeedButton3->setToolTip(QStringLiteral("Visit our website"));
    int x = 76;
    for (QToolButton *button : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        button->setGeometry(x, 76, 24, 22);
        button->setCursor(Qt::PointingHandCursor);
        x += 28;
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMainForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TMainForm::SpeedButton3Click);
    connect(imgStart, &TPictureButton::clicked, this, &TMainForm::imgStartClick);
    connect(imgStop, &TPictureButton::clicked, this, &TMainForm::imgStopClick);
}

// The keys users expect of a ripper's main window, shown in the tooltips of
// what they press.
void TMainForm::BuildShortcuts()
{
    const auto shortcut = [this](const QKeySequence &keys, auto handler) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, handler);
        return s;
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { sbtnOpenDir->click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { sbtnOpenDVD->click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_I), [this] { sbtnOpenImage->click(); });
    const auto start = [this] {
        if (imgStart->isVisible() && imgStart->isEnabled())
            imgStartClick();
    };
    shortcut(QKeySequence(Qt::Key_F5), start);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), start);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), start);
    // Escape stops a running conversion; the rest of the time it belongs to
    // the controls (a grid's editor cancels with it), so the conversion
    // enables it only while it runs.
    m_stopShortcut = shortcut(QKeySequence(Qt::Key_Escape), [this] {
        if (imgStop->isVisible())
            imgStopClick();
    });
    m_stopShortcut->setEnabled(false);
    shortcut(QKeySequence(Qt::Key_F1), [this] { SpeedButton1Click(); });

    sbtnOpenDir->setToolTip(QStringLiteral("Open Dir (Ctrl+O)"));
    sbtnOpenDVD->setToolTip(QStringLiteral("Open DVD (Ctrl+D)"));
    sbtnOpenImage->setToolTip(QStringLiteral("Open a DVD image, an .iso file (Ctrl+I)"));
    imgStart->setToolTip(QStringLiteral("Start (F5 or Ctrl+Return)"));
    imgStop->setToolTip(QStringLiteral("Stop (Esc)"));
    SpeedButton1->setToolTip(QStringLiteral("Help (F1)"));
}

// ---------------------------------------------------------------- start-up

void TMainForm::FormCreate(const QStringList &arguments)
{
    QCoreApplication::setApplicationName(m_session.ProductName);
    setWindowTitle(ProgramInfo::MainCaption(m_session));
    labProgramName->setText(ProgramInfo::ProgramLabel(m_session));

    SetUpProfiles();
    SetUpDvd();
    SetUpConversion();
    SetUpPreview();
    try {
        ProcessCommandLine(arguments);
    } catch (const std::exception &error) {
        // Start-up goes on: the other steps (drops among them) still matter.
        m_hint->Close();
        ShowError(this, QString::fromLocal8Bit(error.what()));
    }
    m_progress->hide();
    setAcceptDrops(true);

    m_inhibitor =
        new TPowerInhibitor(m_session.ProductName, QStringLiteral("A DVD conversion may be running"), this);
    FormResize();
}

QSize TMainForm::FrameSizeNeeded()
{
    // A title bar and borders, as window managers draw them.
    return QSize(kClientWidth + 16, kClientHeight + 48);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        if (const QScreen *screen = this->screen()) {
            // Centred, and never with its title bar or left edge off the screen.
            const QRect area = screen->availableGeometry();
            QPoint at = area.center() - rect().center();
            at.setX(std::max(at.x(), area.left()));
            at.setY(std::max(at.y(), area.top()));
            move(at);
        }
        FormShow();
    }
}

void TMainForm::FormShow()
{
    RestoreChoices();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Closing is always allowed, during a conversion too.
    StopConversionForClose();
    FormClose();
    event->accept();
    QCoreApplication::quit();
}

void TMainForm::FormClose()
{
    SaveChoices();
}

// ---------------------------------------------------------------- resize

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    if (!m_progress)
        return; // still being built
    const int w = panMain->width();
    panBottomCenter->resize(w, panBottomCenter->height());
    m_progress->resize(w, m_progress->height());
    m_progress->Arrange();
    m_profiles->Arrange(panBottomCenter->width());
}

// ---------------------------------------------------------------- picture buttons, drops

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && (watched == panStartStop || watched == panBottom)) {
        imgStart->ResetToNormal();
        imgStop->ResetToNormal();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    if (m_tasks->IsLocked() || urls.isEmpty() || !urls.first().isLocalFile())
        return;
    try {
        OpenDroppedPath(urls.first().toLocalFile());
    } catch (const std::exception &error) {
        ShowError(this, QString::fromLocal8Bit(error.what()));
    }
}

// ---------------------------------------------------------------- help, about, web site

void TMainForm::SpeedButton1Click()
{
    OpenWithDesktop(this, QUrl::fromLocalFile(m_session.HelpFile));
}

void TMainForm::SpeedButton3Click()
{
    OpenWithDesktop(this, QUrl(ProgramInfo::Website()));
}

void TMainForm::SpeedButton2Click()
{
    if (m_about)
        m_about->show();
}
