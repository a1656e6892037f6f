/*
 * Tests the task tree model, which holds titles with chapters (and later parts) below them and
 * shows each row as five columns: name, start, end, output file name and an unnamed one. Each test
 * starts from the fixture's two titles: Title01 with three chapters and Title02 with two, where
 * every chapter lasts 2 s and the extension is ".mp4". Cells are read through data() from the
 * model's own indexes. Check commands, check-box edits, audio, subtitle and angle choices, title
 * splitting and clearing are each driven through the model's public calls and checked by their
 * effect on those cells and on CheckedItems().
 */
#include "core/tasks/OutputFileName.h"
#include "core/tasks/TaskModel.h"

#include <gtest/gtest.h>

namespace {

// A title whose end lies 2 s per chapter from zero, so Title(1, 3) ends at 6.0 and its end text is
// "00:00:06". Its disc and trim times start equal, so no trim mark shows until a test moves one.
// Its two audio tracks (en, fr), two subtitle entries and two angles give the choice tests an
// index 1 to pick.
TaskItem Title(int number, int chapters)
{
    TaskItem t;
    t.IsTitle = true;
    t.Number = number;
    t.DisplayName = QStringLiteral("Title%1 [MPEG2 720x576 PAL 16:9]").arg(number, 2, 10, QLatin1Char('0'));
    t.OutputName = QStringLiteral("Title%1").arg(number, 2, 10, QLatin1Char('0'));
    t.DiscEnd = t.TrimEnd = 2.0 * chapters;
    t.DiscStartText = t.TrimStartText = QStringLiteral("00:00:00");
    t.DiscEndText = t.TrimEndText = QStringLiteral("00:00:%1").arg(2 * chapters, 2, 10, QLatin1Char('0'));
    t.AudioTracks = {QStringLiteral("English AC3 6ch"), QStringLiteral("Francais AC3 2ch")};
    t.AudioLanguages = {QStringLiteral("en"), QStringLiteral("fr")};
    t.Subtitles = {QStringLiteral("None"), QStringLiteral("English")};
    t.AngleCount = 2;
    return t;
}

// Chapter c covers 2(c-1) to 2c seconds, so chapter 3 runs from 4.0 to 6.0 and the chapters end
// where Title() ends. Each output name is "TitleTT-ChapterCC", two digits each.
QList<TaskItem> Chapters(int title, int count)
{
    QList<TaskItem> list;
    for (int c = 1; c <= count; ++c) {
        TaskItem ch;
        ch.Number = c;
        ch.ImageIndex = 1;
        ch.DisplayName = QStringLiteral("Chapter%1").arg(c, 2, 10, QLatin1Char('0'));
        ch.OutputName = QStringLiteral("Title%1-Chapter%2")
                            .arg(title, 2, 10, QLatin1Char('0'))
                            .arg(c, 2, 10, QLatin1Char('0'));
        ch.DiscStart = ch.TrimStart = 2.0 * (c - 1);
        ch.DiscEnd = ch.TrimEnd = 2.0 * c;
        list.append(ch);
    }
    return list;
}

class TaskModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The second naming field is the volume (read back as Naming().VolumeName) and the third
        // the extension. With the first and second empty, a chapter's output cell is its
        // OutputName plus the extension, e.g. "Title01-Chapter02.mp4".
        model.SetNaming({QString(), QString(), QStringLiteral(".mp4")});
        model.AddTitle(Title(1, 3), Chapters(1, 3));
        model.AddTitle(Title(2, 2), Chapters(2, 2));
    }

    // Reads the display text of the same row in another column, since the tests hold column-0
    // indexes.
    QString Text(const QModelIndex &index, int column) const
    {
        return model.data(index.siblingAtColumn(column)).toString();
    }
    // Turns 1-based title and chapter numbers into rows, so (1, 2) is row 1 under top-level row 0.
    QModelIndex ChapterIndex(int title, int chapter) const
    {
        return model.index(chapter - 1, 0, model.index(title - 1, 0));
    }
    // Writes each checked entry as "item@title" in the order CheckedItems gives them, so a checked
    // title reads "Title01@Title01" and a chapter names the title it belongs to.
    QStringList CheckedNames() const
    {
        QStringList names;
        for (const auto &entry : model.CheckedItems())
            names << entry.Item->OutputName + QLatin1Char('@') + entry.Title->OutputName;
        return names;
    }

    TTaskModel model;
};

