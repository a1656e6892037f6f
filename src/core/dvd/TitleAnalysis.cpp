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

// Splits `cells` from `at` into whole runs of the candidates' cells, each
// candidate used once; `parts` receives the candidates' positions. A step
// budget keeps a disc of many nested prefixes from taking long.
bool SplitIntoTitles(const QList<TCell> &cells, int at, const QList<int> &candidates,
                     const QList<QList<TCell>> &played, QList<int> &parts, int &budget)
{
    if (at == cells.size())
        return parts.size() >= 2;
    for (int u : candidates) {
        if (--budget < 0)
            return false;
        const QList<TCell> &run = played[u];
        if (parts.contains(u) || run.size() > cells.size() - at ||
            !std::equal(run.begin(), run.end(), cells.begin() + at, SameCell))
            continue;
        parts.append(u);
        if (SplitIntoTitles(cells, at + int(run.size()), candidates, played, parts, budget))
            return true;
        parts.removeLast();
    }
    return false;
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

    // "Play all" titles, shorter titles first so that a longer one is split
    // into the episodes rather than into a shorter "play all".
    QList<int> byLength;
    for (int i = 0; i < titles.size(); ++i)
        if (titles[i].Set >= 0 && !played[i].isEmpty() && verdicts[i].DuplicateOf == 0)
            byLength.append(i);
    std::stable_sort(byLength.begin(), byLength.end(),
                     [&](int a, int b) { return played[a].size() < played[b].size(); });
    for (int i : byLength) {
        QList<int> candidates;
        for (int u : byLength)
            if (u != i && titles[u].Set == titles[i].Set && played[u].size() < played[i].size() &&
                verdicts[u].Suspect.isEmpty() && verdicts[u].PlayAllOf.isEmpty())
                candidates.append(u);
        std::sort(candidates.begin(), candidates.end());
        QList<int> parts;
        int budget = 100000;
        if (candidates.size() >= 2 && SplitIntoTitles(played[i], 0, candidates, played, parts, budget)) {
            for (int u : parts)
                verdicts[i].PlayAllOf.append(u + 1);
            verdicts[i].Suspect.clear(); // episodes placed out of order on the disc are no fake
        }
    }

    // Episodes: the parts of the "play all" covering the most titles, when their lengths are alike.
    int series = -1;
    for (int i = 0; i < titles.size(); ++i) {
        const QList<int> &parts = verdicts[i].PlayAllOf;
        if (parts.isEmpty() || (series >= 0 && parts.size() <= verdicts[series].PlayAllOf.size()))
            continue;
        double shortest = titles[parts.first() - 1].Seconds, longest = shortest;
        for (int u : parts) {
            shortest = std::min(shortest, titles[u - 1].Seconds);
            longest = std::max(longest, titles[u - 1].Seconds);
        }
        if (longest > 0 && shortest >= longest / 2)
            series = i;
    }
    if (series >= 0) {
        const QList<int> &parts = verdicts[series].PlayAllOf;
        for (int k = 0; k < parts.size(); ++k)
            verdicts[parts[k] - 1].Episode = k + 1;
        verdicts[parts.first() - 1].MainFeature = true;
        return verdicts;
    }

    const auto clean = [&](int i) {
        return titles[i].Set >= 0 && verdicts[i].DuplicateOf == 0 && verdicts[i].Suspect.isEmpty() &&
               verdicts[i].PlayAllOf.isEmpty();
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
