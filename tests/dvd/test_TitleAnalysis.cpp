// Telling the film from its decoys: duplicates, scrambled and repeating
// titles, the main feature; on tables of cells and on a disc made the way
// commercial discs are (one real title among ten fakes and two copies).

#include "core/dvd/LoadDvdTitles.h"
#include "core/dvd/TitleAnalysis.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// A title of `set` playing cells given as first sectors (each 100 sectors long).
TTitleCells Title(int set, std::initializer_list<int> firstSectors, double seconds = 60, int chapters = 1)
{
    TTitleCells t;
    t.Set = set;
    t.Seconds = seconds;
    t.Chapters = chapters;
    for (int first : firstSectors) {
        TCell c;
        c.VobId = 1;
        c.CellId = unsigned(first / 100 + 1);
        c.FirstSector = quint32(first);
        c.LastSector = quint32(first + 99);
        t.Cells.append(c);
    }
    return t;
}

struct TExpect
{
    int DuplicateOf;
    const char *Suspect; // a piece of the reason, "" for none
    bool Main;
};

void ExpectVerdicts(const QList<TTitleCells> &titles, const QList<TExpect> &expected)
{
    const QList<TTitleVerdict> got = JudgeTitles(titles);
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("title " + std::to_string(i + 1));
        EXPECT_EQ(got[i].DuplicateOf, expected[i].DuplicateOf);
        if (*expected[i].Suspect)
            EXPECT_TRUE(got[i].Suspect.contains(QLatin1String(expected[i].Suspect)))
                << got[i].Suspect.toStdString();
        else
            EXPECT_TRUE(got[i].Suspect.isEmpty()) << got[i].Suspect.toStdString();
        EXPECT_EQ(got[i].MainFeature, expected[i].Main);
    }
}

} // namespace

TEST(TitleAnalysis, DuplicatesFakesAndTheMainFeature)
{
    // Four fakes of the film's length before the film, a copy after it, and a short extra.
    ExpectVerdicts({Title(0, {300, 0, 100, 200}), Title(0, {0, 100, 100, 300}), Title(0, {0, 100, 200, 300}),
                    Title(0, {0, 100, 200, 300}), Title(0, {500}, 10), Title(1, {0, 100, 200, 300})},
                   {{0, "jump backwards", false},
                    {0, "twice", false},
                    {0, "", true},
                    {3, "", false},
                    {0, "", false},
                    // The same sectors in another title set are other cells.
                    {0, "", false}});

    // Equal lengths: the most chapters, then the first.
    ExpectVerdicts({Title(0, {0}, 60, 2), Title(0, {100}, 60, 5), Title(0, {200}, 60, 5)},
                   {{0, "", false}, {0, "", true}, {0, "", false}});

    // The cells of another camera angle interleave with the first angle's: no jump.
    TTitleCells angles = Title(0, {0, 100, 200});
    angles.Cells[1].OtherAngle = true;
    angles.Cells[1].FirstSector = 10;
    ExpectVerdicts({angles}, {{0, "", true}});

    // Unreadable titles are judged by none; a disc of decoys only has no main feature.
    TTitleCells unreadable;
    ExpectVerdicts({unreadable, Title(0, {100, 0})}, {{0, "", false}, {0, "jump backwards", false}});
}

// The disc of decoys: title 5 is the film, titles 12 and 13 copy it, every other title scrambles or repeats
// its cells.
TEST(TitleAnalysis, TheRealTitleAmongFakesAndCopies)
{
    const QList<TTitleNode> titles = LoadDvdTitles(QStringLiteral(VELMORA_FIXTURE_DIR "/fake_titles"));
    ASSERT_EQ(titles.size(), 13);
    for (const TTitleNode &node : titles) {
        const TaskItem &t = node.title;
        SCOPED_TRACE(t.Number);
        EXPECT_NEAR(t.ExactLength, 12, 0.1) << "every title has the film's length";
        EXPECT_EQ(t.MainFeature, t.Number == 5);
        EXPECT_EQ(t.DuplicateOf, t.Number >= 12 ? 5 : 0);
        EXPECT_EQ(t.Suspect.isEmpty(), t.Number == 5 || t.Number >= 12) << t.Suspect.toStdString();
    }
    EXPECT_EQ(CheckLongestTitle(titles), 4);
}

// Discs without decoys: the title checked is the one the longest-title rule checks.
TEST(TitleAnalysis, HonestDiscsKeepTheLongestTitle)
{
    for (const char *disc :
         {"pal_two_sets", "ntsc_4x3", "two_pgcs", "many_titles", "film_pal_169", "film_ntsc_169", "angles"}) {
        SCOPED_TRACE(disc);
        const QList<TTitleNode> titles =
            LoadDvdTitles(QStringLiteral(VELMORA_FIXTURE_DIR "/") + QLatin1String(disc));
        ASSERT_FALSE(titles.isEmpty());
        int longest = -1;
        for (int t = 0; t < titles.size(); ++t) {
            EXPECT_EQ(titles[t].title.DuplicateOf, 0);
            EXPECT_TRUE(titles[t].title.Suspect.isEmpty()) << titles[t].title.Suspect.toStdString();
            EXPECT_TRUE(titles[t].title.PlayAllOf.isEmpty());
            EXPECT_EQ(titles[t].title.Episode, 0);
            if (longest < 0 || titles[t].title.Duration > titles[longest].title.Duration)
                longest = t;
        }
        EXPECT_EQ(CheckLongestTitle(titles), longest);
        EXPECT_EQ(TitlesToCheck(titles), QList<int>{longest});
    }
}

