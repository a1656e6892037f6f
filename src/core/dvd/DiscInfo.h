#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The disc-information layer: the title table of a DVD-Video folder. For each
// title (0-based index i, disc title i + 1) it tells which file of the IFO list
// holds the title's set, which program chain of that file plays it, and how
// many camera angles it has.

// Where a title is described: IfoPosition in the IFO list (the sorted
// VTS_nn_0.IFO listing) and ChainIndex in that file's chain table; -1 in
// either when the title has no usable chain.
struct TTitleIndex
{
    int IfoPosition = -1;
    int ChainIndex = -1;
};

class TDiscInfoSource
{
public:
    virtual ~TDiscInfoSource() = default;
    // False when the folder could not be opened as a DVD-Video folder; such a
    // source reports no titles.
    virtual bool IsOpen() const = 0;
    virtual int TitleCount() const = 0;
    virtual TTitleIndex IndexInfo(int title) const = 0;
    virtual int TitleAngle(int title) const = 0;
    // The title set (nn of VTS_nn_0.IFO) the title table names for a title; -1 when not known.
    virtual int TitleSet(int) const { return -1; }
    // Why the disc could not be read, in a user's words; empty when it could.
    virtual QString Error() const { return QString(); }
};

// One title of a title table.
struct TTitleEntry
{
    TTitleIndex Index;
    int Angles = 0;
    int Set = -1; // the title set the table names, -1 when not known
};

// A title table held in memory, as every reader of a disc fills it.
class TTitleTable : public TDiscInfoSource
{
public:
    bool IsOpen() const override { return Opened; }
    int TitleCount() const override { return int(Titles.size()); }
    TTitleIndex IndexInfo(int title) const override { return Entry(title).Index; }
    int TitleAngle(int title) const override { return Entry(title).Angles; }
    int TitleSet(int title) const override { return Entry(title).Set; }

    bool Opened = false;
    std::vector<TTitleEntry> Titles;

private:
    TTitleEntry Entry(int title) const
    {
        return title >= 0 && title < TitleCount() ? Titles[size_t(title)] : TTitleEntry{};
    }
};

// Opens a disc folder (the folder holding VIDEO_TS.IFO, or its parent) with
// libdvdread. Never null: a folder that cannot be opened gives a source with
// IsOpen() false and no titles. All library handles are released with the
// source.
std::unique_ptr<TDiscInfoSource> DVD_OpenDVD(const QString &folder);

inline int DVD_GetTitleNum(const TDiscInfoSource &disc)
{
    return disc.TitleCount();
}
inline void DVD_GetIndexInfo(const TDiscInfoSource &disc, int title, int &ifoPosition, int &chainIndex)
{
    const TTitleIndex index = disc.IndexInfo(title);
    ifoPosition = index.IfoPosition;
    chainIndex = index.ChainIndex;
}
inline int DVD_GetTitleAngle(const TDiscInfoSource &disc, int title)
{
    return disc.TitleAngle(title);
}

// Opens a disc folder; LoadDvdTitles takes one so tests can feed fake title tables.
using TDiscOpener = std::function<std::unique_ptr<TDiscInfoSource>(const QString &folder)>;

// The VTS_*_0.IFO files of a folder (names matched without regard to letter
// case), sorted by name: the IFO list's order. Names only, no folder.
QStringList ListIfoFiles(const QString &folder);

// The folder that holds VIDEO_TS.IFO: `folder` itself when it holds the file,
// else its VIDEO_TS subfolder (either matched without regard to letter case),
// else `folder` unchanged. No trailing separator is added.
QString FindVideoTsFolder(const QString &folder);

// Position of title set `titleSet` (VTS_nn_0.IFO) in such a listing, -1 when absent.
int IfoPositionOfTitleSet(const QStringList &ifoFiles, int titleSet);
