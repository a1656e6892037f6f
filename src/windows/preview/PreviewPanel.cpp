#include "windows/preview/PreviewPanel.h"

#include "windows/common/Controls.h"
#include "windows/common/Pictures.h"

#include <QLabel>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

TPreviewPanel::TPreviewPanel(QWidget *parent, const TMpvDvdNavigator::Options &options,
                             const TPreviewHooks &hooks)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panPreview"));
    resize(230, 205);
    VideoWindow = Named(new QWidget(this), "VideoWindow");
    VideoWindow->setGeometry(10, 0, 210, 139);
    VideoWindow->setAutoFillBackground(true);
    QPalette black = VideoWindow->palette();
    black.setColor(QPalette::Window, Qt::black);
    VideoWindow->setPalette(black);
    panPreviewButton = Named(new QLabel(this), "panPreviewButton");
    panPreviewButton->setGeometry(10, 139, 210, 66);
    panPreviewButton->setPixmap(Pictures::PreviewButtonStrip(panPreviewButton->size()));
    TrackBar = Named(new QSlider(Qt::Horizontal, panPreviewButton), "TrackBar");
    TrackBar->setGeometry(2, 5, VideoWindow->width() - 4, 17);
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
    sbtnPlay = GlyphButton(panPreviewButton, QStringLiteral("sbtnPlay"), QString(), QStringLiteral("play"));
    sbtnPause =
        GlyphButton(panPreviewButton, QStringLiteral("sbtnPause"), QString(), QStringLiteral("pause"));
    sbtnStop = GlyphButton(panPreviewButton, QStringLiteral("sbtnStop"), QString(), QStringLiteral("stop"));
    sbtnPlay->setGeometry(10, 40, 35, 22);
    sbtnPause->setGeometry(47, 40, 35, 22);
    sbtnStop->setGeometry(84, 40, 35, 22);
    for (QToolButton *button : {sbtnPlay, sbtnPause, sbtnStop})
        button->setAutoRaise(false);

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

void TPreviewPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int strip = 66;
    const int w = std::max(1, width() - 20);
    VideoWindow->setGeometry(10, 0, w, std::max(1, height() - strip));
    panPreviewButton->setGeometry(10, height() - strip, w, strip);
    panPreviewButton->setPixmap(Pictures::PreviewButtonStrip(panPreviewButton->size()));
    TrackBar->resize(w - 4, TrackBar->height());
    labEnd->move(w - 48, labEnd->y());
    labPreviewPlayTime->move(w - 46, labPreviewPlayTime->y());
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
