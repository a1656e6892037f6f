#include "core/conversion/DirectRoad.h"

#include "base/Helpers.h"
#include "core/conversion/DirectStreams.h"

#include <algorithm>
#include <cmath>

namespace {

// Room for the clock texts' rounding when a time is matched to a chapter start.
constexpr double Slack = 0.0005;

QString Hex(int id)
{
    return QStringLiteral("0x") + QString::number(id, 16);
}

// The profile's own picture filters, taken out of its switches so that they
// can follow the subtitle in one filter graph (ffmpeg refuses "-vf" on a
// picture that a filter graph makes).
QString TakeVideoFilter(QStringList &switches)
{
    QString filter;
    for (int i = 0; i + 1 < switches.size();) {
        if (switches.at(i) == QLatin1String("-vf") || switches.at(i) == QLatin1String("-filter:v")) {
            filter += (filter.isEmpty() ? QString() : QStringLiteral(",")) + switches.at(i + 1);
            switches.remove(i, 2);
        } else {
            ++i;
        }
    }
    return filter;
}

// A disc's subtitles are drawn on the full-width picture of its standard
// (720x576 or 720x480), whatever size the title's own pictures have: a
// half-D1 (352 wide) or 704-wide title shows them scaled to its picture.
// Empty when the size is not known.
QString SubtitleCanvas(const QString &pictureSize)
{
    const QStringList parts = pictureSize.split(QLatin1Char('x'));
    const int height = parts.size() == 2 ? parts.at(1).toInt() : 0;
    if (height == 576 || height == 288)
        return QStringLiteral("720x576");
    if (height == 480 || height == 240)
        return QStringLiteral("720x480");
    return QString();
}

QString SecondsText(double seconds)
{
    return QString::number(std::max(0.0, seconds), 'f', 3);
}

} // namespace

QString RoadName(TRoad road)
{
    return road == TRoad::Direct ? QStringLiteral("direct") : QStringLiteral("two-stage");
}

bool ParseRoad(const QString &name, TRoad &road)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("direct"))
        road = TRoad::Direct;
    else if (n == QLatin1String("two-stage"))
        road = TRoad::TwoStage;
    else
        return false;
    return true;
}

TDirectRead PlanDirectRead(const TaskItem &item, const TaskItem &title, const TItemSpan &span)
{
    TDirectRead read;
    const QList<double> &starts = title.ChapterStartSeconds;
    const int count = int(starts.size());
    read.Length = span.Length();
    read.FirstChapter = ChapterAt(starts, span.Start);
    const double firstStart = count > 0 ? std::min(starts.at(read.FirstChapter - 1), span.Start) : 0;
    read.CutOffset = span.Start - firstStart;
    // The last chapter that starts before the item ends, and one more.
    int last = read.FirstChapter;
    for (int c = count; c > read.FirstChapter; --c) {
        if (starts.at(c - 1) < span.End - Slack) {
            last = c;
            break;
        }
    }
    read.LastChapter = last + 1 < count ? last + 1 : 0;
    read.WholeTitle =
        item.IsTitle && item.TrimStartText == item.DiscStartText && item.TrimEndText == item.DiscEndText;
    return read;
}

QStringList BuildReaderArguments(const QString &videoTsPath, const TaskItem &item, const TaskItem &title,
                                 const TDirectRead &read)
{
    const int angle = std::clamp(item.AngleIndex + 1, 1, std::max(1, title.AngleCount));
    return {QStringLiteral("--read-title"),    videoTsPath,
            QString::number(title.Number),     QString::number(read.FirstChapter),
            QString::number(read.LastChapter), QString::number(angle)};
}

QString ChapterMetadata(const TaskItem &title)
{
    const QList<double> &starts = title.ChapterStartSeconds;
    if (starts.isEmpty())
        return QString();
    const double end = title.ExactLength > 0 ? title.ExactLength : title.Duration;
    QString text = QStringLiteral(";FFMETADATA1\n");
    for (int c = 0; c < starts.size(); ++c) {
        const qint64 from = std::llround(starts.at(c) * 1000);
        const qint64 to = std::llround((c + 1 < starts.size() ? starts.at(c + 1) : end) * 1000);
        if (to <= from)
            continue;
        text += QStringLiteral("[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=Chapter %3\n")
                    .arg(from)
                    .arg(to)
                    .arg(c + 1, 2, 10, QLatin1Char('0'));
    }
    return text;
}

bool KeepsSoftSubtitles(const QString &extension)
{
    return extension.compare(QLatin1String(".mkv"), Qt::CaseInsensitive) == 0;
}

