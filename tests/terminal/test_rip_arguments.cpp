// The pieces of --rip that decide before anything runs: the arguments, the
// items a LIST names on a real test disc, the profile's own grid values, the
// remembered choices of Preferences.ini, the terminal's y/n question and the
// removal of a half-written output file.

#include "base/Helpers.h"
#include "core/conversion/CommandLines.h"
#include "terminal/RipCommand.h"
#include "core/profiles/ProfileFormat.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

// VELMORA_FIXTURE_DIR must expand to a string literal, because it is joined to the suffix at
// compile time as adjacent literals.
const QString kPalTwoSets = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
// The trailing slash is needed: the file names from ListFilesByExtension are appended directly to
// this folder, as in kShippedProfiles + file below.
const QString kShippedProfiles = QStringLiteral(VELMORA_SOURCE_DIR "/Profiles/");

// Splits on single spaces and drops empty pieces, so "--rip  D" still gives two arguments. No
// argument built this way can contain a blank, which is why the test with "/my out" spells its
// list out element by element. A value such as "1,0" stays one argument.
QStringList Args(const QString &line)
{
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// WriteOnly truncates, so each call replaces the whole file. The QFile closes when it goes out of
// scope, so the bytes are on disk before the caller reads them back. ASSERT_TRUE here returns only
// from this helper, not from the calling test. An empty text gives an empty file.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace

TEST(RipArguments, GoodCommandLines)
{
    // The same a and error are reused for every parse below. The false and zero checks made before
    // each parse show that options missing from a line are left at their defaults.
    TRipArguments a;
    QString error;
    // The first word after --rip that is not an option becomes Folder. HasOverwrite stays false
    // when --overwrite is absent, which keeps "not given" apart from an explicit ask.
    ASSERT_TRUE(ParseRipArguments(Args("--rip /discs/A --output /out"), a, error)) << error.toStdString();
    EXPECT_EQ(a.Folder, QStringLiteral("/discs/A"));
    EXPECT_EQ(a.OutputDir, QStringLiteral("/out"));
    EXPECT_TRUE(a.Profile.isEmpty());
    EXPECT_TRUE(a.Items.isEmpty());
    EXPECT_FALSE(a.HasOverwrite);

    // The disc folder comes last, after every option, which shows that the one positional argument
    // may follow the options. Values with blanks arrive as single list elements.
    ASSERT_TRUE(ParseRipArguments(
        {QStringLiteral("--rip"), QStringLiteral("--output"), QStringLiteral("/my out"),
         QStringLiteral("--profile"), QStringLiteral("VCD - MPEG-1"), QStringLiteral("--items"),
         QStringLiteral("1,2.1"), QStringLiteral("--overwrite"), QStringLiteral("rename"),
         QStringLiteral("--work"), QStringLiteral("/tmp/w"), QStringLiteral("/discs/with blank")},
        a, error))
        << error.toStdString();
    EXPECT_EQ(a.Folder, QStringLiteral("/discs/with blank"));
    EXPECT_EQ(a.OutputDir, QStringLiteral("/my out"));
    EXPECT_EQ(a.Profile, QStringLiteral("VCD - MPEG-1"));
    EXPECT_EQ(a.Items, QStringLiteral("1,2.1"));
    EXPECT_EQ(a.WorkDir, QStringLiteral("/tmp/w"));
    EXPECT_TRUE(a.HasOverwrite);
    EXPECT_EQ(a.Overwrite, TOverwriteMode::Rename);

    // Checked before the next parse, this shows that the line just parsed, which had no --road,
    // left HasRoad false.
    EXPECT_FALSE(a.HasRoad);
    ASSERT_TRUE(ParseRipArguments(Args("--rip D --output O --road direct --audio 2 --subtitle 0 --angle 3"),
                                  a, error))
        << error.toStdString();
    EXPECT_TRUE(a.HasRoad);
    EXPECT_EQ(a.Road, TRoad::Direct);
    EXPECT_EQ(a.Audio, 2);
    EXPECT_EQ(a.Subtitle, 0);
    EXPECT_EQ(a.Angle, 3);
    EXPECT_FALSE(a.HasName);
    // The template is stored as written; the braces are name tokens that the parser checks but
    // does not expand here.
    ASSERT_TRUE(ParseRipArguments(Args("--rip D --output O --name {volume}_{title}_{audio}"), a, error))
        << error.toStdString();
    EXPECT_TRUE(a.HasName);
    EXPECT_EQ(a.NameTemplate, QStringLiteral("{volume}_{title}_{audio}"));
    EXPECT_EQ(a.Split, 0);
    EXPECT_EQ(a.FirstEpisode, 0);
    ASSERT_TRUE(ParseRipArguments(Args("--rip D --output O --split 4 --first-episode 13"), a, error))
        << error.toStdString();
    EXPECT_EQ(a.Split, 4);
    EXPECT_EQ(a.FirstEpisode, 13);

    // Rename was already shown above, so this loop covers the other two overwrite words.
    for (const auto &[word, mode] :
         {std::pair{"ask", TOverwriteMode::Ask}, std::pair{"overwrite", TOverwriteMode::Overwrite}}) {
        ASSERT_TRUE(ParseRipArguments(
            Args(QStringLiteral("--rip D --output O --overwrite ") + QLatin1String(word)), a, error));
        EXPECT_EQ(a.Overwrite, mode) << word;
    }
}

// Each bad line must fail, and the error only has to contain the complaint. The surrounding
// wording can change without breaking the test.
TEST(RipArguments, BadCommandLinesSayWhatIsWrong)
{
    const struct
    {
        const char *line;
        const char *complaint;
    } cases[] = {
        {"--rip", "no disc folder"},
        {"--rip D", "no output folder"},
        {"--rip --output O", "no disc folder"},
        {"--rip D --output", "--output needs a value"},
        {"--rip D E --output O", "only one disc folder"},
        {"--rip D --output O --output P", "--output is given twice"},
        {"--rip D --output O --overwrite sometimes", "ask, overwrite or rename"},
        {"--rip D --output O --verbose", "unknown option --verbose"},
        {"--rip D --output O --road fast", "two-stage or direct"},
        {"--rip D --output O --audio 0", "--audio needs a number from 1"},
        {"--rip D --output O --subtitle -1", "--subtitle needs a number from 0"},
        {"--rip D --output O --angle x", "--angle needs a number from 1"},
        {"--rip D --output O --angle", "--angle needs a number from 1"},
        {"--rip D --output O --subtitle 1 --subtitle 0", "--subtitle is given twice"},
        {"--rip D --output O --audio 1,0", "--audio needs a number from 1, all, or a list of numbers from 1"},
        {"--rip D --output O --subtitle 0,1", "--subtitle needs a number from 0, all, or a list"},
        {"--rip D --output O --audio 1,x", "--audio needs a number from 1, all"},
        {"--rip D --output O --audio all --audio 2", "--audio is given twice"},
        {"--rip D --output O --angle all", "--angle needs a number from 1"},
        {"--rip D --output O --angle 1,2", "--angle needs a number from 1"},
        {"--list D", "--rip"},
        {"--rip D --output O --name {titel}",
         "--name '{titel}' cannot name files: \"{titel}\" is not a name token"},
        {"--rip D --output O --name {title", "has no \"}\" to close it"},
        {"--rip D --output O --name", "--name needs a value"},
        {"--rip D --output O --name {title} --name {chapter}", "--name is given twice"},
        {"--rip D --output O --split 0", "--split needs a number from 1 to 999"},
        {"--rip D --output O --split", "--split needs a number from 1"},
        {"--rip D --output O --split 2 --split 3", "--split is given twice"},
        {"--rip D --output O --first-episode x", "--first-episode needs a number from 1 to 999"},
        {"--rip D --output O --first-episode 1000", "--first-episode needs a number from 1 to 999"},
        {"--rip D --output O --deinterlace yes", "--deinterlace takes auto, on, off or pulldown, not 'yes'"},
        {"--rip D --output O --crop 75:75:0:0", "in even numbers, not '75:75:0:0'"},
        {"--rip D --output O --crop 10:10", "in even numbers, not '10:10'"},
        {"--rip D --output O --crop none --crop auto", "--crop is given twice"},
    };
    // A fresh a and error for each case, so text left over from an earlier case cannot satisfy
    // contains().
    for (const auto &c : cases) {
        TRipArguments a;
        QString error;
        EXPECT_FALSE(ParseRipArguments(Args(QString::fromLatin1(c.line)), a, error)) << c.line;
        EXPECT_TRUE(error.contains(QLatin1String(c.complaint))) << c.line << " -> " << error.toStdString();
    }
}

// A trim per item, so that every road can be tried from a terminal.
TEST(RipItems, ItemsCarryTheirTrims)
{
    // The fixture's title 1 lasts 6 seconds, and its chapter 2 spans 00:00:02 to 00:00:04, as the
    // untrimmed end and the range error in the next test show.
    const QList<TTitleNode> titles = LoadDvdTitles(kPalTwoSets);
    QList<TBatchItem> items;
    QString error;
    // Four entries but three items. The second trimmed "1@…" repeats the first exactly and is
    // dropped, while the bare "1" differs from it by having no trim.
    ASSERT_TRUE(SelectRipItems(
        titles, QStringLiteral("1@00:00:01-00:00:04,1.2@00:00:02.5-00:00:03.25,1,1@00:00:01-00:00:04"), items,
        error))
        << error.toStdString();
    ASSERT_EQ(items.size(), 3); // the same trim twice counts once; the untrimmed title is another item
    // The trim text is kept as written next to its value in seconds, so "00:00:02.5" gives
    // TrimStart 2.5.
    EXPECT_EQ(items[0].Item.TrimStartText, QStringLiteral("00:00:01"));
    EXPECT_DOUBLE_EQ(items[0].Item.TrimStart, 1);
    EXPECT_DOUBLE_EQ(items[0].Item.TrimEnd, 4);
    EXPECT_FALSE(items[1].Item.IsTitle);
    // A chapter's trim is given in title time: 2.5 to 3.25 lies inside chapter 2's span of 2 to 4,
    // not counted from the chapter's own start.
    EXPECT_DOUBLE_EQ(items[1].Item.TrimStart, 2.5);
    EXPECT_DOUBLE_EQ(items[1].Item.TrimEnd, 3.25);
    EXPECT_EQ(items[1].Item.TrimEndText, QStringLiteral("00:00:03.25"));
    // The untrimmed title is given the whole title as its range, 0 to 6, rather than an empty
    // trim.
    EXPECT_DOUBLE_EQ(items[2].Item.TrimStart, 0);
    EXPECT_DOUBLE_EQ(items[2].Item.TrimEnd, 6);
}

TEST(RipItems, ListNamesTitlesAndChaptersOfTheDisc)
{
    const QList<TTitleNode> titles = LoadDvdTitles(kPalTwoSets);
    ASSERT_EQ(titles.size(), 2);

    QList<TBatchItem> items;
    QString error;
    // An empty list gives exactly one item, the longest title, and names it like an output file.
    ASSERT_TRUE(SelectRipItems(titles, QString(), items, error));
    ASSERT_EQ(items.size(), 1); // the longest title, as the open checks it
    EXPECT_EQ(items[0].Item.OutputName, QStringLiteral("Title01"));
    EXPECT_TRUE(items[0].Item.IsTitle);

    // Order of first appearance is kept and repeats are dropped. "2, 1.3,1.3,2.1,2" gives 2, 1.3,
    // 2.1. The blank before 1.3 is accepted.
    ASSERT_TRUE(SelectRipItems(titles, QStringLiteral("2, 1.3,1.3,2.1,2"), items, error))
        << error.toStdString();
    QStringList names;
    for (const TBatchItem &b : items)
        names << b.Item.OutputName + QLatin1Char('<') + b.Title.OutputName;
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Title02<Title02"), QStringLiteral("Title01-Chapter03<Title01"),
                           QStringLiteral("Title02-Chapter01<Title02")}));
    // A chapter brings its title's languages for the -alang piece.
    EXPECT_EQ(items[1].Title.AudioLanguages, (QStringList{QStringLiteral("en"), QStringLiteral("fr")}));

    const struct
    {
        const char *list;
        const char *complaint;
    } bad[] = {
        {"3", "no title 3"},
        {"1.4", "title 1 has no chapter 4"},
        {"1.", "neither"},
        {"x", "neither"},
        {"1,,2", "neither"},
        {"-1", "neither"},
        {"1@00:00:01", "neither"},
        {"1@00:00:04-00:00:01", "end after it starts"},
        {"1.2@00:00:00-00:00:03", "within 00:00:02-00:00:04"},
        {"1@0:0:1-later", "neither"},
    };
    // items and error are reused across the bad lists, so only the return value and the error text
    // are checked, not what items holds after a failure.
    for (const auto &c : bad) {
        EXPECT_FALSE(SelectRipItems(titles, QString::fromLatin1(c.list), items, error)) << c.list;
        EXPECT_TRUE(error.contains(QLatin1String(c.complaint))) << c.list << " -> " << error.toStdString();
    }
}