TEST_F(TaskModelTest, ColumnsHeadersAndTexts)
{
    ASSERT_EQ(model.columnCount(), 5);
    const QStringList headers = {"Title", "Start", "End", "Output File", ""};
    // The fifth column has no header and only 10 pixels.
    const int widths[] = {175, 80, 80, 200, 10};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_EQ(TTaskModel::ColumnWidth(c), widths[c]);
    }
    const QModelIndex chapter2 = ChapterIndex(1, 2);
    EXPECT_EQ(Text(chapter2, 0), "Chapter02");
    EXPECT_EQ(Text(chapter2, 3), "Title01-Chapter02.mp4");
    EXPECT_EQ(Text(chapter2, 4), "");
    EXPECT_EQ(Text(model.index(0, 0), 0), "Title01 [MPEG2 720x576 PAL 16:9]");
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 3);
    EXPECT_EQ(model.rowCount(chapter2), 0);
    EXPECT_EQ(model.data(chapter2, TTaskModel::ImageIndexRole).toInt(), 1);
}

TEST_F(TaskModelTest, TrimMarksOnlyWhereTimesDiffer)
{
    const QModelIndex title = model.index(0, 0);
    EXPECT_EQ(Text(title, 1), "00:00:00");
    EXPECT_EQ(Text(title, 2), "00:00:06");
    TaskItem *item = model.Item(title);
    item->TrimStart = 60;
    item->TrimStartText = "00:01:00";
    model.ItemChanged(item);
    // A trim mark appears only on the side that differs: the start gets "[ " in front, while the
    // end, still equal to the disc end, stays plain.
    EXPECT_EQ(Text(title, 1), "[ 00:01:00");
    EXPECT_EQ(Text(title, 2), "00:00:06");
    // 5.999 differs from the disc end of 6.0 although its text is the same "00:00:06", so the end
    // column gains " ]". No ItemChanged call is made before this read.
    item->TrimEnd = 5.999;
    item->TrimEndText = "00:00:06";
    EXPECT_EQ(Text(title, 2), "00:00:06 ]"); // exact comparison, not the rounded text
}

TEST_F(TaskModelTest, VolumePrefixInOutputColumn)
{
    struct Case
    {
        QString volume;
        QString shown;
    };
    // In the shown prefix a slash and a NUL byte each become "_", while spaces, backslash, colon
    // and question mark pass through. The volume is followed by "-", and no prefix is added when
    // it is empty.
    const QList<Case> cases = {
        {"", "Title01-Chapter02.mp4"},
        {"MY_MOVIE", "MY_MOVIE-Title01-Chapter02.mp4"},
        {"a/b", "a_b-Title01-Chapter02.mp4"},
        {QString("x") + QChar(0) + "y/", "x_y_-Title01-Chapter02.mp4"},
        {"  spaced \\ : ?", "  spaced \\ : ?-Title01-Chapter02.mp4"},
    };
    for (const Case &c : cases) {
        model.SetNaming({QString(), c.volume, ".mp4"});
        EXPECT_EQ(Text(ChapterIndex(1, 2), 3), c.shown) << c.volume.toStdString();
        EXPECT_EQ(model.Naming().VolumeName, c.volume); // the prefix itself is kept as typed
    }
    EXPECT_EQ(OutputFilePrefix("a/b"), "a_b-");
    EXPECT_EQ(OutputFilePrefix(QString()), "");
}

