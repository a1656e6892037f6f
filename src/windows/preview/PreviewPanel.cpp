#include "windows/preview/PreviewPanel.h"

#include "windows/common/Controls.h"
#include "windows/common/Pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TPreviewPanel::TPreviewPanel(QWidget *parent, const TMpvDvdNavigator::Options &options,
                             const TPreviewHooks &hooks)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panPreview"));
    resize(230, 205);
    VideoWindow = Named(new QWidget(this), "VideoWindow");
    VideoWindow->setAutoFillBackground(true);
    QPalette black = VideoWindow->palette();
    black.setColor(QPalette::Window, Qt::black);
    VideoWindow->setPalette(black);
    panPreviewButton = Named(new QLabel(this), "panPreviewButton");
    // The strip's shading runs from top to bottom: drawn once, stretched across.
    panPreviewButton->setPixmap(Pictures::PreviewButtonStrip(QSize(210, 66)));
    panPreviewButton->setScaledContents(true);
    panPreviewButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    panPreviewButton->setFixedHeight(66);
    TrackBar = Named(new QSlider(Qt::Horizontal, panPreviewButton), "TrackBar");
    TrackBar->setFixedHeight(17);
    TrackBar->setRange(0, 100);
    TrackBar->setTickPosition(QSlider::NoTicks);
    const QString light = QStringLiteral("color: rgb(224, 230, 240);");
    labStart = Named(new QLabel(QStringLiteral("00:00:00"), panPreviewButton), "labStart");
    labEnd = Named(new QLabel(QStringLiteral("00:00:00"), panPreviewButton), "labEnd");
    labPreviewPlayTime =
        Named(new QLabel(QStringLiteral("00:00:00"), panPreviewButton), "labPreviewPlayTime");
    QFont timeFont = font();
    timeFont.setPixelSize(10);
    for (QLabel *label : {labStart, labEnd, labPreviewPlayTime}) {
        label->setFont(timeFont);
        label->setStyleSheet(light);
        label->adjustSize();
    }
    sbtnPlay = GlyphButton(panPreviewButton, QStringLiteral("sbtnPlay"), QString(), QStringLiteral("play"));
    sbtnPause =
        GlyphButton(panPreviewButton, QStringLiteral("sbtnPause"), QString(), QStringLiteral("pause"));
    sbtnStop = GlyphButton(panPreviewButton, QStringLiteral("sbtnStop"), QString(), QStringLiteral("stop"));
    for (QToolButton *button : {sbtnPlay, sbtnPause, sbtnStop}) {
        button->setAutoRaise(false);
        button->setFixedSize(35, 22);
    }

    // The picture takes the room the window gives the panel; the controls'
    // strip keeps its height below it: the slider, the start and end times
    // at its ends, then the buttons and the play time.
    auto *panel = new QVBoxLayout(this);
    panel->setContentsMargins(10, 0, 10, 0);
    panel->setSpacing(0);
    panel->addWidget(VideoWindow, 1);
    panel->addWidget(panPreviewButton);
    auto *strip = new QVBoxLayout(panPreviewButton);
    strip->setContentsMargins(2, 5, 2, 4);
    strip->setSpacing(0);
    strip->addWidget(TrackBar);
    auto *times = new QHBoxLayout;
    times->setContentsMargins(5, 0, 6, 0);
    times->addWidget(labStart);
    times->addStretch(1);
    times->addWidget(labEnd);
    strip->addLayout(times);
    strip->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 6, 0);
    buttons->setSpacing(2);
    for (QToolButton *button : {sbtnPlay, sbtnPause, sbtnStop})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(labPreviewPlayTime);
    strip->addLayout(buttons);

    tmrPreview = Named(new QTimer(this), "tmrPreview");
    tmrPreview->setInterval(1000);
    tmrPreviewDragDelay = Named(new QTimer(this), "tmrPreviewDragDelay");
    tmrPreviewDragDelay->setInterval(200);

    m_navigator = new TMpvDvdNavigator(VideoWindow, options, this);
    TPreviewWidgets widgets;
    widgets.owner = window();
    widgets.panPreview = this;
    widgets.VideoWindow = VideoWindow;
    widgets.TrackBar = TrackBar;
    widgets.labStart = labStart;
    widgets.labEnd = labEnd;
    widgets.labPreviewPlayTime = labPreviewPlayTime;
    widgets.sbtnPlay = sbtnPlay;
    widgets.sbtnPause = sbtnPause;
    widgets.sbtnStop = sbtnStop;
    widgets.tmrPreview = tmrPreview;
    widgets.tmrPreviewDragDelay = tmrPreviewDragDelay;
    m_player = new TPreviewPlayer(widgets, *m_navigator, hooks, this);
}

TPreviewPanel::~TPreviewPanel()
{
    // mpv draws into a window of ours: it must let go of it before the
    // window is destroyed, or its X connection fails on a window that is
    // gone (BadWindow), which ends the program in its own error handler.
    delete m_player;
    m_player = nullptr;
    delete m_navigator;
    m_navigator = nullptr;
}

void TPreviewPanel::Play()
{
    sbtnPlay->click();
}

void TPreviewPanel::Stop()
{
    m_player->StopAction();
}
