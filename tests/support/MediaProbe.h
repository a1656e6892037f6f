#pragma once

// What a user gets from a conversion, read back from the file with ffprobe
// and ffmpeg: each stream's length, the display aspect, the tone of the sound
// (the test discs tell their languages apart by pitch) and small grey
// pictures to tell which source picture an output starts with.

#include <QByteArray>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace media {

inline QByteArray Run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, arguments);
    p.waitForFinished(300000);
    return p.readAllStandardOutput();
}

// Seconds of the first stream of a kind, from the decoded frames' times
// (the last one's end), whatever the container writes in its header; -1 when
// the file has no such stream.
inline double StreamSeconds(const QString &file, const QString &kind)
{
    const QByteArray csv =
        Run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             kind + QStringLiteral(":0"), QStringLiteral("-show_entries"),
             QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), file});
    double first = 1e18, last = -1;
    for (const QByteArray &line : csv.split('\n')) {
        const QList<QByteArray> parts = line.split(',');
        bool okPts = false, okDur = false;
        if (parts.size() < 2)
            continue;
        const double pts = parts[0].toDouble(&okPts);
        const double dur = parts[1].toDouble(&okDur);
        if (!okPts)
            continue;
        first = std::min(first, pts);
        last = std::max(last, pts + (okDur ? dur : 0));
    }
    return last < 0 ? -1 : last - first;
}

// The display aspect of the first video stream (width x sample aspect / height); 0 without one.
inline double DisplayAspect(const QString &file)
{
    const QStringList values =
        QString::fromUtf8(
            Run(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=width,height,sample_aspect_ratio"), QStringLiteral("-of"),
                 QStringLiteral("default=nw=1:nk=1"), file}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (values.size() < 3)
        return 0;
    const double w = values[0].toDouble(), h = values[1].toDouble();
    const QStringList sar = values[2].split(QLatin1Char(':'));
    double pixel = sar.size() == 2 && sar[1].toDouble() > 0 ? sar[0].toDouble() / sar[1].toDouble() : 1;
    if (pixel <= 0)
        pixel = 1;
    return h > 0 ? w * pixel / h : 0;
}

// The sound as mono (or `channels`) 16-bit samples at 48 kHz.
inline std::vector<qint16> Samples(const QString &file, int channels = 1)
{
    const QByteArray raw = Run(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                                QStringLiteral("-i"), file, QStringLiteral("-vn"), QStringLiteral("-ac"),
                                QString::number(channels), QStringLiteral("-ar"), QStringLiteral("48000"),
                                QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    std::vector<qint16> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
    return samples;
}

// The pitch of the sound: zero crossings counted in quarter-second windows;
// the median window speaks, so that the joins of a disc's cells (where a tone
// may skip) do not count. -1 for less than half a second of sound.
inline double ToneFrequency(const QString &file)
{
    const std::vector<qint16> samples = Samples(file);
    constexpr size_t window = 12000;
    if (samples.size() < 2 * window)
        return -1;
    std::vector<double> rates;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        // With hysteresis at a fifth of the window's peak, so that coding
        // noise around zero does not count as crossings.
        int peak = 1;
        for (size_t i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        const int threshold = peak / 5;
        int crossings = 0, side = 0;
        for (size_t i = start; i < start + window; ++i) {
            const int now = samples[i] > threshold ? 1 : samples[i] < -threshold ? -1 : 0;
            if (now != 0 && now != side) {
                if (side != 0)
                    ++crossings;
                side = now;
            }
        }
        rates.push_back(crossings / 2.0 / (window / 48000.0));
    }
    std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
    return rates[rates.size() / 2];
}

// Every picture of a file as a 64x36 grey picture (the same size whatever the
// shape, so that pictures of different files compare).
inline QList<QByteArray> GreyPictures(const QString &file, int count = 0)
{
    QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                             QStringLiteral("-i"), file};
    if (count > 0)
        arguments << QStringLiteral("-frames:v") << QString::number(count);
    arguments << QStringLiteral("-vf") << QStringLiteral("scale=64:36,format=gray") << QStringLiteral("-f")
              << QStringLiteral("rawvideo") << QStringLiteral("-");
    const QByteArray raw = Run(QStringLiteral("ffmpeg"), arguments);
    QList<QByteArray> pictures;
    constexpr int size = 64 * 36;
    for (int at = 0; at + size <= raw.size(); at += size)
        pictures.append(raw.mid(at, size));
    return pictures;
}

// The position in `source` of the picture most like `picture`, and how unlike
// it is (mean absolute difference of the grey levels).
inline int MostAlike(const QByteArray &picture, const QList<QByteArray> &source, double *difference = nullptr)
{
    int best = -1;
    double bestDifference = 1e18;
    for (int k = 0; k < source.size(); ++k) {
        const QByteArray &s = source[k];
        double sum = 0;
        for (int i = 0; i < picture.size() && i < s.size(); ++i)
            sum += std::abs(int(quint8(picture[i])) - int(quint8(s[i])));
        const double d = sum / std::max<qsizetype>(1, picture.size());
        if (d < bestDifference) {
            bestDifference = d;
            best = k;
        }
    }
    if (difference)
        *difference = bestDifference;
    return best;
}

// The mean colour (red, green, blue, 0..255) of a rectangle of the picture
// shown at `seconds`, the rectangle in the stored picture's pixels; empty
// when there is no such picture.
inline QList<int> MeanColour(const QString &file, double seconds, int x, int y, int width, int height)
{
    const QByteArray rgb =
        Run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"),
             file, QStringLiteral("-vf"),
             QStringLiteral("select='gte(t,%1)',crop=%2:%3:%4:%5,scale=1:1:flags=area,format=rgb24")
                 .arg(seconds)
                 .arg(width)
                 .arg(height)
                 .arg(x)
                 .arg(y),
             QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
             QStringLiteral("rawvideo"), QStringLiteral("-")});
    if (rgb.size() < 3)
        return {};
    return {quint8(rgb[0]), quint8(rgb[1]), quint8(rgb[2])};
}

// The chapter marks of a file: each one's start in seconds and its title.
inline QList<QPair<double, QString>> Chapters(const QString &file)
{
    const QByteArray csv =
        Run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_chapters"),
             QStringLiteral("-show_entries"), QStringLiteral("chapter=start_time:chapter_tags=title"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    QList<QPair<double, QString>> marks;
    for (const QByteArray &line : csv.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(',');
        if (parts.size() >= 2)
            marks.append({parts[0].toDouble(), QString::fromUtf8(parts[1])});
    }
    return marks;
}

// The codec names of a file's streams of a kind ("s" subtitles, "a" sound...).
inline QStringList Codecs(const QString &file, const QString &kind)
{
    return QString::fromUtf8(
               Run(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), kind,
                    QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
                    QStringLiteral("-of"), QStringLiteral("csv=p=0"), file}))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace media
