#pragma once

#include <QDate>
#include <QString>

struct TaskItem;

// How an item's output file is named. The tree's "Output File" column, the
// batch and --rip all build the name here, from the name template of the
// Settings dialog, so they always agree.
//
// A template is text with tokens: {volume}, {title} ('01'), {chapter} ('02',
// empty for a title), {angle} (the chosen angle, empty for a title of one
// angle), {audio} (the chosen track's language code), {date} ('2024-05-31')
// and {episode} ('03': an episode of a series disc or a part of a split
// title, counted from the first episode number; empty for any other item).
// The template is cut into pieces at its "-" and "_" (blanks around them
// belong to the separator); a piece whose tokens all come out empty is left
// out with its separator, words and all, so "Title{title}-Chapter{chapter}"
// names a title 'Title01'.

// The template that gives the names the program has always given:
// [volume "-"] 'Title01' or 'Title01-Chapter03'.
QString DefaultNameTemplate();

// Why a template cannot name files (an unknown token, a brace without its
// partner), as a sentence for the user; empty when it can.
QString NameTemplateError(const QString &nameTemplate);

// What the tokens of one item stand for.
struct TNameFields
{
    QString Volume;
    int Title = 0;
    int Chapter = 0; // 0 for a title
    int Angle = 0;   // 1-based; 0 when the title has only one angle
    QString Audio;   // language code, empty when unknown
    QDate Date;
    int Episode = 0; // 0 when the item is no episode
};

// The fields of `item`, whose title is `title` (the item itself for a title).
// The disc's first episode is numbered `firstEpisode` (the second disc of a
// season goes on where the first ended).
TNameFields NameFieldsOf(const TaskItem &item, const TaskItem &title, const QString &volumeName,
                         const QDate &date, int firstEpisode = 1);

// The file name without extension. It never leaves the output folder: "/"
// and NUL become "_", and so does a leading "."; a template that is invalid
// or makes an empty name gives the default name instead.
QString NameFromTemplate(const QString &nameTemplate, const TNameFields &fields);

// The whole file name (no folder): NameFromTemplate + extension; for the
// default template, [volume "-"] + the item's OutputName + extension.
QString OutputFileName(const QString &nameTemplate, const TaskItem &item, const TaskItem &title,
                       const QString &volumeName, const QString &extension, const QDate &date,
                       int firstEpisode = 1);

// The volume name made fit to be part of a file name: every "/" and every NUL
// character becomes "_". Everything else is kept as typed.
QString SanitizeVolumeName(const QString &volumeName);

// The text put before every default output name for this volume: the
// sanitised volume name followed by "-", or nothing when the volume name is empty.
QString OutputFilePrefix(const QString &volumeName);

// The default name of an item, without its title record: OutputFilePrefix(volumeName) +
// OutputName + extension.
QString OutputFileName(const TaskItem &item, const QString &volumeName, const QString &extension);