struct TSeriesExpect
{
    QList<int> PlayAllOf;
    int Episode;
    const char *Suspect; // a piece of the reason, "" for none
    bool Main;
};

void ExpectSeriesVerdicts(const QList<TTitleCells> &titles, const QList<TSeriesExpect> &expected)
{
    const QList<TTitleVerdict> got = JudgeTitles(titles);
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("title " + std::to_string(i + 1));
        EXPECT_EQ(got[i].PlayAllOf, expected[i].PlayAllOf);
        EXPECT_EQ(got[i].Episode, expected[i].Episode);
        if (*expected[i].Suspect)
            EXPECT_TRUE(got[i].Suspect.contains(QLatin1String(expected[i].Suspect)))
                << got[i].Suspect.toStdString();
        else
            EXPECT_TRUE(got[i].Suspect.isEmpty()) << got[i].Suspect.toStdString();
        EXPECT_EQ(got[i].MainFeature, expected[i].Main);
    }
}

TEST(TitleAnalysis, PlayAllTitlesAndEpisodes)
{
    // Three episodes of two cells, a "play all" of them in another order than
    // on the disc, an extra, a "play all" of two of them, one of an episode twice.
    ExpectSeriesVerdicts({Title(0, {0, 100}, 60, 2), Title(0, {200, 300}, 62, 2), Title(0, {400, 500}, 58, 2),
                          Title(0, {200, 300, 0, 100, 400, 500}, 180, 6), Title(0, {600}, 10),
                          Title(0, {400, 500, 200, 300}, 120, 4), Title(0, {0, 100, 0, 100}, 120, 4)},
                         {{{}, 2, "", false},
                          {{}, 1, "", true},
                          {{}, 3, "", false},
                          {{2, 1, 3}, 0, "", false},
                          {{}, 0, "", false},
                          {{3, 2}, 0, "", false},
                          {{}, 0, "twice", false}});

    // A "play all" of a feature and a short extra: no series; the feature stays the main feature.
    ExpectSeriesVerdicts(
        {Title(0, {0, 100, 200}, 600, 3), Title(0, {300}, 60), Title(0, {0, 100, 200, 300}, 660, 4)},
        {{{}, 0, "", true}, {{}, 0, "", false}, {{1, 2}, 0, "", false}});

    // Pieces of one title that are no titles, or titles of another set: no "play all".
    ExpectSeriesVerdicts({Title(0, {0, 100}, 60), Title(1, {200}, 30), Title(0, {0, 100, 200}, 90)},
                         {{{}, 0, "", false}, {{}, 0, "", false}, {{}, 0, "", true}});

    // A copy of an episode is no episode, and a "play all" over copies names the originals.
    ExpectSeriesVerdicts({Title(0, {0}, 60), Title(0, {100}, 60), Title(0, {0}, 60), Title(0, {0, 100}, 120)},
                         {{{}, 1, "", true}, {{}, 2, "", false}, {{}, 0, "", false}, {{1, 2}, 0, "", false}});
}

// The series disc: four episodes, a "play all" of them, an extra, a "play all" of the last two and a
// decoy playing the second episode twice.
TEST(TitleAnalysis, TheSeriesDisc)
{
    const QList<TTitleNode> titles = LoadDvdTitles(QStringLiteral(VELMORA_FIXTURE_DIR "/series"));
    ASSERT_EQ(titles.size(), 8);
    const struct
    {
        QList<int> PlayAllOf;
        int Episode;
        bool Suspect;
        double Seconds;
    } expected[] = {{{}, 1, false, 5},
                    {{}, 2, false, 5},
                    {{}, 3, false, 5},
                    {{}, 4, false, 5},
                    {{1, 2, 3, 4}, 0, false, 20},
                    {{}, 0, false, 2},
                    {{3, 4}, 0, false, 10},
                    {{}, 0, true, 10}};
    for (int t = 0; t < titles.size(); ++t) {
        const TaskItem &title = titles[t].title;
        SCOPED_TRACE(title.Number);
        EXPECT_EQ(title.PlayAllOf, expected[t].PlayAllOf);
        EXPECT_EQ(title.Episode, expected[t].Episode);
        EXPECT_EQ(!title.Suspect.isEmpty(), expected[t].Suspect) << title.Suspect.toStdString();
        EXPECT_EQ(title.DuplicateOf, 0);
        EXPECT_NEAR(title.ExactLength, expected[t].Seconds, 0.1);
        EXPECT_EQ(title.MainFeature, t == 0);
    }
    EXPECT_EQ(TitlesToCheck(titles), (QList<int>{0, 1, 2, 3}));
}

// The decoy disc has neither "play all" titles nor episodes.
TEST(TitleAnalysis, NoPlayAllAmongDecoys)
{
    const QList<TTitleNode> titles = LoadDvdTitles(QStringLiteral(VELMORA_FIXTURE_DIR "/fake_titles"));
    ASSERT_EQ(titles.size(), 13);
    for (const TTitleNode &node : titles) {
        EXPECT_TRUE(node.title.PlayAllOf.isEmpty()) << node.title.Number;
        EXPECT_EQ(node.title.Episode, 0) << node.title.Number;
    }
    EXPECT_EQ(TitlesToCheck(titles), QList<int>{4});
}