// A series disc without --items: its episodes in their order. --split turns
// each title item into parts of N chapters, numbered as episodes one after
// the other; chapter items stay as they are.
TEST(RipItems, EpisodesAndSplitTitles)
{
    // The series fixture has eight titles. Without --items only titles 1 to 4 come back, numbered
    // as episodes 1 to 4.
    const QList<TTitleNode> titles = LoadDvdTitles(QStringLiteral(VELMORA_FIXTURE_DIR "/series"));
    ASSERT_EQ(titles.size(), 8);
    QList<TBatchItem> items;
    QString error;
    ASSERT_TRUE(SelectRipItems(titles, QString(), items, error)) << error.toStdString();
    QStringList names;
    for (const TBatchItem &b : items)
        names << b.Item.OutputName + QLatin1Char('/') + QString::number(b.Item.Episode);
    EXPECT_EQ(names, (QStringList{"Title01/1", "Title02/2", "Title03/3", "Title04/4"}));

    ASSERT_TRUE(SelectRipItems(titles, QStringLiteral("5,7,6.1"), items, error));
    // Splitting by 3 chapters: title 5 (8 chapters) gives 1-3, 4-6, 7-8, and title 7 (4 chapters)
    // gives 1-3 and a lone 4-4. Episodes run on from e1 to e5 across both titles. The chapter item
    // 6.1 keeps Episode 0 and LastChapter 0 and keeps its place after them.
    ASSERT_TRUE(SplitRipItems(titles, 3, items, error)) << error.toStdString();
    names.clear();
    for (const TBatchItem &b : items)
        names << QStringLiteral("%1<%2 %3-%4 e%5 %6-%7")
                     .arg(b.Item.OutputName, b.Title.OutputName)
                     .arg(b.Item.Number)
                     .arg(b.Item.LastChapter)
                     .arg(b.Item.Episode)
                     .arg(b.Item.DiscStartText, b.Item.DiscEndText);
    EXPECT_EQ(names, (QStringList{"Title05-Part01<Title05 1-3 e1 00:00:00-00:00:08",
                                  "Title05-Part02<Title05 4-6 e2 00:00:08-00:00:15",
                                  "Title05-Part03<Title05 7-8 e3 00:00:15-00:00:20",
                                  "Title07-Part01<Title07 1-3 e4 00:00:00-00:00:08",
                                  "Title07-Part02<Title07 4-4 e5 00:00:08-00:00:10",
                                  "Title06-Chapter01<Title06 1-0 e0 00:00:00-00:00:02"}));
    // Items produced by the split come out checked, just as the items they replaced were.
    for (const TBatchItem &b : items)
        EXPECT_TRUE(b.Item.Checked);

    ASSERT_TRUE(SelectRipItems(titles, QStringLiteral("5@00:00:01-00:00:04"), items, error));
    // A trimmed title cannot be divided into chapter parts, so the split fails and names the title
    // by number.
    EXPECT_FALSE(SplitRipItems(titles, 2, items, error));
    EXPECT_EQ(error, QStringLiteral("--split divides whole titles; title 5 is trimmed"));
}

