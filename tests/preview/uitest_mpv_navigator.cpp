// The libmpv navigator on a real test disc, without picture or sound output.
#include "windows/preview/MpvDvdNavigator.h"

#include "core/dvd/LoadDvdTitles.h"
#include "support/SubtitleBar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

const int kWait = 30000; // generous: the machine is shared

QString DiscIfo(const QString &disc)
{
    return QStringLiteral(VELMORA_FIXTURE_DIR) + QLatin1Char('/') + disc +
           QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
}

TMpvDvdNavigator::Options NoOutput()
{
    TMpvDvdNavigator::Options options;
    options.VideoOutput = QStringLiteral("null");
    options.AudioOutput = QStringLiteral("null");
    // The disc is read by the program itself in a child process, as in the window.
    options.DiscReader = [] { return QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper"); };
    return options;
}

} // namespace

class MpvNavigatorTest : public QObject
{
    Q_OBJECT

private:
    QWidget m_window;
    std::unique_ptr<TMpvDvdNavigator> m_navigator;

    // A graph built and running on a disc, as the preview's Play leaves it.
    void Start(const QString &disc)
    {
        QVERIFY2(QFileInfo::exists(DiscIfo(disc)), qPrintable(DiscIfo(disc)));
        m_navigator->Activate();
        QCOMPARE(m_navigator->State(), TGraphState::Stopped);
        m_navigator->RenderDvdVideoVolume(DiscIfo(disc), AM_DVD_HWDEC_PREFER);
        m_navigator->Run();
        QCOMPARE(m_navigator->State(), TGraphState::Playing);
    }

    // Disc readers of the preview still running (children of this process).
    static int StreamReaders()
    {
        int count = 0;
        const QString self = QString::number(QCoreApplication::applicationPid());
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
            QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
            if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = stat.readAll().split(' ');
            if (fields.size() > 3 && fields[3] == self.toLatin1() &&
                cmdline.readAll().contains("--stream-title"))
                ++count;
        }
        return count;
    }

    void WaitPlaying()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->FileLoaded(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->StartPosition().Seconds >= 0, kWait);
        // mpv's clock advances: the stream decodes and plays.
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->PlaybackSeconds() > 0.2, kWait);
    }

