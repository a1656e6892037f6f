#pragma once

// The check of a converted file before it counts as converted: ffprobe reads
// it, and its streams must last the item's span and show the title's picture
// shape. A tool that exits 0 has not necessarily written what was asked (a
// full disc, a dropped audio track, a lost aspect), so the file itself is the
// only witness.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

// What ffprobe says of a file.
struct TProbedOutput
{
    bool Readable = false; // ffprobe could read it as a media file
    QString Problem;       // why not, in ffprobe's words
    bool HasVideo = false;
    double VideoSeconds = -1; // -1: the file does not say
    double DisplayAspect = 0; // width x sample aspect / height; 0: not known
    bool HasAudio = false;
    double AudioSeconds = -1;
};

// The answer of `ffprobe -print_format json -show_streams -show_format`
// (the arguments of ProbeArguments). A stream's duration is its own, else its
// DURATION tag (Matroska), else the file's.
TProbedOutput ParseProbeOutput(const QByteArray &json);

// What the converted item must be.
struct TOutputExpectation
{
    double Seconds = 0; // the item's span
    bool Video = true;  // false when the profile disables video
    bool Audio = true;  // false when the profile disables audio
    QString Aspect;     // "4:3" or "16:9"; empty: not checked (the profile sets its own)
};

// The tolerance of a stream's length: the larger of half a second and 1 % of the span.
double DurationTolerance(double seconds);

// Empty when the file is what the item asks for; otherwise what is wrong, in
// words a user understands, e.g. 'the audio lasts 0.1 s of 60.0 s'.
QString CheckOutput(const TProbedOutput &probed, const TOutputExpectation &expected);

// The ffprobe arguments that ParseProbeOutput reads.
QStringList ProbeArguments(const QString &file);

// Runs ffprobe on a file without blocking the event loop; `finished` follows
// once, from the event loop. A probe that cannot start, crashes or takes longer
// than the time limit answers an unreadable file.
class TOutputProbe : public QObject
{
    Q_OBJECT

public:
    explicit TOutputProbe(const QString &program, QObject *parent = nullptr);
    ~TOutputProbe() override;

    void Start(const QString &file, int timeLimitMs = 120000);

Q_SIGNALS:
    void finished(const TProbedOutput &probed);

private:
    void Conclude(const TProbedOutput &probed);

    QString m_program;
    QProcess m_process;
    QTimer m_limit;
    bool m_done = false;
};
