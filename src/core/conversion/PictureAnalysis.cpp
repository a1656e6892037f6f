/*
 * Samples a DVD title at points spread over its length, feeds the sampled sectors from a reader
 * tool into ffmpeg's idet, cropdetect and showinfo filters, and turns ffmpeg's log into facts
 * about scan type and black borders. AnalysePicture runs the two processes. ParseAnalysisLog
 * assigns each frame to a sample by its byte position and counts field verdicts, repeated fields,
 * long frame gaps and the picture extent of bright frames. DecidePicture classifies each sample
 * and votes over them. ChoosePictureFilters, FirstStagePictureOptions and PictureSummary turn
 * those facts, together with choices read by ParsePictureChoice and ParseCropChoice, into filter
 * strings, encoder options and a summary.
 */
#include "core/conversion/PictureAnalysis.h"

#include "core/conversion/CommandLines.h"
#include "core/tasks/TaskItem.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {

// The first frames of a sample are passed over: a sample starts on an open
// group of pictures (its first B-frames are broken) and the field
// detector's verdict over several frames needs a few to settle.
constexpr int SkippedFrames = 4;
// A sample whose scan is told needs this many frames.
constexpr int MinimumFrames = 8;
// A frame darker than this (its mean light, 16 black to 235 white, bars
// included) shows no reliable borders: a dark scene, a fade.
constexpr int DarkLimit = 30;
// A sample shows its borders when this many of its frames are bright.
constexpr int MinimumBrightFrames = 4;
// Borders narrower than this are left alone (an encoder's edge, overscan).
constexpr int MinimumBorder = 6;
// One kind in this share of the samples makes it the title's kind.
constexpr double SingleKindShare = 0.8;

// Euclid's algorithm on 64-bit products; the only caller passes positive values, so the result is
// at least 1.
int Gcd(long long a, long long b)
{
    while (b != 0) {
        const long long t = a % b;
        a = b;
        b = t;
    }
    return int(a);
}

// Rounds down to even and clamps negatives to 0: 7 gives 6, 6 stays 6, -3 gives 0.
int EvenDown(int n)
{
    return n < 0 ? 0 : n & ~1;
}

// 0.426 gives '43 %'.
QString Percent(double share)
{
    return QString::number(std::lround(share * 100)) + QStringLiteral(" %");
}

} // namespace

// Returns the centres of count equal parts: 0 to 100 with count 4 gives 12.5, 37.5, 62.5 and 87.5,
// so no point lies at either end. An empty or reversed range, or a count below 1, gives no points.
QList<double> SamplePoints(double start, double end, int count)
{
    QList<double> points;
    if (end <= start || count < 1)
        return points;
    const double part = (end - start) / count;
    for (int k = 0; k < count; ++k)
        points << start + part * (k + 0.5);
    return points;
}

QStringList BuildSampleReaderArguments(const QString &videoTsPath, int title, int angle,
                                       const QList<double> &points)
{
    // The reader's arguments are the mode, path, title, angle (at least 1) and blocks per sample,
    // then each point in whole milliseconds with negatives as 0: 12.5 s becomes 12500.
    QStringList a{QStringLiteral("--read-samples"), videoTsPath, QString::number(title),
                  QString::number(std::max(1, angle)), QString::number(SampleBlocks)};
    for (double p : points)
        a << QString::number(std::llround(std::max(0.0, p) * 1000));
    return a;
}

// ffmpeg reads an MPEG program stream from standard input, decodes only the first video stream
// with its timing passed through, and writes nothing; the filters report on every frame in the log
// that ParseAnalysisLog reads.
QStringList BuildAnalysisArguments()
{
    // cropdetect: every frame's own extent (reset=1); limit 24 tells the
    // disc's black (16) from a picture's darkest shadows.
    return {QStringLiteral("-hide_banner"),
            QStringLiteral("-nostats"),
            QStringLiteral("-nostdin"),
            QStringLiteral("-probesize"),
            QStringLiteral("32M"),
            QStringLiteral("-f"),
            QStringLiteral("mpeg"),
            QStringLiteral("-i"),
            QStringLiteral("pipe:0"),
            QStringLiteral("-map"),
            QStringLiteral("0:v:0"),
            QStringLiteral("-fps_mode"),
            QStringLiteral("passthrough"),
            QStringLiteral("-vf"),
            QStringLiteral("idet,cropdetect=limit=24:round=2:reset=1,metadata=mode=print,showinfo"),
            QStringLiteral("-f"),
            QStringLiteral("null"),
            QStringLiteral("-")};
}

