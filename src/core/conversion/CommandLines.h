#pragma once

// The command lines of a conversion. Each checked item passes through two
// tools: the first-stage transcoder (mencoder syntax) reads the item from the
// disc folder and writes "temp.avi" into the work folder; the second-stage
// converter (ffmpeg syntax) turns "temp.avi" into the output file with the
// switches of the output profile.
//
// The option texts of a profile begin with a blank and are split into
// arguments with SplitArguments. A tool's command line is an argument list
// from the start: a path is always one argument, whatever it holds; its text
// form (CommandText) is only for people to read.
//
// Nothing here runs a process or touches a window: the profile comes in as a
// TProfile (or a path that is read with ReadProfile), the rows of the main
// window's grids through a TGridLookup.

#include "core/profiles/Profile.h"
#include "core/tasks/TaskItem.h"

#include <QString>
#include <QStringList>

#include <functional>

// The first stage's picture size, aspect, bit rate and sample rate, taken from
// the profile by BuildEncoderOptions at the start of each batch.
struct TMencOutputSettings
{
    QString VideoSize;    // width ":" height, e.g. '352:288' (the "-s" value with "x" replaced)
    QString Width;        // text before the first ":" of VideoSize; set only when VideoSize is not empty
    QString Height;       // text after the first ":" of VideoSize
    QString Aspect;       // the "-aspect" value, e.g. "4:3"
    QString VideoBitrate; // the "-b" value
    QString AudioRate;    // the "-ar" value

    bool operator==(const TMencOutputSettings &o) const
    {
        return VideoSize == o.VideoSize && Width == o.Width && Height == o.Height && Aspect == o.Aspect &&
               VideoBitrate == o.VideoBitrate && AudioRate == o.AudioRate;
    }
};

// The text a main-window grid shows in the row called `name`; `sort` is the
// grid's number (1 Video, 2 Audio, 3 Advanced). A grid without such a row
// answers the empty text.
using TGridLookup = std::function<QString(int sort, const QString &name)>;

// The rows the main window's grids show right after loading `profile`: a list
// parameter's choice at its Index, any other parameter's Caption.
TGridLookup ProfileOwnValues(const TProfile &profile);

// A text built from the profile, or the reason it cannot be built. Error is a
// sentence fit for a message box; Text is empty when Error is set.
struct TBuildResult
{
    QString Text;
    QStringList Arguments; // a command line's arguments (Text is then their CommandText)
    QString Error;
    bool Ok() const { return Error.isEmpty(); }
};

// One parameter's switch and effective value.
struct TResolvedParameter
{
    QString Switch; // the parameter's cmd
    QString Value;  // its effective value
    QString Error;  // set when no value can be resolved (then Value is empty)
    bool Ok() const { return Error.isEmpty(); }
};

// The switch and effective value of the parameter `name` (letter case
// ignored) of the profile: a list parameter passes the item of Value at the
// position of the row's text among the Caption items; a read-only parameter
// passes Value; any other passes the row's text. The row is looked up in the
// grid that Sort names, or in the grid of the parameter before it. Error when
// the parameter does not exist, when the grid is needed but no parameter up to
// this one names one, when a list row's text is not among the choices, or when
// Value has no item at the chosen position.
TResolvedParameter ResolveParameterValue(const TProfile &profile, const QString &name,
                                         const TGridLookup &lookup);

// The same by position in profile.Parameters (names need not be distinct).
TResolvedParameter ResolveParameterAt(const TProfile &profile, int index, const TGridLookup &lookup);

// The first stage's encoding tail with the profile's video bit rate ("-b",
// default 800) and sample rate ("-ar"), and the audio raised by 10 dB with
// mencoder's soft clipping (hard clipping would flatten a film's loud passages); empties `settings` and fills
// it from the "-s", "-aspect", "-b" and "-ar" parameters (the later of two wins). Error when a parameter with
// a switch cannot be resolved, or when the "-s" value gives a Width that is not a positive whole number;
// `settings` is then left empty.
TBuildResult BuildEncoderOptions(const TProfile &profile, const TGridLookup &lookup,
                                 TMencOutputSettings &settings);

// The same on a profile file. A file that does not exist gives an empty text
// (no error) and leaves `settings` empty.
TBuildResult BuildEncoderOptions(const QString &profilePath, const TGridLookup &lookup,
                                 TMencOutputSettings &settings);

// " " + switch + " " + value for every parameter whose switch and value are
// both non-empty, in profile order; a value of exactly "\" stands for the
// switch without an argument (" -switch "). Error as for BuildEncoderOptions.
TBuildResult BuildConverterOptions(const TProfile &profile, const TGridLookup &lookup);
TBuildResult BuildConverterOptions(const QString &profilePath, const TGridLookup &lookup);

// Where an item starts and ends in its title, and where the two stages cut
// it. mencoder cannot start a DVD title exactly anywhere but at its start: a
// seek (-ss) lands on a picture group near the time, ahead or behind, and
// both a seek and a chapter start (-chapter) begin the sound some tenths of a
// second before the picture. So the first stage reads from the title's start
// and the second stage drops what lies before the item, decoding it exactly.
// Only an item that starts far into the title starts at the chapter that
// holds it, where the picture is exact and the sound may lead a little.
struct TItemSpan
{
    // Items that start later than this start their first stage at their chapter.
    static constexpr double FromTitleStartLimit = 300;

