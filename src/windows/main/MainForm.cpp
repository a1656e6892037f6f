#include "windows/main/MainForm.h"

#include "base/Preferences.h"
#include "base/RunFiles.h"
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
#include <QGridLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
constexpr int kClientWidth = 868;
constexpr int kClientHeight = 554;
constexpr int kMargin = 6;
constexpr int kProfileWidth = 230;
constexpr int kTreeHeight = 392;
constexpr int kToolbarHeight = 34;
constexpr int kBottomHeight = kClientHeight - 2 * kMargin - kTreeHeight - kToolbarHeight;
constexpr int kStartStopTop = 437; // in the right column, below the preview and the grids

// A picture that is drawn afresh for its size whenever the layout gives it another.
class TPictureFill : public QLabel
{
public:
    TPictureFill(QWidget *parent, std::function<QPixmap(const QSize &)> draw)
        : QLabel(parent), m_draw(std::move(draw))
    {
        setMinimumSize(1, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        setPixmap(m_draw(size()));
    }

private:
    std::function<QPixmap(const QSize &)> m_draw;
};

QLabel *PictureStrip(QWidget *parent, bool vertical)
{
    auto *strip = new TPictureFill(
        parent, [vertical](const QSize &size) { return Pictures::MarginStrip(size, vertical); });
    if (vertical)
        strip->setFixedWidth(kMargin);
    else
        strip->setFixedHeight(kMargin);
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
    // The window resizes and maximises; its smallest size is the one its
    // rows were drawn for, every control whole. The tree and the preview
    // take the room it gains.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);

    panTop = Named(PictureStrip(panClient, false), "panTop");
    panBottom = Named(PictureStrip(panClient, false), "panBottom");
    panLeft = Named(PictureStrip(panClient, true), "panLeft");
    panBottom->setMouseTracking(true);
    panBottom->installEventFilter(this);

    panMain = Named(new QWidget(panClient), "panMain");
    panMain->setGeometry(kMargin, kMargin, kClientWidth - kMargin - kProfileWidth,
                         kClientHeight - 2 * kMargin);
    panProfile = Named(new QWidget(panClient), "panProfile");
    panProfile->setGeometry(kClientWidth - kProfileWidth, kMargin, kProfileWidth,
                            kClientHeight - 2 * kMargin);
    panProfile->setMinimumWidth(kProfileWidth);
    auto *client = new QGridLayout(panClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(panTop, 0, 0, 1, 3);
    client->addWidget(panLeft, 1, 0);
    client->addWidget(panMain, 1, 1);
    client->addWidget(panProfile, 1, 2);
    client->addWidget(panBottom, 2, 0, 1, 3);
    // Of the width gained, the left column (the tree) takes three parts and
    // the right one (the preview) one.
    client->setColumnStretch(1, 3);
    client->setColumnStretch(2, 1);
    client->setRowStretch(1, 1);

    const int mainWidth = panMain->width();
    panbg =
        Named(new TPictureFill(panMain, [](const QSize &size) { return Pictures::StartBackground(size); }),
              "panbg");
    panbg->setGeometry(0, 0, mainWidth, kTreeHeight);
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
    // The toolbar's buttons, then the word that titles are hidden.
    auto *toolbar = new QHBoxLayout(panToolbar);
    toolbar->setContentsMargins(4, 5, 4, 4);
    toolbar->setSpacing(4);
    for (QToolButton *button : {sbtnOpenDVD, sbtnOpenDir, sbtnOpenImage, sbtnSegment, sbtnOptions}) {
        button->setMinimumSize(96, 25); // wider for a longer text
        toolbar->addWidget(button);
    }
    m_tasks->labHiddenTitles->setParent(panToolbar);
    toolbar->addSpacing(4);
    toolbar->addWidget(m_tasks->labHiddenTitles);
    toolbar->addStretch(1);
    // The start picture lies over the tree, wherever the layout puts it.
    m_tasks->ltvTask->installEventFilter(this);
    panbg->raise();
    m_profiles =
        new TProfilePanel(m_session, panBottomCenter, panProfile, QRect(0, 209, kProfileWidth, 228), this);
    // The captions of the left column in full, their colons included: the
    // boxes beside them start after the widest (at 72 when they fit there).
    auto *rows = new QGridLayout(panBottomCenter);
    rows->setContentsMargins(0, 10, 8, 4);
    rows->setHorizontalSpacing(2);
    rows->setVerticalSpacing(11);
    rows->setColumnMinimumWidth(0, 70);
    m_tasks->AddChoiceRow(rows, 0);
    m_profiles->AddRows(rows, 1);
    rows->setRowStretch(3, 1);
    m_progress = new TProgressPanel(panMain, QRect(0, bottomTop, mainWidth, kBottomHeight));
    m_hint = new THintPanel(panMain, 130);
    BuildStartStop();
    BuildShortcuts();

    // The left column: the tree, the toolbar, then the profile rows or the progress.
    panToolbar->setFixedHeight(kToolbarHeight);
    panBottomCenter->setFixedHeight(kBottomHeight);
    m_progress->setFixedHeight(kBottomHeight);
    panBottomCenter->installEventFilter(this);
    auto *left = new QVBoxLayout(panMain);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    // The queue below the tree; the tree takes the height the window gains.
    m_queue = new TQueuePanel(DefaultQueueFolder(), panMain);
    m_treeSplit = Named(new QSplitter(Qt::Vertical, panMain), "splTreeQueue");
    m_treeSplit->addWidget(m_tasks->ltvTask);
    m_treeSplit->addWidget(m_queue);
    m_treeSplit->setStretchFactor(0, 1);
    m_treeSplit->setStretchFactor(1, 0);
    m_treeSplit->setChildrenCollapsible(false);
    left->addWidget(m_treeSplit, 1);
    // The start picture and the hint lie over the tree, above the splitter made after them.
    panbg->raise();
    m_hint->raise();
    left->addWidget(panToolbar);
    left->addWidget(panBottomCenter);
    left->addWidget(m_progress);
    // The right column: the preview, the profile's grids, Start and Stop.
    m_profiles->Grids->setFixedHeight(kStartStopTop - 209);
    panStartStop->setFixedHeight(kClientHeight - 2 * kMargin - kStartStopTop);
    panStartStop->installEventFilter(this);
    m_rightColumn = new QVBoxLayout(panProfile);
    m_rightColumn->setContentsMargins(0, 0, 0, 0);
    m_rightColumn->setSpacing(0);
    m_rightColumn->addSpacing(4); // below the preview, which SetUpPreview puts first
    m_rightColumn->addWidget(m_profiles->Grids);
    m_rightColumn->addWidget(panStartStop);
}

void TMainForm::BuildToolbar()
{
    panToolbar = Named(new QWidget(panMain), "panToolbar");
    panToolbar->setGeometry(0, kTreeHeight, panMain->width(), kToolbarHeight);
    sbtnOpenDVD =
        GlyphButton(panToolbar, QStringLiteral("sbtnOpenDVD"), tr("Open DVD"), QStringLiteral("disc"));
    sbtnOpenDir =
        GlyphButton(panToolbar, QStringLiteral("sbtnOpenDir"), tr("Open Dir"), QStringLiteral("folder"));
    sbtnOpenImage =
        GlyphButton(panToolbar, QStringLiteral("sbtnOpenImage"), tr("Open Image"), QStringLiteral("image"));
    sbtnSegment =
        GlyphButton(panToolbar, QStringLiteral("sbtnSegment"), tr("Segment"), QStringLiteral("scissors"));
    sbtnOptions =
        GlyphButton(panToolbar, QStringLiteral("sbtnOptions"), tr("Settings"), QStringLiteral("gear"));
    int x = 4;
    for (QToolButton *button : {sbtnOpenDVD, sbtnOpenDir, sbtnOpenImage, sbtnSegment, sbtnOptions}) {
        button->setGeometry(x, 5, 96, 25);
        x += 100;
    }
    sbtnSegment->setEnabled(false);
}

void TMainForm::BuildStartStop()
{
    panStartStop =
        Named(new TPictureFill(panProfile, [](const QSize &size) { return Pictures::PanelBackground(size); }),
              "panStartStop");
    panStartStop->setGeometry(0, kStartStopTop, kProfileWidth, panProfile->height() - kStartStopTop);
    panStartStop->setMouseTracking(true);
    panStartStop->installEventFilter(this);
    imgStart = Named(new TPictureButton(Pictures::StartButton(), panStartStop), "imgStart");
    imgStop = Named(new TPictureButton(Pictures::StopButton(), panStartStop), "imgStop");
    imgStop->hide();
    SpeedButton1 =
        GlyphButton(panStartStop, QStringLiteral("SpeedButton1"), QString(), QStringLiteral("help"));
    SpeedButton2 =
        GlyphButton(panStartStop, QStringLiteral("SpeedButton2"), QString(), QStringLiteral("info"));
    SpeedButton3 =
        GlyphButton(panStartStop, QStringLiteral("SpeedButton3"), QString(), QStringLiteral("web"));
    SpeedButton1->setToolTip(tr("Help"));
    SpeedButton2->setToolTip(tr("About"));
    SpeedButton3->setToolTip(tr("Visit our website"));
    // Start and Stop (one at a time) in the middle of their panel, Help,
    // About and the web site below them.
    auto *startStop = new QVBoxLayout(panStartStop);
    startStop->setContentsMargins(0, 6, 0, 4);
    startStop->setSpacing(0);
    auto *picture = new QGridLayout;
    picture->addWidget(imgStart, 0, 0, Qt::AlignHCenter);
    picture->addWidget(imgStop, 0, 0, Qt::AlignHCenter);
    startStop->addLayout(picture);
    startStop->addSpacing(std::max(4, 70 - imgStart->height()));
    auto *links = new QHBoxLayout;
    links->setSpacing(4);
    links->addStretch(1);
    for (QToolButton *button : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        button->setFixedSize(24, 22);
        button->setCursor(Qt::PointingHandCursor);
        links->addWidget(button);
    }
    links->addStretch(1);
    startStop->addLayout(links);
    startStop->addStretch(1);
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

    sbtnOpenDir->setToolTip(tr("Open Dir (Ctrl+O)"));
    sbtnOpenDVD->setToolTip(tr("Open DVD (Ctrl+D)"));
    sbtnOpenImage->setToolTip(tr("Open a DVD image, an .iso file (Ctrl+I)"));
    imgStart->setToolTip(tr("Start (F5 or Ctrl+Return)"));
    imgStop->setToolTip(tr("Stop (Esc)"));
    SpeedButton1->setToolTip(tr("Help (F1)"));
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
    SetUpQueue();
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

    m_inhibitor = new TPowerInhibitor(m_session.ProductName, tr("A DVD conversion may be running"), this);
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
        const TPreferences::TWindow stored = TPreferences(m_session.PreferencesPath()).Window(QString());
        const QStringList numbers = stored.Geometry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QRect last;
        if (numbers.size() == 4)
            last = QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
        if (const QScreen *screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            if (last.isValid() && area.intersects(last)) {
                // Where the user left it, no larger than the screen and with
                // its top-left corner on it.
                const QSize size = last.size().boundedTo(area.size()).expandedTo(minimumSize());
                QPoint at = last.topLeft();
                at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
                at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
                setGeometry(QRect(at, size));
            } else {
                // Centred, and never with its title bar or left edge off the screen.
                QPoint at = area.center() - rect().center();
                at.setX(std::max(at.x(), area.left()));
                at.setY(std::max(at.y(), area.top()));
                move(at);
            }
        }
        if (stored.Maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        FormShow();
    }
}

void TMainForm::FormShow()
{
    RestoreChoices();
    OfferInterruptedJobs();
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
    // The start picture covers the tree; the hint opens over the tree's middle.
    const QRect tree = m_tasks->ltvTask->geometry();
    panbg->setGeometry(tree);
    labProgramName->resize(std::max(1, tree.width() - 48), labProgramName->height());
    m_hint->move((panMain->width() - m_hint->width()) / 2,
                 tree.top() + std::max(0, (tree.height() - THintPanel::kHeight) / 2 - 10));
}

// ---------------------------------------------------------------- picture buttons, drops

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && (watched == panStartStop || watched == panBottom)) {
        imgStart->ResetToNormal();
        imgStop->ResetToNormal();
    }
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && m_progress &&
        (watched == m_tasks->ltvTask || watched == panBottomCenter || watched == panStartStop))
        FormResize();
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
        // The URL's own bytes: a name that is not UTF-8 would be lost in its text.
        OpenDroppedPath(TextPathForChosen(urls.first()));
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
