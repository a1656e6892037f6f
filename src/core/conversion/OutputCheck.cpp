/*
 * Turns ffprobe's JSON report on a converted file into a TProbedOutput and compares it with a
 * TOutputExpectation, giving a readable list of what is wrong. ParseProbeOutput keeps the first
 * video stream that is not a cover picture and the first audio stream. Each stream's duration
 * falls back from the stream's own field to its Matroska tag, then to the container's duration.
 * CheckOutput then tests that each expected stream is present, that its length is within
 * DurationTolerance, and that the display aspect is within 1 %. TOutputProbe runs ffprobe with
 * ProbeArguments under a single-shot timer; process end, failed start and timeout all lead to
 * Conclude, which passes on only the first.
 */
#include "core/conversion/OutputCheck.h"

#include "base/RunFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// A number that ffprobe writes as text ("1.468133"); -1 for "N/A" or nothing.
double Seconds(const QJsonValue &value)
{
    bool ok = false;
    // QJsonValue::toString gives empty text for a JSON number, so only string values parse; a
    // negative value also counts as unknown.
    const double d = value.toString().toDouble(&ok);
    return ok && d >= 0 ? d : -1;
}

// A Matroska DURATION tag, '00:00:01.491000000'.
double TagSeconds(const QJsonObject &stream)
{
    const QJsonObject tags = stream.value(QStringLiteral("tags")).toObject();
    // The first key equal to DURATION, ignoring case, decides: if its value does not parse, -1 is
    // returned without trying later keys.
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        if (it.key().compare(QLatin1String("DURATION"), Qt::CaseInsensitive) != 0)
            continue;
        // '00:01:02.5' splits into 0, 1 and 2.5, giving 0*3600 + 1*60 + 2.5 = 62.5 s; a value
        // without exactly two colons gives -1.
        const QStringList parts = it.value().toString().split(QLatin1Char(':'));
        if (parts.size() != 3)
            return -1;
        bool okH = false, okM = false, okS = false;
        const double h = parts[0].toDouble(&okH), m = parts[1].toDouble(&okM), s = parts[2].toDouble(&okS);
        return okH && okM && okS ? h * 3600 + m * 60 + s : -1;
    }
    return -1;
}

// "64:45" as a number; 0 when it is not a ratio of two positive numbers.
double Ratio(const QString &text)
{
    // A part that does not parse reads as 0, so '0:1', '16' and 'x:9' all give 0, while '64:45'
    // gives 1.4222.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return 0;
    const double a = parts[0].toDouble(), b = parts[1].toDouble();
    return a > 0 && b > 0 ? a / b : 0;
}

QString OneDecimal(double seconds)
{
    return QString::number(seconds, 'f', 1);
}

// 1.7778 as "16:9" when it is one of the usual shapes, else '1.47:1'.
QString ShapeText(double aspect)
{
    // Anything within 0.005 of 16/9 (1.7778) reads as 16:9, so a rounded 1.78 still does; 1.47
    // falls through to '1.47:1'.
    if (std::abs(aspect - 16.0 / 9) < 0.005)
        return QStringLiteral("16:9");
    if (std::abs(aspect - 4.0 / 3) < 0.005)
        return QStringLiteral("4:3");
    return QString::number(aspect, 'f', 2) + QStringLiteral(":1");
}

} // namespace

TProbedOutput ParseProbeOutput(const QByteArray &json)
{
    TProbedOutput p;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Empty or malformed output, or a JSON array, leaves Readable false with a fixed problem text.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        p.Problem = QStringLiteral("no answer from ffprobe");
        return p;
    }
    const QJsonObject root = doc.object();
    // Without a format section the file does not count as media, even when streams are listed.
    if (!root.contains(QStringLiteral("format"))) {
        p.Problem = QStringLiteral("not a media file");
        return p;
    }
    p.Readable = true;
    // The container's duration is the last fallback for every stream below.
    const double fileSeconds =
        Seconds(root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")));
    // Streams are taken in file order; once a video or audio stream is recorded, later streams of
    // that type are ignored.
    for (const QJsonValue &value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = value.toObject();
        const QString type = s.value(QStringLiteral("codec_type")).toString();
        double seconds = Seconds(s.value(QStringLiteral("duration")));
        if (seconds < 0)
            seconds = TagSeconds(s);
        if (seconds < 0)
            seconds = fileSeconds;
        // A cover picture in an audio file is a video stream too; it is no picture of the item.
        const bool attached =
            s.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")).toInt() ==
            1;
        if (type == QLatin1String("video") && !attached && !p.HasVideo) {
            p.HasVideo = true;
            p.VideoSeconds = seconds;
            // 720x576 with sample aspect 64:45 gives 720*1.4222/576 = 1.7778, that is 16:9.
            const double width = s.value(QStringLiteral("width")).toDouble();
            const double height = s.value(QStringLiteral("height")).toDouble();
            double sar = Ratio(s.value(QStringLiteral("sample_aspect_ratio")).toString());
            if (sar <= 0)
                sar = 1; // "0:1" or none: square pixels
            // A missing width or height leaves DisplayAspect at 0, which CheckOutput reports as a
            // picture with no size.
            if (width > 0 && height > 0)
                p.DisplayAspect = width * sar / height;
        } else if (type == QLatin1String("audio") && !p.HasAudio) {
            p.HasAudio = true;
            p.AudioSeconds = seconds;
        }
    }
    return p;
}

