#pragma once

// The picture analysis: how a title's pictures are stored (progressive,
// interlaced, film with its pulldown burnt in or flagged, a mix) and which
// black borders every part of it shows, found by looking at short samples
// spread over the item, and the filters that turn it into clean progressive
// pictures of its own shape.
//
// The samples come through the program's disc reader (velmora-ripper
// --read-samples), each a run of blocks from a moment of the title; one
// ffmpeg decodes them all and reports, frame by frame, its field detector's
// verdict (idet), the picture's extent (cropdetect), the frame's timing and
// brightness (showinfo). The verdicts are taken per sample: a sample that
// cannot tell (a still, a black passage) is left out rather than counted.

#include "core/conversion/PictureFacts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

struct TaskItem;
struct TProfileEffects;

// What the frames of one sample showed.
struct TSampleFrames
{
    int Frames = 0;      // frames counted (the first few of a sample are not)
    int Progressive = 0; // the field detector's verdicts over several frames
    int TopFirst = 0;
    int BottomFirst = 0;
    int RepeatedFields = 0; // frames with a field that repeats the one before (burnt-in pulldown)
    int LongFrames = 0;     // frames shown for three fields (soft pulldown flags)
    // The picture's extent over the frames bright enough to show it (the
    // union of their extents): first and last column and line; -1: none.
    int X1 = -1, X2 = -1, Y1 = -1, Y2 = -1;
    int BrightFrames = 0;
};

// The moments (title seconds) to sample in [start, end): `count` of them at
// the middles of equal parts, so neither the first nor the last seconds alone.
QList<double> SamplePoints(double start, double end, int count = 10);

// How many disc blocks each sample reads: about a second and a half of a DVD.
constexpr int SampleBlocks = 640;

// The disc reader's arguments after the program for samples at `points`.
QStringList BuildSampleReaderArguments(const QString &videoTsPath, int title, int angle,
                                       const QList<double> &points);

// ffmpeg's arguments for the analysis of the samples on its standard input.
QStringList BuildAnalysisArguments();

// The samples' frames out of ffmpeg's log; a frame belongs to the sample its
// bytes lie in (`sampleBytes` each). `frameTicks`: a frame's nominal length in
// 90 kHz ticks (3600 for PAL, 3003 for NTSC).
QList<TSampleFrames> ParseAnalysisLog(const QByteArray &log, qint64 sampleBytes, int frameTicks,
                                      int sampleCount);

// The verdict over the samples for a picture of width x height.
TPictureFacts DecidePicture(const QList<TSampleFrames> &samples, int width, int height);

// The tools the analysis runs.
struct TAnalysisTools
{
    QString Reader; // the program itself (runs --read-samples)
    QString Ffmpeg;
    int TimeoutMs = 120000;
};

// The analysis of `title` (from `start` to `end` title seconds, the whole
// title when end <= start) read through camera angle `angle` (from 1).
// Blocks until done (or `cancel` is set: its tools are then ended); Error is
// set when the tools could not say.
TPictureFacts AnalysePicture(const TAnalysisTools &tools, const QString &videoTsPath, const TaskItem &title,
                             int angle = 1, double start = 0, double end = 0,
                             const std::atomic_bool *cancel = nullptr);

// The analysis in a sentence for the user, e.g. "Film with pulldown burnt
// in, 23.976 fps; black bars 74 lines top and bottom".
QString PictureSummary(const TPictureFacts &facts);

// Short names for scripts: "progressive", "interlaced", "telecine",
// "soft-pulldown", "mixed", "unknown".
QString ScanName(TScanType scan);

// What the direct road does with the picture.
struct TPictureFilters
{
    QString ScanFilter;    // the deinterlacer or pulldown removal, first on the decoded picture
    QString CropFilter;    // after it (and after a burned-in subtitle), before any scaling
    QString DisplayAspect; // "W:H" of the cropped picture; empty when not cropped
    QString Note;          // why, for the log and the hint
    bool IsEmpty() const { return ScanFilter.isEmpty() && CropFilter.isEmpty(); }
};

// The filters for a picture of these facts under the item's choices.
// `profileFilter`: the profile's own picture filter ("yadif" when its
// Deinterlace row says so: then the scan is left to it); `keepsRate`: the
// profile keeps the source's frame rate (interlaced video then keeps every
// field as a frame of its own). A crop is made only when the profile keeps
// the picture's size and shape (else it would be stretched into the
// profile's frame). `titleAspect`: "16:9" or "4:3", the whole frame's shape.
TPictureFilters ChoosePictureFilters(const TPictureFacts &facts, TPictureChoice choice,
                                     const TCropChoice &crop, const TProfileEffects &effects,
                                     const QString &profileFilter, bool keepsRate,
                                     const QString &titleAspect);

// The two-stage road filters the picture in its second stage, with the
// filters above: mencoder's own cannot give every field of interlaced video
// a frame in an encode, and its inverse telecine loses film frames where
// ffmpeg's field matching keeps them all. What the first stage must do for
// them is in its encoder options (`encoderOptions`, mencoder's): pictures
// whose fields the second stage takes apart are coded field by field
// ("ildct:ilme"), so that its lossy coding does not blend them; and a film
// stored with soft pulldown is read at its own rate ("-ofps 24000/1001"):
// mencoder writes each stored frame once, whatever is chosen, and only that
// rate gives them their times (it would otherwise count them at the video
// rate, end short of the item and stop there).
QString FirstStagePictureOptions(const QString &encoderOptions, const TPictureFacts &facts,
                                 const TPictureFilters &filters);

// Whether a film stored with soft pulldown is the greater part of the picture.
bool MostlySoftPulldown(const TPictureFacts &facts);

// "auto", "on", "off", "pulldown" (--deinterlace) into a choice; false for other text.
bool ParsePictureChoice(const QString &text, TPictureChoice &choice);
// "auto", "none" or "T:B:L:R" (--crop, even numbers) into a choice; false for other text.
bool ParseCropChoice(const QString &text, TCropChoice &choice);