private slots:
    void init()
    {
        m_navigator = std::make_unique<TMpvDvdNavigator>(&m_window, NoOutput());
    }
    void cleanup() { m_navigator.reset(); }

    void startsUninitializedAndRefusesCallsWithoutAGraph()
    {
        QCOMPARE(m_navigator->State(), TGraphState::Uninitialized);
        m_navigator->Clear(); // nothing happens without a graph
        QCOMPARE(m_navigator->State(), TGraphState::Uninitialized);
        QVERIFY_THROWS_EXCEPTION(TNavigatorUnavailable, m_navigator->PlayTitle(1, DVD_CMD_FLAG_Flush));
        m_navigator->Activate();
        // A graph without a rendered volume has no navigator either.
        QVERIFY_THROWS_EXCEPTION(TNavigatorUnavailable, m_navigator->PlayTitle(1, DVD_CMD_FLAG_Flush));
        m_navigator->Deactivate();
        QCOMPARE(m_navigator->State(), TGraphState::Uninitialized);
    }

    // Title 2 of the two-set disc lies in the second title set: it is the
    // title that plays, not the first one.
    void playTitlePlaysThatTitle()
    {
        Start(QStringLiteral("pal_two_sets"));
        QVERIFY(m_navigator->PlayTitle(2, DVD_CMD_FLAG_Flush));
        WaitPlaying();
        const TDiscStreamPosition start = m_navigator->StartPosition();
        QCOMPARE(start.Title, 2);
        QCOMPARE(start.Chapter, 1);
        QVERIFY(start.Seconds < 0.5);
        QCOMPARE(m_navigator->CurrentTitle(), 2);
        // The stream ends with the title: no block of another title is read.
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->ReadPosition().Chapter == 2, kWait);
        QCOMPARE(m_navigator->ReadPosition().Title, 2);
    }

    void playChapterInTitleStartsInThatChapter()
    {
        Start(QStringLiteral("pal_two_sets"));
        QVERIFY(m_navigator->PlayChapterInTitle(1, 3, DVD_CMD_FLAG_Flush));
        WaitPlaying();
        const TDiscStreamPosition start = m_navigator->StartPosition();
        QCOMPARE(start.Title, 1);
        QCOMPARE(start.Chapter, 3);
        QVERIFY2(start.Seconds > 3.5 && start.Seconds < 4.5, qPrintable(QString::number(start.Seconds)));
    }

    void playAtTimeMovesThePosition()
    {
        Start(QStringLiteral("pal_two_sets"));
        QVERIFY(m_navigator->PlayTitle(2, DVD_CMD_FLAG_Flush));
        WaitPlaying();
        TDvdTimeCode time;
        time.Seconds = 4;
        QVERIFY(m_navigator->PlayAtTime(time, DVD_CMD_FLAG_None));
        WaitPlaying();
        const TDiscStreamPosition start = m_navigator->StartPosition();
        QCOMPARE(start.Title, 2); // the moment is one of the current title
        QCOMPARE(start.Chapter, 2);
        QVERIFY2(start.Seconds > 3.0 && start.Seconds <= 4.5, qPrintable(QString::number(start.Seconds)));
    }

    void pauseAndRunHoldAndReleaseThePicture()
    {
        Start(QStringLiteral("pal_two_sets"));
        QVERIFY(m_navigator->PlayTitle(1, DVD_CMD_FLAG_Flush));
        WaitPlaying();
        m_navigator->Pause();
        QCOMPARE(m_navigator->State(), TGraphState::Paused);
        QVERIFY(m_navigator->Paused());
        m_navigator->Run();
        QCOMPARE(m_navigator->State(), TGraphState::Playing);
        QVERIFY(!m_navigator->Paused());
    }

    void stopAndClearLeaveItStopped()
    {
        Start(QStringLiteral("pal_two_sets"));
        QVERIFY(m_navigator->PlayTitle(1, DVD_CMD_FLAG_Flush));
        WaitPlaying();
        m_navigator->Stop();
        QCOMPARE(m_navigator->State(), TGraphState::Stopped);
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->Idle(), kWait);
        // A stopped graph takes no navigation: a late seek shows nothing.
        TDvdTimeCode time;
        time.Seconds = 2;
        QVERIFY(!m_navigator->PlayAtTime(time, DVD_CMD_FLAG_None));
        m_navigator->Clear();
        QCOMPARE(m_navigator->State(), TGraphState::Stopped);
        QVERIFY(m_navigator->Idle());
        // Cleared, the graph has no volume until the next render.
        QVERIFY_THROWS_EXCEPTION(TNavigatorUnavailable, m_navigator->PlayAtTime(time, DVD_CMD_FLAG_None));
        QTest::qWait(500);
        QVERIFY(m_navigator->Idle());
        QCOMPARE(m_navigator->State(), TGraphState::Stopped);
    }

    void subtitlesFollowTheSubpictureCalls()
    {
        Start(QStringLiteral("pal_two_sets"));
        QVERIFY(m_navigator->PlayTitle(1, DVD_CMD_FLAG_Flush));
        QVERIFY(m_navigator->SetSubpictureState(true, DVD_CMD_FLAG_None));
        QVERIFY(m_navigator->SelectSubpictureStream(0, DVD_CMD_FLAG_None));
        WaitPlaying();
        // Title 1 carries one subpicture stream (English): mpv shows it.
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->SubtitleTrack() == QLatin1String("1"), kWait);
        QVERIFY(m_navigator->SubtitlesVisible());
        QVERIFY(m_navigator->SetSubpictureState(false, DVD_CMD_FLAG_None));
        QCOMPARE(m_navigator->SubtitleTrack(), QStringLiteral("no"));
        QVERIFY(!m_navigator->SubtitlesVisible());
    }

    // The disc's subtitle is a yellow bar low in the picture, in every
    // chapter from 0.2 s to 1.5 s; its pixels only name palette entries, and
    // the palette of the title's program chain makes them yellow (without
    // it, ffmpeg's decoder draws grey). The frame mpv shows must have it.
    void subtitlesShowInTheDiscsColours()
    {
        const QString disc = QStringLiteral(VELMORA_FIXTURE_DIR "/film_pal_169");
        const QList<TTitleNode> titles = LoadDvdTitles(disc);
        QVERIFY(!titles.isEmpty());
        QCOMPARE(titles[0].title.SubtitlePalette.size(), 16);

        Start(QStringLiteral("film_pal_169"));
        m_navigator->SetSubpicturePalette(titles[0].title.SubtitlePalette);
        // Chapter 3: its subtitle is the first of the stream, which mpv
        // drops unseen when the track is chosen after it has been read.
        QVERIFY(m_navigator->PlayChapterInTitle(1, 3, DVD_CMD_FLAG_Flush));
        QVERIFY(m_navigator->SetSubpictureState(true, DVD_CMD_FLAG_None));
        QVERIFY(m_navigator->SelectSubpictureStream(0, DVD_CMD_FLAG_None));
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->FileLoaded(), kWait);
        QVERIFY(m_navigator->SubtitleTrack() != QLatin1String("no"));

        double best = 0;
        QElapsedTimer waited;
        waited.start();
        // Until the end of this subtitle, 1.5 s into the chapter.
        while (best < 0.9 && waited.elapsed() < kWait && m_navigator->PlaybackSeconds() < 1.6) {
            best = qMax(best, YellowBarShare(m_navigator->Frame(true)));
            QTest::qWait(30);
        }
        QVERIFY2(best >= 0.9, qPrintable(QStringLiteral("at most %1 of the bar was yellow").arg(best)));
        // The yellow is the subtitle's, not the picture's.
        m_navigator->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->Paused(), kWait);
        QVERIFY(YellowBarShare(m_navigator->Frame(false)) < 0.5);
    }

    // A title whose VOB is cut short ends with a word for the user; the
    // reading went on in a child process, so nothing else is at stake.
    void aTitleCutShortEndsWithAnError()
    {
        QTemporaryDir dir;
        const QString disc = dir.filePath(QStringLiteral("cut"));
        QVERIFY(QDir().mkpath(disc + QStringLiteral("/VIDEO_TS")));
        const QDir source(QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets/VIDEO_TS"));
        for (const QString &name : source.entryList(QDir::Files))
            QVERIFY(QFile::copy(source.filePath(name), disc + QStringLiteral("/VIDEO_TS/") + name));
        const QString vob = disc + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB");
        QVERIFY(QFile::resize(vob, QFileInfo(vob).size() / 2));

        m_navigator->Activate();
        m_navigator->RenderDvdVideoVolume(disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), 0);
        m_navigator->Run();
        QVERIFY(m_navigator->PlayTitle(1, DVD_CMD_FLAG_Flush));
        // Polled by hand: QTRY_VERIFY would ask a second time, and the error is said once.
        QString error;
        QElapsedTimer waited;
        waited.start();
        while (error.isEmpty() && waited.elapsed() < kWait) {
            QTest::qWait(50);
            error = m_navigator->TakeError();
        }
        QCOMPARE(error,
                 QStringLiteral("The disc's files are damaged: the title could not be read to its end."));
        QVERIFY(m_navigator->TakeError().isEmpty()); // said once

        // The next title of a good disc plays.
        m_navigator->RenderDvdVideoVolume(DiscIfo(QStringLiteral("pal_two_sets")), 0);
        QVERIFY(m_navigator->PlayTitle(2, DVD_CMD_FLAG_Flush));
        WaitPlaying();
        QVERIFY(m_navigator->TakeError().isEmpty());
    }

    // A user previews item after item: the preview's Play deactivates and
    // activates the navigator each time. Hundreds of cycles with seeks and
    // stops leave one working player and no disc reader behind.
    void hundredsOfPlayStopSeekCycles()
    {
        for (int cycle = 0; cycle < 200; ++cycle) {
            m_navigator->Clear();
            m_navigator->Deactivate();
            QCOMPARE(m_navigator->State(), TGraphState::Uninitialized);
            Start(QStringLiteral("pal_two_sets"));
            QVERIFY(m_navigator->PlayTitle(1 + cycle % 2, DVD_CMD_FLAG_Flush));
            if (cycle % 3 == 1)
                QVERIFY(m_navigator->PlayAtTime({0, 0, 1, 0}, DVD_CMD_FLAG_Flush));
            if (cycle % 5 == 0)
                QTest::qWait(20);
            if (cycle % 7 == 3)
                m_navigator->Stop();
        }
        m_navigator->Clear();
        m_navigator->Deactivate();
        Start(QStringLiteral("pal_two_sets"));
        QVERIFY(m_navigator->PlayTitle(2, DVD_CMD_FLAG_Flush));
        WaitPlaying();
        QCOMPARE(m_navigator->StartPosition().Title, 2);
        m_navigator->Stop();
        // Every reader but the one of the last play has ended.
        QTRY_VERIFY_WITH_TIMEOUT(StreamReaders() <= 1, kWait);
    }

    // On a real X display (run under xvfb-run by the test list) with mpv's
    // own video output drawing into the window: item after item, as a user
    // previews them. The second item used to break the window's X
    // connection a few seconds in, which ends the whole program.
    void itemAfterItemOnARealDisplay()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (the test list runs this under xvfb-run)");
        QWidget window;
        window.resize(320, 180);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TMpvDvdNavigator::Options options;
        options.AudioOutput = QStringLiteral("null");
        options.DiscReader = [] { return QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper"); };
        TMpvDvdNavigator navigator(&window, options);
        for (int item = 0; item < 12; ++item) {
            navigator.Clear();
            navigator.Deactivate();
            navigator.Activate();
            navigator.RenderDvdVideoVolume(DiscIfo(QStringLiteral("film_pal_169")), AM_DVD_HWDEC_PREFER);
            navigator.Run();
            QVERIFY(navigator.PlayTitle(1, DVD_CMD_FLAG_Flush));
            QTRY_VERIFY_WITH_TIMEOUT(navigator.PlaybackSeconds() > 0.5, kWait);
            QTest::qWait(1500); // the connection broke 1.6 to 4.4 s into the second item
        }
        navigator.Stop();
    }

    void aFolderThatIsNoDiscPlaysNothing()
    {
        m_navigator->Activate();
        m_navigator->RenderDvdVideoVolume(QDir::tempPath() + QStringLiteral("/no-such-disc/VIDEO_TS.IFO"), 0);
        m_navigator->Run();
        QVERIFY(m_navigator->PlayTitle(1, DVD_CMD_FLAG_Flush)); // not examined by the preview
        QTest::qWait(1000);
        QVERIFY(!m_navigator->FileLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(m_navigator->Idle(), kWait);
    }
};

QTEST_MAIN(MpvNavigatorTest)
#include "uitest_mpv_navigator.moc"
