// The preview in the main window: a test disc opened, its items played with
// the libmpv navigator (no picture or sound output on the offscreen platform).
#include "core/session/ProgramInfo.h"
#include "support/Sessions.h"
#include "base/IniFile.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "core/dvd/LoadDvdTitles.h"
#include "windows/preview/MpvDvdNavigator.h"
#include "windows/preview/PreviewPlayer.h"
#include "support/SubtitleBar.h"
#include "core/tasks/TaskModel.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {

const QString kFixtures = QStringLiteral(VELMORA_FIXTURE_DIR);
const int kWait = 30000;

} // namespace

class PreviewInMainWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> form;
    QList<TMessageRequest> messages;

    void Focus(const QModelIndex &index)
    {
        form->Tasks()->ltvTask->setCurrentIndex(index);
        QVERIFY(form->Tasks()->FocusedItem());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        messages.clear();
        SetMessageHandler([this](const TMessageRequest &request) {
            messages << request;
            return QMessageBox::Ok;
        });
        form = std::make_unique<TMainForm>(NewSession(m_dir.path()));
        form->show();
        form->OpenDvdFolder(kFixtures + QStringLiteral("/pal_two_sets"));
        QVERIFY(messages.isEmpty());
        QVERIFY(form->Preview()->Player());
        QVERIFY(form->Preview()->Navigator());
    }

    void cleanup()
    {
        form.reset();
        SetMessageHandler({});
    }

    void aTitlePlaysFromTheFocusedNode()
    {
        Focus(form->Tasks()->Model()->index(1, 0)); // Title02, in the second title set
        form->Preview()->sbtnPlay->click();
        TMpvDvdNavigator *navigator = form->Preview()->Navigator();
        QCOMPARE(navigator->State(), TGraphState::Playing);
        QCOMPARE(form->Preview()->labEnd->text(), QStringLiteral("00:00:05"));
        QVERIFY(form->Preview()->tmrPreview->isActive());
        QVERIFY(form->Hint()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(navigator->FileLoaded(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(navigator->StartPosition().Title, 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(form->Preview()->labPreviewPlayTime->text(), QStringLiteral("00:00:01"),
                                  kWait);
        // The first use showed the notice once and remembered it.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, TPreviewPlayer::FirstUseText());
        // Three lines, single-spaced: a carriage return would be a blank line in the box.
        QCOMPARE(messages[0].text.split(QLatin1Char('\n')).size(), 3);
        QVERIFY(!messages[0].text.contains(QLatin1Char('\r')));
        QVERIFY(
            !TIniFile(form->Session().PreferencesPath()).ReadBool(QStringLiteral("Main"), QStringLiteral("FirstUse"), true));
    }

    void aDoubleClickPlaysAChapterInItsTitle()
    {
        const QModelIndex title = form->Tasks()->Model()->index(0, 0);
        form->Tasks()->ltvTask->expand(title);
        const QModelIndex chapter = form->Tasks()->Model()->index(1, 0, title); // Title01, Chapter02
        Focus(chapter);
        // On the start-time column, away from the check box.
        const QRect rect = form->Tasks()->ltvTask->visualRect(chapter.siblingAtColumn(1));
        QVERIFY(rect.isValid());
        QTest::mouseClick(form->Tasks()->ltvTask->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(form->Tasks()->ltvTask->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        TMpvDvdNavigator *navigator = form->Preview()->Navigator();
        QCOMPARE(navigator->State(), TGraphState::Playing);
        QCOMPARE(form->Preview()->labStart->text(), QStringLiteral("00:00:02"));
        QCOMPARE(form->Preview()->Player()->PreviewStart(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(navigator->StartPosition().Chapter, 2, kWait);
        QCOMPARE(navigator->StartPosition().Title, 1);
    }

    // With a Sub Title chosen, the preview shows it in the disc's colours
    // (the yellow bar of title 1, from 0.2 s into each chapter).
    void theChosenSubtitleShowsInTheDiscsColours()
    {
        Focus(form->Tasks()->Model()->index(0, 0));
        QCOMPARE(form->Tasks()->cmbSub->count(), 2);
        form->Tasks()->cmbSub->setCurrentIndex(1);
        form->Preview()->sbtnPlay->click();
        TMpvDvdNavigator *navigator = form->Preview()->Navigator();
        QTRY_VERIFY_WITH_TIMEOUT(navigator->SubtitleTrack() != QLatin1String("no"), kWait);
        double best = 0;
        QElapsedTimer waited;
        waited.start();
        // The first subtitle, 0.2 s to 1.5 s into the title.
        while (best < 0.9 && waited.elapsed() < kWait && navigator->PlaybackSeconds() < 1.6) {
            best = qMax(best, YellowBarShare(navigator->Frame(true)));
            QTest::qWait(30);
        }
        QVERIFY2(best >= 0.9, qPrintable(QStringLiteral("at most %1 of the bar was yellow").arg(best)));
    }

    // A half-D1 disc (352x576 pictures) draws its subtitle on the 720x576
    // canvas of every PAL disc: the preview shows it scaled onto the
    // picture where the disc puts it (the frame is the picture at its
    // display size), not shifted right and cut at the picture's edge.
    void aHalfD1SubtitleSitsWhereTheDiscPutsIt()
    {
        form->OpenDvdFolder(kFixtures + QStringLiteral("/half_d1"));
        Focus(form->Tasks()->Model()->index(0, 0));
        form->Tasks()->cmbSub->setCurrentIndex(1);
        form->Preview()->sbtnPlay->click();
        TMpvDvdNavigator *navigator = form->Preview()->Navigator();
        QTRY_VERIFY_WITH_TIMEOUT(navigator->SubtitleTrack() != QLatin1String("no"), kWait);
        // Held in the middle of the subtitle (0.2 s to 1.5 s): the subtitle
        // is what the frame with it has and the frame without it has not.
        QTRY_VERIFY_WITH_TIMEOUT(navigator->PlaybackSeconds() >= 0.6, kWait);
        navigator->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(navigator->Paused(), kWait);
        QTest::qWait(200);
        const QImage with = navigator->Frame(true);
        const QImage without = navigator->Frame(false);
        QVERIFY(!with.isNull() && with.size() == without.size());
        if (!qEnvironmentVariableIsEmpty("VELMORA_SAVE_FRAME"))
            with.save(qEnvironmentVariable("VELMORA_SAVE_FRAME"));
        QRect drawn;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
                if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 60)
                    drawn |= QRect(x, y, 1, 1);
            }
        // The bar: x 160..559 and 106..59 rows above the bottom of the 720x576
        // canvas, wherever the frame's size puts it.
        const double sx = with.width() / 720.0, sy = with.height() / 576.0;
        const QRect bar(QPoint(qRound(160 * sx), qRound(470 * sy)),
                        QPoint(qRound(559 * sx), qRound(517 * sy)));
        const QString said =
            QStringLiteral("the subtitle drawn at %1,%2-%3,%4 of %5x%6, the disc's bar at %7,%8-%9,%10")
                .arg(drawn.left())
                .arg(drawn.top())
                .arg(drawn.right())
                .arg(drawn.bottom())
                .arg(with.width())
                .arg(with.height())
                .arg(bar.left())
                .arg(bar.top())
                .arg(bar.right())
                .arg(bar.bottom());
        QVERIFY2(qAbs(drawn.left() - bar.left()) <= 4 && qAbs(drawn.right() - bar.right()) <= 4 &&
                     qAbs(drawn.top() - bar.top()) <= 4 && qAbs(drawn.bottom() - bar.bottom()) <= 4,
                 qPrintable(said));
        QVERIFY2(YellowBarShare(with) >= 0.9, qPrintable(said));
    }

    void openingADiscStopsThePreview()
    {
        Focus(form->Tasks()->Model()->index(0, 0));
        form->Preview()->sbtnPlay->click();
        QCOMPARE(form->Preview()->Navigator()->State(), TGraphState::Playing);
        form->Preview()->TrackBar->setValue(0);
        form->OpenDvdFolder(kFixtures + QStringLiteral("/ntsc_4x3"));
        QCOMPARE(form->Preview()->Navigator()->State(), TGraphState::Stopped);
        QVERIFY(!form->Preview()->tmrPreview->isActive());
        QCOMPARE(form->Preview()->TrackBar->value(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(form->Preview()->Navigator()->Idle(), kWait);
    }

    // On a real X display (run under xvfb-run by the test list), as a user
    // previews: Play, Play again, Stop and Play. The second Play used to
    // break the window's X connection a few seconds later, which ends the
    // program (and this test with it).
    void itemAfterItemOnARealDisplay()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (the test list runs this under xvfb-run)");
        form->Session().DiscReaderProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->OpenDvdFolder(kFixtures + QStringLiteral("/film_pal_169"));
        Focus(form->Tasks()->Model()->index(0, 0));
        for (int play = 0; play < 8; ++play) {
            form->Preview()->sbtnPlay->click();
            QTRY_VERIFY_WITH_TIMEOUT(form->Preview()->Navigator()->PlaybackSeconds() > 0.5, kWait);
            QTest::qWait(2000); // it broke 1.6 to 4.4 s into the second play
            if (play % 3 == 2)
                form->Preview()->sbtnStop->click();
        }
        QCOMPARE(form->Preview()->Navigator()->CurrentTitle(), 1);
    }

    // A title whose VOB is cut short: the disc reader, a child process, stops
    // early; the preview ends with a message and the window goes on.
    void aDamagedTitleEndsThePreviewWithAMessage()
    {
        form->Session().DiscReaderProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
        const QString disc = m_dir.filePath(QStringLiteral("cut"));
        QVERIFY(QDir().mkpath(disc + QStringLiteral("/VIDEO_TS")));
        const QDir source(kFixtures + QStringLiteral("/pal_two_sets/VIDEO_TS"));
        for (const QString &name : source.entryList(QDir::Files))
            QVERIFY(QFile::copy(source.filePath(name), disc + QStringLiteral("/VIDEO_TS/") + name));
        const QString vob = disc + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB");
        QVERIFY(QFile::resize(vob, QFileInfo(vob).size() / 2));

        form->OpenDvdFolder(disc);
        QCOMPARE(form->Tasks()->Model()->TitleCount(), 2);
        Focus(form->Tasks()->Model()->index(0, 0));
        form->Preview()->sbtnPlay->click();
        const QString damaged =
            QStringLiteral("The disc's files are damaged: the title could not be read to its end.");
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty() && messages.last().text == damaged, kWait);
        QCOMPARE(messages.last().owner, form.get());
        QCOMPARE(form->Preview()->Navigator()->State(), TGraphState::Stopped);
        const int said = messages.size();

        form->OpenDvdFolder(kFixtures + QStringLiteral("/pal_two_sets"));
        Focus(form->Tasks()->Model()->index(1, 0));
        form->Preview()->sbtnPlay->click();
        QTRY_COMPARE_WITH_TIMEOUT(form->Preview()->Navigator()->StartPosition().Title, 2, kWait);
        QCOMPARE(messages.size(), said);
    }

    // A title trimmed to start at 3 s is previewed from there: the disc
    // reader is asked for that moment of the title, and the clock counts from it.
    void aTrimmedTitlePlaysFromItsTrimmedStart()
    {
        const QModelIndex index = form->Tasks()->Model()->index(0, 0);
        TaskItem *title = form->Tasks()->Model()->Item(index);
        title->TrimStart = 3;
        title->TrimStartText = QStringLiteral("00:00:03");
        Focus(index);
        form->Preview()->sbtnPlay->click();
        TMpvDvdNavigator *navigator = form->Preview()->Navigator();
        QCOMPARE(form->Preview()->labStart->text(), QStringLiteral("00:00:03"));
        QTRY_VERIFY_WITH_TIMEOUT(navigator->FileLoaded(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(navigator->StartPosition().Title, 1, kWait);
        QVERIFY2(qAbs(navigator->StartPosition().Seconds - 3) < 0.6,
                 qPrintable(QString::number(navigator->StartPosition().Seconds)));
        QTRY_COMPARE_WITH_TIMEOUT(form->Preview()->labPreviewPlayTime->text(), QStringLiteral("00:00:04"),
                                  kWait);
    }

    // An opened DVD image previews as its folder does: the disc reader (a
    // child, as in the program) plays the image itself, here a chapter of the
    // second title set's title and then one of the first.
    void anImagePlaysLikeItsFolder()
    {
        form->Session().DiscReaderProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
        const QString image = kFixtures + QStringLiteral("/images/pal_two_sets.iso");
        form->OpenDvdFolder(image);
        QCOMPARE(form->Tasks()->Model()->TitleCount(), 2);
        QCOMPARE(form->Session().DVDInfo.VideoTsPath, image);
        const int said = messages.size();

        const QModelIndex title2 = form->Tasks()->Model()->index(1, 0);
        Focus(form->Tasks()->Model()->index(1, 0, title2)); // Title02, Chapter02
        form->Preview()->sbtnPlay->click();
        TMpvDvdNavigator *navigator = form->Preview()->Navigator();
        QCOMPARE(navigator->State(), TGraphState::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(navigator->FileLoaded(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(navigator->StartPosition().Title, 2, kWait);
        QCOMPARE(navigator->StartPosition().Chapter, 2);
        QTRY_VERIFY_WITH_TIMEOUT(navigator->PlaybackSeconds() > 0.5, kWait);

        const QModelIndex title1 = form->Tasks()->Model()->index(0, 0);
        Focus(form->Tasks()->Model()->index(2, 0, title1)); // Title01, Chapter03
        form->Preview()->sbtnPlay->click();
        QTRY_COMPARE_WITH_TIMEOUT(navigator->StartPosition().Title, 1, kWait);
        QCOMPARE(navigator->StartPosition().Chapter, 3);
        QTRY_VERIFY_WITH_TIMEOUT(navigator->PlaybackSeconds() > 0.5, kWait);
        // Nothing said beyond the first use's notice.
        QVERIFY(messages.size() <= said + 1);
        for (int k = said; k < messages.size(); ++k)
            QCOMPARE(messages[k].text, TPreviewPlayer::FirstUseText());
    }
};

QTEST_MAIN(PreviewInMainWindowTest)
#include "apptest_preview_player.moc"