// The metadata lines of a frame come before its showinfo line, so they are gathered in `frame` and
// attached to the frame when its showinfo line arrives.
QList<TSampleFrames> ParseAnalysisLog(const QByteArray &log, qint64 sampleBytes, int frameTicks,
                                      int sampleCount)
{
    QList<TSampleFrames> samples(std::max(0, sampleCount));
    // When no samples are asked for, or the sample size is zero, the empty counts are returned
    // without reading the log.
    if (samples.isEmpty() || sampleBytes <= 0)
        return samples;
    // Captures showinfo's n, pts, pos and the first value of mean.
    static const QRegularExpression Info(
        QStringLiteral("\\bn:\\s*(\\d+)\\s+pts:\\s*(-?\\d+).*\\bpos:\\s*(-?\\d+).*\\bmean:\\[(\\d+)"));
    struct TFrame
    {
        QString Multiple, Repeated;
        int X1 = -1, X2 = -1, Y1 = -1, Y2 = -1;
    } frame;
    QList<int> seen(samples.size(), 0);
    QList<long long> lastPts(samples.size(), LLONG_MIN);
    int current = 0;
    for (const QByteArray &raw : log.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        const int eq = line.indexOf(QLatin1Char('='));
        // A line counts as metadata when it contains 'lavfi.' and an '='; the key runs from
        // 'lavfi.' up to the '='.
        if (line.contains(QLatin1String("lavfi.")) && eq > 0) {
            const int from = line.indexOf(QLatin1String("lavfi."));
            const QString key = line.mid(from, eq - from);
            const QString value = line.mid(eq + 1).trimmed();
            if (key == QLatin1String("lavfi.idet.multiple.current_frame"))
                frame.Multiple = value;
            else if (key == QLatin1String("lavfi.idet.repeated.current_frame"))
                frame.Repeated = value;
            else if (key == QLatin1String("lavfi.cropdetect.x1"))
                frame.X1 = value.toInt();
            else if (key == QLatin1String("lavfi.cropdetect.x2"))
                frame.X2 = value.toInt();
            else if (key == QLatin1String("lavfi.cropdetect.y1"))
                frame.Y1 = value.toInt();
            else if (key == QLatin1String("lavfi.cropdetect.y2"))
                frame.Y2 = value.toInt();
            continue;
        }
        const QRegularExpressionMatch m = Info.match(line);
        if (!m.hasMatch())
            continue;
        const long long pts = m.captured(2).toLongLong();
        const qint64 pos = m.captured(3).toLongLong();
        const int mean = m.captured(4).toInt();
        // A known byte position picks sample pos / sampleBytes, capped at the last sample; with
        // pos -1 the frame stays in the previous sample. With sampleBytes 1000000, pos 2500000
        // gives sample 2.
        if (pos >= 0)
            current = int(std::min<qint64>(pos / sampleBytes, samples.size() - 1));
        // Clearing stops one frame's metadata from reaching a next frame that reports none.
        const TFrame f = frame;
        frame = TFrame();
        TSampleFrames &s = samples[current];
        // Each sample keeps its own last pts, so the first frame of a sample has no gap measured
        // across the jump from the previous sample.
        const long long previous = lastPts[current];
        lastPts[current] = pts;
        // The skipped frames still update lastPts, so the first counted frame has a gap to
        // measure.
        if (++seen[current] <= SkippedFrames)
            continue;
        ++s.Frames;
        if (f.Multiple == QLatin1String("progressive"))
            ++s.Progressive;
        else if (f.Multiple == QLatin1String("tff"))
            ++s.TopFirst;
        else if (f.Multiple == QLatin1String("bff"))
            ++s.BottomFirst;
        if (f.Repeated == QLatin1String("top") || f.Repeated == QLatin1String("bottom"))
            ++s.RepeatedFields;
        // A frame flagged to repeat a field lasts three fields: the next
        // frame comes 1.5 frames later.
        if (previous != LLONG_MIN && frameTicks > 0) {
            // The gap is measured in frame durations: at 25 fps a frame is 3600 ticks, so a pts
            // step of 5400 is 1.5 and counts as long, while 3600 is 1.0 and does not.
            const double gap = double(pts - previous) / frameTicks;
            if (gap > 1.3 && gap < 1.7)
                ++s.LongFrames;
        }
        // Only bright frames with a proper cropdetect box count; the sample's extent is their
        // union, with the smallest x1 and y1 and the largest x2 and y2.
        if (mean >= DarkLimit && f.X2 > f.X1 && f.Y2 > f.Y1 && f.X1 >= 0 && f.Y1 >= 0) {
            ++s.BrightFrames;
            s.X1 = s.X1 < 0 ? f.X1 : std::min(s.X1, f.X1);
            s.Y1 = s.Y1 < 0 ? f.Y1 : std::min(s.Y1, f.Y1);
            s.X2 = std::max(s.X2, f.X2);
            s.Y2 = std::max(s.Y2, f.Y2);
        }
    }
    return samples;
}

