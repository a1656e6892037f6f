/*
 * Plays the focused title or chapter through the navigator, shows its own one-second clock on the
 * labels and slider, and turns a rested slider drag into a seek. Play resets the navigator (clear,
 * deactivate), then sets the filter, activates, renders, runs, issues one play call and only then
 * sets subtitles. The clock and the drag timer share m_previewStart, m_previewLength and
 * m_previewElapsed. They coordinate through two small integers stored as a dynamic property on the
 * slider and the drag timer. The clock tick also polls the navigator for errors, so a failed read
 * surfaces within a second.
 */
#include "windows/preview/PreviewPlayer.h"

#include "base/Helpers.h"
#include "base/Preferences.h"
#include "windows/common/Dialogs.h"
#include "core/dvd/DiscImage.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <exception>

namespace {

// Name of the dynamic property that holds the track-bar mode and the seek-delay flag; an unset
// property reads as 0, which is tbIdle and flag 0.
const char *const kTag = "Tag";

// A moment of the title as the navigator takes it; the frames count 25 to
// the second, as the navigator reads them.
TDvdTimeCode TimeCode(double seconds)
{
    // Example: 3725.6 s gives whole 3725, hours 1, minutes (3725 - 3600) / 60 = 2, seconds 3725 -
    // 3600 - 120 = 5, frames int(0.6 * 25) = 15. Negative input becomes 00:00:00.00.
    const int whole = std::max(0, int(seconds));
    const int hours = whole / 3600;
    const int minutes = (whole - 3600 * hours) / 60;
    TDvdTimeCode time;
    time.Hours = std::uint8_t(std::min(hours, 255));
    time.Minutes = std::uint8_t(minutes);
    time.Seconds = std::uint8_t(whole - 3600 * hours - 60 * minutes);
    // The clamp keeps a negative fraction (from negative seconds) at frame 0 and caps frames at
    // 24.
    time.Frames = std::uint8_t(std::clamp(int((seconds - whole) * 25), 0, 24));
    return time;
}

} // namespace

TPreviewPlayer::TPreviewPlayer(const TPreviewWidgets &widgets, TDvdNavigator &navigator, TPreviewHooks hooks,
                               QObject *parent)
    : QObject(parent), m_w(widgets), m_navigator(navigator), m_hooks(std::move(hooks))
{

    SetTrackBarMode(tbIdle);
    SetSeekDelayFlag(0);
    // Both timers must repeat: the drag-delay timer needs two ticks before it seeks.
    m_w.tmrPreview->setSingleShot(false);
    m_w.tmrPreviewDragDelay->setSingleShot(false);

    connect(m_w.sbtnPlay, &QAbstractButton::clicked, this, &TPreviewPlayer::sbtnPlayClick);
    connect(m_w.sbtnPause, &QAbstractButton::clicked, this, &TPreviewPlayer::sbtnPauseClick);
    connect(m_w.sbtnStop, &QAbstractButton::clicked, this, &TPreviewPlayer::sbtnStopClick);
    connect(m_w.TrackBar, &QSlider::valueChanged, this, &TPreviewPlayer::TrackBarChange);
    connect(m_w.tmrPreview, &QTimer::timeout, this, &TPreviewPlayer::tmrPreviewTimer);
    connect(m_w.tmrPreviewDragDelay, &QTimer::timeout, this, &TPreviewPlayer::tmrPreviewDragDelayTimer);
}

int TPreviewPlayer::TrackBarMode() const
{
    return m_w.TrackBar->property(kTag).toInt();
}

int TPreviewPlayer::SeekDelayFlag() const
{
    return m_w.tmrPreviewDragDelay->property(kTag).toInt();
}

void TPreviewPlayer::SetTrackBarMode(int mode)
{
    m_w.TrackBar->setProperty(kTag, mode);
}

void TPreviewPlayer::SetSeekDelayFlag(int flag)
{
    m_w.tmrPreviewDragDelay->setProperty(kTag, flag);
}

QString TPreviewPlayer::FirstUseText()
{
    // One line feed per line break: a carriage return after it is a second
    // break in a Qt label, and the notice came out double-spaced.
    return tr("This product is not designed for playing DVD movies, so it\n"
              "may not play some copyright (region) protected DVD properly.\n"
              "Note: Ripping copyright protected DVD is illegal in some countries.");
}

void TPreviewPlayer::ShowFirstUseNotice()
{
    // Preferences are read on each Play; the notice appears while FirstUse holds and is then
    // marked shown.
    const TPreferences preferences(m_hooks.PreferencesFile());
    if (!preferences.FirstUse())
        return;
    ShowMessage(m_w.owner, m_hooks.ProductName(), FirstUseText(), QMessageBox::Information, QMessageBox::Ok);
    preferences.SetFirstUseShown();
}

// Disc folders copied from elsewhere may spell the file in lower case; the
// path shown in the message stays the one formed from the opened folder.
QString TPreviewPlayer::ExistingIfoPath(const QString &path) const
{
    const QFileInfo info(path);
    // An exact match wins; otherwise a case-insensitive match in the same folder, hidden and
    // system files included; empty when the folder or file is absent.
    if (info.isFile())
        return path;
    const QDir folder = info.dir();
    if (!folder.exists())
        return QString();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : entries)
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return QString();
}

