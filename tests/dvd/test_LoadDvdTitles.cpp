// Building titles and chapters from the authored test discs, and from fake
// title tables over them.
#include "core/dvd/LoadDvdTitles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString Fixtures = QStringLiteral(VELMORA_FIXTURE_DIR);

QString Disc(const char *name)
{
    return Fixtures + QLatin1Char('/') + QLatin1String(name);
}

QStringList Names(const QList<TTitleNode> &titles)
{
    QStringList names;
    for (const TTitleNode &t : titles)
        names << t.title.OutputName;
    return names;
}

// Everything the tree shows of a disc, as one text, to compare opens.
QString Describe(const QList<TTitleNode> &titles)
{
    QString text;
    for (const TTitleNode &t : titles) {
        text += t.title.DisplayName + ' ' + t.title.DiscStartText + '-' + t.title.DiscEndText + ' ' +
                t.title.AudioTracks.join(',') + ' ' + t.title.Subtitles.join(',') + '\n';
        for (const TaskItem &c : t.chapters)
            text += "  " + c.DisplayName + ' ' + c.DiscStartText + '-' + c.DiscEndText + ' ' + c.OutputName +
                    '\n';
    }
    return text;
}

class TFakeDisc : public TDiscInfoSource
{
public:
    explicit TFakeDisc(QList<TTitleIndex> titles) : Titles(std::move(titles)) {}
    bool IsOpen() const override { return true; }
    int TitleCount() const override { return int(Titles.size()); }
    TTitleIndex IndexInfo(int title) const override { return Titles.value(title); }
    int TitleAngle(int title) const override { return title + 1; }
    QList<TTitleIndex> Titles;
};

TEST(LoadDvdTitles, PalTwoSets)
{
    int pumps = 0;
    TDiscReport report;
    const QList<TTitleNode> titles = LoadDvdTitles(Disc("pal_two_sets"), [&] { ++pumps; }, {}, nullptr, &report);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(report.IfoList.size(), 2);
    EXPECT_EQ(report.Info.Standard, "PAL");
    EXPECT_EQ(report.Info.FrameRate, 25);
    EXPECT_EQ(report.Info.VideoTsPath, Disc("pal_two_sets") + "/VIDEO_TS/");
    EXPECT_GE(pumps, 4); // before each file and each title at least

    const TaskItem &t1 = titles[0].title;
    EXPECT_TRUE(t1.IsTitle);
    EXPECT_EQ(t1.Number, 1);
    EXPECT_EQ(t1.DisplayName, "Title01 [MPEG2 720x576 PAL 16:9]");
    EXPECT_EQ(t1.AspectRatio, "16:9");
    EXPECT_EQ(t1.DiscStartText, "00:00:00");
    EXPECT_EQ(t1.DiscEndText, "00:00:06");
    EXPECT_EQ(t1.TrimEndText, "00:00:06");
    EXPECT_EQ(t1.DiscEnd, 6);
    EXPECT_EQ(t1.Duration, 6);
    EXPECT_EQ(t1.OutputName, "Title01");
    EXPECT_EQ(t1.ImageIndex, 0);
    EXPECT_EQ(t1.AudioTracks, (QStringList{"English AC3 6ch", "French AC3 2ch"}));
    EXPECT_EQ(t1.AudioLanguages, (QStringList{"en", "fr"}));
    EXPECT_EQ(t1.Subtitles, (QStringList{"None", "English"}));
    EXPECT_EQ(t1.AngleCount, 1);
    EXPECT_FALSE(t1.Checked);

    ASSERT_EQ(titles[0].chapters.size(), 3);
    const QStringList starts{"00:00:00", "00:00:02", "00:00:04"}, ends{"00:00:02", "00:00:04", "00:00:06"};
    for (int j = 0; j < 3; ++j) {
        const TaskItem &c = titles[0].chapters[j];
        EXPECT_FALSE(c.IsTitle);
        EXPECT_EQ(c.Number, j + 1);
        EXPECT_EQ(c.DisplayName, QStringLiteral("Chapter0%1").arg(j + 1));
        EXPECT_EQ(c.OutputName, QStringLiteral("Title01-Chapter0%1").arg(j + 1));
        EXPECT_EQ(c.DiscStartText, starts[j]);
        EXPECT_EQ(c.DiscEndText, ends[j]);
        EXPECT_EQ(c.TrimStart, c.DiscStart);
        EXPECT_EQ(c.ImageIndex, 1);
        EXPECT_EQ(c.Duration, 0);
        EXPECT_TRUE(c.AudioTracks.isEmpty());
    }

    const TaskItem &t2 = titles[1].title;
    EXPECT_EQ(t2.Number, 2);
    EXPECT_EQ(t2.DiscEndText, "00:00:05");
    EXPECT_EQ(t2.AudioTracks, QStringList{"French MPEG1 2ch"});
    EXPECT_EQ(t2.Subtitles, QStringList{"None"});
    ASSERT_EQ(titles[1].chapters.size(), 2);
    EXPECT_EQ(titles[1].chapters[1].DiscStartText, "00:00:03");
    EXPECT_EQ(titles[1].chapters[1].DiscEndText, "00:00:05");
    EXPECT_EQ(CheckLongestTitle(titles), 0);
}