// --audio, --subtitle and --angle choose on every item, as the window's boxes do.
TEST(RipItems, ChosenStreamsMustBeTheTitles)
{
    const QList<TTitleNode> titles = LoadDvdTitles(kPalTwoSets);
    QList<TBatchItem> items;
    QString error;
    // Items for title 1 and its chapter 2, both taking the same stream choices.
    ASSERT_TRUE(SelectRipItems(titles, QStringLiteral("1,1.2"), items, error));
    TRipArguments a;
    ASSERT_TRUE(ParseRipArguments(Args("--rip D --output O --audio 2 --subtitle 1"), a, error));
    // --audio counts from 1 and is stored zero-based, so 2 gives AudioIndex 1. The subtitle number
    // is stored as given, so --subtitle 1 gives SubtitleIndex 1.
    ASSERT_TRUE(ChooseRipStreams(a, items, error)) << error.toStdString();
    for (const TBatchItem &b : items) {
        EXPECT_EQ(b.Item.AudioIndex, 1);
        EXPECT_EQ(b.Item.AudioLanguageIndex, 1);
        EXPECT_EQ(b.Item.SubtitleIndex, 1);
    }
    EXPECT_EQ(items[0].Title.AudioIndex, 1); // a title is its own title record

    // Several tracks: all of them, or a list, in one output; the first one chosen is the item's track.
    ASSERT_TRUE(ParseRipArguments(Args("--rip D --output O --audio all --subtitle all"), a, error));
    ASSERT_TRUE(ChooseRipStreams(a, items, error)) << error.toStdString();
    for (const TBatchItem &b : items) {
        EXPECT_EQ(b.Item.AudioChoices, QList<int>({0, 1}));
        EXPECT_EQ(b.Item.AudioIndex, 0);
        EXPECT_EQ(b.Item.SubtitleChoices, QList<int>({1}));
    }
    EXPECT_EQ(items[0].Title.AudioChoices, QList<int>({0, 1}));
    // A fresh item list, so that the choices made by "all" cannot show through in the list case.
    QList<TBatchItem> listed;
    ASSERT_TRUE(SelectRipItems(titles, QStringLiteral("1"), listed, error));
    ASSERT_TRUE(ParseRipArguments(Args("--rip D --output O --audio 2,1"), a, error));
    ASSERT_TRUE(ChooseRipStreams(a, listed, error)) << error.toStdString();
    // The list keeps the order given: 2,1 becomes {1, 0}, not sorted.
    EXPECT_EQ(listed[0].Item.AudioChoices, QList<int>({1, 0}));
    EXPECT_EQ(listed[0].Item.AudioIndex, 0);
    // The picture choices reach every item.
    ASSERT_TRUE(
        ParseRipArguments(Args("--rip D --output O --deinterlace pulldown --crop 2:4:6:8"), a, error));
    ASSERT_TRUE(ChooseRipStreams(a, items, error)) << error.toStdString();
    for (const TBatchItem &b : items) {
        EXPECT_EQ(int(b.Item.PictureChoice), int(TPictureChoice::RemovePulldown));
        EXPECT_EQ(b.Item.CropChoice.Mode, TCropChoice::Custom);
        EXPECT_TRUE(b.Item.CropChoice.Crop == (TPictureCrop{2, 4, 6, 8}));
    }

    // These lines parse well, and only the disc can refute them, so ChooseRipStreams must fail.
    // The exact message is compared, which means it must overwrite the error left in the reused
    // string.
    const struct
    {
        const char *line;
        const char *complaint;
    } bad[] = {
        {"--rip D --output O --audio 1,3", "title 1 has 2 audio track(s); --audio 3 names none"},
        {"--rip D --output O --subtitle 1,2", "title 1 has 1 subtitle(s); --subtitle 2 names none"},
        {"--rip D --output O --audio 3", "title 1 has 2 audio track(s); --audio 3 names none"},
        {"--rip D --output O --subtitle 2", "title 1 has 1 subtitle(s); --subtitle 2 names none"},
        {"--rip D --output O --angle 2", "title 1 has 1 angle(s); --angle 2 names none"},
        {"--rip D --output O --crop 300:300:0:0",
         "--crop 300:300:0:0 leaves no picture of title 1 (720x576)"},
    };
    for (const auto &c : bad) {
        ASSERT_TRUE(ParseRipArguments(Args(QString::fromLatin1(c.line)), a, error));
        EXPECT_FALSE(ChooseRipStreams(a, items, error)) << c.line;
        EXPECT_EQ(error, QLatin1String(c.complaint));
    }
}

