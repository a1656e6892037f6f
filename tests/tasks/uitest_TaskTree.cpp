/*
 * Exercises TTaskTree through a bare window: TWindow gives it a tree view, three combo boxes and a
 * popup menu through TTaskTreeControls, plus a TTaskModel, and Fill loads two titles with three
 * and two chapters. Each test slot builds its own TWindow and drives the tree as a user would,
 * with mouse clicks on check boxes, the space key, combo activations, menu triggers and a double
 * click. It then checks the model's items, the combo contents, the enabled menu entries, the
 * header's geometry and the pixels the header paints. Model indices exist only after Fill.
 */
#include "core/tasks/TaskModel.h"
#include "windows/tasks/TaskTree.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// Builds a title whose length is two seconds per chapter, so three chapters give DiscEnd and
// TrimEnd of 6.0. It has two audio tracks with their language codes, a subtitle list that starts
// with "None", and three angles. The number is padded to two digits, so 1 gives "Title01". The
// trim texts stay "00:00:00" to "00:00:06" whatever the chapter count.
TaskItem MakeTitle(int number, int chapters)
{
    TaskItem t;
    t.IsTitle = true;
    t.Number = number;
    t.DisplayName = QStringLiteral("Title%1 [MPEG2 720x576 PAL 16:9]").arg(number, 2, 10, QLatin1Char('0'));
    t.OutputName = QStringLiteral("Title%1").arg(number, 2, 10, QLatin1Char('0'));
    t.DiscEnd = t.TrimEnd = 2.0 * chapters;
    t.TrimStartText = QStringLiteral("00:00:00");
    t.TrimEndText = QStringLiteral("00:00:06");
    t.AudioTracks = {QStringLiteral("English AC3 6ch"), QStringLiteral("Francais AC3 2ch")};
    t.AudioLanguages = {QStringLiteral("en"), QStringLiteral("fr")};
    t.Subtitles = {QStringLiteral("None"), QStringLiteral("English")};
    t.AngleCount = 3;
    return t;
}

// Builds chapters numbered from 1, each with ImageIndex 1. The output name joins the padded title
// and chapter numbers, so title 2 chapter 1 gives "Title02-Chapter01", the form the check-command
// test expects.
QList<TaskItem> MakeChapters(int title, int count)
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
        list.append(ch);
    }
    return list;
}

// The main window's part that the tree works on.
struct TWindow
{
    // Every widget is parented to window, so they are all destroyed with it. The tree is placed at
    // 600x300 inside a 600x400 window. pmiCheck is a submenu that holds the three check commands.
    // TTaskTree is built only after every control is in place, because it receives the filled
    // controls.
    TWindow()
    {
        tree = new QTreeView(&window);
        tree->setGeometry(0, 0, 600, 300);
        cmbAudio = new QComboBox(&window);
        cmbSub = new QComboBox(&window);
        cmbAngle = new QComboBox(&window);
        menu = new QMenu(&window);
        controls.ltvTask = tree;
        controls.cmbAudio = cmbAudio;
        controls.cmbSub = cmbSub;
        controls.cmbAngle = cmbAngle;
        controls.PopupMenu1 = menu;
        controls.pmiOpenDVD = menu->addAction(QStringLiteral("Open DVD"));
        controls.pmiOpenDir = menu->addAction(QStringLiteral("Open Directory"));
        controls.pmiCheck = menu->addMenu(QStringLiteral("Check"));
        controls.pmiCheckTitleChapter =
            controls.pmiCheck->addAction(QStringLiteral("All Titles and Chapters"));
        controls.pmiCheckTitle = controls.pmiCheck->addAction(QStringLiteral("All Titles"));
        controls.pmiCheckChapter = controls.pmiCheck->addAction(QStringLiteral("All Chapters"));
        controls.pmiUncheck = menu->addAction(QStringLiteral("Uncheck All"));
        controls.pmiTrimTime = menu->addAction(QStringLiteral("Edit Start && End Time"));
        controls.pmiDVDVolume = menu->addAction(QStringLiteral("Change DVD Volume"));
        taskTree = std::make_unique<TTaskTree>(controls, &model);
        // Only the extension is set in the naming triple; the two other parts stay empty.
        model.SetNaming({QString(), QString(), QStringLiteral(".mp4")});
        window.resize(600, 400);
        window.show();
    }
    // Adds two titles with seven nodes in all, then expands them so the chapter rows have visual
    // rects to click on.
    void Fill()
    {
        model.AddTitle(MakeTitle(1, 3), MakeChapters(1, 3));
        model.AddTitle(MakeTitle(2, 2), MakeChapters(2, 2));
        tree->expandAll();
    }
    // Takes 1-based numbers. Chapter rows are children of their title's row in column 0, so
    // Chapter(1, 3) is row 2 under row 0.
    QModelIndex Chapter(int title, int chapter) const
    {
        return model.index(chapter - 1, 0, model.index(title - 1, 0));
    }
    // Where the delegate draws the check box of a node.
    QPoint CheckBoxCentre(const QModelIndex &index) const
    {
        // Rebuilds the style option the view would use for this row: its rect, font, icon size,
        // text, and the check, display and decoration features. The style then lays out the same
        // parts the delegate draws, and its check-indicator rect gives the point to click.
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                          QStyleOptionViewItem::HasDecoration;
        option.decorationSize = tree->iconSize();
        option.text = index.data().toString();
        option.font = tree->font();
        option.fontMetrics = tree->fontMetrics();
        return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
    }
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the tree
    // widget itself.
    void ClickBox(const QModelIndex &index)
    {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CheckBoxCentre(index));
    }
    // setCurrentIndex alone never emits activated, which Qt sends only on user interaction, so the
    // signal is emitted by hand to look like a user's pick.
    void Pick(QComboBox *box, int position)
    {
        box->setCurrentIndex(position);
        Q_EMIT box->activated(position);
    }
    QStringList Items(const QComboBox *box) const
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

    QWidget window;
    QTreeView *tree;
    QComboBox *cmbAudio, *cmbSub, *cmbAngle;
    QMenu *menu;
    TTaskTreeControls controls;
    TTaskModel model;
    // Members are destroyed in reverse order of declaration, so taskTree goes first, before the
    // model and the widgets it was given.
    std::unique_ptr<TTaskTree> taskTree;
};

} // namespace

class TaskTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks columns of 175, 80, 80 and 200 pixels, with a fifth column that fills the rest. The
    // right-edge check runs only when 535 plus the last column's minimum of 10, so 545, fits in
    // the viewport. Title and chapter rows are both 20 pixels high, and both kinds of node carry
    // an icon.
    void settingsOfTheTree()
    {
        TWindow w;
        w.Fill();
        const QHeaderView *header = w.tree->header();
        QVERIFY(!header->isHidden());
        const int widths[] = {175, 80, 80, 200};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(header->sectionSize(c), widths[c]);
        // The last, empty column takes the rest of the width, at least 10.
        QVERIFY(header->sectionSize(4) >= 10);
        if (175 + 80 + 80 + 200 + 10 <= header->viewport()->width())
            QCOMPARE(header->sectionViewportPosition(4) + header->sectionSize(4),
                     header->viewport()->width());
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(w.tree->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(w.tree->visualRect(w.model.index(0, 0)).height(), 20);
        QCOMPARE(w.tree->visualRect(w.Chapter(1, 2)).height(), 20);
        QVERIFY(!w.model.data(w.model.index(0, 0), Qt::DecorationRole).isNull());
        QVERIFY(!w.model.data(w.Chapter(1, 1), Qt::DecorationRole).isNull());
    }

    void clickingABoxTogglesOnlyThatNodeAndFocusesIt()
    {
        TWindow w;
        w.Fill();
        const QModelIndex chapter3 = w.Chapter(1, 3);
        // Sets the chapter's own choices before the click, so the combos can be checked for
        // showing them instead of the title's.
        w.model.Item(chapter3)->AudioIndex = 1;
        w.model.Item(chapter3)->AudioLanguageIndex = 1;
        w.model.Item(chapter3)->AngleIndex = 2;

        w.ClickBox(chapter3);
        QVERIFY(w.model.Item(chapter3)->Checked);
        QVERIFY(!w.model.Item(w.model.index(0, 0))->Checked);
        QCOMPARE(w.taskTree->FocusedIndex(), chapter3);
        QCOMPARE(w.taskTree->FocusedTitle(), w.model.Item(w.model.index(0, 0)));
        // A chapter shows its title's lists with its own choices.
        // "All tracks" after a title's several tracks; not after its one subtitle.
        QCOMPARE(w.Items(w.cmbAudio), QStringList({"English AC3 6ch", "Francais AC3 2ch", "All tracks"}));
        QCOMPARE(w.cmbAudio->currentIndex(), 1);
        QCOMPARE(w.Items(w.cmbSub), QStringList({"None", "English"}));
        QCOMPARE(w.Items(w.cmbAngle), QStringList({"1", "2", "3"}));
        QCOMPARE(w.cmbAngle->currentIndex(), 2);
        QCOMPARE(w.model.data(chapter3, Qt::CheckStateRole).toInt(), int(Qt::Checked));

        // Clicking the title moves the focus there, and the audio box then shows the title's own
        // choice of 0.
        w.ClickBox(w.model.index(0, 0));
        QVERIFY(w.model.Item(w.model.index(0, 0))->Checked);
        QCOMPARE(w.cmbAudio->currentIndex(), 0);
        w.ClickBox(chapter3);
        QVERIFY(!w.model.Item(chapter3)->Checked);
        // Only the title is left checked after the chapter is clicked a second time.
        QCOMPARE(w.model.CheckedItems().size(), 1);

        // The keyboard toggles the focused node too.
        w.tree->setFocus();
        // The last click focused chapter 3, so the space key checks it again.
        QTest::keyClick(w.tree, Qt::Key_Space);
        QVERIFY(w.model.Item(chapter3)->Checked);
    }

    void titleChoicePropagatesChapterChoiceStaysOwn()
    {
        // Picks made on the title carry to all three of its chapters. The later picks on chapter 3
        // change only that chapter. In the audio array, position 0 is the title and positions 1 to
        // 3 are its chapters. AudioLanguageIndex follows AudioIndex. Title 2's chapters keep 0.
        TWindow w;
        w.Fill();
        w.taskTree->SetFocusedIndex(w.model.index(0, 0));
        w.Pick(w.cmbAudio, 1);
        w.Pick(w.cmbSub, 1);
        w.taskTree->SetFocusedIndex(w.Chapter(1, 3));
        QCOMPARE(w.cmbAudio->currentIndex(), 1);
        w.Pick(w.cmbAudio, 0);
        w.Pick(w.cmbAngle, 2);
        const int audio[] = {1, 1, 1, 0};
        QList<const TaskItem *> items = {w.model.Item(w.model.index(0, 0))};
        for (int c = 1; c <= 3; ++c)
            items << w.model.Item(w.Chapter(1, c));
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->AudioIndex, audio[i]);
            QCOMPARE(items[i]->AudioLanguageIndex, audio[i]);
            QCOMPARE(items[i]->SubtitleIndex, 1);
            QCOMPARE(items[i]->AngleIndex, i == 3 ? 2 : 0);
        }
        QCOMPARE(w.model.Item(w.Chapter(2, 1))->AudioIndex, 0);
        // Back on the title: its own choice is shown again.
        w.taskTree->SetFocusedIndex(w.model.index(0, 0));
        QCOMPARE(w.cmbAudio->currentIndex(), 1);
        QCOMPARE(w.cmbAngle->currentIndex(), 0);
    }

    // "All tracks" keeps every track of the title in one output, on the
    // title and its chapters; picking one track again ends it.
    void allTracksChoosesEveryTrack()
    {
        // Position 2 is "All tracks", the entry after the title's two tracks. It fills
        // AudioChoices with both track indices on the title and on its chapters. A later pick on
        // one chapter empties only that chapter's choices, and the title keeps its own.
        TWindow w;
        w.Fill();
        w.taskTree->SetFocusedIndex(w.model.index(0, 0));
        w.Pick(w.cmbAudio, 2);
        const TaskItem *title = w.model.Item(w.model.index(0, 0));
        const TaskItem *chapter = w.model.Item(w.Chapter(1, 2));
        QCOMPARE(title->AudioChoices, QList<int>({0, 1}));
        QCOMPARE(chapter->AudioChoices, QList<int>({0, 1}));
        w.taskTree->SetFocusedIndex(w.Chapter(1, 2));
        QCOMPARE(w.cmbAudio->currentText(), QStringLiteral("All tracks"));
        w.Pick(w.cmbAudio, 1);
        QVERIFY(chapter->AudioChoices.isEmpty());
        QCOMPARE(chapter->AudioIndex, 1);
        QCOMPARE(title->AudioChoices, QList<int>({0, 1}));
    }

    void boxesDoNothingWithoutAFocusedNode()
    {
        TWindow w;
        w.Fill();
        w.cmbAudio->addItems({"a", "b"});
        w.Pick(w.cmbAudio, 1);
        for (const auto &entry : w.model.AllItems())
            QCOMPARE(entry.Item->AudioIndex, 0);
        QVERIFY(!w.taskTree->FocusedItem());
    }

    // Another disc's open clears the tree: the boxes no longer show the
    // previous disc's tracks, subtitles and angles.
    void boxesEmptyWhenTheTreeIsCleared()
    {
        // Clearing the model empties all three boxes even though a node was focused. After a
        // refill, focusing the second title fills them again.
        TWindow w;
        w.Fill();
        w.taskTree->SetFocusedIndex(w.model.index(0, 0));
        QVERIFY(w.cmbAudio->count() > 0);
        QVERIFY(w.cmbSub->count() > 0);
        w.model.Clear();
        QCOMPARE(w.cmbAudio->count(), 0);
        QCOMPARE(w.cmbSub->count(), 0);
        QCOMPARE(w.cmbAngle->count(), 0);
        w.Fill();
        w.taskTree->SetFocusedIndex(w.model.index(1, 0));
        QVERIFY(w.cmbAudio->count() > 0);
    }

    void popupEntriesFollowTheTree()
    {
        TWindow w;
        Q_EMIT w.menu->aboutToShow();
        QVERIFY(!w.controls.pmiCheck->menuAction()->isEnabled());
        QVERIFY(!w.controls.pmiUncheck->isEnabled());
        QVERIFY(!w.controls.pmiDVDVolume->isEnabled());
        QVERIFY(w.controls.pmiOpenDVD->isEnabled());
        QVERIFY(w.controls.pmiOpenDir->isEnabled());
        QVERIFY(w.controls.pmiTrimTime->isEnabled());
        // The check commands on an empty tree do nothing.
        w.controls.pmiCheckTitleChapter->trigger();
        QVERIFY(w.model.CheckedItems().isEmpty());

        w.Fill();
        Q_EMIT w.menu->aboutToShow();
        QVERIFY(w.controls.pmiCheck->menuAction()->isEnabled());
        QVERIFY(w.controls.pmiUncheck->isEnabled());
        QVERIFY(w.controls.pmiDVDVolume->isEnabled());
    }

    void checkCommandsReachCollapsedChapters()
    {
        TWindow w;
        w.Fill();
        w.tree->collapseAll();
        w.controls.pmiCheckTitle->trigger();
        QCOMPARE(w.model.CheckedItems().size(), 2);
        w.controls.pmiUncheck->trigger();
        QVERIFY(w.model.CheckedItems().isEmpty());
        w.model.SetChecked(w.model.index(1, 0), true);
        w.controls.pmiCheckChapter->trigger();
        QStringList names;
        for (const auto &entry : w.model.CheckedItems())
            names << entry.Item->OutputName;
        QCOMPARE(names, QStringList({"Title01-Chapter01", "Title01-Chapter02", "Title01-Chapter03", "Title02",
                                     "Title02-Chapter01", "Title02-Chapter02"}));
        w.controls.pmiCheckTitleChapter->trigger();
        QCOMPARE(w.model.CheckedItems().size(), 7);
        // What the conversion reads is what the tree shows once expanded.
        w.tree->expandAll();
        QCOMPARE(w.model.data(w.Chapter(2, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    void doubleClickAsksForThePreview()
    {
        // The clicks land on column 3, yet the signal must carry the row's column-0 index that
        // Chapter returns. The single click before the double click selects the row first, and the
        // spy must see only one signal.
        TWindow w;
        w.Fill();
        QSignalSpy spy(w.taskTree.get(), &TTaskTree::itemDoubleClicked);
        const QModelIndex chapter = w.Chapter(1, 2);
        const QPoint at = w.tree->visualRect(chapter.siblingAtColumn(3)).center();
        QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.tree->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QModelIndex>(), chapter);
    }

    void headerIsTiledFromOnePixelIn()
    {
        // Compares the grabbed header's pixels with DefaultHeaderTile's. The pixel one in from
        // section 1's left edge, and the one 16 pixels further on, both match the tile's first
        // column. The section's own first pixel is black.
        TWindow w;
        w.Fill();
        const QImage tile = TTaskTree::DefaultHeaderTile().toImage();
        const QImage header = w.tree->header()->grab().toImage();
        // Section 1 begins at 175; its first tile column starts one pixel in.
        const int left = w.tree->header()->sectionViewportPosition(1);
        QCOMPARE(QColor(header.pixel(left + 1, 0)), QColor(tile.pixel(0, 0)));
        QCOMPARE(QColor(header.pixel(left + 17, 16)), QColor(tile.pixel(0, 16)));
        QCOMPARE(QColor(header.pixel(left, 2)), QColor(Qt::black));
        // The last column, stretched to the right edge, is tiled as well.
        const int last = w.tree->header()->sectionViewportPosition(4);
        QVERIFY(last + 1 < header.width());
        QCOMPARE(QColor(header.pixel(last + 1, 3)), QColor(tile.pixel(0, 3)));
    }
};

// QTEST_MAIN creates the application and runs every private slot. Q_OBJECT is declared in this
// .cpp, so the moc output must be included here.
QTEST_MAIN(TaskTreeTest)
#include "uitest_TaskTree.moc"
