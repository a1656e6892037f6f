/*
 * Runs one mpv core as the preview player drawing into a video window. Activate creates and
 * configures the core once and registers the disc stream protocol. RenderDvdVideoVolume sets the
 * device, and once Run or Pause has left the Stopped state, each Play call builds a
 * TDiscPlayRequest, offers it under a fresh URL and has mpv load it. mpv's events reach ReadEvents
 * on the GUI thread through a queued wakeup; there the loaded state is tracked and the
 * on_preloaded hook is held briefly so the subtitle track can be chosen before mpv reads on. The
 * getters query mpv properties or the current request's shared state.
 */
#include "windows/preview/MpvDvdNavigator.h"

#include "core/dvd/DiscImage.h"
#include "core/dvd/LoadDvdTitles.h"
#include "windows/preview/SubpicturePalette.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <mpv/client.h>

#include <cstring>

namespace {

// mpv's wakeup callback must not call into mpv itself, so it only queues ReadEvents, by name, to
// the navigator's thread.
void WakeUp(void *context)
{
    // Called on one of mpv's threads: hand over to the GUI thread.
    QMetaObject::invokeMethod(static_cast<QObject *>(context), "ReadEvents", Qt::QueuedConnection);
}

// The offscreen and minimal platforms have no window to draw into; Activate then sends video and
// audio to null outputs.
bool WindowSystemDrawable()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The result is ignored: an option mpv refuses keeps its default.
void SetOption(mpv_handle *mpv, const char *name, const char *value)
{
    mpv_set_option_string(mpv, name, value);
}

// User data tags: the first marks track-list change events in ReadEvents, the second is given to
// mpv_hook_add for the on_preloaded hook.
constexpr std::uint64_t kTrackListReply = 1;
constexpr std::uint64_t kPreloadedHook = 2;

} // namespace

TMpvDvdNavigator::TMpvDvdNavigator(QWidget *videoWindow, QObject *parent)
    : TMpvDvdNavigator(videoWindow, Options(), parent)
{
}

TMpvDvdNavigator::TMpvDvdNavigator(QWidget *videoWindow, const Options &options, QObject *parent)
    : QObject(parent), m_videoWindow(videoWindow), m_options(options)
{
}

TMpvDvdNavigator::~TMpvDvdNavigator()
{
    DestroyCore();
}