TEST(RipProfile, GridValuesAreTheProfilesOwn)
{
    TProfile profile;
    // Builds one profile parameter. For list parameters, Value holds the comma-separated values
    // and Index selects one of them. Sort is the grid number under which the value is looked up.
    auto param = [&](const char *name, int sort, bool list, const char *cmd, const char *caption,
                     const char *value, int index = 0) {
        TProfileParameter p;
        p.Name = QString::fromLatin1(name);
        p.Sort = sort;
        p.List = list;
        p.Cmd = QString::fromLatin1(cmd);
        p.Caption = QString::fromLatin1(caption);
        p.Value = QString::fromLatin1(value);
        p.Index = index;
        profile.Parameters.append(p);
    };
    // ",720x576,352x288," splits into "", "720x576", "352x288", so Index 2 picks "352x288".
    param("Video Size", 1, true, "-s", "Original,720x576,352x288,", ",720x576,352x288,", 2);
    // A non-list parameter answers with its Caption. With Sort 0 it is found under grid 1, as the
    // lookups below show, and not under grid 2.
    param("Bit Rate", 0, false, "-b", "1150000", ""); // no grid of its own: the Video grid
    param("Sample Rate", 2, true, "-ar", "44100 Hz,48000 Hz,", "44100,48000,", 7); // Index out of range

    const TGridLookup rows = ProfileOwnValues(profile);
    // Names are matched without regard to case: "video size" finds "Video Size".
    EXPECT_EQ(rows(1, QStringLiteral("video size")), QStringLiteral("352x288"));
    EXPECT_EQ(rows(1, QStringLiteral("Bit Rate")), QStringLiteral("1150000"));
    EXPECT_EQ(rows(2, QStringLiteral("Bit Rate")), QString());
    // Index 7 points past the list's entries, so the lookup gives an empty value instead of
    // failing.
    EXPECT_EQ(rows(2, QStringLiteral("Sample Rate")), QString());
    EXPECT_EQ(rows(3, QStringLiteral("Nothing")), QString());
}

