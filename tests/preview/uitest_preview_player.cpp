// The preview player on the main window's preview controls, with a fake navigator.
#include "FakeDvdNavigator.h"
#include "windows/preview/PreviewPlayer.h"

#include "base/Helpers.h"
#include "base/IniFile.h"
#include "windows/common/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Drives the preview player through its click and timer slots against a fake DVD navigator, and
// checks the navigator's call log, the graph state, the track bar, the time labels and the
// messages and hints it raises. Each test gets fresh state from init: a temporary folder holding
// an empty VIDEO_TS.IFO, a preferences file that marks the first-use notice as seen, widgets owned
// by one parent window, and hooks that hand the player the focused item, the subtitle box index,
// the folder and the preferences path. Outside the long drag test, Tick and
// tmrPreviewDragDelayTimer call the slots directly, so each step is counted rather than waited
// for. MakeItem builds untrimmed items, whose trim range equals their disc range. The message
// handler records each request and answers Ok, so no dialog blocks the run.
TaskItem MakeItem(bool isTitle, int number, double start, double end)
{
    TaskItem item;
    item.IsTitle = isTitle;
    item.Number = number;
    item.DiscStart = start;
    item.DiscEnd = end;
    item.DiscStartText = FormatSeconds(start);
    item.DiscEndText = FormatSeconds(end);
    // Untrimmed, as a disc opens.
    item.TrimStart = start;
    item.TrimEnd = end;
    item.TrimStartText = FormatSeconds(item.TrimStart);
    item.TrimEndText = FormatSeconds(item.TrimEnd);
    return item;
}

} // namespace

class PreviewPlayerTest : public QObject
{
    Q_OBJECT

private:
    // Recreated by init and released by cleanup, so each test starts from an empty disc folder and
    // its own preferences file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    TPreviewWidgets m_w;
    QComboBox *m_cmbSub = nullptr; // the subtitle box: "None", then the title's streams
    std::unique_ptr<TFakeDvdNavigator> m_navigator;
    std::unique_ptr<TPreviewPlayer> m_player;
    QString m_videoTsPath;
    TaskItem m_title;
    TaskItem m_chapter;
    // Points at m_title, at m_chapter or at nothing; the FocusedItem hook returns it as is, so a
    // test changes the played item by reassigning it before a click.
    const TaskItem *m_focused = nullptr;
    QStringList m_hints; // "show <text>" and "hide", in order
    // Every dialog request the player makes, in order; the handler installed in init appends to it
    // instead of showing a box.
    QList<TMessageRequest> m_messages;

    QString PreferencesFile() const { return m_dir->filePath(QStringLiteral("Preferences.ini")); }

    // Counts only the messages whose text is exactly the first-use notice, so other reports such
    // as a missing IFO are not counted.
    int NoticeCount() const
    {
        int count = 0;
        for (const TMessageRequest &message : m_messages)
            count += message.text == TPreviewPlayer::FirstUseText();
        return count;
    }