// If creating, initializing or registering fails, m_mpv stays null and the state is left
// unchanged. Every other method then does nothing, and CheckNavigator throws.
void TMpvDvdNavigator::Activate()
{
    if (m_mpv) {
        // One mpv core serves the window's whole life: a core destroyed and
        // made anew on the same video window at every Play took the program
        // down a few seconds later.
        m_state = TGraphState::Stopped;
        return;
    }
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return;

    QString videoOutput = m_options.VideoOutput;
    QString audioOutput = m_options.AudioOutput;
    if (!WindowSystemDrawable()) {
        videoOutput = QStringLiteral("null");
        audioOutput = QStringLiteral("null");
    }
    // The user's mpv configuration, scripts and key bindings are kept out, and subtitles start off
    // ("sid" no) until ApplySubtitles picks a track. "idle" keeps the core alive between items.
    SetOption(mpv, "config", "no");
    // VELMORA_MPV_LOG=<msg-level>, e.g. "all=v", prints mpv's messages on the terminal.
    const QByteArray log = qgetenv("VELMORA_MPV_LOG");
    if (!log.isEmpty()) {
        SetOption(mpv, "terminal", "yes");
        SetOption(mpv, "msg-level", log.constData());
    }
    SetOption(mpv, "load-scripts", "no");
    SetOption(mpv, "ytdl", "no");
    SetOption(mpv, "osc", "no");
    SetOption(mpv, "input-default-bindings", "no");
    SetOption(mpv, "input-vo-keyboard", "no");
    SetOption(mpv, "input-cursor", "no");
    SetOption(mpv, "idle", "yes");
    SetOption(mpv, "force-window", "no");
    SetOption(mpv, "keep-open", "yes"); // the last picture of an item stays until Stop
    SetOption(mpv, "sub-auto", "no");
    SetOption(mpv, "audio-file-auto", "no");
    SetOption(mpv, "sid", "no");
    SetOption(mpv, "demuxer-lavf-format", "mpeg"); // a disc stream is an MPEG program stream
    // mpv's own list ends in outputs (sdl, the terminal ones) that open a
    // window of their own: keep to those that draw into the video window.
    // Not "gpu": on a display without GL (Xvfb) the window's X connection
    // broke a few seconds into the second item ("Socket operation on
    // non-socket": a descriptor of the connection closed under it), and the
    // program ended; with XVideo, else plain X11, dozens of items play in a
    // row. For a picture this small they do as well.
    if (videoOutput.isEmpty() && m_videoWindow)
        videoOutput = QStringLiteral("xv,x11");
    if (!videoOutput.isEmpty())
        SetOption(mpv, "vo", videoOutput.toUtf8().constData());
    if (!audioOutput.isEmpty())
        SetOption(mpv, "ao", audioOutput.toUtf8().constData());
    // winId makes the video window native without making its ancestors native, and mpv is given
    // that id to draw into before it is initialized.
    if (m_videoWindow && videoOutput != QLatin1String("null")) {
        m_videoWindow->setAttribute(Qt::WA_DontCreateNativeAncestors);
        m_videoWindow->setAttribute(Qt::WA_NativeWindow);
        std::int64_t wid = std::int64_t(m_videoWindow->winId());
        mpv_set_option(mpv, "wid", MPV_FORMAT_INT64, &wid);
    }
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return;
    }
    auto protocol = std::make_unique<TDiscStreamProtocol>();
    if (!protocol->Register(mpv)) {
        mpv_terminate_destroy(mpv);
        return;
    }
    m_mpv = mpv;
    m_protocol = std::move(protocol);
    // Observed with no format: the event only signals a change, and ApplySubtitles reads the list
    // itself.
    mpv_observe_property(m_mpv, kTrackListReply, "track-list", MPV_FORMAT_NONE);
    // The subtitle track is chosen while mpv holds the opened stream, before
    // it selects tracks and reads on: chosen later, the packets read in the
    // meantime (the first subtitle of an item) are dropped unseen.
    mpv_hook_add(m_mpv, kPreloadedHook, "on_preloaded", 0);
    mpv_set_wakeup_callback(m_mpv, WakeUp, this);
    // Applies a filter chain that was set before the core existed.
    ApplyVideoFilter();
    m_state = TGraphState::Stopped;
}

// The chain is stored even without a core, and Activate applies it later.
void TMpvDvdNavigator::SetVideoFilter(const QString &chain)
{
    if (chain == m_videoFilter)
        return;
    m_videoFilter = chain;
    ApplyVideoFilter();
}

void TMpvDvdNavigator::ApplyVideoFilter()
{
    if (!m_mpv)
        return;
    // The brackets keep the chain's commas and colons from mpv's own option parser.
    const QByteArray vf = m_videoFilter.isEmpty() ? QByteArray() : "lavfi=[" + m_videoFilter.toUtf8() + "]";
    if (mpv_set_property_string(m_mpv, "vf", vf.constData()) < 0)
        mpv_set_property_string(m_mpv, "vf", ""); // a chain mpv refuses shows the picture as it is
}

// Reads back what mpv holds. After a refused chain this is empty, while m_videoFilter still keeps
// the chain.
QString TMpvDvdNavigator::VideoFilter() const
{
    if (!m_mpv)
        return QString();
    char *value = mpv_get_property_string(m_mpv, "vf");
    const QString text = value ? QString::fromUtf8(value) : QString();
    mpv_free(value);
    return text;
}

