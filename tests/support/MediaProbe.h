#pragma once

// What a user gets from a conversion, read back from the file with ffprobe
// and ffmpeg: each stream's length, the display aspect, the tone of the sound
// (the test discs tell their languages apart by pitch) and small grey
// pictures to tell which source picture an output starts with.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// Seconds of the first stream of a kind ("a"; or of the stream "a:2"), from the decoded frames' times
// (the last one's end), whatever the container writes in its header; -1 when
// the file has no such stream.
inline double StreamSeconds(const QString &file, const QString &kind)
{
    const QByteArray csv =
        Run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             kind.contains(QLatin1Char(':')) ? kind : kind + QStringLiteral(":0"),
             QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,duration_time"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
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

// One stream of a file as ffprobe reads it.
struct TStreamInfo
{
    QString Kind;  // "video", "audio", "subtitle"
    QString Codec; // "ac3", "dvd_subtitle", ...
    int Channels = 0;
    QString Language; // its language tag, "" when none
    QString Title;    // its name, "" when none
    bool Default = false;
    bool Comment = false;
    int Width = 0, Height = 0;
    QString DisplayAspect; // "16:9"
};

// Every stream of a file, in its order.
inline QList<TStreamInfo> Streams(const QString &file)
{
    const QJsonArray streams =
        QJsonDocument::fromJson(
            Run(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                 QStringLiteral("-of"), QStringLiteral("json"), file}))
            .object()
            .value(QStringLiteral("streams"))
            .toArray();
    QList<TStreamInfo> list;
    for (const QJsonValue &v : streams) {
        const QJsonObject o = v.toObject();
        const QJsonObject tags = o.value(QStringLiteral("tags")).toObject();
        const QJsonObject disposition = o.value(QStringLiteral("disposition")).toObject();
        TStreamInfo s;
        s.Kind = o.value(QStringLiteral("codec_type")).toString();
        s.Codec = o.value(QStringLiteral("codec_name")).toString();
        s.Channels = o.value(QStringLiteral("channels")).toInt();
        s.Language = tags.value(QStringLiteral("language")).toString();
        s.Title = tags.value(QStringLiteral("title")).toString();
        s.Default = disposition.value(QStringLiteral("default")).toInt() == 1;
        s.Comment = disposition.value(QStringLiteral("comment")).toInt() == 1;
        s.Width = o.value(QStringLiteral("width")).toInt();
        s.Height = o.value(QStringLiteral("height")).toInt();
        s.DisplayAspect = o.value(QStringLiteral("display_aspect_ratio")).toString();
        list << s;
    }
    return list;
}

// The file's own title tag; "" when none.
inline QString FileTitle(const QString &file)
{
    return QString::fromUtf8(Run(QStringLiteral("ffprobe"),
                                 {QStringLiteral("-v"), QStringLiteral("error"),
                                  QStringLiteral("-show_entries"), QStringLiteral("format_tags=title"),
                                  QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), file}))
        .trimmed();
}

// The samples of one stream (an ffmpeg map such as "0:a:2", or "0:i:0x80"
// for a program stream) as 16-bit samples at 48 kHz, its channels
// interleaved as they are (or mixed to `channels` when given).
inline std::vector<qint16> StreamSamples(const QString &file, const QString &map, int channels = 0)
{
    QStringList arguments = {QStringLiteral("-v"),
                             QStringLiteral("error"),
                             QStringLiteral("-nostdin"),
                             QStringLiteral("-i"),
                             file,
                             QStringLiteral("-map"),
                             map};
    if (channels > 0)
        arguments << QStringLiteral("-ac") << QString::number(channels);
    arguments << QStringLiteral("-ar") << QStringLiteral("48000") << QStringLiteral("-f")
              << QStringLiteral("s16le") << QStringLiteral("-");
    const QByteArray raw = Run(QStringLiteral("ffmpeg"), arguments);
    std::vector<qint16> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
    return samples;
}

// The amplitude (0 to 1 of full scale) of the tone of `frequency` Hz on
// channel `channel` of `channels` interleaved ones, over one second from
// `from` seconds (Goertzel's filter: one bin of a Fourier transform).
inline double ToneLevel(const std::vector<qint16> &samples, int channels, int channel, double frequency,
                        double from = 1.0)
{
    const size_t first = size_t(from * 48000), count = 48000;
    if ((first + count) * size_t(channels) > samples.size())
        return -1;
    const double w = 2 * M_PI * frequency / 48000;
    double re = 0, im = 0;
    for (size_t i = 0; i < count; ++i) {
        const double x = samples[(first + i) * channels + channel] / 32768.0;
        // A Hann window keeps the tones of the other channels' frequencies out of this bin.
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(count - 1));
        re += hann * x * std::cos(w * double(i));
        im -= hann * x * std::sin(w * double(i));
    }
    return 2 * std::sqrt(re * re + im * im) / (count * 0.5);
}

// The largest sample of a sound, 0 to 1 of full scale.
inline double Peak(const std::vector<qint16> &samples)
{
    int peak = 0;
    for (const qint16 s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak / 32768.0;
}

// The MD5 of every decoded picture of the first video stream, in decoding
// order as shown (every frame, whatever its time stamp).
inline QList<QByteArray> PictureHashes(const QString &file)
{
    const QByteArray text = Run(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                                 QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:v:0"),
                                 QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                                 QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
    QList<QByteArray> hashes;
    for (const QByteArray &line : text.split('\n'))
        if (!line.startsWith('#') && line.count(',') >= 5)
            hashes << line.mid(line.lastIndexOf(',') + 1).trimmed();
    return hashes;
}

} // namespace media
