// The task panel on its own, outside the main window: how it shows a disc's
// titles, and the signals the window wires to.
#include "windows/tasks/TaskPanel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// Only the title gets a duration; the chapters carry just a number, an image index and a name. The
// duration decides which title ShowTitles checks.
TTitleNode MakeTitle(int number, double seconds, int chapters)
{
    TTitleNode node;
    TaskItem &t = node.title;
    t.IsTitle = true;
    t.Number = number;
    t.DisplayName = QStringLiteral("Title%1 [MPEG2 720x576 PAL 16:9]").arg(number, 2, 10, QLatin1Char('0'));
    t.OutputName = QStringLiteral("Title%1").arg(number, 2, 10, QLatin1Char('0'));
    t.Duration = t.DiscEnd = t.TrimEnd = seconds;
    t.AudioTracks = {QStringLiteral("English AC3 6ch")};
    t.AudioLanguages = {QStringLiteral("en")};
    t.Subtitles = {QStringLiteral("None")};
    t.AngleCount = 1;
    for (int c = 1; c <= chapters; ++c) {
        TaskItem ch;
        ch.Number = c;
        ch.ImageIndex = 1;
        ch.DisplayName = QStringLiteral("Chapter%1").arg(c, 2, 10, QLatin1Char('0'));
        node.chapters.append(ch);
    }
    return node;
}

} // namespace

class TaskPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh 640x480 window: the panel takes the top 400 pixels and a 40-pixel
        // row lies below it. The panel is the window's child, so cleanup's reset deletes it too.
        m_window = std::make_unique<QWidget>();
        m_window->resize(640, 480);
        auto *row = new QWidget(m_window.get());
        row->setGeometry(0, 400, 640, 40);
        m_panel = new TTaskPanel(m_window.get(), QRect(0, 0, 640, 400), row, m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void aDiscsTitlesComeWithTheLongestChecked()
    {
        // With durations of 30, 3600 and 90 s, only Title02, the longest, is checked.
        QVERIFY(m_panel->ShowTitles({MakeTitle(1, 30, 2), MakeTitle(2, 3600, 12), MakeTitle(3, 90, 1)}));
        TTaskModel *model = m_panel->Model();
        QCOMPARE(model->TitleCount(), 3);
        QCOMPARE(model->CheckedItems().size(), 1);
        QCOMPARE(model->CheckedItems().first().Item->Number, 2);
        // The names are shown whole.
        const int nameWidth = m_panel->ltvTask->fontMetrics().horizontalAdvance(
            QStringLiteral("Title02 [MPEG2 720x576 PAL 16:9]"));
        // The title column is made wider than the full name text in the tree's font.
        QVERIFY(m_panel->ltvTask->header()->sectionSize(TTaskModel::colTitle) > nameWidth);

        // A second disc replaces the first; a disc without titles leaves the tree empty.
        QVERIFY(m_panel->ShowTitles({MakeTitle(1, 60, 1)}));
        QCOMPARE(model->TitleCount(), 1);
        // An empty list makes ShowTitles return false and leaves no titles.
        QVERIFY(!m_panel->ShowTitles({}));
        QCOMPARE(model->TitleCount(), 0);
    }

    void theUsersTitleWidthStaysAcrossDiscs_data()
    {
        QTest::addColumn<int>("remembered");
        QTest::addColumn<bool>("kept");
        // 150 is kept; 3 and 5000 are refused, after which TitleColumnWidth reports 0 and the next
        // disc gets some other width.
        QTest::newRow("a width of reason") << 150 << true;
        QTest::newRow("narrower than a column can be") << 3 << false;
        QTest::newRow("wider than any screen") << 5000 << false;
    }

    void theUsersTitleWidthStaysAcrossDiscs()
    {
        QFETCH(int, remembered);
        QFETCH(bool, kept);
        m_panel->RestoreTitleColumnWidth(remembered);
        QCOMPARE(m_panel->TitleColumnWidth(), kept ? remembered : 0);
        m_panel->ShowTitles({MakeTitle(1, 60, 1)});
        const int shown = m_panel->ltvTask->header()->sectionSize(TTaskModel::colTitle);
        if (kept)
            QCOMPARE(shown, remembered);
        else
            QVERIFY(shown != remembered);
    }

    void popupEntriesAndADoubleClickAskTheWindow_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("signal");
        // Each row pairs a popup entry's object name with the signal it should emit. As a SIGNAL()
        // string, the signal can be handed to QSignalSpy by row.
        QTest::newRow("Open DVD") << "pmiOpenDVD" << QByteArray(SIGNAL(openDvdRequested()));
        QTest::newRow("Open Directory") << "pmiOpenDir" << QByteArray(SIGNAL(openDirRequested()));
        QTest::newRow("Open Image") << "pmiOpenImage" << QByteArray(SIGNAL(openImageRequested()));
        QTest::newRow("Edit Start & End Time") << "pmiTrimTime" << QByteArray(SIGNAL(trimRequested()));
        QTest::newRow("Change DVD Volume") << "pmiDVDVolume" << QByteArray(SIGNAL(volumeRequested()));
    }

    void popupEntriesAndADoubleClickAskTheWindow()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, signal);
        m_panel->ShowTitles({MakeTitle(1, 60, 2)});
        QSignalSpy asked(m_panel, signal.constData());
        QSignalSpy play(m_panel, SIGNAL(playRequested()));
        // The entry is looked up by object name among the popup menu's children and triggered
        // directly, without opening the menu.
        auto *action = m_panel->PopupMenu1->findChild<QAction *>(entry);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(play.count(), 0);

        // On the start-time column, away from the check box.
        const QPoint at = m_panel->ltvTask->visualRect(m_panel->Model()->index(0, 1)).center();
        // A click and then a double click on the centre of the start-time cell: the double click
        // asks for playRequested and emits no menu signal.
        QTest::mouseClick(m_panel->ltvTask->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(m_panel->ltvTask->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(play.count(), 1);
        QCOMPARE(asked.count(), 1);
    }

private:
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, which deletes it in cleanup.
    TTaskPanel *m_panel = nullptr;
};

QTEST_MAIN(TaskPanelTest)
#include "uitest_TaskPanel.moc"