QSize TMpvDvdNavigator::DisplaySize() const
{
    std::int64_t width = 0, height = 0;
    if (!m_mpv || mpv_get_property(m_mpv, "dwidth", MPV_FORMAT_INT64, &width) < 0 ||
        mpv_get_property(m_mpv, "dheight", MPV_FORMAT_INT64, &height) < 0)
        return QSize();
    return QSize(int(width), int(height));
}

// A held hook is released and the wakeup callback cleared before the core is destroyed. The
// protocol is reset only afterwards, since the header requires it to outlive the core.
void TMpvDvdNavigator::DestroyCore()
{
    if (!m_mpv)
        return;
    ReleaseHook();
    mpv_handle *mpv = m_mpv;
    m_mpv = nullptr;
    mpv_set_wakeup_callback(mpv, nullptr, nullptr);
    mpv_terminate_destroy(mpv); // closes every disc stream before returning
    m_protocol.reset();
}

// Unlike Clear, this works without a core and leaves the navigator Uninitialized; the core itself
// is kept for reuse.
void TMpvDvdNavigator::Deactivate()
{
    if (m_mpv) {
        ReleaseHook();
        const char *stop[] = {"stop", nullptr};
        mpv_command(m_mpv, stop);
    }
    m_state = TGraphState::Uninitialized;
    m_device.clear();
    m_request.reset();
    m_title = 0;
    m_fileLoaded = false;
}

void TMpvDvdNavigator::Clear()
{
    if (!m_mpv)
        return;
    ReleaseHook();
    const char *stop[] = {"stop", nullptr};
    mpv_command(m_mpv, stop);
    m_state = TGraphState::Stopped;
    m_device.clear();
    m_request.reset();
    m_title = 0;
    m_fileLoaded = false;
}

// A disc image is used by its own path; otherwise the device is the folder that holds the IFO
// file.
void TMpvDvdNavigator::RenderDvdVideoVolume(const QString &videoTsIfoPath, unsigned flags)
{
    if (!m_mpv)
        return;
    m_device = IsDiscImage(videoTsIfoPath) ? QFileInfo(videoTsIfoPath).absoluteFilePath()
                                           : QFileInfo(videoTsIfoPath).absolutePath();
    m_hardwareDecoding = (flags & AM_DVD_HWDEC_PREFER) != 0;
    mpv_set_property_string(m_mpv, "hwdec", m_hardwareDecoding ? "auto-safe" : "no");
}

// Needs a rendered device. Leaving the Stopped state here is what lets the Play calls proceed.
void TMpvDvdNavigator::Run()
{
    if (!m_mpv || m_device.isEmpty())
        return;
    mpv_set_property_string(m_mpv, "pause", "no");
    m_state = TGraphState::Playing;
}

void TMpvDvdNavigator::Pause()
{
    if (!m_mpv || m_device.isEmpty())
        return;
    mpv_set_property_string(m_mpv, "pause", "yes");
    m_state = TGraphState::Paused;
}

// Clears pause so the next item plays at once. The device and request stay, so TakeError and the
// positions still work, but the Play calls return false until Run or Pause.
void TMpvDvdNavigator::Stop()
{
    if (!m_mpv)
        return;
    ReleaseHook();
    const char *stop[] = {"stop", nullptr};
    mpv_command(m_mpv, stop);
    mpv_set_property_string(m_mpv, "pause", "no");
    m_state = TGraphState::Stopped;
    m_fileLoaded = false;
}

void TMpvDvdNavigator::CheckNavigator() const
{
    if (!m_mpv || m_device.isEmpty())
        throw TNavigatorUnavailable(tr("The DVD navigator is not available: no disc has been rendered."));
}

// "704x576" and "352x288" give 720x576, "352x240" gives 720x480, and a string without exactly one
// 'x', such as "720", gives an empty size.
void TMpvDvdNavigator::SetSubpictureCanvas(const QString &pictureSize)
{
    // 720x576 for PAL's sizes (720, 704, 352 wide; 576 or 288 high), 720x480 for NTSC's.
    const QStringList parts = pictureSize.split(QLatin1Char('x'));
    const int height = parts.size() == 2 ? parts.at(1).toInt() : 0;
    if (height == 576 || height == 288)
        m_canvas = QSize(720, 576);
    else if (height == 480 || height == 240)
        m_canvas = QSize(720, 480);
    else
        m_canvas = QSize();
}