TEST(LoadDvdTitles, NtscDiscWithTwoEqualTitles)
{
    TDiscReport report;
    const QList<TTitleNode> titles = LoadDvdTitles(Disc("ntsc_4x3"), {}, {}, nullptr, &report);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(report.Info.Standard, "NTSC");
    EXPECT_DOUBLE_EQ(report.Info.FrameRate, 29.97);
    EXPECT_EQ(titles[0].title.DisplayName, "Title01 [MPEG2 720x480 NTSC 4:3]");
    EXPECT_EQ(titles[0].title.Duration, titles[1].title.Duration);
    EXPECT_EQ(CheckLongestTitle(titles), 0); // the first of two equals
}

TEST(LoadDvdTitles, AudioFilteredByTheChain)
{
    const QList<TTitleNode> titles = LoadDvdTitles(Disc("two_pgcs"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0].title.AudioTracks,
              (QStringList{"English AC3 2ch", "French AC3 2ch", "Deutsch AC3 2ch"}));
    // The second chain allows streams 0 and 2 of three.
    EXPECT_EQ(titles[1].title.AudioTracks, (QStringList{"English AC3 2ch", "Deutsch AC3 2ch"}));
    EXPECT_EQ(titles[1].title.AudioLanguages, (QStringList{"en", "de"}));
    EXPECT_EQ(titles[1].chapters.size(), 1);
}

TEST(LoadDvdTitles, TwelveTitles)
{
    const QList<TTitleNode> titles = LoadDvdTitles(Disc("many_titles"));
    QStringList expected;
    for (int n = 1; n <= 12; ++n)
        expected << QStringLiteral("Title%1").arg(n, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(Names(titles), expected);
    ASSERT_EQ(titles[2].chapters.size(), 10);
    EXPECT_EQ(titles[2].chapters[9].DisplayName, "Chapter10");
    EXPECT_EQ(titles[2].chapters[9].OutputName, "Title03-Chapter10");
    EXPECT_EQ(titles[2].chapters[9].DiscStartText, "00:00:09");
    EXPECT_EQ(titles[11].title.DisplayName, "Title12 [MPEG2 720x576 PAL 16:9]");
    EXPECT_EQ(CheckLongestTitle(titles), 2);
}

TEST(LoadDvdTitles, FolderFormsOpenTheSameTitles)
{
    const QString parent = Disc("pal_two_sets");
    TDiscReport report;
    const QString expected = Describe(LoadDvdTitles(parent, {}, {}, nullptr, &report));
    const QString path = report.Info.VideoTsPath;
    ASSERT_FALSE(expected.isEmpty());
    for (const QString &form :
         {parent + "/", parent + "/VIDEO_TS", parent + "/VIDEO_TS/", parent + "//VIDEO_TS//"}) {
        EXPECT_EQ(Describe(LoadDvdTitles(form, {}, {}, nullptr, &report)), expected) << form.toStdString();
        EXPECT_TRUE(report.Info.VideoTsPath.endsWith("/")) << form.toStdString();
        EXPECT_EQ(QDir(report.Info.VideoTsPath).canonicalPath(), QDir(path).canonicalPath())
            << form.toStdString();
    }
}

TEST(LoadDvdTitles, LowerCaseFileNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("video_ts"));
    const QDir source(Disc("pal_two_sets") + "/VIDEO_TS");
    for (const QString &name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), dir.filePath("video_ts/" + name.toLower())));
    const QString expected = Describe(LoadDvdTitles(Disc("pal_two_sets")));

    for (const QString &form : {dir.path(), dir.path() + "/video_ts", dir.path() + "/video_ts/"}) {
        TDiscReport report;
        const QList<TTitleNode> titles = LoadDvdTitles(form, {}, {}, nullptr, &report);
        EXPECT_EQ(Describe(titles), expected) << form.toStdString();
        EXPECT_EQ(report.Info.VideoTsPath, dir.path() + "/video_ts/") << form.toStdString();
    }
}