void TPreviewPlayer::sbtnPlayClick()
{
    // Showing the hint panel lets other clicks run; a second Play waits for none.
    if (m_inPlay)
        return;
    // The flag is cleared after Play returns or throws, so one Play runs at a time.
    m_inPlay = true;
    try {
        Play();
    } catch (const std::exception &error) {
        // The hint is hidden first so the error box is not left behind a loading notice.
        if (m_hooks.HideHint)
            m_hooks.HideHint();
        ShowError(m_w.owner, QString::fromUtf8(error.what()));
    }
    m_inPlay = false;
}

void TPreviewPlayer::RefreshPictureFilter()
{
    // Nothing is playing otherwise; the next Play asks for the filter itself with starting true.
    if (m_navigator.State() == TGraphState::Playing || m_navigator.State() == TGraphState::Paused)
        m_navigator.SetVideoFilter(m_hooks.PictureFilter ? m_hooks.PictureFilter(false) : QString());
}

void TPreviewPlayer::Play()
{
    const TaskItem *item = m_hooks.FocusedItem ? m_hooks.FocusedItem() : nullptr;
    if (!item)
        return;
    const TaskItem *title = item->IsTitle ? item : (m_hooks.FocusedTitle ? m_hooks.FocusedTitle() : nullptr);
    if (!title)
        return;

    ShowFirstUseNotice();
    if (m_hooks.ShowHint)
        m_hooks.ShowHint(LoadingText());
    // The hint panel let other handlers run: take the focused item afresh.
    item = m_hooks.FocusedItem ? m_hooks.FocusedItem() : nullptr;
    // The item or title may have gone null meanwhile; the check below returns without a message in
    // that case.
    title = item && item->IsTitle ? item : (m_hooks.FocusedTitle ? m_hooks.FocusedTitle() : nullptr);

    // Each Play starts from a cleared, deactivated navigator, so a previous title never carries
    // over.
    if (m_navigator.State() == TGraphState::Playing)
        StopAction();
    m_navigator.Clear();
    m_navigator.Deactivate();

    const QString videoTsPath = m_hooks.VideoTsPath();
    // A folder's path ends in a separator; an opened disc image is named as it is.
    const bool image = !videoTsPath.isEmpty() && !videoTsPath.endsWith(QLatin1Char('/')) &&
                       !videoTsPath.endsWith(QLatin1Char('\\'));
    const QString path = image ? videoTsPath : videoTsPath + QStringLiteral("VIDEO_TS.IFO");
    QString existing;
    if (image)
        existing = IsDiscImage(path) ? path : QString();
    else if (!videoTsPath.isEmpty())
        existing = ExistingIfoPath(path);
    if (existing.isEmpty() || !item || !title) {
        if (m_hooks.HideHint)
            m_hooks.HideHint();
        if (existing.isEmpty())
            ShowMessage(m_w.owner, tr("VIDEO_TS.IFO not found"),
                        tr("%1 can not be found. Please insert and open the DVD.").arg(path),
                        QMessageBox::Information, QMessageBox::Ok);
        return;
    }

    // The filter is set before Activate, taken for the item about to play (starting = true).
    m_navigator.SetVideoFilter(m_hooks.PictureFilter ? m_hooks.PictureFilter(true) : QString());
    m_navigator.Activate();
    m_navigator.RenderDvdVideoVolume(existing, AM_DVD_HWDEC_PREFER);
    m_navigator.Run();
    m_previewElapsed = 0;
    m_w.TrackBar->setValue(0);

    // The preview shows the part that is converted: the trimmed one.
    const bool trimmed = !item->TrimStartText.isEmpty() && !item->TrimEndText.isEmpty();
    const QString startText = trimmed ? item->TrimStartText : item->DiscStartText;
    const QString endText = trimmed ? item->TrimEndText : item->DiscEndText;
    const double start = trimmed ? item->TrimStart : item->DiscStart;
    m_w.labStart->setText(startText);
    m_w.labEnd->setText(endText);
    m_previewStart = int(RoundHalfEven(start));
    // The length comes from the label texts, not the numbers: start "00:01:10" and end "00:03:00"
    // give 110 seconds.
    m_previewLength = int(RoundHalfEven(ParseTimeText(endText) - ParseTimeText(startText)));

    m_navigator.SetSubpicturePalette(title->SubtitlePalette);
    m_navigator.SetSubpictureCanvas(title->PictureSize);
    // A start more than a millisecond past the disc start needs the title opened, then a time
    // seek; otherwise the title or chapter opens at its own start.
    if (start > item->DiscStart + 0.001) {
        m_navigator.PlayTitle(title->Number, DVD_CMD_FLAG_Flush);
        m_navigator.PlayAtTime(TimeCode(start), DVD_CMD_FLAG_Flush);
    } else if (item->IsTitle) {
        m_navigator.PlayTitle(item->Number, DVD_CMD_FLAG_Flush);
    } else {
        m_navigator.PlayChapterInTitle(title->Number, item->Number, DVD_CMD_FLAG_Flush);
    }

    if (m_hooks.HideHint)
        m_hooks.HideHint();
    // The clock starts only after the play call has been issued.
    SetTrackBarMode(tbIdle);
    m_w.tmrPreview->start();

    const int subtitle = m_hooks.SubtitlePosition ? m_hooks.SubtitlePosition() : -1;
    // Position n ≥ 1 selects subpicture stream n - 1; 0, below 0 or no hook turns subtitles off.
    // These calls come after the play call they apply to.
    if (subtitle >= 1) {
        m_navigator.SetSubpictureState(true, DVD_CMD_FLAG_None);
        m_navigator.SelectSubpictureStream(subtitle - 1, DVD_CMD_FLAG_None);
    } else {
        m_navigator.SetSubpictureState(false, DVD_CMD_FLAG_None);
    }
}