// Every call makes a new request, so the positions and failure read afterwards belong to this item
// only. Paths are encoded for the file system, and the disc reader comes from the options'
// callback when one is set.
void TMpvDvdNavigator::Load(int title, int chapter, double seconds)
{
    m_request =
        std::make_shared<TDiscPlayRequest>(QFile::encodeName(m_device).toStdString(), title, chapter, seconds,
                                           QFile::encodeName(m_options.DiscReader ? m_options.DiscReader() : QString()).toStdString());
    ReleaseHook(); // an earlier item's, should it still wait
    m_subtitleChosen = false;
    const std::string url = m_protocol->Offer(m_request);
    // mpv opens the subtitle decoder of this stream after loading it.
    SetDvdSubtitlePalette(m_palette);
    SetDvdSubtitleCanvas(m_canvas);
    m_title = title;
    m_fileLoaded = false;
    const char *load[] = {"loadfile", url.c_str(), "replace", nullptr};
    mpv_command(m_mpv, load);
    // The file is not loaded yet, so this only sets visibility and turns the track off;
    // FILE_LOADED or the hook chooses the track.
    ApplySubtitles();
}

// The flags are ignored; titles outside 1..99 are refused before any request is made.
bool TMpvDvdNavigator::PlayTitle(int title, unsigned)
{
    CheckNavigator();
    if (m_state == TGraphState::Stopped || title < 1 || title > 99)
        return false;
    Load(title, 0, -1);
    return true;
}

bool TMpvDvdNavigator::PlayChapterInTitle(int title, int chapter, unsigned)
{
    CheckNavigator();
    if (m_state == TGraphState::Stopped || title < 1 || title > 99 || chapter < 1 || chapter > 999)
        return false;
    Load(title, chapter, -1);
    return true;
}

// Frames are counted at 25 per second: 0:01:30 and frame 12 give 90.48 seconds. The current title
// is then loaded anew from that moment.
bool TMpvDvdNavigator::PlayAtTime(const TDvdTimeCode &time, unsigned)
{
    CheckNavigator();
    if (m_state == TGraphState::Stopped || m_title < 1)
        return false;
    const double seconds = time.Hours * 3600.0 + time.Minutes * 60.0 + time.Seconds + time.Frames / 25.0;
    Load(m_title, 0, seconds);
    return true;
}

// Turning subtitles off counts as a final choice and frees a waiting hook. Turning them on leaves
// the choice open until a stream is selected or the hook times out.
bool TMpvDvdNavigator::SetSubpictureState(bool on, unsigned)
{
    CheckNavigator();
    m_subtitlesOn = on;
    if (!on)
        m_subtitleChosen = true; // else the stream's choice follows
    ApplySubtitles();
    if (m_subtitleChosen)
        ReleaseHook();
    return true;
}

bool TMpvDvdNavigator::SelectSubpictureStream(int stream, unsigned)
{
    CheckNavigator();
    if (stream < 0 || stream > 31)
        return false;
    m_subtitleStream = stream;
    m_subtitleChosen = true;
    ApplySubtitles();
    ReleaseHook();
    return true;
}

// The id is cleared before continuing so a nested call does nothing. Tracks are applied as known
// because, while the hook holds, mpv already lists them even though FILE_LOADED has not arrived.
void TMpvDvdNavigator::ReleaseHook()
{
    if (!m_mpv || m_heldHook == 0)
        return;
    const std::uint64_t id = m_heldHook;
    m_heldHook = 0;
    ApplySubtitles(true);
    mpv_hook_continue(m_mpv, id);
}

