#pragma once

#include "windows/preview/MpvDvdNavigator.h"
#include "windows/preview/PreviewPlayer.h"

#include <QWidget>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

// The preview panel of the main window: the video window, the track bar with
// its start, end and play-time labels, the Play, Pause and Stop buttons, and
// the player behind them, which plays with a libmpv navigator of its own.
// What the panel needs of the rest of the window (the focused node, the hint,
// the disc) it asks through the hooks.
class TPreviewPanel : public QWidget
{
    Q_OBJECT

public:
    TPreviewPanel(QWidget *parent, const TMpvDvdNavigator::Options &options, const TPreviewHooks &hooks);
    ~TPreviewPanel() override;

    // Plays the focused node, as the Play button does.
    void Play();
    // The Stop action: a playing or paused item stops and the thumb returns to 0.
    void Stop();

    TPreviewPlayer *Player() const { return m_player; }
    TMpvDvdNavigator *Navigator() const { return m_navigator; }

    QWidget *VideoWindow = nullptr;
    QLabel *panPreviewButton = nullptr;
    QSlider *TrackBar = nullptr;
    QLabel *labStart = nullptr;
    QLabel *labEnd = nullptr;
    QLabel *labPreviewPlayTime = nullptr;
    QToolButton *sbtnPlay = nullptr;
    QToolButton *sbtnPause = nullptr;
    QToolButton *sbtnStop = nullptr;
    QTimer *tmrPreview = nullptr;          // the preview clock, 1000 ms
    QTimer *tmrPreviewDragDelay = nullptr; // the delayed seek, 200 ms

private:
    TMpvDvdNavigator *m_navigator = nullptr;
    TPreviewPlayer *m_player = nullptr;
};
