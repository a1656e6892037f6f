#pragma once

// Reading a disc's title table with libdvdread in a child process of our own.
// A damaged disc can make the library crash, abort, allocate without end or
// hang; in a child that costs the child, never the window or a terminal
// command, and the parent says what is wrong.
//
// The child is the program itself in a hidden mode:
//   velmora-ripper --read-title-table FOLDER|IMAGE
// It prints the table as lines of text on its standard output:
//   velmora-title-table 1
//   opened 0|1
//   title IFO_POSITION CHAIN_INDEX ANGLES SET  (one per title, in disc order)
//   end
// Before the library sees a folder, VIDEO_TS.IFO and each VTS_nn_0.IFO are
// checked with the program's own parser; a damaged file whose .BUP copy is
// whole is replaced by that copy (as players do) in a folder of links that
// the library reads instead.

#include "core/dvd/DiscInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

// The message for a disc whose VIDEO_TS.IFO (and its copy) cannot be read.
QString DamagedDiscMessage(const QString &fileName = QStringLiteral("VIDEO_TS.IFO"));
// The message for a folder without DVD-Video files.
QString NoDvdVideoMessage();

// The message for a disc folder holding a file of the disc's own (IFO, BUP
// or VOB) that is not a regular file: a FIFO or a device would block every
// reader. Empty when each is a regular file (or a link to one).
QString IrregularDiscFileMessage(const QString &videoTs);

// What is wrong with the bytes of a VIDEO_TS.IFO, checked the way a careful
// reader does before it trusts a table: the signature, the file's own size
// claim, every table's place within the file, the title table's count and
// entries. Empty when nothing is wrong.
QString CheckVideoTsIfo(const QByteArray &bytes);

// What is wrong with the bytes of a VTS_nn_0.IFO (its signature, size claim
// and tables, and what the program's own parser makes of it); empty when
// nothing is wrong.
QString CheckTitleSetIfo(const QByteArray &bytes, const QString &name);

// The folder the library may read for `videoTs` (the folder holding the IFO
// files): `videoTs` itself when every file checks out, else a temporary folder
// of links to its files in which each damaged IFO file is a copy of its whole
// .BUP. Problems lists what was found (a repaired file, an unreadable one).
class TCheckedDiscFolder
{
public:
    explicit TCheckedDiscFolder(const QString &videoTs);
    ~TCheckedDiscFolder();
    TCheckedDiscFolder(const TCheckedDiscFolder &) = delete;
    TCheckedDiscFolder &operator=(const TCheckedDiscFolder &) = delete;

    QString Folder() const { return m_folder; }
    // False when VIDEO_TS.IFO and its copy are both damaged (or missing).
    bool MenuReadable() const { return m_menuReadable; }
    QString MenuProblem() const { return m_menuProblem; }
    // Title sets (VTS_nn_0.IFO names) that neither file of can be read, with why.
    QStringList UnreadableSets() const { return m_unreadableSets; }
    QString SetProblem(const QString &ifoName) const;
    QStringList Repaired() const { return m_repaired; } // files read from their .BUP

private:
    QString m_folder;
    QString m_shadow; // the temporary folder of links, removed with this object
    bool m_menuReadable = false;
    QString m_menuProblem;
    QStringList m_unreadableSets;
    QStringList m_setProblems;
    QStringList m_repaired;
};

// The title table of `folder` (or of a disc image) read with libdvdread in
// this process, from the checked folder (see TCheckedDiscFolder); positions
// are those of the real folder's IFO listing (an image's: of its copied
// information files). What the child runs; the tests use it directly.
std::unique_ptr<TTitleTable> ReadTitleTableHere(const QString &folder);

// The child's side: ReadTitleTableHere, printed (see above). Returns the
// process's exit status.
int RunTitleTableReader(const QString &folder, QTextStream &out);

// The parent's side: the title table of `folder` as the child at
// `readerProgram` reads it. A child that crashes, aborts, prints nonsense or
// does not answer within `timeLimitMs` gives a source that is not open, with
// the reason in Error().
class TChildDiscSource : public TTitleTable
{
public:
    TChildDiscSource(const QString &readerProgram, const QString &folder, int timeLimitMs = 20000);

    QString Error() const override { return m_error; }

    // The child's answer as text, parsed into `table`; false (with `error`) when it is not one.
    static bool ParseAnswer(const QByteArray &answer, TTitleTable &table, QString &error);

private:
    QString m_error;
};

// An opener for LoadDvdTitles that reads through the child at `readerProgram`.
TDiscOpener ChildDiscOpener(const QString &readerProgram);