    double Start = 0;             // title time of the item's first picture
    double End = 0;               // title time where the item ends
    int FirstChapter = 1;         // the chapter the first stage starts at (1: the title's start)
    double FirstChapterStart = 0; // its title time
    double LeadIn = 0;            // what the first stage writes before the disc's first picture

    double Length() const { return End - Start; }
    double FirstStageLength() const { return End - FirstChapterStart + LeadIn; }
    double CutOffset() const { return Start - FirstChapterStart + LeadIn; } // what the second stage drops
};

// The chapter (from 1) that holds `time` of a title whose chapters start at
// `starts`: the last one starting at or before it, with a millisecond of
// slack for the clock texts' rounding; 1 when there is none.
int ChapterAt(const QList<double> &starts, double time);

// The span of `item` (whose title is `title`). A trimmed time is taken as the
// clock text says; an untrimmed chapter start or end, or title end, is the
// disc's own time to the millisecond (the clock texts are whole seconds).
// mencoder writes one undecodable picture before the disc's first one: the
// second stage drops it too (`frameRate` gives its length).
// False when the trimmed times are not clock texts or the end lies before the start.
bool PlanItemSpan(const TaskItem &item, const TaskItem &title, TItemSpan &span, double frameRate = 0);

// The arguments of the first-stage run of `item`: title, device, the chapter
// it starts at and the length to encode, the encoder options, the audio track
// by its stream id ("-aid"; by its language, "-alang", only when the stream
// id is not known and `title` has a language at the item's
// AudioLanguageIndex), scaling (only
// when settings.VideoSize is set), subtitle ("-sid", or "-nosub" for "None")
// and the quoted intermediate file workDir + "temp.avi". `title` is the item
// itself for a title, else the chapter's parent. "-ni" makes mencoder read
// audio and video by their own timestamps: on a disc whose first audio packs
// lie far apart it otherwise drops the audio. "-noskip -mc 0" keeps every
// picture in its place (mencoder would otherwise repeat and drop pictures to
// follow the sound), so that the second stage's cut lands on the right one. Error when the trimmed times are
// not clock texts or end before they start.
TBuildResult BuildFirstStageArguments(const TaskItem &item, const TaskItem &title,
                                      const QString &encoderOptions, const QString &workDir,
                                      const QString &videoTsPath, const TMencOutputSettings &settings,
                                      double frameRate = 0);

// mencoder's -aid for a track of the disc's stream id (0x80 AC-3, 0x1c2 MPEG
// audio, ...).
int MencoderAudioId(int streamId);

// The short first-stage run before each item: the title, the disc as the
// first stage reads it (its VIDEO_TS folder or image, without a trailing
// separator) and the relative output "temp.avi". Without encoders it only
// opens the disc (on a drive: its CSS authentication and the title's key,
// which the first stage then finds cached) and ends.
QStringList BuildPreliminaryArguments(const TaskItem &title, const QString &videoTsPath);

// The second stage's arguments: "-y", the part of the intermediate file
// to drop ("-ss", when the item starts after its first-stage chapter),
// "-i" workDir + "temp.avi", the converter options, the display aspect
// ("-aspect", when `displayAspect` is not empty), the item's length ("-t")
// and the output path; with `chapterFile` (ChapterMetadata's text), its
// chapter marks.
TBuildResult BuildSecondStageArguments(const QString &converterOptions, const QString &workDir,
                                       const QString &outputPath, const TItemSpan &span,
                                       const QString &displayAspect = QString(),
                                       const QString &chapterFile = QString());

// What a profile does to the output, for the checks of a converted file.
struct TProfileEffects
{
    bool VideoDisabled = false; // "-vn"
    bool AudioDisabled = false; // "-an"
    bool OwnSize = false;       // "-s" with a value
    bool OwnAspect = false;     // "-aspect" with a value
    // The Deinterlace row says "No": the picture's fields are left as they
    // are unless the item asks otherwise. "Auto" (and a profile without the
    // row) follows the picture analysis; "Yes" is the profile's own filter.
    bool LeavesScan = false;
};
TProfileEffects ProfileEffects(const TProfile &profile, const TGridLookup &lookup);

// The display aspect the second stage must write for a title of `titleAspect`
// ("4:3" or "16:9"): the title's own when the profile keeps the picture's
// size and aspect, else empty (the profile decides). The first stage's
// intermediate file carries no usable aspect of its own.
QString SecondStageAspect(const QString &titleAspect, const TProfileEffects &effects);

// The same for the second stage of the two-stage road. A profile that sets a
// picture size but no aspect has the first stage scale the picture into that
// frame with square pixels (letterboxed where the shapes differ): the frame
// is then shown as it is, width:height ("640:360").
QString TwoStageAspect(const QString &titleAspect, const TProfileEffects &effects,
                       const TMencOutputSettings &settings);

// The intermediate file of the first stage in `workDir`.
QString IntermediateFilePath(const QString &workDir);

// Splits an argument text the way the tools receive it: blanks (spaces and
// tabs) separate arguments; a double-quoted stretch is part of one argument,
// blanks included, without its quotes ('a"b c"d' is one argument 'ab cd';
// '""' is an empty argument); an unclosed quote runs to the end of the text.
QStringList SplitArguments(const QString &text);

// A command line as people read it: each argument after a blank; a path
// (starting with "/") and an argument that is empty or holds a blank or a
// double quote between double quotes, a double quote inside as \".
QString CommandText(const QStringList &arguments);
