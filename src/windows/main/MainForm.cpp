#include "windows/main/MainForm.h"

#include "windows/about/AboutForm.h"
#include "core/conversion/PowerControl.h"
#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"
#include "windows/common/Dialogs.h"
#include "windows/main/LauncherEntry.h"
#include "windows/main/Pictures.h"
#include "windows/preview/MpvDvdNavigator.h"
#include "windows/preview/PreviewPlayer.h"
#include "windows/profiles/SettingForm.h"
#include "core/tasks/TaskModel.h"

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
constexpr int kHintWidth = 398;
constexpr int kHintHeight = 109;

QLabel *PictureStrip(QWidget *parent, const QRect &geometry, bool vertical)
{
    auto *strip = new QLabel(parent);
    strip->setGeometry(geometry);
    strip->setPixmap(Pictures::MarginStrip(geometry.size(), vertical));
    return strip;
}

QLabel *Caption(QWidget *parent, const QString &text, int x, int y, int width = 60)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 22);
    return label;
}

QToolButton *FlatButton(QWidget *parent, const QString &name, const QString &text, const QString &glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon(Pictures::Glyph(glyph)));
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

template <typename W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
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
    // mpv draws into a window of ours: it must let go of it before the
    // window is destroyed, or its X connection fails on a window that is
    // gone (BadWindow), which ends the program in its own error handler.
    delete m_previewPlayer;
    m_previewPlayer = nullptr;
    delete m_previewNavigator;
    m_previewNavigator = nullptr;
}

QString TMainForm::ProductName() const
{
    return m_session.ProductName;
}

void TMainForm::AttachDialogs(TOpenDVDForm *openDvd, TSettingForm *settings, TEditDVDVolumeForm *editVolume,
                              TEditTimeForm *editTime, TAboutForm *about)
{
    OpenDVDForm = openDvd;
    SettingForm = settings;
    if (SettingForm) {
        if (TaskModel)
            connect(SettingForm, &TSettingForm::PreferencesSaved, this, &TMainForm::UpdateNaming);
        // The dialog shows this window's output folder and hands its own back on OK.
        SettingForm->SetMainOutputFolder(edtOutputDir->text());
        connect(edtOutputDir, &QLineEdit::textChanged, SettingForm, &TSettingForm::SetMainOutputFolder);
        connect(SettingForm, &TSettingForm::OutputFolderChosen, edtOutputDir, &QLineEdit::setText);
        // Edits of the profile this window shows are loaded into its grids.
        connect(SettingForm, &TSettingForm::ProfileSaved, this, [this](const QString &name) {
            if (cmbProfile->currentText() == name)
                cmbProfileChange();
        });
    }
    EditDVDVolumeForm = editVolume;
    EditTimeForm = editTime;
    AboutForm = about;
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

    BuildMainPanel();
    BuildRightPanel();
    BuildPopupMenu();
    BuildShortcuts();

    tmrPreview = Named(new QTimer(this), "tmrPreview");
    tmrPreview->setInterval(1000);
    tmrPreviewDragDelay = Named(new QTimer(this), "tmrPreviewDragDelay");
    tmrPreviewDragDelay->setInterval(200);
}

