#pragma once

#include "core/preview/DvdNavigator.h"
#include "windows/preview/MpvDiscStream.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

#include <cstdint>
#include <memory>

struct mpv_handle;

// The preview's DVD graph on libmpv. Activate creates an mpv core that draws
// into the video window (mpv's "wid"); Render names the disc; each of
// PlayTitle, PlayChapterInTitle and PlayAtTime opens the title afresh at the
// place asked for (a disc stream read through libdvdnav, see MpvDiscStream.h).
// mpv's events arrive through its wakeup callback on the Qt event loop; no
// call here waits for playback.
class TMpvDvdNavigator : public QObject, public TDvdNavigator
{
    Q_OBJECT

public:
    struct Options
    {
        // mpv's video and audio outputs; empty for mpv's own choice. Without
        // a window system that mpv can draw into (the offscreen platform),
        // "null" is used for both whatever is given.
        QString VideoOutput;
        QString AudioOutput;
        // The program that reads the disc for the player in a child process
        // (the program itself), asked at each load; none or empty: read in
        // this process.
        std::function<QString()> DiscReader;
    };

    explicit TMpvDvdNavigator(QWidget *videoWindow, QObject *parent = nullptr);
    TMpvDvdNavigator(QWidget *videoWindow, const Options &options, QObject *parent = nullptr);
    ~TMpvDvdNavigator() override;

    void Activate() override;
    void Deactivate() override;
    void Clear() override;
    TGraphState State() const override { return m_state; }
    void RenderDvdVideoVolume(const QString &videoTsIfoPath, unsigned flags) override;
    void Run() override;
    void Pause() override;
    void Stop() override;
    bool PlayTitle(int title, unsigned flags) override;
    bool PlayChapterInTitle(int title, int chapter, unsigned flags) override;
    bool PlayAtTime(const TDvdTimeCode &time, unsigned flags) override;
    bool SetSubpictureState(bool on, unsigned flags) override;
    bool SelectSubpictureStream(int stream, unsigned flags) override;
    void SetSubpicturePalette(const QList<quint32> &palette) override { m_palette = palette; }
    void SetSubpictureCanvas(const QString &pictureSize) override;
    void SetVideoFilter(const QString &chain) override;
    QString TakeError() override;

    // What is playing, for the curious and for tests.
    int CurrentTitle() const { return m_title; }
    // Where the disc stream of the last play call began and how far it has
    // been read (read-ahead included).
    TDiscStreamPosition StartPosition() const;
    TDiscStreamPosition ReadPosition() const;
    bool FileLoaded() const { return m_fileLoaded; } // mpv has opened the current stream
    bool Idle() const;                               // mpv plays nothing
    double PlaybackSeconds() const;                  // mpv's playback clock, -1 when none
    bool Paused() const;                             // mpv's pause flag
    QString SubtitleTrack() const;                   // mpv's "sid": a track id, or "no"
    bool SubtitlesVisible() const;                   // mpv's "sub-visibility"
    // mpv's video filter ("vf"), and the size the picture is shown at (the
    // filtered picture's, stretched to its display aspect); empty when none.
    QString VideoFilter() const;
    QSize DisplaySize() const;
    // The picture mpv shows now, at the video's own size, with the subtitle
    // drawn in when withSubtitles; null when there is none.
    QImage Frame(bool withSubtitles) const;

signals:
    void PlaybackStarted(); // mpv has opened the stream of a play call
    void PlaybackEnded();   // ... and has reached its end or been stopped

private:
    Q_INVOKABLE void ReadEvents();
    void Load(int title, int chapter, double seconds);
    // Selects the chosen subtitle track; tracksKnown: mpv has opened the
    // stream (its track list is filled) though not yet announced it loaded.
    void ApplySubtitles(bool tracksKnown = false);
    // Lets mpv go on from its "on_preloaded" hook, the subtitle track chosen.
    void ReleaseHook();
    void CheckNavigator() const;
    void DestroyCore();
    void ApplyVideoFilter();

    QPointer<QWidget> m_videoWindow;
    Options m_options;
    mpv_handle *m_mpv = nullptr;
    std::unique_ptr<TDiscStreamProtocol> m_protocol;
    std::shared_ptr<TDiscPlayRequest> m_request;
    std::shared_ptr<TDiscPlayRequest> m_reportedRequest; // whose failure TakeError has said
    TGraphState m_state = TGraphState::Uninitialized;
    QString m_device; // the folder (or device) of the rendered volume; empty when none
    bool m_hardwareDecoding = false;
    int m_title = 0;
    bool m_fileLoaded = false;
    bool m_subtitlesOn = false;
    int m_subtitleStream = -1;
    QList<quint32> m_palette;
    QSize m_canvas;                // the subtitles' canvas of the next play call; empty when not known
    QString m_videoFilter;
    std::uint64_t m_heldHook = 0;  // the hook mpv waits in, 0 when none
    bool m_subtitleChosen = false; // the subtitle calls after the last play call have come
};
