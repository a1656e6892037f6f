#pragma once

// Telling the real film from the fakes and copies a commercial disc carries.
// Many discs list dozens of titles of the film's length: most play the
// film's cells in a scrambled order or repeat a piece, some are exact copies
// of another title. Picking "the longest title" then picks a fake.

#include "core/dvd/Ifo.h"

#include <QList>
#include <QString>

// What a title plays: its title set (the position in the IFO list, -1 for a
// title that cannot be read) and its program chain's cells in play order.
struct TTitleCells
{
    int Set = -1;
    QList<TCell> Cells;
    double Seconds = 0;
    int Chapters = 0;
};

struct TTitleVerdict
{
    int DuplicateOf = 0; // the earlier title (from 1) that plays exactly the same cells; 0: none
    QString Suspect;     // why the title looks like a fake; empty when it does not
    bool MainFeature = false;
    QList<int> PlayAllOf; // the titles (from 1) a "play all" title plays one after the other; empty: none
    int Episode = 0;      // on a series disc, the title's place (from 1) among the episodes; 0: none
};

// One verdict per title, in the same order:
// - a title that plays exactly the cells of an earlier one (same set, same
//   sectors, same order) is that title's duplicate;
// - a title whose cells jump backwards on the disc or that plays a cell twice
//   is suspect (a title playing the main feature's cells in another order
//   jumps backwards somewhere, the main feature's own cells running forward);
// - a title whose cells are exactly those of two or more other titles of its
//   set, one after the other, is a "play all" of them (each of them clean, none
//   twice: a title playing one piece twice stays suspect);
// - when a "play all" covers titles of about the same length (the shortest at
//   least half the longest), the disc holds a series: those titles are its
//   episodes, numbered in the "play all"'s order (the "play all" covering the
//   most titles, then the first, decides);
// - the main feature is the first episode on a series disc; otherwise the
//   longest title that is none of the above; among equals the one with the
//   most chapters, then the first. No title is the main feature when every
//   title is a duplicate, suspect or a "play all" (or none can be read).
QList<TTitleVerdict> JudgeTitles(const QList<TTitleCells> &titles);