// Only samples with at least MinimumFrames frames vote on the scan type, and only samples with
// enough bright frames give a crop.
TPictureFacts DecidePicture(const QList<TSampleFrames> &samples, int width, int height)
{
    TPictureFacts facts;
    facts.Analysed = true;
    facts.Width = width;
    facts.Height = height;
    facts.Samples = int(samples.size());

    int progressive = 0, interlaced = 0, telecine = 0, soft = 0, tff = 0, bff = 0;
    TPictureCrop border;
    bool first = true;
    for (const TSampleFrames &s : samples) {
        if (s.Frames >= MinimumFrames) {
            // combed is the share of tff or bff verdicts among the frames idet could judge at all.
            const int told = s.Progressive + s.TopFirst + s.BottomFirst;
            const double combed = told > 0 ? double(s.TopFirst + s.BottomFirst) / told : 0;
            const double repeated = double(s.RepeatedFields) / s.Frames;
            const double longFrames = double(s.LongFrames) / s.Frames;
            bool counted = true;
            // The order of the tests matters: long frames win first, then telecine, then
            // interlaced. With 10 frames all judged, 4 combed and 3 repeating a field, combed is
            // 0.4 and repeated 0.3, so the sample counts as telecine.
            if (longFrames >= 0.2)
                ++soft;
            else if (combed >= 0.3 && repeated >= 0.2 && repeated <= 0.6)
                ++telecine; // two of five frames woven from two film frames, each repeating a field
            else if (combed >= 0.5)
                ++interlaced;
            else if (told >= MinimumFrames / 2 && combed <= 0.15)
                ++progressive;
            else
                counted = false; // a still, or pictures the detector cannot tell
            // Field order is voted only by counted samples that are at least 30 % combed.
            if (counted && (combed >= 0.3)) {
                tff += s.TopFirst;
                bff += s.BottomFirst;
            }
        }
        if (s.BrightFrames >= MinimumBrightFrames && s.X1 >= 0 && width > 0 && height > 0) {
            ++facts.CropSamples;
            // Each side's border comes from the extent: with height 576, y1 72 and y2 503, the top
            // border is 72 and the bottom is 576-1-503 = 72.
            const TPictureCrop c{s.Y1, height - 1 - s.Y2, s.X1, width - 1 - s.X2};
            // The least border of every good sample on each side: a sample
            // with picture further out (a bright scene, a logo) wins.
            if (first) {
                border = c;
                first = false;
            } else {
                border.Top = std::min(border.Top, c.Top);
                border.Bottom = std::min(border.Bottom, c.Bottom);
                border.Left = std::min(border.Left, c.Left);
                border.Right = std::min(border.Right, c.Right);
            }
        }
    }
    // Samples that were not counted, for too few frames or an unclear verdict, take no part in the
    // shares.
    facts.ScanSamples = progressive + interlaced + telecine + soft;
    if (facts.ScanSamples > 0) {
        const double n = facts.ScanSamples;
        facts.ProgressiveShare = progressive / n;
        facts.InterlacedShare = interlaced / n;
        facts.TelecineShare = telecine / n;
        facts.SoftPulldownShare = soft / n;
        const double best = std::max(
            {facts.ProgressiveShare, facts.InterlacedShare, facts.TelecineShare, facts.SoftPulldownShare});
        // A kind needs 80 % of the counted samples: 7 progressive and 3 interlaced out of 10 gives
        // 0.7, which is Mixed.
        if (best < SingleKindShare)
            facts.Scan = TScanType::Mixed;
        else if (best == facts.ProgressiveShare)
            facts.Scan = TScanType::Progressive;
        else if (best == facts.TelecineShare)
            facts.Scan = TScanType::Telecine;
        else if (best == facts.InterlacedShare)
            facts.Scan = TScanType::Interlaced;
        else
            facts.Scan = TScanType::SoftPulldown;
        // Equal field counts, including none at all, give top field first.
        facts.TopFieldFirst = tff >= bff;
    }

    // Too few bright samples to trust (a dark film, a title of fades): no crop.
    const int needed = std::min(3, std::max(1, facts.Samples));
    if (!first && facts.CropSamples >= needed) {
        // Borders are rounded down to even, and any side under MinimumBorder becomes 0: 72 stays
        // 72, 7 becomes 6, 5 becomes 0.
        TPictureCrop c{EvenDown(border.Top), EvenDown(border.Bottom), EvenDown(border.Left),
                       EvenDown(border.Right)};
        // 720x576 with 72 lines cut at top and bottom leaves 720x432, at least half the width and
        // a third of the height, so the crop is kept.
        for (int *side : {&c.Top, &c.Bottom, &c.Left, &c.Right})
            if (*side < MinimumBorder)
                *side = 0;
        // What is left must be a picture, not a sliver of one.
        if (width - c.Left - c.Right >= width / 2 && height - c.Top - c.Bottom >= height / 3)
            facts.Crop = c;
    }
    return facts;
}

