#include "core/dvd/TitleAnalysis.h"

#include <algorithm>

namespace {

// The cells that make a title's picture: of an angle block only the first
// angle, whose place on the disc orders the block.
QList<TCell> PlayedCells(const QList<TCell> &cells)
{
    QList<TCell> played;
    for (const TCell &c : cells)
        if (!c.OtherAngle)
            played.append(c);
    return played;
}

bool SameCell(const TCell &a, const TCell &b)
{
    return a.VobId == b.VobId && a.CellId == b.CellId && a.FirstSector == b.FirstSector &&
           a.LastSector == b.LastSector;
}

// Why a title's own cells look scrambled; empty when they do not.
QString ScrambledCells(const QList<TCell> &cells)
{
    for (int i = 0; i < cells.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (SameCell(cells[i], cells[j]))
                return QStringLiteral("it plays a part of the disc twice");
    for (int i = 1; i < cells.size(); ++i)
        if (cells[i].FirstSector < cells[i - 1].FirstSector)
            return QStringLiteral("its cells jump backwards on the disc");
    return QString();
}

} // namespace

QList<TTitleVerdict> JudgeTitles(const QList<TTitleCells> &titles)
{
    QList<TTitleVerdict> verdicts(titles.size());
    QList<QList<TCell>> played;
    for (const TTitleCells &t : titles)
        played.append(PlayedCells(t.Cells));

    for (int i = 0; i < titles.size(); ++i) {
        if (titles[i].Set < 0 || played[i].isEmpty())
            continue;
        for (int j = 0; j < i; ++j) {
            if (verdicts[j].DuplicateOf == 0 && titles[j].Set == titles[i].Set &&
                played[j].size() == played[i].size() &&
                std::equal(played[i].begin(), played[i].end(), played[j].begin(), SameCell)) {
                verdicts[i].DuplicateOf = j + 1;
                break;
            }
        }
        if (verdicts[i].DuplicateOf == 0)
            verdicts[i].Suspect = ScrambledCells(played[i]);
    }

    const auto clean = [&](int i) {
        return titles[i].Set >= 0 && verdicts[i].DuplicateOf == 0 && verdicts[i].Suspect.isEmpty();
    };
    const auto better = [&](int a, int b) { // a before b as the main feature
        if (titles[a].Seconds != titles[b].Seconds)
            return titles[a].Seconds > titles[b].Seconds;
        if (titles[a].Chapters != titles[b].Chapters)
            return titles[a].Chapters > titles[b].Chapters;
        return a < b;
    };
    int main = -1;
    for (int i = 0; i < titles.size(); ++i)
        if (clean(i) && (main < 0 || better(i, main)))
            main = i;
    if (main < 0)
        return verdicts;

    verdicts[main].MainFeature = true;
    return verdicts;
}