void TPreviewPlayer::StopAction()
{
    const TGraphState state = m_navigator.State();
    // In any other state nothing happens, not even the thumb reset.
    if (state != TGraphState::Playing && state != TGraphState::Paused)
        return;
    m_navigator.Stop();
    m_w.tmrPreview->stop();
    m_w.TrackBar->setValue(0);
    m_navigator.Clear();
}

void TPreviewPlayer::sbtnPauseClick()
{
    const TGraphState state = m_navigator.State();
    if (state == TGraphState::Playing) {
        // Stopping the clock while paused keeps the elapsed count matched to the picture.
        m_w.tmrPreview->stop();
        m_navigator.Pause();
    } else if (state == TGraphState::Paused) {
        m_w.tmrPreview->start();
        m_navigator.Run();
    }
}

void TPreviewPlayer::tmrPreviewTimer()
{
    // A pending navigator error is checked once per tick; it stops the preview and is reported,
    // and the tick goes no further.
    const QString error = m_navigator.TakeError();
    if (!error.isEmpty()) {
        // A damaged disc ends the preview with a word, never the program.
        StopAction();
        ShowMessage(m_w.owner, m_hooks.ProductName(), error, QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    // While a drag seek is pending, the clock neither counts nor moves the thumb.
    if (TrackBarMode() == tbSeekPending)
        return;
    // tbTimerMoving makes TrackBarChange ignore the value this tick sets, so the clock's own move
    // never starts a seek.
    SetTrackBarMode(tbTimerMoving);
    ++m_previewElapsed;
    // Example: start "00:01:10" after 5 ticks shows 75 seconds.
    m_w.labPreviewPlayTime->setText(FormatSeconds(ParseTimeText(m_w.labStart->text()) + m_previewElapsed));
    // Example: elapsed 30 of length 120 on a 0..100 slider puts the thumb at 25.
    if (m_previewLength != 0)
        m_w.TrackBar->setValue(
            int(RoundHalfEven(double(m_previewElapsed) / double(m_previewLength) * m_w.TrackBar->maximum())));
    // A zero length stops on the first tick.
    if (m_previewElapsed >= m_previewLength)
        StopAction(); // the end of the item
    SetTrackBarMode(tbIdle);
}

int TPreviewPlayer::SliderSeconds() const
{
    const int maximum = m_w.TrackBar->maximum();
    if (maximum == 0)
        return 0;
    // The 64-bit product keeps value times length from overflowing; 25 on a 0..100 slider of a 120
    // s item gives 3000 / 100 = 30 s.
    const qint64 product = qint64(m_w.TrackBar->value()) * m_previewLength;
    return int(RoundHalfEven(double(product) / double(maximum)));
}

void TPreviewPlayer::TrackBarChange()
{
    if (TrackBarMode() == tbTimerMoving)
        return;
    const int seconds = SliderSeconds() + m_previewStart;
    m_w.labPreviewPlayTime->setText(FormatSeconds(seconds));
    // Every move resets the rest count, so the seek waits for the thumb to stop.
    SetSeekDelayFlag(0);
    if (!m_w.tmrPreviewDragDelay->isActive()) // enabling a running timer keeps its period
        m_w.tmrPreviewDragDelay->start();
    SetTrackBarMode(tbSeekPending);
}

void TPreviewPlayer::tmrPreviewDragDelayTimer()
{
    if (TrackBarMode() == tbTimerMoving)
        return;
    // The first tick after the last move arms the flag and the second seeks: the seek comes 200 to
    // 400 ms after the thumb stops.
    if (SeekDelayFlag() == 0) {
        SetSeekDelayFlag(1);
        return;
    }
    SetSeekDelayFlag(0);
    m_w.tmrPreviewDragDelay->stop();
    SetTrackBarMode(tbSeekPending);
    // The clock continues from the slider's position, and the seek goes to that offset from the
    // item's start.
    m_previewElapsed = SliderSeconds();
    try {
        m_navigator.PlayAtTime(TimeCode(m_previewElapsed + m_previewStart), DVD_CMD_FLAG_None);
    } catch (...) {
        // A seek that cannot be made leaves the clock at the slider's position.
    }
    // Back to idle so the next clock tick counts again.
    SetTrackBarMode(tbIdle);
}