// Runs the reader and ffmpeg on the calling thread and blocks, polling every 100 ms so that the
// cancel flag and TimeoutMs are noticed.
TPictureFacts AnalysePicture(const TAnalysisTools &tools, const QString &videoTsPath, const TaskItem &title,
                             int angle, double start, double end, const std::atomic_bool *cancel)
{
    QElapsedTimer clock;
    clock.start();
    TPictureFacts failed;
    // ExactLength is used when it is above 0, Duration otherwise.
    const double length = title.ExactLength > 0 ? title.ExactLength : title.Duration;
    // A range with end at or before start, such as 0 to 0, means the whole title.
    if (end <= start) {
        start = 0;
        end = length;
    }
    const QList<double> points = SamplePoints(start, end);
    if (points.isEmpty()) {
        failed.Error = QStringLiteral("the title has no length to sample");
        return failed;
    }
    int width = 0, height = 0;
    static const QRegularExpression Size(QStringLiteral("^(\\d+)x(\\d+)$"));
    // A PictureSize of the form 'WxH' gives the size; otherwise the size is read from ffmpeg's log
    // after the run.
    const QRegularExpressionMatch size = Size.match(title.PictureSize);
    if (size.hasMatch()) {
        width = size.captured(1).toInt();
        height = size.captured(2).toInt();
    }

    QProcess reader, ffmpeg;
    // The reader's output feeds ffmpeg's input, and the reader's stderr is discarded.
    reader.setStandardOutputProcess(&ffmpeg);
    reader.setStandardErrorFile(QProcess::nullDevice());
    ffmpeg.setProcessChannelMode(QProcess::SeparateChannels);
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg.start(tools.Ffmpeg, BuildAnalysisArguments());
    reader.start(tools.Reader, BuildSampleReaderArguments(videoTsPath, title.Number, angle, points));
    QByteArray log;
    bool done = false;
    if (ffmpeg.waitForStarted(10000) && reader.waitForStarted(10000)) {
        // The loop ends when ffmpeg exits, the time runs out or cancel is set; if either process
        // fails to start, the loop is skipped and done stays false.
        while (clock.elapsed() < tools.TimeoutMs && !(cancel && *cancel)) {
            if (ffmpeg.waitForFinished(100)) {
                done = true;
                break;
            }
            log += ffmpeg.readAllStandardError(); // drained as it comes: the log runs to megabytes
        }
    }
    // Picks up whatever ffmpeg wrote between the last poll and its exit.
    log += ffmpeg.readAllStandardError();
    if (!done) {
        // Both processes are killed, and the error names the first cause that applies: cancel,
        // then ffmpeg failing to start, otherwise the time limit.
        reader.kill();
        ffmpeg.kill();
        reader.waitForFinished(5000);
        ffmpeg.waitForFinished(5000);
        failed.Error =
            cancel && *cancel ? QStringLiteral("the picture analysis was cancelled")
            : ffmpeg.error() == QProcess::FailedToStart
                ? QStringLiteral("%1 could not be started").arg(tools.Ffmpeg)
                : QStringLiteral("the picture analysis did not finish in %1 s").arg(tools.TimeoutMs / 1000);
        return failed;
    }
    // Once ffmpeg has ended, the reader gets 10 s to exit and is killed after that; the log is
    // still used either way.
    reader.waitForFinished(10000);
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(5000);
    }
    // showinfo's 's:WxH' field gives the size when the title's PictureSize did not.
    if (width <= 0 || height <= 0) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\bs:(\\d+)x(\\d+)\\b")).match(QString::fromLatin1(log));
        if (m.hasMatch()) {
            width = m.captured(1).toInt();
            height = m.captured(2).toInt();
        }
    }
    // One frame in the 90 kHz MPEG clock lasts 3003 ticks at 29.97 fps for 480-line pictures and
    // 3600 ticks at 25 fps otherwise.
    const int frameTicks = height == 480 ? 3003 : 3600;
    const QList<TSampleFrames> samples =
        ParseAnalysisLog(log, qint64(SampleBlocks) * 2048, frameTicks, int(points.size()));
    const bool anyFrame =
        std::any_of(samples.begin(), samples.end(), [](const TSampleFrames &s) { return s.Frames > 0; });
    if (!anyFrame) {
        // When no frame was counted anywhere, a nonzero reader exit blames the disc read;
        // otherwise ffmpeg's decoding is blamed.
        failed.Error = reader.exitCode() != 0
                           ? QStringLiteral("the disc reader could not read the title's samples")
                           : QStringLiteral("ffmpeg decoded no picture from the title's samples");
        return failed;
    }
    TPictureFacts facts = DecidePicture(samples, width, height);
    // Seconds is the wall time of the whole analysis, including the process runs.
    facts.Seconds = clock.elapsed() / 1000.0;
    return facts;
}

