#pragma once

// The direct road: one encode from the disc's own bytes. The program's disc
// reader (velmora-ripper --read-title) plays the item's title through
// libdvdnav, cells in play order through the chosen camera angle, and pipes
// the MPEG program stream into ffmpeg, which cuts, picks the streams and
// encodes with the profile's switches. No intermediate file, no mencoder.
//
// Everything here builds argument lists; nothing runs a process.

#include "core/conversion/CommandLines.h"
#include "core/conversion/PictureAnalysis.h"
#include "core/conversion/Progress.h"
#include "core/tasks/TaskItem.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which road a batch takes.
enum class TRoad { TwoStage, Direct };

// "two-stage" or "direct", as `--road` and Preferences.ini spell them.
QString RoadName(TRoad road);
// The road of such a name (letter case ignored); false for any other text.
bool ParseRoad(const QString &name, TRoad &road);

// What the reader reads for an item and where ffmpeg cuts it.
struct TDirectRead
{
    int FirstChapter = 1;    // the chapter that holds the item's first picture
    int LastChapter = 0;     // the reader stops after this chapter; 0: at the title's end
    double CutOffset = 0;    // seconds from the first chapter's start to the item's start
    double Length = 0;       // the item's length
    bool WholeTitle = false; // a title converted whole: its chapter marks go into the output
};

// The read of `item` (of `title`) for its span. The reader reads one chapter
// past the item's end: a disc's sound runs some tenths of a second behind its
// pictures in the stream, so the end of the item's sound lies there.
TDirectRead PlanDirectRead(const TaskItem &item, const TaskItem &title, const TItemSpan &span);

// The reader's arguments after the program: --read-title DEVICE TITLE
// FIRST_CHAPTER LAST_CHAPTER ANGLE.
QStringList BuildReaderArguments(const QString &videoTsPath, const TaskItem &item, const TaskItem &title,
                                 const TDirectRead &read);

// The chapter marks of a whole title in ffmpeg's metadata format, named
// "Chapter 01", ...: one per chapter start, each ending where the next
// starts, the last at the title's end. Empty when the title has no chapters.
QString ChapterMetadata(const TaskItem &title);

// Whether a container of this extension (".mkv") carries DVD subtitles as a
// stream of their own; in any other the subtitle is burned into the picture.
bool KeepsSoftSubtitles(const QString &extension);

struct TDirectArguments
{
    QString ConverterOptions; // the profile's switches, as BuildConverterOptions gives them
    QString OutputPath;       // the file ffmpeg writes
    QString OutputExtension;  // ".mkv", ...
    QString DisplayAspect;    // SecondStageAspect's answer: empty when the profile decides
    QString ChapterFile;      // a file with ChapterMetadata; empty: no chapter marks
    TProfileEffects Effects;
    QString FileTitle;       // the output's own title (OutputTitle); empty: none
    TPictureFilters Picture; // the deinterlacer, pulldown removal and crop chosen for the item
};

struct TArgumentList
{
    QStringList Arguments;
    QString Error;
    bool Ok() const { return Error.isEmpty(); }
};

// ffmpeg's arguments for one item: the program stream on standard input;
// the title's picture; the chosen sound tracks by their DVD stream ids; the
// chosen subtitle burned in with the disc's palette, or the chosen subtitles
// kept as streams where the container can carry them (see PlanStreams);
// each stream's language and name, and the file's title; the cut as exact times (the pictures before the
// start are decoded and dropped, not a seek to a key picture); the profile's
// switches; progress as key=value lines on standard output. Error when the
// chosen sound or subtitle is not on the disc.
TArgumentList BuildDirectArguments(const TaskItem &item, const TaskItem &title, const TDirectRead &read,
                                   const TDirectArguments &options);

// ffmpeg's "-progress" position: the last "out_time_us=" of a chunk, in
// seconds; NoPosition when the chunk holds none or its value is not a number.
double ParseProgressTime(const QByteArray &chunk);

// The figures of the one encode at `position` seconds into the item: the
// current bar runs from 0 to 100 %, and the total bar counts the item as
// both halves of a two-stage item.
TProgressFigures DirectFigures(double position, const TStageContext &context);