// The column names what the batch will write: the Settings dialog's
// template, with each chapter's own title and choices.
TEST_F(TaskModelTest, OutputColumnFollowsTheNameTemplate)
{
    model.SetNaming({"{volume}_{title}_{chapter}_{audio}_{angle}", "DISC", ".mp4"});
    // Audio index 1 on Title02 carries to its chapters as "fr". Angle index 1 on Title01's third
    // chapter is written as 2, so {angle} counts from 1.
    model.SetAudioIndex(model.index(1, 0), 1);
    model.SetAngleIndex(ChapterIndex(1, 3), 1);
    // A title row has no chapter, so the {chapter} field drops out with one of its underscores:
    // "DISC_01_en_1" rather than "DISC_01__en_1".
    EXPECT_EQ(Text(model.index(0, 0), 3), "DISC_01_en_1.mp4");
    EXPECT_EQ(Text(ChapterIndex(1, 3), 3), "DISC_01_03_en_2.mp4");
    EXPECT_EQ(Text(model.index(1, 0), 3), "DISC_02_fr_1.mp4");
    EXPECT_EQ(Text(ChapterIndex(2, 2), 3), "DISC_02_02_fr_1.mp4");
    EXPECT_EQ(model.data(ChapterIndex(2, 2).siblingAtColumn(3), Qt::ToolTipRole).toString(),
              "DISC_02_02_fr_1.mp4");
    // With the template empty again, the name falls back to volume, "-", then the row's
    // OutputName.
    model.SetNaming({QString(), "DISC", ".mp4"});
    EXPECT_EQ(Text(ChapterIndex(2, 2), 3), "DISC-Title02-Chapter02.mp4");
}