QString ScanName(TScanType scan)
{
    switch (scan) {
    case TScanType::Progressive:
        return QStringLiteral("progressive");
    case TScanType::Interlaced:
        return QStringLiteral("interlaced");
    case TScanType::Telecine:
        return QStringLiteral("telecine");
    case TScanType::SoftPulldown:
        return QStringLiteral("soft-pulldown");
    case TScanType::Mixed:
        return QStringLiteral("mixed");
    case TScanType::Unknown:
        break;
    }
    // Unknown, and any value not listed, reads as 'unknown'.
    return QStringLiteral("unknown");
}

QString PictureSummary(const TPictureFacts &f)
{
    if (!f.Analysed)
        return f.Error.isEmpty() ? QStringLiteral("Not analysed")
                                 : QStringLiteral("Not analysed: %1").arg(f.Error);
    // NTSC is judged by the 480-line height alone.
    const bool ntsc = f.Height == 480;
    const QString rate = ntsc ? QStringLiteral("29.97") : QStringLiteral("25");
    const QString fields =
        f.TopFieldFirst ? QStringLiteral("top field first") : QStringLiteral("bottom field first");
    QString text;
    switch (f.Scan) {
    case TScanType::Progressive:
        text = QStringLiteral("Progressive, %1 fps").arg(rate);
        break;
    case TScanType::Interlaced:
        text = QStringLiteral("Interlaced video, %1, %2 fields a second")
                   .arg(fields, ntsc ? QStringLiteral("59.94") : QStringLiteral("50"));
        break;
    case TScanType::Telecine:
        text = QStringLiteral("Film with pulldown burnt in, 23.976 fps");
        break;
    case TScanType::SoftPulldown:
        text = QStringLiteral("Film with soft pulldown, 23.976 fps");
        break;
    case TScanType::Mixed: {
        QStringList parts;
        const auto add = [&parts](double share, const QString &what) {
            // Only kinds with a nonzero share are listed: shares of 0.6 and 0.4 give 'Mixed: 60 %
            // progressive, 40 % interlaced'.
            if (share > 0)
                parts << Percent(share) + QLatin1Char(' ') + what;
        };
        add(f.ProgressiveShare, QStringLiteral("progressive"));
        add(f.InterlacedShare, QStringLiteral("interlaced"));
        add(f.TelecineShare, QStringLiteral("film with pulldown burnt in"));
        add(f.SoftPulldownShare, QStringLiteral("film with soft pulldown"));
        text = QStringLiteral("Mixed: ") + parts.join(QStringLiteral(", "));
        break;
    }
    case TScanType::Unknown:
        text = QStringLiteral("Scan not told (too few moving pictures)");
        break;
    }
    const TPictureCrop &c = f.Crop;
    // Bars that are equal on one axis only get a short phrase: top 72, bottom 72 and no side bars
    // gives 'black bars 72 lines top and bottom'.
    if (c.IsEmpty())
        text += QStringLiteral("; no black bars");
    else if (c.Left == 0 && c.Right == 0 && c.Top == c.Bottom)
        text += QStringLiteral("; black bars %1 lines top and bottom").arg(c.Top);
    else if (c.Top == 0 && c.Bottom == 0 && c.Left == c.Right)
        text += QStringLiteral("; black bars %1 columns left and right").arg(c.Left);
    else
        text += QStringLiteral("; black bars top %1, bottom %2, left %3, right %4")
                    .arg(c.Top)
                    .arg(c.Bottom)
                    .arg(c.Left)
                    .arg(c.Right);
    return text;
}