TEST(RipProfile, EveryShippedProfileBuildsBothCommandLines)
{
    const QStringList files = ListFilesByExtension(kShippedProfiles, QStringLiteral(".apf"));
    // At least nine profiles must be found, so a wrong folder or extension fails instead of
    // passing over an empty list.
    ASSERT_GE(files.size(), 9);
    for (const QString &file : files) {
        const TProfile profile = ReadProfile(kShippedProfiles + file);
        TMencOutputSettings settings;
        // Both builders get the values the profile itself holds, as a terminal run without a grid
        // would use them. The converter text must name a codec.
        const TBuildResult encoder = BuildEncoderOptions(profile, ProfileOwnValues(profile), settings);
        const TBuildResult converter = BuildConverterOptions(profile, ProfileOwnValues(profile));
        EXPECT_TRUE(encoder.Ok()) << file.toStdString() << ": " << encoder.Error.toStdString();
        EXPECT_TRUE(converter.Ok()) << file.toStdString() << ": " << converter.Error.toStdString();
        EXPECT_TRUE(converter.Text.contains(QLatin1String("codec "))) << file.toStdString();
    }
}

TEST(RipPreferences, RememberedChoices)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefs = dir.filePath(QStringLiteral("Preferences.ini"));

    // Lines end in CRLF. Only the [Main] section counts, so the same keys under [Default] change
    // nothing.
    const struct
    {
        const char *text;
        TOverwriteMode mode;
    } modes[] = {
        {"", TOverwriteMode::Ask},
        {"[Main]\r\nAsk=1\r\nOverwrite=0\r\n", TOverwriteMode::Ask},
        {"[Main]\r\nAsk=1\r\nOverwrite=1\r\n", TOverwriteMode::Overwrite},
        {"[Main]\r\nAsk=0\r\nOverwrite=0\r\n", TOverwriteMode::Rename},
        {"[Default]\r\nAsk=0\r\n", TOverwriteMode::Ask},
    };
    for (const auto &m : modes) {
        WriteFile(prefs, m.text);
        EXPECT_EQ(PreferredOverwriteMode(prefs), m.mode) << m.text;
    }

    // Without a preferences file, the profile defaults to the first shipped .apf file, named
    // without its extension.
    EXPECT_EQ(PreferredProfileName(dir.filePath(QStringLiteral("missing.ini")), kShippedProfiles),
              StripExtension(ListFilesByExtension(kShippedProfiles, QStringLiteral(".apf")).first()));
    WriteFile(prefs, "[Main]\r\nProfile=7\r\nWork Dir=/var/tmp\r\n");
    // The Profile number picks a shipped profile by its place in the list. A missing slash is
    // added to the work folder: "/var/tmp" becomes "/var/tmp/".
    EXPECT_EQ(PreferredProfileName(prefs, kShippedProfiles), QStringLiteral("VCD - MPEG-1"));
    EXPECT_EQ(PreferredWorkDir(prefs, QStringLiteral("/prog/")), QStringLiteral("/var/tmp/"));
    WriteFile(prefs, "[Main]\r\nProfile=-1\r\n");
    // -1 and, further down, 99 name no shipped profile and give an empty name rather than a
    // fallback.
    EXPECT_EQ(PreferredProfileName(prefs, kShippedProfiles), QString());
    // No work folder chosen: the program folder when it can be written to,
    // else the user's cache folder.
    const QString program = dir.filePath(QStringLiteral("prog")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(program));
    // The file now holds only Profile=-1, so there is no work folder. The program folder is
    // writable and is returned unchanged.
    EXPECT_EQ(PreferredWorkDir(prefs, program), program);
    {
        // XDG_CACHE_HOME points into the temporary folder for this block only, so the fallback
        // does not touch the user's real cache.
        TScopedEnv cache{{"XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8()}};
        EXPECT_EQ(PreferredWorkDir(prefs, QStringLiteral("/no/such/program/")),
                  dir.filePath(QStringLiteral("cache/velmora-ripper/")));
        // The fallback folder is created as well as named.
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("cache/velmora-ripper"))).isDir());
    }
    // The file still has no Conversion key, which gives the two-stage road. An unknown word such
    // as "sideways" also falls back to it.
    EXPECT_EQ(PreferredRoad(prefs), TRoad::TwoStage);
    WriteFile(prefs, "[Main]\r\nConversion=direct\r\n");
    EXPECT_EQ(PreferredRoad(prefs), TRoad::Direct);
    WriteFile(prefs, "[Main]\r\nConversion=sideways\r\n");
    EXPECT_EQ(PreferredRoad(prefs), TRoad::TwoStage);
    WriteFile(prefs, "[Main]\r\nProfile=99\r\n");
    EXPECT_EQ(PreferredProfileName(prefs, kShippedProfiles), QString());

    // First Episode defaults to 1 when it is missing, 0, not a number, or outside [Main]; 7 is
    // taken as written.
    for (const auto &[text, number] :
         {std::pair{"", 1}, std::pair{"[Main]\r\nFirst Episode=7\r\n", 7},
          std::pair{"[Main]\r\nFirst Episode=0\r\n", 1}, std::pair{"[Main]\r\nFirst Episode=x\r\n", 1},
          std::pair{"[Default]\r\nFirst Episode=9\r\n", 1}}) {
        WriteFile(prefs, text);
        EXPECT_EQ(PreferredFirstEpisode(prefs), number) << text;
    }
}