TEST_F(TaskModelTest, CheckCommandsAndTreeOrder)
{
    using C = TTaskModel::CheckCommand;
    int steps = 0;
    // The callback runs once for each node walked: 2 titles + 5 chapters = 7, although AllTitles
    // checks only the two titles.
    model.RunCheckCommand(C::AllTitles, [&] { ++steps; });
    EXPECT_EQ(steps, 7); // one step per node
    EXPECT_EQ(CheckedNames(), QStringList({"Title01@Title01", "Title02@Title02"}));
    model.RunCheckCommand(C::UncheckAll);
    EXPECT_TRUE(model.CheckedItems().isEmpty());

    // AllChapters adds to what is already checked: Title02 stays checked. CheckedItems lists each
    // title before its own chapters.
    model.SetChecked(model.index(1, 0), true);
    model.RunCheckCommand(C::AllChapters);
    EXPECT_EQ(CheckedNames(), QStringList({"Title01-Chapter01@Title01", "Title01-Chapter02@Title01",
                                           "Title01-Chapter03@Title01", "Title02@Title02",
                                           "Title02-Chapter01@Title02", "Title02-Chapter02@Title02"}));
    // Both titles and all five chapters: 2 + 5 = 7.
    model.RunCheckCommand(C::AllTitlesAndChapters);
    EXPECT_EQ(model.CheckedItems().size(), 7);
    // The view reads the record's state.
    EXPECT_EQ(model.data(ChapterIndex(2, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(TaskModelTest, CheckBoxToggleChangesOnlyThatNode)
{
    QList<QModelIndex> toggled;
    // ItemChecking is counted once for each of the three setData calls below.
    QObject::connect(&model, &TTaskModel::ItemChecking, [&](const QModelIndex &i) { toggled << i; });
    ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(CheckedNames(), QStringList({"Title01@Title01"}));
    ASSERT_TRUE(model.setData(ChapterIndex(1, 3), Qt::Checked, Qt::CheckStateRole));
    // Unchecking a title leaves its checked chapter alone, just as checking it checked no chapter.
    ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(CheckedNames(), QStringList({"Title01-Chapter03@Title01"}));
    EXPECT_EQ(toggled.size(), 3);
    // Only column 0 carries a check box, so setData on the start column fails.
    EXPECT_FALSE(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    // Without auto-tristate, a title's check state is not derived from its chapters.
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsAutoTristate));
}

TEST_F(TaskModelTest, TitleChoicePropagatesChapterChoiceStaysOwn)
{
    const QModelIndex title = model.index(0, 0);
    // A title's audio choice is copied to all its chapters and moves AudioLanguageIndex with it.
    // Chapter 3's own choice, made afterwards, stays, which gives the expected 1, 1, 0.
    model.SetAudioIndex(title, 1);
    model.SetAudioIndex(ChapterIndex(1, 3), 0);
    model.SetSubtitleIndex(title, 1);
    // An angle set on a chapter stays on that chapter only; the title keeps angle 0.
    model.SetAngleIndex(ChapterIndex(1, 1), 1);
    const TaskItem *t = model.Item(title);
    EXPECT_EQ(t->AudioIndex, 1);
    EXPECT_EQ(t->AudioLanguageIndex, 1);
    const int audio[] = {1, 1, 0};
    for (int c = 1; c <= 3; ++c) {
        const TaskItem *ch = model.Item(ChapterIndex(1, c));
        EXPECT_EQ(ch->AudioIndex, audio[c - 1]) << c;
        EXPECT_EQ(ch->AudioLanguageIndex, ch->AudioIndex);
        EXPECT_EQ(ch->SubtitleIndex, 1);
        EXPECT_EQ(ch->AngleIndex, c == 1 ? 1 : 0);
    }
    EXPECT_EQ(model.Item(ChapterIndex(2, 1))->AudioIndex, 0); // other titles untouched
    EXPECT_EQ(t->AngleIndex, 0);
    EXPECT_EQ(model.TitleOf(ChapterIndex(1, 2)), t);
    EXPECT_EQ(model.TitleIndexOf(ChapterIndex(1, 2)), title);
    EXPECT_EQ(model.Level(ChapterIndex(1, 2)), 1);
    EXPECT_EQ(model.Level(title), 0);
    // An invalid index has level -1, a title 0 and a chapter 1.
    EXPECT_EQ(model.Level(QModelIndex()), -1);
}

TEST_F(TaskModelTest, ClearDuringAWalkStopsIt)
{
    int steps = 0;
    // The model is cleared from inside the third step. RunCheckCommand then returns false instead
    // of finishing, and nothing is left checked.
    const bool finished = model.RunCheckCommand(TTaskModel::CheckCommand::AllTitlesAndChapters, [&] {
        if (++steps == 3)
            model.Clear();
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_TRUE(model.CheckedItems().isEmpty());

    model.AddTitle(Title(1, 3), Chapters(1, 3));
    steps = 0;
    // SetAudioIndex also takes a step callback. Clearing at its second step leaves an empty model
    // in which Item and TitleOf give nullptr for an invalid index.
    model.SetAudioIndex(model.index(0, 0), 1, [&] {
        if (++steps == 2)
            model.Clear();
    });
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(model.Item(QModelIndex()), nullptr);
    EXPECT_EQ(model.TitleOf(QModelIndex()), nullptr);
}

} // namespace

// A title split into parts of N chapters: the parts follow its chapters,
// checked in its place, each spanning its chapters and numbered as an
// episode; another split replaces them, 0 removes them.
TEST_F(TaskModelTest, SplitATitleIntoPartsOfChapters)
{
    // The fourth naming value is 4, and parts with Episode 1 and 2 are written as S01E04 and
    // S01E05. So {episode} shows that value plus Episode minus one, in two digits.
    model.SetNaming({QStringLiteral("S01E{episode}"), QString(), QStringLiteral(".mp4"), 4});
    model.SetChecked(model.index(0, 0), true);
    const QModelIndex title = model.index(0, 0);
    // Three chapters in parts of two give chapters 01-02 (0 to 4 s) and 03-03 (4 to 6 s). They are
    // added after the chapters at rows 3 and 4, so the title has 5 rows, and the title's check
    // moves onto both parts.
    ASSERT_TRUE(model.SplitTitle(ChapterIndex(1, 2), 2)); // a chapter stands for its title
    ASSERT_EQ(model.rowCount(title), 5);
    EXPECT_FALSE(model.Item(title)->Checked);
    EXPECT_EQ(CheckedNames(), (QStringList{"Title01-Part01@Title01", "Title01-Part02@Title01"}));
    const struct
    {
        const char *Name;
        int First, Last;
        double Start, End;
        const char *Output;
    } parts[] = {{"Part01 [Chapters 01-02]", 1, 2, 0, 4, "S01E04.mp4"},
                 {"Part02 [Chapters 03-03]", 3, 3, 4, 6, "S01E05.mp4"}};
    for (int p = 0; p < 2; ++p) {
        const QModelIndex index = ChapterIndex(1, 4 + p);
        const TaskItem *part = model.Item(index);
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(Text(index, 0), parts[p].Name);
        EXPECT_EQ(part->Number, parts[p].First);
        EXPECT_EQ(part->LastChapter, parts[p].Last);
        EXPECT_EQ(part->DiscStart, parts[p].Start);
        EXPECT_EQ(part->DiscEnd, parts[p].End);
        EXPECT_EQ(part->Episode, p + 1);
        EXPECT_EQ(Text(index, 3), parts[p].Output);
    }

    // "All Chapters" checks the chapters, not the parts a second time.
    model.RunCheckCommand(TTaskModel::CheckCommand::UncheckAll);
    model.RunCheckCommand(TTaskModel::CheckCommand::AllChapters);
    // Five checked chapters and no parts: the parts are not counted as chapters.
    EXPECT_EQ(CheckedNames().filter("Part").size(), 0);
    EXPECT_EQ(CheckedNames().size(), 5);

    // A new split replaces the old parts: one part of chapters 01-03, so 4 rows. A split of 0 then
    // leaves only the 3 chapters.
    ASSERT_TRUE(model.SplitTitle(title, 3));
    EXPECT_EQ(model.rowCount(title), 4);
    EXPECT_EQ(Text(ChapterIndex(1, 4), 0), "Part01 [Chapters 01-03]");
    ASSERT_TRUE(model.SplitTitle(title, 0));
    EXPECT_EQ(model.rowCount(title), 3);

    // A title with no chapters cannot be split: SplitTitle returns false and adds no rows.
    TaskItem empty = Title(3, 0);
    model.AddTitle(empty);
    EXPECT_FALSE(model.SplitTitle(model.index(2, 0), 2));
    EXPECT_EQ(model.rowCount(model.index(2, 0)), 0);
}

// A "play all" title names what it plays, an episode says so.
TEST_F(TaskModelTest, PlayAllAndEpisodeTexts)
{
    // PlayAllOf {1, 2} adds "  = Title01 + Title02" to the name and gives the row a tooltip. An
    // Episode of 1 on Title01 adds "  (episode 1)", while its chapters' names are unchanged.
    TaskItem playAll = Title(3, 4);
    playAll.PlayAllOf = {1, 2};
    model.AddTitle(playAll);
    model.Item(model.index(0, 0))->Episode = 1;
    EXPECT_EQ(Text(model.index(2, 0), 0), "Title03 [MPEG2 720x576 PAL 16:9]  = Title01 + Title02");
    EXPECT_EQ(model.data(model.index(2, 0), Qt::ToolTipRole).toString(),
              "A \"play all\" title: it plays Title01 + Title02 one after the other.");
    EXPECT_EQ(Text(model.index(0, 0), 0), "Title01 [MPEG2 720x576 PAL 16:9]  (episode 1)");
    EXPECT_EQ(Text(ChapterIndex(1, 1), 0), "Chapter01");
}