// Builds a scan filter and a crop filter, with a note and the cropped picture's display aspect;
// when the profile disables video, all of them stay empty.
TPictureFilters ChoosePictureFilters(const TPictureFacts &facts, TPictureChoice choice,
                                     const TCropChoice &crop, const TProfileEffects &effects,
                                     const QString &profileFilter, bool keepsRate, const QString &titleAspect)
{
    TPictureFilters result;
    if (effects.VideoDisabled)
        return result;
    const QString order = facts.TopFieldFirst ? QStringLiteral("tff") : QStringLiteral("bff");
    // The measured parity is used only when the analysis judged the scan; otherwise bwdif and
    // fieldmatch detect it themselves.
    const QString parity =
        facts.Analysed && facts.Scan != TScanType::Unknown ? order : QStringLiteral("auto");
    // Video keeps every field as a picture of its own when the profile keeps
    // the source's rate: a field is a moment of its own, and halving them
    // makes fast motion judder.
    const QString deinterlace =
        QStringLiteral("bwdif=mode=%1:parity=%2:deint=all")
            .arg(keepsRate ? QStringLiteral("send_field") : QStringLiteral("send_frame"), parity);
    // Field matching rebuilds the film frames; a frame it cannot match is
    // left combed and marked so, and the deinterlacer mends only those.
    const QString fieldOrder = parity == QLatin1String("auto") ? QStringLiteral("auto") : order;
    const QString match =
        QStringLiteral("fieldmatch=order=%1:combmatch=full,yadif=deint=interlaced").arg(fieldOrder);
    // decimate drops the one repeat in every five frames left by field matching, which turns 29.97
    // fps into 23.976 fps.
    const QString inverseTelecine = match + QStringLiteral(",decimate");
    // With soft pulldown the frames are already whole, and the fps filter brings them to
    // 24000/1001 by dropping the repeats.
    const QString film = QStringLiteral("fps=24000/1001");
    // A profile filter that already names a deinterlacer stops Auto from adding another; the
    // explicit choices still add theirs.
    const bool profileDeinterlaces = profileFilter.contains(QLatin1String("yadif")) ||
                                     profileFilter.contains(QLatin1String("bwdif")) ||
                                     profileFilter.contains(QLatin1String("w3fdif"));
    switch (choice) {
    case TPictureChoice::LeaveAsIs:
        break;
    case TPictureChoice::Deinterlace:
        result.ScanFilter = deinterlace;
        result.Note = QStringLiteral("deinterlaced as asked");
        break;
    case TPictureChoice::RemovePulldown:
        // Removing pulldown on request uses the rate filter for soft pulldown and field matching
        // with decimate for anything else, analysed or not.
        result.ScanFilter = facts.Scan == TScanType::SoftPulldown ? film : inverseTelecine;
        result.Note = QStringLiteral("pulldown removed as asked");
        break;
    case TPictureChoice::Auto:
        // Auto adds nothing when the profile deinterlaces, leaves the scan alone, or the title was
        // not analysed.
        if (profileDeinterlaces || effects.LeavesScan || !facts.Analysed)
            break;
        switch (facts.Scan) {
        case TScanType::Interlaced:
            result.ScanFilter = deinterlace;
            result.Note = keepsRate ? QStringLiteral("interlaced video: deinterlaced, every field a frame")
                                    : QStringLiteral("interlaced video: deinterlaced");
            break;
        case TScanType::Telecine:
            result.ScanFilter = inverseTelecine;
            result.Note = QStringLiteral("film with pulldown burnt in: fields matched, 23.976 fps");
            break;
        case TScanType::SoftPulldown:
            result.ScanFilter = film;
            result.Note = QStringLiteral("film with soft pulldown: each film frame once, 23.976 fps");
            break;
        case TScanType::Mixed:
            // Field matching leaves progressive frames as they are, rebuilds
            // film frames and hands what it cannot match to the deinterlacer;
            // the rate is kept, so no part loses a picture.
            if (facts.SoftPulldownShare >= 0.5)
                result.ScanFilter = film;
            else if (facts.ProgressiveShare < 1)
                result.ScanFilter = match;
            result.Note =
                QStringLiteral("mixed pictures: fields matched where they can be, the rest deinterlaced");
            break;
        case TScanType::Progressive:
        case TScanType::Unknown:
            break;
        }
        break;
    }

    TPictureCrop c;
    // A custom crop applies whether or not the title was analysed; Auto takes the measured crop
    // only after an analysis; any other mode leaves c at its default.
    if (crop.Mode == TCropChoice::Custom)
        c = crop.Crop;
    else if (crop.Mode == TCropChoice::Auto && facts.Analysed)
        c = facts.Crop;
    const int w = facts.Width, h = facts.Height;
    const int cw = w - c.Left - c.Right, ch = h - c.Top - c.Bottom;
    // No crop is made when the profile sets its own size or aspect, the frame size is unknown, or
    // fewer than 16 pixels would remain in either direction.
    if (!c.IsEmpty() && !effects.OwnSize && !effects.OwnAspect && w > 0 && h > 0 && cw >= 16 && ch >= 16) {
        // ffmpeg's crop takes width:height:x:y, so left and top give the offset.
        result.CropFilter = QStringLiteral("crop=%1:%2:%3:%4").arg(cw).arg(ch).arg(c.Left).arg(c.Top);
        // The frame's pixels keep their shape: the cropped picture's display
        // aspect follows from the whole frame's.
        long long num = 0, den = 0;
        // The cropped aspect is the frame aspect times (cw/w)/(ch/h): 16:9 at 720x576 cropped to
        // 720x432 gives 16*576*720 : 9*720*432, which the gcd reduces to 64:27.
        if (titleAspect == QLatin1String("16:9")) {
            num = 16LL * h * cw;
            den = 9LL * w * ch;
        } else if (titleAspect == QLatin1String("4:3")) {
            num = 4LL * h * cw;
            den = 3LL * w * ch;
        }
        // Any other title aspect leaves DisplayAspect empty.
        if (num > 0 && den > 0) {
            const int g = Gcd(num, den);
            result.DisplayAspect = QString::number(num / g) + QLatin1Char(':') + QString::number(den / g);
        }
    }
    return result;
}