// Logical stream 2 mapped to physical 3 looks for a subtitle track whose src-id is 0x23. Without a
// map the logical number is used. If no track matches, or the tracks are not yet known, "sid" is
// set to no.
void TMpvDvdNavigator::ApplySubtitles(bool tracksKnown)
{
    if (!m_mpv)
        return;
    mpv_set_property_string(m_mpv, "sub-visibility", m_subtitlesOn ? "yes" : "no");
    std::int64_t track = -1;
    if (m_subtitlesOn && m_subtitleStream >= 0 && (m_fileLoaded || tracksKnown)) {
        int physical = m_request ? m_request->PhysicalSubpictureStream(m_subtitleStream) : -1;
        if (physical < 0)
            physical = m_subtitleStream;
        // In the program stream a subpicture stream n is the substream 0x20 + n.
        const std::int64_t sourceId = 0x20 + physical;
        mpv_node list;
        if (mpv_get_property(m_mpv, "track-list", MPV_FORMAT_NODE, &list) >= 0) {
            if (list.format == MPV_FORMAT_NODE_ARRAY) {
                for (int i = 0; i < list.u.list->num && track < 0; ++i) {
                    const mpv_node &entry = list.u.list->values[i];
                    if (entry.format != MPV_FORMAT_NODE_MAP)
                        continue;
                    bool isSub = false;
                    std::int64_t id = -1, source = -1;
                    for (int k = 0; k < entry.u.list->num; ++k) {
                        const char *key = entry.u.list->keys[k];
                        const mpv_node &value = entry.u.list->values[k];
                        if (std::strcmp(key, "type") == 0 && value.format == MPV_FORMAT_STRING)
                            isSub = std::strcmp(value.u.string, "sub") == 0;
                        else if (std::strcmp(key, "id") == 0 && value.format == MPV_FORMAT_INT64)
                            id = value.u.int64;
                        else if (std::strcmp(key, "src-id") == 0 && value.format == MPV_FORMAT_INT64)
                            source = value.u.int64;
                    }
                    if (isSub && source == sourceId)
                        track = id;
                }
            }
            mpv_free_node_contents(&list);
        }
    }
    if (track >= 0)
        mpv_set_property(m_mpv, "sid", MPV_FORMAT_INT64, &track);
    else
        mpv_set_property_string(m_mpv, "sid", "no");
}

// Drains every pending event with a zero timeout, and checks m_mpv again on each pass so the loop
// ends if the core is gone.
void TMpvDvdNavigator::ReadEvents()
{
    while (m_mpv) {
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_FILE_LOADED:
            m_fileLoaded = true;
            ApplySubtitles();
            emit PlaybackStarted();
            break;
        case MPV_EVENT_END_FILE:
            m_fileLoaded = false;
            emit PlaybackEnded();
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            if (event->reply_userdata == kTrackListReply && m_fileLoaded)
                ApplySubtitles();
            break;
        // Any older held hook is released first. The 500 ms timer releases only the hook it was
        // started for, and only if it is still held.
        case MPV_EVENT_HOOK: {
            const auto *hook = static_cast<mpv_event_hook *>(event->data);
            ReleaseHook();
            m_heldHook = hook->id;
            // The preview makes its subtitle choice right after the play call;
            // mpv waits for it, but not for long.
            if (m_subtitleChosen)
                ReleaseHook();
            else
                QTimer::singleShot(500, this, [this, id = hook->id] {
                    if (m_heldHook == id)
                        ReleaseHook();
                });
            break;
        }
        default:
            break;
        }
    }
}

// Each request's failure is reported once; a second call for the same request gives an empty
// string.
QString TMpvDvdNavigator::TakeError()
{
    if (!m_request || m_request == m_reportedRequest)
        return QString();
    const std::string failure = m_request->Failure();
    if (failure.empty())
        return QString();
    m_reportedRequest = m_request;
    return QCoreApplication::translate("TDiscStream", failure.c_str());
}

TDiscStreamPosition TMpvDvdNavigator::StartPosition() const
{
    return m_request ? m_request->StartPosition() : TDiscStreamPosition();
}