void TMainForm::BuildMainPanel()
{
    const int width = panMain->width();

    ltvTask = Named(new QTreeView(panMain), "ltvTask");
    ltvTask->setGeometry(0, 0, width, kTreeHeight);
    ltvTask->setContextMenuPolicy(Qt::CustomContextMenu);

    panbg = Named(new QLabel(panMain), "panbg");
    panbg->setGeometry(0, 0, width, kTreeHeight);
    panbg->setPixmap(Pictures::StartBackground(panbg->size()));
    labProgramName = Named(new QLabel(panbg), "labProgramName");
    labProgramName->setGeometry(24, 40, width - 48, 48);
    QFont nameFont(QStringLiteral("DejaVu Sans"));
    nameFont.setPixelSize(34);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    labProgramName->setFont(nameFont);
    labProgramName->setStyleSheet(QStringLiteral("color: rgb(22, 54, 102);"));

    PanHint = Named(new QFrame(panMain), "PanHint");
    PanHint->setFrameShape(QFrame::Box);
    PanHint->setStyleSheet(
        QStringLiteral("#PanHint { background: rgb(255, 252, 232); border: 1px solid rgb(58, 96, 150); }"));
    PanHint->setGeometry((width - kHintWidth) / 2, 130, kHintWidth, 0);
    labHint = Named(new QLabel(PanHint), "labHint");
    labHint->setAlignment(Qt::AlignCenter);
    labHint->setWordWrap(true);
    labHint->setGeometry(8, 14, kHintWidth - 16, 56);
    chkTurnoff = Named(
        new QCheckBox(QStringLiteral("Turn off the computer after the conversion is completed."), PanHint),
        "chkTurnoff");
    chkTurnoff->setGeometry(20, 76, kHintWidth - 40, 22);
    PanHint->hide();

    panToolbar = Named(new QWidget(panMain), "panToolbar");
    panToolbar->setGeometry(0, kTreeHeight, width, kToolbarHeight);
    sbtnOpenDVD = FlatButton(panToolbar, QStringLiteral("sbtnOpenDVD"), QStringLiteral("Open DVD"),
                             QStringLiteral("disc"));
    sbtnOpenDir = FlatButton(panToolbar, QStringLiteral("sbtnOpenDir"), QStringLiteral("Open Dir"),
                             QStringLiteral("folder"));
    sbtnOpenImage = FlatButton(panToolbar, QStringLiteral("sbtnOpenImage"), QStringLiteral("Open Image"),
                               QStringLiteral("image"));
    sbtnSegment = FlatButton(panToolbar, QStringLiteral("sbtnSegment"), QStringLiteral("Segment"),
                             QStringLiteral("scissors"));
    sbtnOptions = FlatButton(panToolbar, QStringLiteral("sbtnOptions"), QStringLiteral("Settings"),
                             QStringLiteral("gear"));
    int x = 4;
    for (QToolButton *button : {sbtnOpenDVD, sbtnOpenDir, sbtnOpenImage, sbtnSegment, sbtnOptions}) {
        button->setGeometry(x, 5, 96, 25);
        x += 100;
    }
    sbtnSegment->setEnabled(false);

    const int bottomTop = kTreeHeight + kToolbarHeight;
    panBottomCenter = Named(new QWidget(panMain), "panBottomCenter");
    panBottomCenter->setGeometry(0, bottomTop, width, kBottomHeight);
    labAudio = Caption(panBottomCenter, QStringLiteral("Audio Track:"), 4, 10, 66);
    cmbAudio = Named(new QComboBox(panBottomCenter), "cmbAudio");
    cmbAudio->setGeometry(72, 10, 200, 22);
    labSub = Caption(panBottomCenter, QStringLiteral("Sub Title:"), 284, 10, 56);
    cmbSub = Named(new QComboBox(panBottomCenter), "cmbSub");
    cmbSub->setGeometry(342, 10, 140, 22);
    labAngle = Caption(panBottomCenter, QStringLiteral("Angle:"), 494, 10, 40);
    cmbAngle = Named(new QComboBox(panBottomCenter), "cmbAngle");
    cmbAngle->setGeometry(534, 10, 60, 22);
    cmbAngle->setToolTip(QStringLiteral("The camera angle of a title filmed from several angles. The direct "
                                        "road (Settings, Conversion)\nconverts the angle chosen here; the "
                                        "two-stage road reads the first angle."));
    labProfile = Caption(panBottomCenter, QStringLiteral("Profile:"), 4, 44, 66);
    cmbProfile = Named(new QComboBox(panBottomCenter), "cmbProfile");
    cmbProfile->setGeometry(72, 44, 300, 22);
    bbtnSetting = Named(new QPushButton(QStringLiteral("&Settings"), panBottomCenter), "bbtnSetting");
    bbtnSetting->setGeometry(0, 43, 82, 24);
    labOutputDir = Caption(panBottomCenter, QStringLiteral("Output Path:"), 4, 78, 66);
    edtOutputDir = Named(new QLineEdit(panBottomCenter), "edtOutputDir");
    edtOutputDir->setGeometry(72, 78, 300, 22);
    // The captions of the left column in full, their colons included: the
    // boxes beside them start after the widest (at 72 when they fit there).
    int captions = 0;
    for (QLabel *caption : {labAudio, labProfile, labOutputDir})
        captions = std::max(captions, caption->fontMetrics().horizontalAdvance(caption->text()));
    const int fieldLeft = std::max(72, captions + 2);
    for (QLabel *caption : {labAudio, labProfile, labOutputDir})
        caption->setGeometry(0, caption->y(), fieldLeft - 2, caption->height());
    for (QWidget *field : {static_cast<QWidget *>(cmbAudio), static_cast<QWidget *>(cmbProfile),
                           static_cast<QWidget *>(edtOutputDir)})
        field->move(fieldLeft, field->y());
    bbtnBrowser = Named(new QPushButton(QStringLiteral("&Browse"), panBottomCenter), "bbtnBrowser");
    bbtnBrowser->setGeometry(0, 77, 76, 24);
    bbtnOpen = Named(new QPushButton(QStringLiteral("&Open"), panBottomCenter), "bbtnOpen");
    bbtnOpen->setGeometry(0, 77, 82, 24);

    panBottomLeft = Named(new QWidget(panMain), "panBottomLeft");
    panBottomLeft->setGeometry(0, bottomTop, width, kBottomHeight);
    QFont percentFont = font();
    percentFont.setPixelSize(10);
    auto progressRow = [&](int y, const QString &caption, QLabel *&captionLabel, QFrame *&frame,
                           QProgressBar *&bar, QLabel *&percent, const char *frameName, const char *barName,
                           const char *percentName) {
        captionLabel = Caption(panBottomLeft, caption, 4, y, 96);
        frame = Named(new QFrame(panBottomLeft), frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setGeometry(100, y + 2, 300, 18);
        bar = Named(new QProgressBar(frame), barName);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setGeometry(0, 0, 299, 18);
        percent = Named(new QLabel(QStringLiteral("0%"), panBottomLeft), percentName);
        percent->setFont(percentFont);
        percent->setGeometry(0, y, 25, 22);
    };
    progressRow(8, QStringLiteral("Current Progress:"), labCurrentCaption, panCurrentProgress, pgbCurrent,
                labCurProgress, "panCurrentProgress", "pgbCurrent", "labCurProgress");
    progressRow(36, QStringLiteral("Total Progress:"), labTotalCaption, panTotalProgress, pgbTotal,
                labTotalProgress, "panTotalProgress", "pgbTotal", "labTotalProgress");
    labFrameCaption = Caption(panBottomLeft, QStringLiteral("Frames:"), 4, 66, 50);
    labFrame = Named(new QLabel(panBottomLeft), "labFrame");
    labFrame->setGeometry(56, 66, 140, 22);
    labElapsedCaption = Caption(panBottomLeft, QStringLiteral("Elapsed Time:"), 204, 66, 80);
    labElapsed = Named(new QLabel(panBottomLeft), "labElapsed");
    labElapsed->setGeometry(286, 66, 80, 22);
    labRemainingCaption = Caption(panBottomLeft, QStringLiteral("Remaining Time:"), 384, 66, 96);
    labRemaining = Named(new QLabel(panBottomLeft), "labRemaining");
    labRemaining->setGeometry(482, 66, 80, 22);
}

void TMainForm::BuildRightPanel()
{
    panPreview = Named(new QWidget(panProfile), "panPreview");
    panPreview->setGeometry(0, 0, kProfileWidth, 205);
    VideoWindow = Named(new QWidget(panPreview), "VideoWindow");
    VideoWindow->setGeometry(10, 0, 210, 139);
    VideoWindow->setAutoFillBackground(true);
    QPalette black = VideoWindow->palette();
    black.setColor(QPalette::Window, Qt::black);
    VideoWindow->setPalette(black);
    panPreviewButton = Named(new QLabel(panPreview), "panPreviewButton");
    panPreviewButton->setGeometry(10, 139, 210, 66);
    panPreviewButton->setPixmap(Pictures::PreviewButtonStrip(panPreviewButton->size()));
    TrackBar = Named(new QSlider(Qt::Horizontal, panPreviewButton), "TrackBar");
    TrackBar->setGeometry(2, 5, 205, 17);
    TrackBar->setRange(0, 100);
    TrackBar->setTickPosition(QSlider::NoTicks);
    const QString light = QStringLiteral("color: rgb(224, 230, 240);");
    labStart = Named(new QLabel(QStringLiteral("00:00:00"), panPreviewButton), "labStart");
    labStart->move(7, 20);
    labEnd = Named(new QLabel(QStringLiteral("00:00:00"), panPreviewButton), "labEnd");
    labEnd->move(162, 20);
    labPreviewPlayTime =
        Named(new QLabel(QStringLiteral("00:00:00"), panPreviewButton), "labPreviewPlayTime");
    labPreviewPlayTime->move(164, 43);
    QFont timeFont = font();
    timeFont.setPixelSize(10);
    for (QLabel *label : {labStart, labEnd, labPreviewPlayTime}) {
        label->setFont(timeFont);
        label->setStyleSheet(light);
        label->adjustSize();
    }
    sbtnPlay = FlatButton(panPreviewButton, QStringLiteral("sbtnPlay"), QString(), QStringLiteral("play"));
    sbtnPause = FlatButton(panPreviewButton, QStringLiteral("sbtnPause"), QString(), QStringLiteral("pause"));
    sbtnStop = FlatButton(panPreviewButton, QStringLiteral("sbtnStop"), QString(), QStringLiteral("stop"));
    sbtnPlay->setGeometry(10, 40, 35, 22);
    sbtnPause->setGeometry(47, 40, 35, 22);
    sbtnStop->setGeometry(84, 40, 35, 22);
    for (QToolButton *button : {sbtnPlay, sbtnPause, sbtnStop})
        button->setAutoRaise(false);

    // The profile grids: the working values of the conversion.
    ProfileGrids = new TProfileGrids(TProfileGrids::MainWindow, panProfile);
    ProfileGrids->setGeometry(0, 209, kProfileWidth, 228);
    ScrollBox1 = ProfileGrids;
    panVideo = ProfileGrids->panVideo;
    panAudio = ProfileGrids->panAudio;
    panAdvanced = ProfileGrids->panAdvanced;
    vleVideo = ProfileGrids->vleVideo;
    vleAudio = ProfileGrids->vleAudio;
    vleAdvanced = ProfileGrids->vleAdvanced;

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
        FlatButton(panStartStop, QStringLiteral("SpeedButton1"), QString(), QStringLiteral("help"));
    SpeedButton2 =
        FlatButton(panStartStop, QStringLiteral("SpeedButton2"), QString(), QStringLiteral("info"));
    SpeedButton3 = FlatButton(panStartStop, QStringLiteral("SpeedButton3"), QString(), QStringLiteral("web"));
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

void TMainForm::BuildPopupMenu()
{
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    pmiOpenDVD = PopupMenu1->addAction(QStringLiteral("Open DVD"));
    pmiOpenDVD->setObjectName(QStringLiteral("pmiOpenDVD"));
    pmiOpenDir = PopupMenu1->addAction(QStringLiteral("Open Directory"));
    pmiOpenDir->setObjectName(QStringLiteral("pmiOpenDir"));
    pmiOpenImage = PopupMenu1->addAction(QStringLiteral("Open Image"));
    pmiOpenImage->setObjectName(QStringLiteral("pmiOpenImage"));
    PopupMenu1->addSeparator();
    pmiCheck = Named(PopupMenu1->addMenu(QStringLiteral("Check")), "pmiCheck");
    pmiCheckTitleChapter = pmiCheck->addAction(QStringLiteral("All Titles and Chapters"));
    pmiCheckTitleChapter->setObjectName(QStringLiteral("pmiCheckTitleChapter"));
    pmiCheck->addSeparator();
    pmiCheckTitle = pmiCheck->addAction(QStringLiteral("All Titles"));
    pmiCheckTitle->setObjectName(QStringLiteral("pmiCheckTitle"));
    pmiCheckChapter = pmiCheck->addAction(QStringLiteral("All Chapters"));
    pmiCheckChapter->setObjectName(QStringLiteral("pmiCheckChapter"));
    pmiUncheck = PopupMenu1->addAction(QStringLiteral("Uncheck All"));
    pmiUncheck->setObjectName(QStringLiteral("pmiUncheck"));
    PopupMenu1->addSeparator();
    pmiTrimTime = PopupMenu1->addAction(QStringLiteral("Edit Start && End Time"));
    pmiTrimTime->setObjectName(QStringLiteral("pmiTrimTime"));
    pmiDVDVolume = PopupMenu1->addAction(QStringLiteral("Change DVD Volume"));
    pmiDVDVolume->setObjectName(QStringLiteral("pmiDVDVolume"));
    PopupMenu1->addSeparator();
    pmiHideDecoys = PopupMenu1->addAction(QStringLiteral("Hide duplicates and suspect titles"));
    pmiHideDecoys->setObjectName(QStringLiteral("pmiHideDecoys"));
    pmiHideDecoys->setCheckable(true);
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
    SetUpTasks();
    SetUpDvd();
    SetUpConversion();
    SetUpPreview();
    try {
        ProcessCommandLine(arguments);
    } catch (const std::exception &error) {
        // Start-up goes on: the other steps (drops among them) still matter.
        HideHintPanel();
        ShowError(this, QString::fromLocal8Bit(error.what()));
    }
    panBottomLeft->hide();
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

// ---------------------------------------------------------------- hint panel

void TMainForm::ShowHintPanel(const QString &text)
{
    chkTurnoff->hide();
    labHint->setText(text);
    PanHint->show();
    PanHint->raise();
    for (int height = 0; height <= kHintHeight; ++height) {
        ProcessPendingMessages();
        PanHint->resize(kHintWidth, height);
    }
}

void TMainForm::HideHintPanel()
{
    for (int height = 105; height >= 0; height -= 5) {
        ProcessPendingMessages();
        PanHint->resize(kHintWidth, height);
    }
    PanHint->hide();
}

// ---------------------------------------------------------------- resize

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    const int w = panMain->width();
    panBottomCenter->resize(w, panBottomCenter->height());
    panBottomLeft->resize(w, panBottomLeft->height());
    bbtnSetting->move(panBottomCenter->width() - 90, bbtnSetting->y());
    bbtnOpen->move(panBottomCenter->width() - 90, bbtnOpen->y());
    cmbProfile->resize(bbtnSetting->x() - cmbProfile->x(), cmbProfile->height());
    bbtnBrowser->move(bbtnOpen->x() - 83, bbtnBrowser->y());
    edtOutputDir->resize(bbtnBrowser->x() - edtOutputDir->x(), edtOutputDir->height());
    labCurProgress->move(panBottomLeft->width() - 25, labCurProgress->y());
    labTotalProgress->move(panBottomLeft->width() - 25, labTotalProgress->y());
    panCurrentProgress->resize(labCurProgress->x() - 105, panCurrentProgress->height());
    panTotalProgress->resize(labTotalProgress->x() - 105, panTotalProgress->height());
    pgbCurrent->resize(panCurrentProgress->width() - 1, pgbCurrent->height());
    pgbTotal->resize(panTotalProgress->width() - 1, pgbTotal->height());
    TrackBar->resize(VideoWindow->width() - 4, TrackBar->height());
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
    if (!ltvTask->isEnabled() || urls.isEmpty() || !urls.first().isLocalFile())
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
    if (AboutForm)
        AboutForm->show();
}