TArgumentList BuildDirectArguments(const TaskItem &item, const TaskItem &title, const TDirectRead &read,
                                   const TDirectArguments &options)
{
    TArgumentList result;
    QStringList switches = SplitArguments(options.ConverterOptions);

    const bool video = !options.Effects.VideoDisabled;
    const TStreamPlan plan = PlanStreams(item, title, switches, options.OutputExtension,
                                         options.Effects.AudioDisabled, options.Effects.VideoDisabled);
    if (!plan.Error.isEmpty()) {
        result.Error = plan.Error;
        return result;
    }
    // A copied picture can only start where the disc's pictures can be
    // decoded from: a chapter's start, not a moment inside it.
    if (video && read.CutOffset > Slack && CopiesVideo(switches)) {
        result.Error = QStringLiteral("the profile copies the picture as it is on the disc, which can start "
                                      "only at a chapter; a trimmed start needs a profile that encodes the "
                                      "picture");
        return result;
    }
    const int subtitleId = plan.BurnedSubtitleId;
    const QString palette = DvdPaletteText(title.SubtitlePalette);
    const bool burnSubtitle = subtitleId >= 0;
    const QString canvas =
        burnSubtitle || !plan.Subtitles.isEmpty() ? SubtitleCanvas(title.PictureSize) : QString();
    // Without its canvas, ffmpeg draws the subtitle on one of the picture's
    // size and drops every part of it that falls outside.
    const bool scaledSubtitle = !canvas.isEmpty() && canvas != title.PictureSize;

    QStringList &a = result.Arguments;
    a << QStringLiteral("-hide_banner") << QStringLiteral("-nostats") << QStringLiteral("-y");
    // Every stream of a title shows itself within its first seconds; a disc
    // that starts with a long still needs more than ffmpeg's default look.
    a << QStringLiteral("-probesize") << QStringLiteral("64M") << QStringLiteral("-analyzeduration")
      << QStringLiteral("30M");
    // With the chapter marks as a second input, ffmpeg reads each input in a
    // thread of its own through a queue of 8 packets by default: the disc's
    // small packets then crawl through it (a copy of a title ran at a tenth
    // of its speed).
    a << QStringLiteral("-thread_queue_size") << QStringLiteral("512");
    if ((burnSubtitle || !plan.Subtitles.isEmpty()) && !palette.isEmpty())
        a << QStringLiteral("-palette") << palette; // the subtitle decoder's colours
    if (scaledSubtitle)
        a << QStringLiteral("-canvas_size") << canvas;
    // A picture copied as it is keeps the stream's times, and a disc gives
    // its B-pictures none of their own: the demuxer works them out.
    if (video && CopiesVideo(switches))
        a << QStringLiteral("-fflags") << QStringLiteral("+genpts");
    a << QStringLiteral("-f") << QStringLiteral("mpeg") << QStringLiteral("-i") << QStringLiteral("pipe:0");
    if (!options.ChapterFile.isEmpty())
        a << QStringLiteral("-f") << QStringLiteral("ffmetadata") << QStringLiteral("-i")
          << options.ChapterFile;

    if (video) {
        // The picture's own filters: the scan's first (on whole frames, before
        // anything is laid over them), the crop after the subtitle (placed on
        // the whole frame) and before the profile's own, which may scale.
        const TPictureFilters &picture = options.Picture;
        if (burnSubtitle) {
            QString graph = picture.ScanFilter.isEmpty()
                                ? QStringLiteral("[0:v:0]")
                                : QStringLiteral("[0:v:0]%1[scan];[scan]").arg(picture.ScanFilter);
            if (scaledSubtitle)
                graph = QStringLiteral("[0:i:%1]scale=%2[subtitle];")
                            .arg(Hex(subtitleId),
                                 QString(title.PictureSize).replace(QLatin1Char('x'), QLatin1Char(':'))) +
                        graph + QStringLiteral("[subtitle]overlay");
            else
                graph += QStringLiteral("[0:i:%1]overlay").arg(Hex(subtitleId));
            if (!picture.CropFilter.isEmpty())
                graph += QLatin1Char(',') + picture.CropFilter;
            const QString own = TakeVideoFilter(switches);
            if (!own.isEmpty())
                graph += QLatin1Char(',') + own;
            a << QStringLiteral("-filter_complex") << graph + QStringLiteral("[picture]")
              << QStringLiteral("-map") << QStringLiteral("[picture]");
        } else {
            a << QStringLiteral("-map") << QStringLiteral("0:v:0");
            if (!picture.IsEmpty()) {
                QStringList chain{picture.ScanFilter, picture.CropFilter, TakeVideoFilter(switches)};
                chain.removeAll(QString());
                a << QStringLiteral("-vf") << chain.join(QLatin1Char(','));
            }
        }
    }
    a << StreamMapArguments(plan, palette, canvas);
    a << switches;
    a << StreamOptionArguments(plan);
    if (!options.FileTitle.isEmpty())
        a << QStringLiteral("-metadata") << QStringLiteral("title=") + options.FileTitle;
    if (!options.DisplayAspect.isEmpty())
        a << QStringLiteral("-aspect") << options.DisplayAspect;
    // After the input, "-ss" decodes and drops what lies before the start:
    // the cut lands on the item's own first picture.
    if (read.CutOffset > Slack)
        a << QStringLiteral("-ss") << SecondsText(read.CutOffset);
    a << QStringLiteral("-t") << SecondsText(read.Length);
    a << QStringLiteral("-map_chapters")
      << (options.ChapterFile.isEmpty() ? QStringLiteral("-1") : QStringLiteral("1"));
    a << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-stats_period")
      << QStringLiteral("0.25");
    a << options.OutputPath;
    return result;
}

double ParseProgressTime(const QByteArray &chunk)
{
    static const QByteArray Key = QByteArrayLiteral("out_time_us=");
    int at = chunk.lastIndexOf(Key);
    while (at >= 0) {
        const int from = at + Key.size();
        const int end = chunk.indexOf('\n', from);
        if (end >= 0) { // a whole line
            bool ok = false;
            const qlonglong us = chunk.mid(from, end - from).trimmed().toLongLong(&ok);
            return ok && us >= 0 ? double(us) / 1e6 : NoPosition;
        }
        at = at > 0 ? chunk.lastIndexOf(Key, at - 1) : -1;
    }
    return NoPosition;
}

TProgressFigures DirectFigures(double position, const TStageContext &c)
{
    TProgressFigures f;
    const double d = c.ItemSeconds;
    if (d != 0) {
        f.CurrentPercent = BarPosition(position / d * 100);
        f.FrameText = QString::number(RoundHalfEven(position * c.FrameRate)) + QStringLiteral(" / ") +
                      QString::number(RoundHalfEven(d * c.FrameRate));
    }
    if (c.TotalSeconds != 0)
        f.TotalPercent = BarPosition((c.DoneSeconds + 2 * position) / c.TotalSeconds * 100);
    return f;
}
