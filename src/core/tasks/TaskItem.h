#pragma once

#include "core/conversion/PictureFacts.h"

#include <QList>
#include <QString>
#include <QStringList>

// The record of one title or chapter in the task tree. A title owns its
// audio, language and subtitle lists; a chapter has none and uses its title's
// lists, aspect and angle count. The choices and Checked belong to every item.
struct TaskItem
{
    bool IsTitle = false;
    int Number = 0;       // title number in disc order, or chapter number within its title (1-based)
    QString DisplayName;  // 'Title01 [MPEG2 720x576 PAL 16:9]' or 'Chapter01'
    QString AspectRatio;  // titles only: "4:3", "16:9" or "???"
    QString PictureSize;  // titles only: "720x576", ... ("???" when unknown)
    double DiscStart = 0; // seconds; chapters count from the start of their title
    double DiscEnd = 0;
    double Duration = 0; // titles only: DiscEnd - DiscStart
    QString DiscStartText;
    QString DiscEndText;
    double TrimStart = 0; // the part to convert; TrimStart/TrimStartText always agree
    double TrimEnd = 0;
    QString TrimStartText;
    QString TrimEndText;
    QString OutputName;         // 'Title01' or 'Title01-Chapter03'
    int ImageIndex = 0;         // 0 title, 1 chapter
    QStringList AudioTracks;    // titles only, e.g. 'English AC3 6ch'
    QStringList AudioLanguages; // titles only, two-letter codes parallel to AudioTracks
    QStringList Subtitles;      // titles only: "None", then the subtitle languages
    // Titles only: the stream id of each audio track and subtitle in the
    // disc's program stream (0x80 + n for AC-3, 0x20 + n for a subpicture...;
    // -1 for "None" and for what cannot be told), parallel to AudioTracks
    // and Subtitles, and the title's 16 subpicture colours (0x00YYCrCb).
    QList<int> AudioStreamIds;
    QList<int> SubtitleStreamIds;
    QList<quint32> SubtitlePalette;
    int AudioIndex = 0;
    int AudioLanguageIndex = 0; // always equal to AudioIndex
    int SubtitleIndex = 0;      // 0 is "None"
    int AngleCount = 0;         // titles only
    // Titles only: where each chapter starts and where the title ends, in
    // seconds to the millisecond as the disc's cells give them (the clock
    // texts above are rounded to whole seconds). Empty when not known.
    QList<double> ChapterStartSeconds;
    double ExactLength = 0;
    int AngleIndex = 0;
    // Titles only: the earlier title (from 1) that plays exactly the same
    // cells, why the title looks like a fake (empty when it does not), and
    // whether it is the disc's main feature.
    int DuplicateOf = 0;
    QString Suspect;
    bool MainFeature = false;
    bool Checked = false;
    // Titles only: why the title cannot be read (its set or program chain is
    // damaged or missing); such a title cannot be checked. Empty when it can.
    QString Error;
    // Titles only: the titles (from 1) that a "play all" title plays one
    // after the other; empty for any other title.
    QList<int> PlayAllOf;
    // The item's place (from 1) among the disc's episodes: a title on a
    // series disc, or a part of a title split into groups of chapters; 0: none.
    int Episode = 0;
    // A part of a split title: it spans the chapters from Number to
    // LastChapter. 0 for a plain chapter and for a title.
    int LastChapter = 0;
    // Titles only, parallel to AudioTracks: each track's coding ("AC3",
    // "DTS", "LPCM", "MPEG1", ...), its channels, and its kind where the
    // disc says it ("commentary"; empty otherwise); parallel to Subtitles,
    // each subtitle's two-letter language code (empty for "None").
    QStringList AudioFormats;
    QList<int> AudioChannels;
    QStringList AudioKinds;
    QStringList SubtitleLanguageCodes;
    // Several tracks in one output: the chosen audio tracks (positions in
    // AudioTracks) and subtitles (positions in Subtitles, from 1). Empty:
    // AudioIndex and SubtitleIndex choose one each, as always.
    QList<int> AudioChoices;
    QList<int> SubtitleChoices;
    // Titles only: what the picture analysis found (Analysed is false until it ran).
    TPictureFacts Picture;
    // How this item's picture is treated: by the analysis ("Auto") or as chosen.
    TPictureChoice PictureChoice = TPictureChoice::Auto;
    TCropChoice CropChoice;
};
