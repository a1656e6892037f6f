#pragma once

#include "core/dvd/DiscInfo.h"
#include "core/dvd/Ifo.h"
#include "core/tasks/TaskItem.h"

#include <QList>
#include <QString>

#include <functional>

// Building the titles and chapters of a DVD-Video folder, without any window.

// One title of the disc with its chapters, in disc order.
struct TTitleNode
{
    TaskItem title;
    QList<TaskItem> chapters;
};

// Called where an open lets the window process pending messages (before each
// IFO file, before each title). The window passes ProcessPendingMessages.
using TProgressCallback = std::function<void()>;

// The opened disc, one record for the whole run.
struct TDVDInformation
{
    QString Standard;     // "PAL" or "NTSC": the video standard of the title added last
    double FrameRate = 0; // 25 for PAL, 29.97 for NTSC
    QString VolumeName;   // prefix of every output file name; empty at start
    QString VideoTsPath;  // the folder holding VIDEO_TS.IFO, ending in a separator, or a disc image file
};

// What an open learned about a disc besides its titles, and what it found wrong.
struct TDiscReport
{
    QString Error;        // the disc cannot be opened at all: no DVD-Video, or its VIDEO_TS.IFO is damaged
    QStringList Warnings; // what was read from a backup copy, which titles cannot be read
    TDVDInformation Info; // VideoTsPath, Standard and FrameRate; VolumeName only for an image (its label)
    QList<TIFO> IfoList;  // one record per VTS_nn_0.IFO, sorted by name
};

// Reads every VTS_nn_0.IFO of the folder into the report's IfoList, sets the
// report's VideoTsPath, Standard and FrameRate, and returns the titles with their
// chapters. `folder` may be the VIDEO_TS folder or its parent, with or without
// a trailing separator. A title that the disc places outside the IFO list or
// outside its set's chains, or whose set cannot be read, is listed with the
// reason in its Error and no chapters; the others keep their numbers. A
// damaged VTS_nn_0.IFO is read from its .BUP when that is whole.
// `folder` may also be a disc image (.iso): its information files are read
// out of it, VideoTsPath is the image's absolute path and VolumeName its label.
// `discOpened`, when given, tells whether the disc-information layer could open the folder;
// `report` says what was wrong (a disc that cannot be opened gives no titles).
// `readerProgram` reads title tables and images in a child process (the
// program itself); empty: they are read in this process.
QList<TTitleNode> LoadDvdTitles(const QString &folder, const TProgressCallback &progress = {},
                                const TDiscOpener &openDisc = {}, bool *discOpened = nullptr,
                                TDiscReport *report = nullptr, const QString &readerProgram = QString());

// The title item of disc title `number` (1-based) played by `chain` of `ifo`.
TaskItem AddTitleNode(const TIFO &ifo, const TProgramChain &chain, int number, int angleCount,
                      const TProgressCallback &progress = {});

// The chapter items of a chain, for title `titleNumber`.
QList<TaskItem> AddChapterNodes(const TProgramChain &chain, int titleNumber);

// Which title the open checks: the main feature (the longest title that is
// neither a duplicate nor a suspected fake, see JudgeTitles); without one the
// longest readable title, the first of equals; -1 when none.
int CheckLongestTitle(const QList<TTitleNode> &titles);

// The titles the open checks: on a series disc its episodes, in their order;
// otherwise the one CheckLongestTitle gives; none when no title can be read.
QList<int> TitlesToCheck(const QList<TTitleNode> &titles);