// A title the table places outside the IFO list or outside its set's chains
// is listed, marked with why it cannot be read; the others keep their numbers.
TEST(LoadDvdTitles, TitlesOutsideTheIfoListAreMarkedUnreadable)
{
    // pal_two_sets: two files of one chain each.
    const QList<TTitleIndex> table{{0, 0}, {-1, -1}, {0, -1}, {5, 0}, {0, 7}, {1, 0}, {2, 0}, {-1, 0}};
    TDiscReport report;
    const QList<TTitleNode> titles = LoadDvdTitles(
        Disc("pal_two_sets"), {}, [&](const QString &) { return std::make_unique<TFakeDisc>(table); },
        nullptr, &report);
    ASSERT_EQ(titles.size(), 8);
    QStringList readable;
    for (const TTitleNode &node : titles) {
        if (node.title.Error.isEmpty())
            readable << node.title.OutputName;
        else
            EXPECT_TRUE(node.chapters.isEmpty());
    }
    EXPECT_EQ(readable, (QStringList{"Title01", "Title06"}));
    EXPECT_EQ(titles[2].title.Error, "its program chain is missing from VTS_01_0.IFO");
    EXPECT_EQ(titles[3].title.Error, "the disc's title table places it in no title set");
    EXPECT_EQ(titles[5].title.Number, 6);
    EXPECT_EQ(titles[5].title.AngleCount, 6);
    EXPECT_EQ(titles[5].chapters[0].OutputName, "Title06-Chapter01");
    EXPECT_EQ(titles[5].title.AudioTracks, QStringList{"French MPEG1 2ch"});
    EXPECT_EQ(report.Warnings.size(), 6);
    EXPECT_EQ(CheckLongestTitle(titles), 0);
}

TEST(LoadDvdTitles, FoldersWithoutADisc)
{
    QTemporaryDir dir;
    bool opened = true;
    TDiscReport report;
    EXPECT_TRUE(LoadDvdTitles(dir.path(), {}, {}, &opened, &report).isEmpty());
    EXPECT_FALSE(opened);
    EXPECT_EQ(report.Info.VideoTsPath, dir.path() + "/VIDEO_TS/");
    EXPECT_TRUE(report.IfoList.isEmpty());
}

// A damaged title-set file is read from its .BUP; when that is damaged too,
// only its titles are marked and the rest of the disc opens.
TEST(LoadDvdTitles, AnUnreadableSetMarksOnlyItsTitles)
{
    QTemporaryDir dir;
    const QDir source(Disc("pal_two_sets") + "/VIDEO_TS");
    ASSERT_TRUE(QDir(dir.path()).mkdir("VIDEO_TS"));
    for (const QString &name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), dir.filePath("VIDEO_TS/" + name)));
    const QString expected = Describe(LoadDvdTitles(Disc("pal_two_sets")));

    ASSERT_TRUE(QFile::resize(dir.filePath("VIDEO_TS/VTS_02_0.IFO"), 300));
    TDiscReport report;
    EXPECT_EQ(Describe(LoadDvdTitles(dir.path(), {}, {}, nullptr, &report)), expected);
    EXPECT_EQ(report.Warnings,
              QStringList{"VTS_02_0.IFO is damaged; its copy VTS_02_0.BUP was read instead."});

    ASSERT_TRUE(QFile::resize(dir.filePath("VIDEO_TS/VTS_02_0.BUP"), 300));
    const QList<TTitleNode> titles = LoadDvdTitles(dir.path(), {}, {}, nullptr, &report);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles[0].title.Error.isEmpty());
    EXPECT_FALSE(titles[0].chapters.isEmpty());
    EXPECT_TRUE(titles[1].title.Error.contains("VTS_02_0.IFO")) << titles[1].title.Error.toStdString();
    EXPECT_TRUE(report.Error.isEmpty());
    EXPECT_EQ(report.IfoList.size(), 2);
}

TEST(CheckLongestTitle, FirstOfTheLongest)
{
    const struct
    {
        QList<double> Durations;
        int Kept;
    } cases[] = {
        {{}, -1}, {{5}, 0}, {{3, 5, 5}, 1}, {{5, 3}, 0}, {{0, 0}, 0}, {{1, 2, 3, 4, 4.5, 4}, 4},
    };
    for (const auto &c : cases) {
        QList<TTitleNode> titles;
        for (double d : c.Durations) {
            TTitleNode node;
            node.title.IsTitle = true;
            node.title.Duration = d;
            node.chapters.append(TaskItem{});
            titles.append(node);
        }
        EXPECT_EQ(CheckLongestTitle(titles), c.Kept);
    }
}

} // namespace