    // Calls the clock slot directly instead of waiting on tmrPreview's one-second interval; each
    // call stands for one second of play.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_player->tmrPreviewTimer();
    }

    // Keeps only the seek entries of the fake's log; the player's other navigator calls are
    // dropped.
    QStringList Seeks() const { return m_navigator->Calls.filter(QStringLiteral("PlayAtTime")); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("DISC/VIDEO_TS")));
        // The trailing slash lets tests append a file name directly, as in m_videoTsPath +
        // "VIDEO_TS.IFO".
        m_videoTsPath = m_dir->filePath(QStringLiteral("DISC/VIDEO_TS")) + QLatin1Char('/');
        // An empty file is enough here: the tests expect the player to check only that the file
        // exists, and the fake navigator never reads it.
        QFile ifo(m_videoTsPath + QStringLiteral("VIDEO_TS.IFO"));
        QVERIFY(ifo.open(QIODevice::WriteOnly));
        ifo.close();
        // The notice has been seen, unless a test says otherwise.
        QVERIFY(
            TIniFile(PreferencesFile()).WriteBool(QStringLiteral("Main"), QStringLiteral("FirstUse"), false));

        // Every widget below is a child of this window, so resetting m_window in cleanup deletes
        // them all together.
        m_window = std::make_unique<QWidget>();
        m_w = TPreviewWidgets();
        m_w.owner = m_window.get();
        m_w.panPreview = new QWidget(m_window.get());
        m_w.VideoWindow = new QWidget(m_w.panPreview);
        m_w.TrackBar = new QSlider(Qt::Horizontal, m_w.panPreview);
        m_w.TrackBar->setRange(0, 100);
        m_w.labStart = new QLabel(QStringLiteral("00:00:00"), m_w.panPreview);
        m_w.labEnd = new QLabel(QStringLiteral("00:00:00"), m_w.panPreview);
        m_w.labPreviewPlayTime = new QLabel(QStringLiteral("00:00:00"), m_w.panPreview);
        m_w.sbtnPlay = new QToolButton(m_w.panPreview);
        m_w.sbtnPause = new QToolButton(m_w.panPreview);
        m_w.sbtnStop = new QToolButton(m_w.panPreview);
        m_w.tmrPreview = new QTimer(m_window.get());
        m_w.tmrPreview->setInterval(1000);
        m_w.tmrPreviewDragDelay = new QTimer(m_window.get());
        m_w.tmrPreviewDragDelay->setInterval(200);
        m_cmbSub = new QComboBox(m_window.get());
        m_cmbSub->addItems({QStringLiteral("None"), QStringLiteral("English"), QStringLiteral("Francais")});

        // Title 2 runs 0 to 10 s and chapter 3 runs 65 to 69 s, a 4 s chapter; the tests derive
        // their expected labels and thumb values from these numbers.
        m_title = MakeItem(true, 2, 0, 10);
        m_chapter = MakeItem(false, 3, 65, 69);
        m_focused = &m_title;
        m_hints.clear();
        m_messages.clear();
        // Runs for every message the player raises; answering Ok stands for a user who dismisses
        // the box.
        SetMessageHandler([this](const TMessageRequest &request) {
            m_messages << request;
            return QMessageBox::Ok;
        });

        m_navigator = std::make_unique<TFakeDvdNavigator>();
        TPreviewHooks hooks;
        hooks.FocusedItem = [this] { return m_focused; };
        // Whichever item is focused, its title is m_title, which matches chapter 3 being played
        // inside title 2.
        hooks.FocusedTitle = [this]() -> const TaskItem * { return m_focused ? &m_title : nullptr; };
        hooks.ShowHint = [this](const QString &text) { m_hints << QStringLiteral("show ") + text; };
        hooks.HideHint = [this] { m_hints << QStringLiteral("hide"); };
        // The box index goes to the player as is, so "None" at index 0 means no subtitles and a
        // cleared box gives -1.
        hooks.SubtitlePosition = [this] { return m_cmbSub->currentIndex(); };
        hooks.VideoTsPath = [this] { return m_videoTsPath; };
        hooks.PreferencesFile = [this] { return PreferencesFile(); };
        hooks.ProductName = [] { return QStringLiteral("Velmora DVD to MPEG Ripper"); };
        // The player keeps a reference to the navigator and the widget set, so both must outlive
        // it.
        m_player = std::make_unique<TPreviewPlayer>(m_w, *m_navigator, hooks);
    }

    void cleanup()
    {
        SetMessageHandler({});
        // The player goes first because it holds a reference to the navigator, and the navigator
        // and window go before the temporary folder is removed.
        m_player.reset();
        m_navigator.reset();
        m_window.reset();
        m_dir.reset();
    }

    void playOfATitleRebuildsTheGraphAndPlaysTheTitle()
    {
        QTest::mouseClick(static_cast<QToolButton *>(m_w.sbtnPlay), Qt::LeftButton);
        const QString ifo = m_videoTsPath + QStringLiteral("VIDEO_TS.IFO");
        // A real click through the button's signal gives the whole rebuild order: the old graph is
        // cleared and deactivated, then activated, rendered from the IFO, run, title 2 started,
        // and subtitles switched off because box index 0 is "None".
        QCOMPARE(m_navigator->Calls, QStringList({"Clear", "Deactivate", "Activate", "Render " + ifo + " 1",
                                                  "Run", "PlayTitle 2 1", "Subpicture off 0"}));
        QCOMPARE(m_player->GraphState(), TGraphState::Playing);
        // The loading hint is shown before the rebuild and hidden after it, so it appears exactly
        // once.
        QCOMPARE(m_hints, QStringList({"show Loading.   Please wait....", "hide"}));
        QCOMPARE(m_w.labStart->text(), QStringLiteral("00:00:00"));
        QCOMPARE(m_w.labEnd->text(), QStringLiteral("00:00:10"));
        QCOMPARE(m_player->PreviewLength(), 10);
        QCOMPARE(m_player->PreviewElapsed(), 0);
        QVERIFY(m_w.tmrPreview->isActive());
        // Mode 0 is the state after play starts with no thumb movement pending; the drag tests
        // compare against the same value.
        QCOMPARE(m_player->TrackBarMode(), 0);
        QVERIFY(m_messages.isEmpty());
    }

    void playOfAChapterPlaysItInItsTitle()
    {
        m_focused = &m_chapter;
        m_player->sbtnPlayClick();
        QVERIFY(m_navigator->Calls.contains(QStringLiteral("PlayChapterInTitle 2 3 1")));
        QVERIFY(m_navigator->Calls.filter(QStringLiteral("PlayTitle")).isEmpty());
        QCOMPARE(m_w.labStart->text(), QStringLiteral("00:01:05"));
        QCOMPARE(m_w.labEnd->text(), QStringLiteral("00:01:09"));
        QCOMPARE(m_player->PreviewStart(), 65);
        QCOMPARE(m_player->PreviewLength(), 4);
        // One tick on the 65 to 69 s chapter: elapsed 1 of 4 s gives the label 65 + 1 = 66 s,
        // "00:01:06", and the thumb 1 / 4 of 100 = 25.
        Tick();
        QCOMPARE(m_w.labPreviewPlayTime->text(), QStringLiteral("00:01:06"));
        QCOMPARE(m_w.TrackBar->value(), 25);
    }

    // The preview shows what is converted: a trimmed item from its trimmed
    // start (a moment of its title), to its trimmed end.
    void aTrimmedItemPlaysItsTrimmedPart()
    {
        // Each case gives the trim range, the play call and optional seek it should cause, the
        // label texts and the length in whole seconds.
        const struct
        {
            bool chapter;
            double from, to;
            const char *play, *seek, *start, *end;
            int length;
        } cases[] = {
            {false, 12, 20, "PlayTitle 2 1", "PlayAtTime 0:00:12.0 1", "00:00:12", "00:00:20", 8},
            {true, 66.5, 69, "PlayTitle 2 1", "PlayAtTime 0:01:06.12 1", "00:01:06", "00:01:09", 3},
            {true, 65, 67, "PlayChapterInTitle 2 3 1", nullptr, "00:01:05", "00:01:07", 2},
        };
        for (const auto &c : cases) {
            // Taken before the reset on the next lines, the reference still names the member, so
            // the trim below lands on the fresh item.
            TaskItem &item = c.chapter ? m_chapter : m_title;
            // Rebuilt on every pass so that the trim from the previous case does not carry over;
            // the title is 100 s long here so a 12 to 20 s trim fits inside it.
            m_title = MakeItem(true, 2, 0, 100);
            m_chapter = MakeItem(false, 3, 65, 69);
            item.TrimStart = c.from;
            item.TrimEnd = c.to;
            item.TrimStartText = FormatSeconds(c.from);
            item.TrimEndText = FormatSeconds(c.to);
            m_focused = &item;
            m_navigator->Calls.clear();
            m_player->sbtnPlayClick();
            const QStringList plays = m_navigator->Calls.filter(QRegularExpression(QStringLiteral("^Play")));
            // A chapter trimmed from its own start (65) is played directly with no seek; a trim
            // starting anywhere else plays the title and then seeks to the trimmed start. The 66.5
            // to 69 s case expects a length of 3 for its 2.5 s.
            QCOMPARE(plays, c.seek ? QStringList({c.play, c.seek}) : QStringList({c.play}));
            QCOMPARE(m_w.labStart->text(), QLatin1String(c.start));
            QCOMPARE(m_w.labEnd->text(), QLatin1String(c.end));
            QCOMPARE(m_player->PreviewLength(), c.length);
            Tick();
            QCOMPARE(m_w.labPreviewPlayTime->text(),
                     FormatSeconds(ParseTimeText(QLatin1String(c.start)) + 1));
            // Stops between cases so that each play starts from a stopped graph.
            m_player->StopAction();
        }
    }

    void playWithoutAFocusedItemDoesNothing()
    {
        QVERIFY(QFile::remove(PreferencesFile())); // not even the notice
        m_focused = nullptr;
        m_player->sbtnPlayClick();
        QVERIFY(m_navigator->Calls.isEmpty());
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_hints.isEmpty());
        // With nothing focused the player returns before its first-use check, so the preferences
        // file is not even recreated.
        QVERIFY(!QFile::exists(PreferencesFile()));
    }

    // The notice shows unless FirstUse is present and false: a missing file, a missing key or a
    // true value all count as first use.
    void firstUseNoticeIsShownOnce_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<int>("notices");
        QTest::newRow("no file") << QByteArray() << 1;
        QTest::newRow("no key") << QByteArray("[Main]\r\nOutputDir=/tmp\r\n") << 1;
        QTest::newRow("true") << QByteArray("[Main]\r\nFirstUse=1\r\n") << 1;
        QTest::newRow("false") << QByteArray("[Main]\r\nFirstUse=0\r\n") << 0;
    }

    void firstUseNoticeIsShownOnce()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(int, notices);
        // Removes the file init wrote; rows with no bytes leave it missing.
        QFile::remove(PreferencesFile());
        if (!preferences.isEmpty()) {
            QFile file(PreferencesFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(preferences);
        }
        // Two plays in a row: the first one records that the notice was seen, so the second one
        // must not show it again.
        m_player->sbtnPlayClick();
        m_player->sbtnPlayClick();
        QCOMPARE(NoticeCount(), notices);
        if (notices) {
            const TMessageRequest &notice = m_messages.first();
            QCOMPARE(notice.owner, m_window.get());
            QCOMPARE(notice.caption, QStringLiteral("Velmora DVD to MPEG Ripper"));
            QCOMPARE(notice.icon, QMessageBox::Information);
            QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(notice.text.startsWith(
                QStringLiteral("This product is not designed for playing DVD movies, so it\n"
                               "may not play")));
        }
        // The default passed in is true, so this holds only if the player wrote FirstUse=false.
        QVERIFY(
            !TIniFile(PreferencesFile()).ReadBool(QStringLiteral("Main"), QStringLiteral("FirstUse"), true));
        if (preferences.contains("OutputDir")) // the rest of the file is kept
            QCOMPARE(TIniFile(PreferencesFile())
                         .ReadString(QStringLiteral("Main"), QStringLiteral("OutputDir"), {}),
                     QStringLiteral("/tmp"));
    }

    // Only the IFO is removed; the folder still exists, so the check is on the file itself.
    void missingVideoTsIfoIsReported()
    {
        QVERIFY(QFile::remove(m_videoTsPath + QStringLiteral("VIDEO_TS.IFO")));
        m_player->sbtnPlayClick();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].caption, QStringLiteral("VIDEO_TS.IFO not found"));
        QCOMPARE(m_messages[0].text,
                 m_videoTsPath +
                     QStringLiteral("VIDEO_TS.IFO can not be found. Please insert and open the DVD."));
        QCOMPARE(m_messages[0].icon, QMessageBox::Information);
        QCOMPARE(m_hints, QStringList({"show Loading.   Please wait....", "hide"}));
        // The old graph is cleared and deactivated before the file check, and nothing is activated
        // or rendered after it fails.
        QCOMPARE(m_navigator->Calls, QStringList({"Clear", "Deactivate"}));
        QCOMPARE(m_player->GraphState(), TGraphState::Uninitialized);
        QVERIFY(!m_w.tmrPreview->isActive());
    }

    // An empty folder path makes the player look for "VIDEO_TS.IFO" with no folder in front of it,
    // which the test expects to fail the same way as a missing file.
    void aFolderNeverOpenedCountsAsMissing()
    {
        m_videoTsPath.clear();
        m_player->sbtnPlayClick();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].caption, QStringLiteral("VIDEO_TS.IFO not found"));
        QCOMPARE(m_player->GraphState(), TGraphState::Uninitialized);
    }

    // On a case-sensitive file system this holds only if the player matches the file name without
    // regard to case; the rendered path keeps the name's actual case.
    void aLowerCaseIfoIsFound()
    {
        QVERIFY(QFile::rename(m_videoTsPath + QStringLiteral("VIDEO_TS.IFO"),
                              m_videoTsPath + QStringLiteral("video_ts.ifo")));
        m_player->sbtnPlayClick();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_navigator->RenderedPath, m_videoTsPath + QStringLiteral("video_ts.ifo"));
        QCOMPARE(m_player->GraphState(), TGraphState::Playing);
    }

    // Pause toggles: a first call pauses the graph and stops the clock, a second call runs it
    // again.
    void pauseStopsTheClockAndResumeRestartsIt()
    {
        m_player->sbtnPlayClick();
        Tick(2);
        m_player->sbtnPauseClick();
        QCOMPARE(m_player->GraphState(), TGraphState::Paused);
        QVERIFY(!m_w.tmrPreview->isActive());
        // Longer than the 1000 ms interval, so a clock left running would have ticked at least
        // once.
        QTest::qWait(1300); // no tick comes while paused
        QCOMPARE(m_player->PreviewElapsed(), 2);
        QCOMPARE(m_w.labPreviewPlayTime->text(), QStringLiteral("00:00:02"));
        m_player->sbtnPauseClick();
        QCOMPARE(m_player->GraphState(), TGraphState::Playing);
        QVERIFY(m_w.tmrPreview->isActive());
        // The last two navigator calls are the pause and the run that resumed it.
        QCOMPARE(m_navigator->Calls.mid(m_navigator->Calls.size() - 2), QStringList({"Pause", "Run"}));
    }

    void pauseWithoutAGraphDoesNothing()
    {
        m_player->sbtnPauseClick();
        QVERIFY(m_navigator->Calls.isEmpty());
        QVERIFY(!m_w.tmrPreview->isActive());
    }

    // A 3 s title: two ticks put the thumb at 2 / 3 of 100, which is about 66.7 and is expected as
    // 67; the third tick reaches the length and stops.
    void theClockStopsAtTheItemsLength()
    {
        m_title = MakeItem(true, 2, 0, 3);
        m_player->sbtnPlayClick();
        Tick(2);
        QCOMPARE(m_w.TrackBar->value(), 67);
        QCOMPARE(m_player->GraphState(), TGraphState::Playing);
        Tick();
        QCOMPARE(m_w.labPreviewPlayTime->text(), QStringLiteral("00:00:03"));
        QCOMPARE(m_player->GraphState(), TGraphState::Stopped);
        QVERIFY(!m_w.tmrPreview->isActive());
        QCOMPARE(m_w.TrackBar->value(), 0);
        QCOMPARE(m_navigator->Calls.mid(m_navigator->Calls.size() - 2), QStringList({"Stop", "Clear"}));
        // The thumb went home under the clock's own hand: no seek follows.
        QCOMPARE(m_player->TrackBarMode(), 0);
        QVERIFY(!m_w.tmrPreviewDragDelay->isActive());
    }

    // Start 7, end 7.4: the test expects a length of 0 for its 0.4 s, and the first tick stops
    // play with the thumb at 0 instead of dividing by that length.
    void anItemOfNoLengthStopsAtTheFirstTick()
    {
        m_title = MakeItem(true, 2, 7, 7.4);
        m_player->sbtnPlayClick();
        QCOMPARE(m_player->PreviewLength(), 0);
        Tick();
        QCOMPARE(m_w.TrackBar->value(), 0);
        QCOMPARE(m_player->GraphState(), TGraphState::Stopped);
        QVERIFY(!m_w.tmrPreview->isActive());
    }

    // The 4 s chapter after two ticks puts the thumb at 2 / 4 of 100 = 50.
    void stopReturnsTheThumbToZero()
    {
        m_focused = &m_chapter;
        m_player->sbtnPlayClick();
        Tick(2);
        QCOMPARE(m_w.TrackBar->value(), 50);
        QTest::mouseClick(static_cast<QToolButton *>(m_w.sbtnStop), Qt::LeftButton);
        QCOMPARE(m_w.TrackBar->value(), 0);
        QCOMPARE(m_w.labPreviewPlayTime->text(), QStringLiteral("00:01:05"));
        QCOMPARE(m_player->GraphState(), TGraphState::Stopped);
        QVERIFY(!m_w.tmrPreview->isActive());
        // The seek that the thumb's return scheduled reaches a cleared graph and is dropped.
        m_player->tmrPreviewDragDelayTimer();
        m_player->tmrPreviewDragDelayTimer();
        // Exactly one seek entry reaches the fake's log, and the graph stays stopped.
        QCOMPARE(Seeks().size(), 1);
        QCOMPARE(m_player->GraphState(), TGraphState::Stopped);
        QCOMPARE(m_player->TrackBarMode(), 0);
        QVERIFY(m_messages.isEmpty());
        // Stop again: nothing to stop.
        const int calls = m_navigator->Calls.size();
        // A second stop on a stopped graph must make no navigator call.
        m_player->sbtnStopClick();
        QCOMPARE(m_navigator->Calls.size(), calls);
    }

    // The chapter runs 3725 to 3825 s, 100 s on the 0 to 100 bar, so one step is one second: thumb
    // 30 means 3725 + 30 = 3755 s, "01:02:35".
    void theSeekComesOnTheSecondQuietDelayTick()
    {
        m_chapter = MakeItem(false, 3, 3725, 3825);
        m_focused = &m_chapter;
        m_player->sbtnPlayClick();
        m_w.TrackBar->setValue(30);
        // Mode 3 marks a thumb moved by hand with its seek not yet made; the time label follows
        // the thumb at once.
        QCOMPARE(m_player->TrackBarMode(), 3);
        QCOMPARE(m_w.labPreviewPlayTime->text(), QStringLiteral("01:02:35"));
        QVERIFY(m_w.tmrPreviewDragDelay->isActive());
        Tick(); // the clock waits for the seek
        QCOMPARE(m_player->PreviewElapsed(), 0);
        m_player->tmrPreviewDragDelayTimer();
        // After one quiet delay tick the flag is 1; any further move resets it to 0, so a seek
        // needs two delay ticks in a row with no movement in between.
        QCOMPARE(m_player->SeekDelayFlag(), 1);
        m_w.TrackBar->setValue(50); // the thumb moved again
        QCOMPARE(m_player->SeekDelayFlag(), 0);
        m_player->tmrPreviewDragDelayTimer();
        QVERIFY(Seeks().isEmpty());
        m_player->tmrPreviewDragDelayTimer();
        // Thumb 50: 3725 + 50 = 3775 s = 1:02:55; the trailing 0 matches the fake's other calls
        // made with no wait flag.
        QCOMPARE(Seeks(), QStringList({"PlayAtTime 1:02:55.0 0"}));
        QCOMPARE(m_player->PreviewElapsed(), 50);
        QCOMPARE(m_player->TrackBarMode(), 0);
        QVERIFY(!m_w.tmrPreviewDragDelay->isActive());
        Tick();
        QCOMPARE(m_w.labPreviewPlayTime->text(), QStringLiteral("01:02:56"));
    }

    // The 10 s title on the 0 to 100 bar: thumb 40 is 4 s.
    void aFailedSeekIsSilent()
    {
        m_player->sbtnPlayClick();
        m_navigator->FailNavigatorCalls = true;
        m_w.TrackBar->setValue(40);
        m_player->tmrPreviewDragDelayTimer();
        m_player->tmrPreviewDragDelayTimer();
        QVERIFY(m_messages.isEmpty());
        // A failed seek is not reported, and the clock still takes the thumb's time.
        QCOMPARE(m_player->PreviewElapsed(), 4);
        QCOMPARE(m_player->TrackBarMode(), 0);
    }

    // A drag of two seconds with the real timers: one seek, made after the
    // thumb came to rest (200 to 400 ms on an idle machine).
    void aLongDragMakesOneSeekAfterItEnds()
    {
        // A 100 s title so that the thumb value is also the seek time in seconds.
        m_title = MakeItem(true, 2, 0, 100);
        m_player->sbtnPlayClick();
        QElapsedTimer drag;
        drag.start();
        int position = 0;
        while (drag.elapsed() < 2000) {
            // Steps through 2 to 90 and back every 40 ms, much faster than the 200 ms delay, so
            // the delay never sees two quiet ticks while the drag goes on.
            m_w.TrackBar->setValue(++position % 90 + 1);
            QTest::qWait(40);
        }
        QElapsedTimer rest;
        rest.start();
        // On an idle machine no seek is made during the drag; a stalled one may let a tick pair through.
        const int seeksDuringDrag = Seeks().size();
        // Waits up to 10 s for exactly one new seek, so a slow machine delays the check instead of
        // failing it.
        QTRY_COMPARE_WITH_TIMEOUT(Seeks().size(), seeksDuringDrag + 1, 10000);
        // Two quiet 200 ms ticks cannot both fall inside 150 ms, so an earlier seek would mean it
        // did not wait for the thumb to rest.
        QVERIFY2(rest.elapsed() >= 150, qPrintable(QString::number(rest.elapsed())));
        const int s = m_w.TrackBar->value(); // 100 s over 100 steps: one second a step
        // Builds the expected time text from the final thumb value: for example 75 becomes
        // "0:01:15.0".
        QCOMPARE(Seeks().last(), QStringLiteral("PlayAtTime 0:%1:%2.0 0")
                                     .arg(s / 60, 2, 10, QLatin1Char('0'))
                                     .arg(s % 60, 2, 10, QLatin1Char('0')));
        // After the seek nothing else may follow, and the delay timer must have stopped itself.
        QTest::qWait(600);
        QCOMPARE(Seeks().size(), seeksDuringDrag + 1);
        QVERIFY(!m_w.tmrPreviewDragDelay->isActive());
    }

    void subtitlesFollowTheSubtitleBox_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("None") << 0 << QStringList({"Subpicture off 0"});
        QTest::newRow("first stream") << 1 << QStringList({"Subpicture on 0", "SelectSubpicture 0 0"});
        QTest::newRow("second stream") << 2 << QStringList({"Subpicture on 0", "SelectSubpicture 1 0"});
        // A cleared box reports index -1, which must act like "None".
        QTest::newRow("empty box") << -1 << QStringList({"Subpicture off 0"});
    }

    void subtitlesFollowTheSubtitleBox()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, calls);
        if (entry < 0)
            m_cmbSub->clear();
        else
            m_cmbSub->setCurrentIndex(entry);
        m_player->sbtnPlayClick();
        // The first navigator call is skipped so that only the subtitle calls are compared.
        QCOMPARE(m_navigator->NavigatorCalls().mid(1), calls);
    }

    void playWhilePlayingStartsTheNewItemAfresh()
    {
        m_player->sbtnPlayClick();
        Tick(3);
        m_focused = &m_chapter;
        m_navigator->Calls.clear();
        m_player->sbtnPlayClick();
        // The playing graph is first stopped and cleared, then the usual rebuild clears it again
        // and deactivates it.
        QCOMPARE(m_navigator->Calls.mid(0, 4), QStringList({"Stop", "Clear", "Clear", "Deactivate"}));
        QVERIFY(m_navigator->Calls.contains(QStringLiteral("PlayChapterInTitle 2 3 1")));
        QCOMPARE(m_player->PreviewElapsed(), 0);
        QCOMPARE(m_player->GraphState(), TGraphState::Playing);
        QVERIFY(m_w.tmrPreview->isActive());
    }

    void aGraphWithoutNavigatorEndsPlayWithTheErrorReport()
    {
        // With every navigator call failing, play ends in one critical report, no running clock
        // and the loading hint hidden last.
        m_navigator->FailNavigatorCalls = true;
        m_player->sbtnPlayClick();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].icon, QMessageBox::Critical);
        QVERIFY(!m_w.tmrPreview->isActive());
        QCOMPARE(m_hints.last(), QStringLiteral("hide"));
    }
};

QTEST_MAIN(PreviewPlayerTest)
#include "uitest_preview_player.moc"