TEST(RipTerminal, QuestionReadsYesOrNo)
{
    const struct
    {
        QStringList lines;
        bool answer;
    } cases[] = {
        {{QStringLiteral("y")}, true},
        {{QStringLiteral(" YES ")}, true},
        {{QStringLiteral("n")}, false},
        {{QStringLiteral("maybe"), QStringLiteral(""), QStringLiteral("y")}, true},
        {{}, false}, // end of the input
    };
    for (const auto &c : cases) {
        QString printed;
        QTextStream err(&printed);
        QStringList lines = c.lines;
        // The reader lambda takes lines by reference, so every line the view consumes is removed
        // from the test's copy. Returning false stands for the end of the input.
        TTerminalBatchView view(err, [&lines](QString &line) {
            if (lines.isEmpty())
                return false;
            line = lines.takeFirst();
            return true;
        });
        // Answers are trimmed and read without regard to case. "maybe" and an empty line make it
        // ask again until "y". End of input counts as no.
        EXPECT_EQ(view.AskYesNo(QStringLiteral("The output file a.avi is already existent."),
                                QStringLiteral("Output File Exists")),
                  c.answer)
            << c.lines.join(QLatin1Char('|')).toStdString();
        // Every supplied line is used up and none is left over: in each case the last line is the
        // one that settles the answer.
        EXPECT_TRUE(lines.isEmpty());
        // The prompt is written to err as the caption, a colon, then the question.
        EXPECT_TRUE(printed.contains(
            QLatin1String("Output File Exists: The output file a.avi is already existent.")));
    }
}