TDiscStreamPosition TMpvDvdNavigator::ReadPosition() const
{
    return m_request ? m_request->ReadPosition() : TDiscStreamPosition();
}

// Without a core, or when the property cannot be read, this counts as idle.
bool TMpvDvdNavigator::Idle() const
{
    int idle = 1;
    if (m_mpv)
        mpv_get_property(m_mpv, "idle-active", MPV_FORMAT_FLAG, &idle);
    return idle != 0;
}

// -1 when there is no core or mpv has no playback time.
double TMpvDvdNavigator::PlaybackSeconds() const
{
    double seconds = -1;
    if (!m_mpv || mpv_get_property(m_mpv, "playback-time", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return -1;
    return seconds;
}

bool TMpvDvdNavigator::Paused() const
{
    int paused = 0;
    if (m_mpv)
        mpv_get_property(m_mpv, "pause", MPV_FORMAT_FLAG, &paused);
    return paused != 0;
}

QString TMpvDvdNavigator::SubtitleTrack() const
{
    if (!m_mpv)
        return QString();
    char *value = mpv_get_property_string(m_mpv, "sid");
    const QString text = value ? QString::fromUtf8(value) : QString();
    mpv_free(value);
    return text;
}

bool TMpvDvdNavigator::SubtitlesVisible() const
{
    int visible = 0;
    if (m_mpv)
        mpv_get_property(m_mpv, "sub-visibility", MPV_FORMAT_FLAG, &visible);
    return visible != 0;
}

// Sends the command ["screenshot-raw", "subtitles" or "video"] and takes its width, height,
// stride, format and pixel data.
QImage TMpvDvdNavigator::Frame(bool withSubtitles) const
{
    if (!m_mpv)
        return QImage();
    mpv_node flag;
    flag.format = MPV_FORMAT_STRING;
    flag.u.string = const_cast<char *>(withSubtitles ? "subtitles" : "video");
    mpv_node name;
    name.format = MPV_FORMAT_STRING;
    name.u.string = const_cast<char *>("screenshot-raw");
    mpv_node values[2] = {name, flag};
    mpv_node_list list;
    list.num = 2;
    list.values = values;
    list.keys = nullptr;
    mpv_node command;
    command.format = MPV_FORMAT_NODE_ARRAY;
    command.u.list = &list;
    mpv_node result;
    if (mpv_command_node(m_mpv, &command, &result) < 0)
        return QImage();
    QImage image;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        std::int64_t width = 0, height = 0, stride = 0;
        const char *format = "";
        const mpv_byte_array *data = nullptr;
        for (int i = 0; i < result.u.list->num; ++i) {
            const char *key = result.u.list->keys[i];
            const mpv_node &value = result.u.list->values[i];
            if (std::strcmp(key, "w") == 0 && value.format == MPV_FORMAT_INT64)
                width = value.u.int64;
            else if (std::strcmp(key, "h") == 0 && value.format == MPV_FORMAT_INT64)
                height = value.u.int64;
            else if (std::strcmp(key, "stride") == 0 && value.format == MPV_FORMAT_INT64)
                stride = value.u.int64;
            else if (std::strcmp(key, "format") == 0 && value.format == MPV_FORMAT_STRING)
                format = value.u.string;
            else if (std::strcmp(key, "data") == 0 && value.format == MPV_FORMAT_BYTE_ARRAY)
                data = value.u.ba;
        }
        // "bgr0" is a 32-bit pixel whose bytes are blue, green, red, unused:
        // Qt's RGB32 on a little-endian machine.
        if (data && std::strcmp(format, "bgr0") == 0 && width > 0 && height > 0 &&
            std::int64_t(data->size) >= stride * height)
            image = QImage(static_cast<const uchar *>(data->data), int(width), int(height), int(stride),
                           QImage::Format_RGB32)
                        .copy();
    }
    mpv_free_node_contents(&result);
    return image;
}