bool MostlySoftPulldown(const TPictureFacts &facts)
{
    return facts.Analysed && (facts.Scan == TScanType::SoftPulldown ||
                              (facts.Scan == TScanType::Mixed && facts.SoftPulldownShare >= 0.5));
}

// Appends ':ildct:ilme' after ':autoaspect' when the scan filter works on fields, and adds a
// 24000/1001 output rate when soft pulldown dominates; options without ':autoaspect' get no field
// flags.
QString FirstStagePictureOptions(const QString &encoderOptions, const TPictureFacts &facts,
                                 const TPictureFilters &filters)
{
    QString options = encoderOptions;
    const QString &scan = filters.ScanFilter;
    const bool takesFieldsApart = scan.contains(QLatin1String("bwdif")) ||
                                  scan.contains(QLatin1String("fieldmatch")) ||
                                  scan.contains(QLatin1String("yadif"));
    const QString lavc = QStringLiteral(":autoaspect");
    if (takesFieldsApart && options.contains(lavc))
        options.replace(lavc, lavc + QStringLiteral(":ildct:ilme"));
    if (MostlySoftPulldown(facts))
        options += QStringLiteral(" -ofps 24000/1001");
    return options;
}

bool ParsePictureChoice(const QString &text, TPictureChoice &choice)
{
    // Accepts auto, on, off and pulldown in any case, with spaces around; on failure, choice is
    // left unchanged.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("auto"))
        choice = TPictureChoice::Auto;
    else if (t == QLatin1String("on"))
        choice = TPictureChoice::Deinterlace;
    else if (t == QLatin1String("off"))
        choice = TPictureChoice::LeaveAsIs;
    else if (t == QLatin1String("pulldown"))
        choice = TPictureChoice::RemovePulldown;
    else
        return false;
    return true;
}

bool ParseCropChoice(const QString &text, TCropChoice &choice)
{
    const QString t = text.trimmed().toLower();
    // 'auto' and 'none' reset the whole choice to its defaults, and 'none' then sets its mode.
    if (t == QLatin1String("auto")) {
        choice = TCropChoice();
        return true;
    }
    if (t == QLatin1String("none")) {
        choice = TCropChoice();
        choice.Mode = TCropChoice::None;
        return true;
    }
    // Otherwise four colon-separated even numbers from 0 to 4096 are expected, in
    // Top:Bottom:Left:Right order, such as '72:72:0:0'; any bad part returns false before choice
    // is touched.
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() != 4)
        return false;
    int v[4];
    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        v[k] = parts.at(k).toInt(&ok);
        // Even numbers keep the colour planes (half the size) and the fields whole.
        if (!ok || v[k] < 0 || v[k] > 4096 || v[k] % 2 != 0)
            return false;
    }
    choice.Mode = TCropChoice::Custom;
    choice.Crop = {v[0], v[1], v[2], v[3]};
    return true;
}