TEST(RipTerminal, ProgressLineNamesItemPercentAndTimes)
{
    QString printed;
    QTextStream err(&printed);
    // An empty reader, since no question is asked here.
    TTerminalBatchView view(err, {});
    // Item 1 of 3 prints as "2/3", so the index counts from 0. Only the file name of the path
    // appears in the line.
    view.SetItem(1, 3, QStringLiteral("/out/Title01-Chapter02.avi"));
    TProgressFigures f;
    f.CurrentPercent = 45;
    f.TotalPercent = 48;
    view.ShowProgress(f);
    view.ShowClock(QStringLiteral("00:00:12"), QStringLiteral("00:00:13"));
    // ProgressLine joins the current and total percent from ShowProgress with the two times from
    // ShowClock.
    EXPECT_EQ(
        view.ProgressLine(),
        QStringLiteral("2/3 Title01-Chapter02.avi: 45% (total 48%) elapsed 00:00:12 remaining 00:00:13"));
    // SetItem prints the full output path once with "converting to". ShowProgress also writes the
    // percent part to err.
    EXPECT_TRUE(printed.contains(
        QLatin1String("2/3 Title01-Chapter02.avi: converting to /out/Title01-Chapter02.avi")));
    EXPECT_TRUE(printed.contains(QLatin1String("2/3 Title01-Chapter02.avi: 45% (total 48%)")));
}
