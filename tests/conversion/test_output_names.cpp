// Output file names from the name template: the table of templates and items,
// the template errors, the default template against the names the program
// has always given on every fixture disc, and the batch's refusal of a
// template that names two items alike.
#include "core/conversion/BatchDriver.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/tasks/OutputFileName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <ostream>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QDate kDay(2024, 5, 31);

TaskItem TitleItem(int number, int angles = 1)
{
    TaskItem t;
    t.IsTitle = true;
    t.Number = number;
    t.OutputName = QStringLiteral("Title%1").arg(number, 2, 10, QLatin1Char('0'));
    t.AudioLanguages = {QStringLiteral("en"), QStringLiteral("fr"), QString::fromLatin1("\0\0", 2)};
    t.AngleCount = angles;
    return t;
}

TaskItem ChapterItem(const TaskItem &title, int number)
{
    TaskItem c;
    c.Number = number;
    c.OutputName = title.OutputName + QStringLiteral("-Chapter%1").arg(number, 2, 10, QLatin1Char('0'));
    return c;
}

TEST(OutputNames, TemplatesAndItems)
{
    const TaskItem title1 = TitleItem(1);
    const TaskItem chapter3 = ChapterItem(title1, 3);
    TaskItem title12 = TitleItem(12, 3);
    title12.AngleIndex = 1;
    title12.AudioIndex = title12.AudioLanguageIndex = 1;
    TaskItem chapter12_4 = ChapterItem(title12, 4);
    chapter12_4.AngleIndex = 2;
    TaskItem noLanguage = TitleItem(2);
    noLanguage.AudioIndex = noLanguage.AudioLanguageIndex = 2; // the disc stores zero bytes
    TaskItem noAudio = TitleItem(3);
    noAudio.AudioLanguages.clear();

    struct Case
    {
        QString nameTemplate;
        QString volume;
        const TaskItem *item;
        const TaskItem *title;
        QString name;
    };
    const QString deflt = DefaultNameTemplate();
    const QList<Case> cases = {
        // The default names, with and without a volume.
        {deflt, "", &title1, &title1, "Title01.mp4"},
        {deflt, "", &chapter3, &title1, "Title01-Chapter03.mp4"},
        {deflt, "MY_MOVIE", &title1, &title1, "MY_MOVIE-Title01.mp4"},
        {deflt, "MY_MOVIE", &chapter3, &title1, "MY_MOVIE-Title01-Chapter03.mp4"},
        {"", "MY_MOVIE", &chapter3, &title1, "MY_MOVIE-Title01-Chapter03.mp4"},
        // Every token.
        {"{volume}_{title}_{chapter}_{angle}_{audio}_{date}", "DISC", &chapter12_4, &title12,
         "DISC_12_04_3_en_2024-05-31.mp4"},
        {"{volume}_{title}_{chapter}_{angle}_{audio}_{date}", "DISC", &title12, &title12,
         "DISC_12_2_fr_2024-05-31.mp4"},
        {"{TITLE}.{Audio}", "", &title1, &title1, "01.en.mp4"},
        // Empty tokens take their separator (and the words joined to them) along.
        {"{volume}_{title}", "", &title1, &title1, "01.mp4"},
        {"{title}-{chapter}", "", &title1, &title1, "01.mp4"},
        {"{chapter}_{title}", "", &title1, &title1, "01.mp4"},
        {"Movie - {title} - Angle {angle} - {audio}", "", &noLanguage, &noLanguage, "Movie - 02.mp4"},
        {"{title}_{audio}", "", &noAudio, &noAudio, "03.mp4"},
        {"Title{title}-Chapter{chapter}_{audio}", "", &title1, &title1, "Title01_en.mp4"},
        {"{title}-{audio}_{chapter}-x", "", &title1, &title1, "01-en-x.mp4"},
        {"{volume}__{title}", "", &title1, &title1, "01.mp4"},
        {"{volume}__{title}", "V", &title1, &title1, "V__01.mp4"},
        {"Film{title}{chapter}", "", &chapter3, &title1, "Film0103.mp4"},
        {"Film-{chapter}", "", &title1, &title1, "Film.mp4"},
        // Whatever the tokens and words hold, the name stays in the folder.
        {"{volume}-{title}", "../../etc", &title1, &title1, "_._.._etc-01.mp4"},
        {"{volume}", ".hidden", &title1, &title1, "_hidden.mp4"},
        {"../{title}", "", &title1, &title1, "_._01.mp4"},
        {"a/b{title}", "", &title1, &title1, "a_b01.mp4"},
        {"{volume}-{title}", QString("x") + QChar(0) + "y", &title1, &title1, "x_y-01.mp4"},
        // Nothing left: the default name, not an empty or hidden file.
        {"{chapter}", "", &title1, &title1, "Title01.mp4"},
        {"{volume}", "", &chapter3, &title1, "Title01-Chapter03.mp4"},
        // A template that cannot name files never makes an odd name.
        {"{nope}", "", &chapter3, &title1, "Title01-Chapter03.mp4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutputFileName(c.nameTemplate, *c.item, *c.title, c.volume, ".mp4", kDay), c.name)
            << c.nameTemplate.toStdString() << " / " << c.volume.toStdString();
}

// Episodes of a series disc and parts of a split title are numbered from the
// first episode number; any other item has no {episode}.
TEST(OutputNames, EpisodeNumbers)
{
    TaskItem episode2 = TitleItem(2);
    episode2.Episode = 2;
    const TaskItem playAll = TitleItem(5);
    TaskItem part3 = ChapterItem(TitleItem(1), 5);
    part3.LastChapter = 6;
    part3.Episode = 3;
    const TaskItem chapter = ChapterItem(episode2, 1);
    const struct
    {
        const TaskItem *Item;
        const TaskItem *Title;
        int FirstEpisode;
        QString Name;
    } cases[] = {
        {&episode2, &episode2, 1, "SHOW - S01E02.mkv"},
        {&episode2, &episode2, 7, "SHOW - S01E08.mkv"},
        {&episode2, &episode2, 99, "SHOW - S01E100.mkv"},
        {&part3, &playAll, 1, "SHOW - S01E03.mkv"},
        // No episode: the piece goes, as an empty {chapter} does.
        {&playAll, &playAll, 7, "SHOW.mkv"},
        {&chapter, &episode2, 7, "SHOW.mkv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OutputFileName("{volume} - S01E{episode}", *c.Item, *c.Title, "SHOW", ".mkv", kDay,
                                 c.FirstEpisode),
                  c.Name)
            << c.Item->Number << " from " << c.FirstEpisode;
    // The default template keeps the names of before.
    EXPECT_EQ(OutputFileName(DefaultNameTemplate(), episode2, episode2, "", ".mkv", kDay, 7), "Title02.mkv");
}

TEST(OutputNames, TemplateErrors)
{
    struct Case
    {
        QString nameTemplate;
        QString error; // a part of the message; empty: valid
    };
    const QList<Case> cases = {
        {DefaultNameTemplate(), ""},
        {"plain text", ""},
        {"{ title }", ""},
        {"{titel}", "\"{titel}\" is not a name token; the tokens are {volume}, {title}, {chapter}, {angle}, "
                    "{audio}, {date}, {episode}."},
        {"{}", "\"{}\" is not a name token"},
        {"{title", "The \"{\" at position 1 has no \"}\" to close it."},
        {"{title{chapter}", "The \"{\" at position 1 has no \"}\""},
        {"x-title}", "The \"}\" at position 8 has no \"{\" before it."},
    };
    for (const Case &c : cases) {
        const QString error = NameTemplateError(c.nameTemplate);
        if (c.error.isEmpty())
            EXPECT_EQ(error, "") << c.nameTemplate.toStdString();
        else
            EXPECT_TRUE(error.contains(c.error))
                << c.nameTemplate.toStdString() << ": " << error.toStdString();
    }
}

// The default template gives, for every title and chapter of every test
// disc, exactly the name the program gave before there were templates.
TEST(OutputNames, DefaultTemplateKeepsTheNamesOfEveryFixtureDisc)
{
    const QDir fixtures(QStringLiteral(VELMORA_FIXTURE_DIR));
    int discs = 0, items = 0;
    for (const QString &disc : fixtures.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QFileInfo::exists(fixtures.filePath(disc + "/VIDEO_TS/VIDEO_TS.IFO")))
            continue;
        const QList<TTitleNode> titles = LoadDvdTitles(fixtures.filePath(disc));
        ++discs;
        for (const QString &volume : {QString(), QStringLiteral("MY_MOVIE"), QStringLiteral("a/b c")}) {
            for (const TTitleNode &node : titles) {
                QList<TaskItem> all = node.chapters;
                all.prepend(node.title);
                for (const TaskItem &item : all) {
                    const QString before = OutputFilePrefix(volume) + item.OutputName + ".mkv";
                    // The tokens give the same name as the item's own OutputName.
                    EXPECT_EQ(NameFromTemplate(DefaultNameTemplate(),
                                               NameFieldsOf(item, node.title, volume, kDay)) +
                                  ".mkv",
                              before)
                        << disc.toStdString();
                    EXPECT_EQ(OutputFileName(DefaultNameTemplate(), item, node.title, volume, ".mkv", kDay),
                              before)
                        << disc.toStdString();
                    TBatchItem batchItem{item, node.title};
                    EXPECT_EQ(TBatchDriver::OutputPathFor("/rips", DefaultNameTemplate(), volume, batchItem,
                                                          ".mkv", kDay),
                              "/rips/" + before);
                    ++items;
                }
            }
        }
    }
    EXPECT_GE(discs, 4);
    EXPECT_GT(items, 50);
}

class TRecordingView : public TBatchView
{
public:
    void ShowMessage(const QString &text, const QString &caption, TMessageKind) override
    {
        Messages << caption + ": " + text;
    }
    bool AskYesNo(const QString &, const QString &) override { return false; }
    QStringList Messages;
};

class TNoPower : public TPowerControl
{
public:
    bool PowerOff() override { return false; }
};

// Chapters named without {chapter} would land in one file: the batch refuses
// before it starts instead of overwriting or renaming one with the other.
TEST(OutputNames, BatchRefusesTwoItemsOfOneName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TaskItem title = TitleItem(1);
    TBatchRequest request;
    request.OutputFolder = dir.path();
    request.OutputExtension = ".mp4";
    request.NameTemplate = "{volume}-{title}_{audio}";
    request.Items = {{ChapterItem(title, 1), title}, {ChapterItem(title, 2), title}};
    TRecordingView view;
    TNoPower power;
    TBatchDriver driver(view, power);
    EXPECT_FALSE(driver.Start(request));
    ASSERT_EQ(view.Messages.size(), 1);
    EXPECT_EQ(view.Messages.first(),
              "Output File Names: Title01-Chapter01 and Title01-Chapter02 would both be written to "
              "\"01_en.mp4\".\nPlease give the name template in the Settings dialog the tokens that tell "
              "them apart ({title}, {chapter}).");
    EXPECT_FALSE(driver.IsRunning());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
