#pragma once

// Which of a title's streams an output keeps on the direct road, and what
// each one becomes: its map by DVD stream id, its codec where the profile
// copies the disc's sound, its downmix, its language, name and default mark.
// The direct road's argument builder asks this unit; nothing here runs a
// process.

#include "core/tasks/TaskItem.h"

#include <QList>
#include <QString>
#include <QStringList>

// The audio tracks (positions in the title's AudioTracks) and subtitles
// (positions in its Subtitles, from 1) an item asks for, in the disc's
// order: its several choices where it has them, else its one track and its
// one subtitle (none for "None").
QList<int> ChosenAudioTracks(const TaskItem &item, const TaskItem &title);
QList<int> ChosenSubtitles(const TaskItem &item, const TaskItem &title);

// Whether the profile's switches copy the picture as it is on the disc
// ("-vcodec copy"): such an output is a copy of the title, every audio track
// and subtitle with it.
bool CopiesVideo(const QStringList &switches);
// Whether they copy the sound as it is on the disc ("-acodec copy").
bool CopiesAudio(const QStringList &switches);

// What the sound of a track of `format` ("AC3", "DTS", "MPEG1", "MPEG2",
// "LPCM") becomes when the profile copies the sound into a file of
// `extension`: "copy" where the container carries it as it is, "flac"
// (Matroska) or "alac" (MP4, MOV) for LPCM, which is kept lossless; empty
// when the container cannot carry it.
QString CopiedAudioCodec(const QString &format, const QString &extension);

// The stereo (or mono) mix of a track of more channels: the centre and the
// surrounds at -3 dB to the front channels, the LFE left out, the whole
// scaled so that no sum of full-scale channels passes full scale.
QString DownmixFilter(int channels);

struct TAudioStreamPlan
{
    int Track = 0;    // position in the title's AudioTracks
    int StreamId = 0; // the DVD stream id in the program stream
    QString Codec;    // "copy", "flac", "alac"; empty: the profile's codec
    QString Filter;   // the stream's own filter chain; empty: none of its own
    QString Language; // ISO 639-2
    QString Name;     // "English", "English (commentary)"
    bool Commentary = false;
};

struct TSubtitleStreamPlan
{
    int Subtitle = 0; // position in the title's Subtitles (from 1)
    int StreamId = 0;
    QString Language;
    QString Name;
};

struct TStreamPlan
{
    QList<TAudioStreamPlan> Audio;        // each its own stream, in the disc's order
    QList<TSubtitleStreamPlan> Subtitles; // kept as streams of their own
    int BurnedSubtitleId = -1;            // the one subtitle burned into the picture; -1: none
    bool DefaultSubtitle = false;         // the first kept subtitle is shown unless the player is told not to
    QString Error;
};

// The streams of `item` (of `title`) in a file of `extension` under the
// profile's `switches`, from which the audio switches that become each
// stream's own (the copy's dropped bit rate and channels, a volume that
// joins a downmix) are taken out. Error, a sentence, when a chosen track is
// not in the disc's stream, when the container cannot carry what is asked
// (several subtitles outside Matroska, a subtitle on a copied picture, a
// sound it cannot copy).
TStreamPlan PlanStreams(const TaskItem &item, const TaskItem &title, QStringList &switches,
                        const QString &extension, bool audioDisabled, bool videoDisabled);

// The "-map" of each kept audio and subtitle stream, in the output's order
// after the picture, with the subtitles' codec: the DVD's own, encoded again
// with the disc's palette on its picture size (`pictureSize`) so that
// players show it in its colours.
QStringList StreamMapArguments(const TStreamPlan &plan, const QString &palette, const QString &pictureSize);

// Each kept stream's own options, after the profile's switches: codec,
// filters, language, name, and which one is the default.
QStringList StreamOptionArguments(const TStreamPlan &plan);

// The language, name and default mark of the one sound track of an output
// made from the two-stage road's work file ("-metadata:s:a:0 ...").
QStringList OneTrackMetadata(const TaskItem &item, const TaskItem &title);

// Why an item cannot take the two-stage road, whose first stage keeps one
// sound track, encoded, and no subtitle stream: "several audio tracks are
// chosen", "the profile copies the picture as it is on the disc", ...; empty
// when it can. Such an item takes the direct road.
QString DirectRoadReason(const TaskItem &item, const TaskItem &title, const QStringList &switches);

// The title an output carries: "Title 05", a chapter's "Title 05, Chapter
// 03", after the volume's name where the disc has one ("MY_FILM - Title 05").
QString OutputTitle(const QString &volumeName, const TaskItem &item, const TaskItem &title);