// For a 60 s span, 1 % is 0.6 s, so the tolerance is 0.6; below 50 s the half-second floor wins;
// 7200 s allows 72 s.
double DurationTolerance(double seconds)
{
    return std::max(0.5, 0.01 * seconds);
}

QString CheckOutput(const TProbedOutput &probed, const TOutputExpectation &expected)
{
    // An unreadable file gets this one sentence and no stream checks.
    if (!probed.Readable)
        return QStringLiteral("the file cannot be read as a video file (%1)").arg(probed.Problem);
    const double tolerance = DurationTolerance(expected.Seconds);
    // Returns empty text when the length is acceptable; those empty entries are removed before the
    // join.
    auto lasts = [&](const QString &what, double seconds) -> QString {
        if (seconds < 0)
            return QStringLiteral("the file does not say how long its %1 lasts").arg(what);
        // With 60 s expected and tolerance 0.6, audio of 0.1 s is 59.9 s off and gives 'the audio
        // lasts 0.1 s of 60.0 s'.
        if (std::abs(seconds - expected.Seconds) > tolerance)
            return QStringLiteral("the %1 lasts %2 s of %3 s")
                .arg(what, OneDecimal(seconds), OneDecimal(expected.Seconds));
        return QString();
    };
    QStringList problems;
    if (expected.Video) {
        if (!probed.HasVideo)
            problems << QStringLiteral("it holds no video");
        else
            problems << lasts(QStringLiteral("video"), probed.VideoSeconds);
    }
    if (expected.Audio) {
        if (!probed.HasAudio)
            problems << QStringLiteral("it holds no audio");
        else
            problems << lasts(QStringLiteral("audio"), probed.AudioSeconds);
    }
    // An expected aspect that Ratio cannot read (0) disables the test.
    if (expected.Video && probed.HasVideo && !expected.Aspect.isEmpty()) {
        const double wanted = Ratio(expected.Aspect);
        // The test is relative: against 16:9 (1.7778), anything from about 1.760 to 1.796 passes,
        // and a 1.3333 picture gives 'the picture is 4:3 instead of 16:9'.
        if (wanted > 0 && (probed.DisplayAspect <= 0 || std::abs(probed.DisplayAspect / wanted - 1) > 0.01))
            problems << (probed.DisplayAspect > 0 ? QStringLiteral("the picture is %1 instead of %2")
                                                        .arg(ShapeText(probed.DisplayAspect), expected.Aspect)
                                                  : QStringLiteral("the picture has no size"));
    }
    // With no entries left, the result is the empty string that means the file passed.
    problems.removeAll(QString());
    return problems.join(QStringLiteral("; "));
}

QStringList ProbeArguments(const QString &file)
{
    // '-v error' limits ffprobe's log to error lines, and the last such line becomes the problem
    // text of an unreadable file.
    return {QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-print_format"),
            QStringLiteral("json"),
            QStringLiteral("-show_streams"),
            QStringLiteral("-show_format"),
            file};
}

TOutputProbe::TOutputProbe(const QString &program, QObject *parent) : QObject(parent), m_program(program)
{
    // Standard input comes from the null device, so ffprobe cannot wait on input.
    m_process.setStandardInputFile(QProcess::nullDevice());
    EndWithThisProcess(m_process);
    m_limit.setSingleShot(true);
    // Disconnecting first keeps the killed process's finished signal from parsing empty output;
    // the timeout's own answer is concluded instead.
    connect(&m_limit, &QTimer::timeout, this, [this] {
        m_process.disconnect(this);
        m_process.kill();
        m_process.waitForFinished(2000);
        TProbedOutput p;
        p.Problem = QStringLiteral("ffprobe did not answer");
        Conclude(p);
    });
    // Only standard output is parsed and the exit code is ignored, so valid JSON after a nonzero
    // exit still counts as readable.
    connect(&m_process, &QProcess::finished, this, [this](int, QProcess::ExitStatus) {
        TProbedOutput p = ParseProbeOutput(m_process.readAllStandardOutput());
        if (!p.Readable) {
            // The last line of stderr replaces the generic problem text; 'a\nb: No such file'
            // gives 'b: No such file'.
            const QString said = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
            if (!said.isEmpty())
                p.Problem = said.section(QLatin1Char('\n'), -1);
        }
        Conclude(p);
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Crashes and other errors are followed by finished, which concludes; a failed start
        // brings no finished signal, so it concludes here.
        if (e != QProcess::FailedToStart)
            return;
        TProbedOutput p;
        p.Problem = QStringLiteral("ffprobe could not be started: ") + m_process.errorString();
        // Queued so that the result reaches receivers through the event loop rather than from
        // inside this error handler.
        QMetaObject::invokeMethod(
            this, [this, p] { Conclude(p); }, Qt::QueuedConnection);
    });
}

TOutputProbe::~TOutputProbe()
{
    // A running ffprobe is killed with its signals cut, so nothing is emitted while the object is
    // destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.disconnect(this);
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void TOutputProbe::Start(const QString &file, int timeLimitMs)
{
    // The limit starts before the process, so it also covers startup; m_done is never reset, so
    // only the first run's result is ever emitted.
    m_limit.start(timeLimitMs);
    m_process.start(m_program, ProbeArguments(file), QIODevice::ReadOnly);
}

void TOutputProbe::Conclude(const TProbedOutput &probed)
{
    // The first of timeout, process end and failed start wins; later calls return here.
    if (m_done)
        return;
    m_done = true;
    m_limit.stop();
    Q_EMIT finished(probed);
}
