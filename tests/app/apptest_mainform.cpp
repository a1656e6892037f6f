/*
 * Qt Test cases that drive TMainForm, each built on a session in one temporary folder shared by
 * all of them. The cases check the caption, the sizes and regions, resizing, the hint panel's
 * slide, the picture buttons' states, keys, openers that fail, a warning deferred behind a box,
 * column and caption widths, decoy and series discs, where folder choosers start, and layouts at
 * two sizes. init runs before each case. It deletes the preferences file and records every message
 * caption, so each case starts without saved state. Several cases open a second form on the same
 * folder to check what the first one saved. Hooks for URLs, folders and files are replaced inside
 * a case and reset with empty functions.
 */
#include "core/session/ProgramInfo.h"
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/Layouts.h"
#include "support/Sessions.h"
#include "windows/common/Dialogs.h"
#include "windows/main/HintPanel.h"
#include "windows/main/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>

namespace {

// Writes the raw bytes as Preferences.ini in the folder, replacing any earlier file, for the next
// session on that folder to read. QVERIFY here returns only from this helper.
void WritePreferences(const QString &folder, const QByteArray &bytes)
{
    QFile file(folder + QStringLiteral("/Preferences.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A mouse move as the window system delivers it to a widget that tracks the mouse.
void MoveMouseOver(QWidget *widget, const QPoint &pos)
{
    // Sent synchronously with no button held, so the button's state has already changed when this
    // returns.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class MainFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // m_dir is one folder for the whole test object. Deleting the preferences here keeps one
    // case's saved size, columns, hiding or folders from reaching the next.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // A click on Start with nothing checked answers with a message box.
        m_messages.clear();
        // Only the caption is recorded. Cases compare it, for example "No Title or Chapter
        // checked" after Start.
        SetMessageHandler([this](const TMessageRequest &request) {
            m_messages << request.caption;
            return QMessageBox::Ok;
        });
        QFile::remove(m_dir.filePath(QStringLiteral("Preferences.ini")));
    }

    // Three rows: no file and a file without Version both give the default "V2.0"; a Version key
    // replaces the version text whole, including "beta".
    void captionComesFromTheVersionKey_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no file") << QByteArray() << QStringLiteral("Velmora DVD to MPEG Ripper V2.0");
        QTest::newRow("no key") << QByteArray("[Main]\r\nProfile=0\r\n")
                                << QStringLiteral("Velmora DVD to MPEG Ripper V2.0");
        QTest::newRow("key") << QByteArray("[Main]\r\nVersion=2.5 beta\r\n")
                             << QStringLiteral("Velmora DVD to MPEG Ripper V2.5 beta");
    }
    void captionComesFromTheVersionKey()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(QString, caption);
        // An empty row writes nothing, relying on init having removed the file.
        if (!preferences.isEmpty())
            WritePreferences(m_dir.path(), preferences);
        TMainForm form(NewSession(m_dir.path()));
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(Control<QLabel>(form, "labProgramName")->text(), QStringLiteral("DVD to MPEG Ripper"));
        // ProgramDir is the session folder with a trailing slash added.
        QCOMPARE(form.Session().ProgramDir, m_dir.path() + QLatin1Char('/'));
        QVERIFY(form.Session().HelpFile.endsWith(QStringLiteral("/ripdeck.html")));
        QVERIFY(form.Session().FirstStageToolPath.endsWith(QStringLiteral("mencoder")));
        QVERIFY(form.Session().SecondStageToolPath.endsWith(QStringLiteral("ffmpeg")));
    }

    void layoutHasItsSizeAndRegions()
    {
        TMainForm form(NewSession(m_dir.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The starting size equals the minimum, 868 by 554.
        QCOMPARE(form.size(), QSize(868, 554));
        QCOMPARE(form.minimumSize(), QSize(868, 554));
        QVERIFY(form.maximumSize().width() > 5000); // it resizes and maximises
        QCOMPARE(Control<QWidget>(form, "panProfile")->width(), 230);
        QCOMPARE(form.Preview()->size(), QSize(230, 205));
        // At least its own width, and wider where the turn-off text needs it.
        QVERIFY(form.Hint()->width() >= THintPanel::kWidth);
        QVERIFY(form.Hint()->chkTurnoff->sizeHint().width() <= form.Hint()->chkTurnoff->width());
        QVERIFY(!form.Hint()->isVisible());
        QVERIFY(!form.Progress()->isVisible());
        QVERIFY(Control<QWidget>(form, "panBottomCenter")->isVisible());
        QVERIFY(Control<TPictureButton>(form, "imgStart")->isVisible());
        QVERIFY(!Control<TPictureButton>(form, "imgStop")->isVisible());
        QCOMPARE(Control<TPictureButton>(form, "imgStart")->size(), QSize(133, 65));
        // Each control is looked up by object name, and the name is the failure message when one
        // is absent.
        for (const char *name :
             {"ltvTask",      "cmbAudio",    "cmbSub",       "cmbAngle",     "cmbProfile",  "bbtnSetting",
              "edtOutputDir", "bbtnBrowser", "bbtnOpen",     "sbtnOpenDVD",  "sbtnOpenDir", "sbtnOpenImage",
              "sbtnSegment",  "sbtnOptions", "pgbCurrent",   "pgbTotal",     "labFrame",    "labElapsed",
              "labRemaining", "TrackBar",    "sbtnPlay",     "sbtnPause",    "sbtnStop",    "vleVideo",
              "vleAudio",     "vleAdvanced", "SpeedButton1", "SpeedButton2", "SpeedButton3"})
            QVERIFY2(form.findChild<QWidget *>(QString::fromLatin1(name)), name);
        // Empty strings stand for separators, whose text is empty. "&&" is how a literal ampersand
        // is written in an action's text, since a single & marks a shortcut letter.
        const QStringList popup = {QStringLiteral("Open DVD"),
                                   QStringLiteral("Open Directory"),
                                   QStringLiteral("Open Image"),
                                   QString(),
                                   QStringLiteral("Check"),
                                   QStringLiteral("Uncheck All"),
                                   QString(),
                                   QStringLiteral("Edit Start && End Time"),
                                   QStringLiteral("Change DVD Volume"),
                                   QStringLiteral("Split into items of N chapters"),
                                   QString(),
                                   QStringLiteral("Picture"),
                                   QStringLiteral("Crop"),
                                   QString(),
                                   QStringLiteral("Hide duplicates, suspect and \"play all\" titles")};
        QStringList shown;
        for (QAction *action : form.Tasks()->PopupMenu1->actions())
            shown << action->text();
        QCOMPARE(shown, popup);
    }

    // Made larger, the window gives the room to the tree and the preview; the
    // rows keep their height, every control stays in its panel; the size and
    // place are remembered.
    void resizedTheTreeAndThePreviewTakeTheRoom()
    {
        {
            TMainForm form(NewSession(m_dir.path()));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            const QSize tree = form.Tasks()->ltvTask->size();
            const QSize video = form.Preview()->VideoWindow->size();
            const int rows = Control<QWidget>(form, "panBottomCenter")->height();
            form.resize(1400, 900);
            // QTRY waits for the layout to apply the resize. The tree takes all the height gained,
            // 900 - 554 = 346 pixels.
            QTRY_COMPARE(form.Tasks()->ltvTask->height(), tree.height() + 900 - 554);
            QCOMPARE(Control<QWidget>(form, "panBottomCenter")->height(), rows);
            QVERIFY(form.Tasks()->ltvTask->width() > tree.width() + 300);
            QVERIFY(form.Preview()->VideoWindow->width() > video.width() + 100);
            QVERIFY(form.Preview()->VideoWindow->height() > video.height() + 200);
            // The panel named panbg must cover exactly the tree's rectangle.
            QCOMPARE(Control<QWidget>(form, "panbg")->geometry(), form.Tasks()->ltvTask->geometry());
            QCOMPARE(form.Preview()->TrackBar->width(), form.Preview()->VideoWindow->width() - 4);
            // The bottom rows reach the new right edge.
            QCOMPARE(form.Profiles()->bbtnOpen->geometry().right(),
                     Control<QWidget>(form, "panBottomCenter")->width() - 9);
            // The casts give the initializer list a single element type.
            for (QWidget *w : {static_cast<QWidget *>(Control<TPictureButton>(form, "imgStart")),
                               static_cast<QWidget *>(Control<QToolButton>(form, "SpeedButton3"))}) {
                // The control's rectangle, mapped into form coordinates, must lie inside the form.
                const QRect inPanel(w->mapTo(&form, QPoint(0, 0)), w->size());
                QVERIFY2(form.rect().contains(inPanel), qPrintable(w->objectName()));
            }
            // The short wait lets the move reach the window before it closes, so the place is
            // there to be stored.
            form.move(40, 30);
            QTest::qWait(50);
            form.close();
        }
        TMainForm again(NewSession(m_dir.path()));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // As large as it was, unless the screen is smaller.
        const QSize area = again.screen()->availableGeometry().size();
        // On a screen with 1920x1040 available this expects 1400x900. With 1280x680 available it
        // expects 1280x680, which is already above the 868x554 minimum.
        QCOMPARE(again.size(), QSize(1400, 900).boundedTo(area).expandedTo(again.minimumSize()));
    }

    void hintPanelSlidesOpenAndClosed()
    {
        TMainForm form(NewSession(m_dir.path()));
        form.show();
        // eventFilter below records the height at every resize, so the slide's steps can be
        // checked.
        form.Hint()->installEventFilter(this);
        // Shown first so the test can see that Open hides it.
        form.Hint()->chkTurnoff->show();
        form.Hint()->Open(QStringLiteral("Opening the DVD.   Please wait...."));
        QVERIFY(form.Hint()->isVisible());
        QVERIFY(!form.Hint()->chkTurnoff->isVisible());
        QCOMPARE(form.Hint()->labHint->text(), QStringLiteral("Opening the DVD.   Please wait...."));
        // No wait follows Open, so the slide has finished when Open returns, ending at 109.
        QCOMPARE(m_heights.last(), 109);
        QCOMPARE(form.Hint()->height(), 109);

        // Shown again while open: it slides open again from 0 with the new text.
        m_heights.clear();
        form.Hint()->Open(QStringLiteral("second"));
        QCOMPARE(form.Hint()->labHint->text(), QStringLiteral("second"));
        QCOMPARE(m_heights.first(), 0);
        QCOMPARE(m_heights.last(), 109);

        m_heights.clear();
        form.Hint()->Close();
        QVERIFY(!form.Hint()->isVisible());
        // Close also returns only when done: 22 heights recorded, from 105 down to 0, and the
        // panel hidden.
        QCOMPARE(m_heights.size(), 22);
        QCOMPARE(m_heights.first(), 105);
        QCOMPARE(m_heights.last(), 0);
    }

    void pictureButtonsFollowTheStateTable()
    {
        TMainForm form(NewSession(m_dir.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TPictureButton *start = Control<TPictureButton>(form, "imgStart");
        QSignalSpy clicks(start, &TPictureButton::clicked);
        // As read here: 0 is normal, 1 is under the mouse and 2 is pressed. PictureShown follows
        // the same numbers.
        QCOMPARE(start->ButtonState(), 0);
        MoveMouseOver(start, QPoint(20, 20));
        QCOMPARE(start->ButtonState(), 1);
        QCOMPARE(start->PictureShown(), 1);
        QTest::mousePress(start, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(start->ButtonState(), 2);
        QCOMPARE(start->PictureShown(), 2);
        QTest::mouseRelease(start, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(start->ButtonState(), 1);
        QCOMPARE(start->PictureShown(), 1);
        // A release over the button counts as one click. Start with nothing checked then gives
        // exactly this caption.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(m_messages, QStringList{QStringLiteral("No Title or Chapter checked")});
        // Moving on to the picture around the buttons shows the normal picture.
        MoveMouseOver(Control<QLabel>(form, "panStartStop"), QPoint(5, 90));
        QCOMPARE(start->ButtonState(), 0);
        QCOMPARE(start->PictureShown(), 0);
        // A press while pressed changes nothing; the bottom margin resets too.
        QTest::mousePress(start, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mousePress(start, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(start->ButtonState(), 2);
        MoveMouseOver(Control<QLabel>(form, "panBottom"), QPoint(10, 2));
        QCOMPARE(start->ButtonState(), 0);
        // The hidden Stop picture keeps its state.
        QCOMPARE(Control<TPictureButton>(form, "imgStop")->ButtonState(), 0);
    }

    // The window's keys reach what they name, and the tooltips say them.
    void keysReachTheirButtons()
    {
        // The window must be active for its shortcuts to fire, so the test waits for that, not
        // just for exposure.
        TMainForm form(NewSession(m_dir.path()));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QList<QUrl> opened;
        // The opener records the URL and reports success, so F1 adds no message.
        SetUrlOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });
        SetFolderHandler([](QWidget *, const QString &, QString &) { return false; });
        SetFileHandler([](QWidget *, const QString &, QString &) { return false; });
        QSignalSpy openDir(Control<QToolButton>(form, "sbtnOpenDir"), &QToolButton::clicked);
        QSignalSpy openImage(Control<QToolButton>(form, "sbtnOpenImage"), &QToolButton::clicked);
        QSignalSpy openDvd(Control<QToolButton>(form, "sbtnOpenDVD"), &QToolButton::clicked);
        QSignalSpy start(Control<TPictureButton>(form, "imgStart"), &TPictureButton::clicked);

        // count is read before and after each key, and each key must raise it by exactly one.
        struct Case
        {
            const char *name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::function<int()> count;
        };
        // F5 and Ctrl+Return are counted through m_messages, because Start with nothing checked
        // adds one caption.
        const Case cases[] = {
            {"Ctrl+O opens a folder", Qt::Key_O, Qt::ControlModifier, [&] { return int(openDir.count()); }},
            {"Ctrl+D opens a disc", Qt::Key_D, Qt::ControlModifier, [&] { return int(openDvd.count()); }},
            {"Ctrl+I opens an image", Qt::Key_I, Qt::ControlModifier, [&] { return int(openImage.count()); }},
            {"F1 opens the help", Qt::Key_F1, Qt::NoModifier, [&] { return int(opened.size()); }},
            {"F5 starts", Qt::Key_F5, Qt::NoModifier, [&] { return int(m_messages.size()); }},
            {"Ctrl+Return starts", Qt::Key_Return, Qt::ControlModifier,
             [&] { return int(m_messages.size()); }},
        };
        for (const Case &c : cases) {
            const int before = c.count();
            // Keys go to the tree, a child of the window, so the shortcuts must work with focus
            // away from the buttons.
            QTest::keyClick(form.Tasks()->ltvTask, c.key, c.modifiers);
            QVERIFY2(c.count() == before + 1, c.name);
        }
        QCOMPARE(opened.last(), QUrl::fromLocalFile(form.Session().HelpFile));
        // Start with nothing checked answers so: the keys did start.
        QCOMPARE(m_messages.last(), QStringLiteral("No Title or Chapter checked"));

        // The picture buttons take the focus and a Space or an Enter.
        QVERIFY(Control<TPictureButton>(form, "imgStart")->focusPolicy() & Qt::TabFocus);
        Control<TPictureButton>(form, "imgStart")->setFocus();
        QVERIFY(Control<TPictureButton>(form, "imgStart")->hasFocus());
        // Space and Return each click the focused picture button, giving the count of 2 below.
        QTest::keyClick(Control<TPictureButton>(form, "imgStart"), Qt::Key_Space);
        QTest::keyClick(Control<TPictureButton>(form, "imgStart"), Qt::Key_Return);
        QCOMPARE(start.count(), 2);
        // Escape does nothing while no conversion runs.
        const int messages = m_messages.size();
        QTest::keyClick(Control<TPictureButton>(form, "imgStart"), Qt::Key_Escape);
        QCOMPARE(m_messages.size(), messages);

        // Each tooltip must name its key. Start carries both of its keys.
        for (const auto &[widget, keys] : QList<QPair<QWidget *, QString>>{
                 {Control<QToolButton>(form, "sbtnOpenDir"), QStringLiteral("Ctrl+O")},
                 {Control<QToolButton>(form, "sbtnOpenDVD"), QStringLiteral("Ctrl+D")},
                 {Control<QToolButton>(form, "sbtnOpenImage"), QStringLiteral("Ctrl+I")},
                 {Control<TPictureButton>(form, "imgStart"), QStringLiteral("F5")},
                 {Control<TPictureButton>(form, "imgStart"), QStringLiteral("Ctrl+Return")},
                 {Control<TPictureButton>(form, "imgStop"), QStringLiteral("Esc")},
                 {Control<QToolButton>(form, "SpeedButton1"), QStringLiteral("F1")}})
            QVERIFY2(widget->toolTip().contains(keys), qPrintable(widget->toolTip()));
        // Empty functions put back the default behaviour for later cases.
        SetUrlOpener({});
        SetFolderHandler({});
        SetFileHandler({});
    }

    // When the desktop cannot open the help file, the web site or the output
    // folder, a message says so and gives what to copy.
    void whatCannotBeOpenedIsSaid()
    {
        TMainForm form(NewSession(m_dir.path()));
        form.show();
        QList<TMessageRequest> shown;
        SetMessageHandler([&](const TMessageRequest &request) {
            shown << request;
            return QMessageBox::Ok;
        });
        // The opener reports failure for every URL.
        SetUrlOpener([](const QUrl &) { return false; });
        // The output folder is set, so Open has a path that the message must offer to copy.
        form.Profiles()->edtOutputDir->setText(m_dir.path());
        struct Case
        {
            const char *name;
            QAbstractButton *button;
            QString copied;
        };
        const Case cases[] = {
            {"help", Control<QToolButton>(form, "SpeedButton1"), form.Session().HelpFile},
            {"web site", Control<QToolButton>(form, "SpeedButton3"), ProgramInfo::Website()},
            {"output folder", form.Profiles()->bbtnOpen, m_dir.path()},
        };
        for (const Case &c : cases) {
            shown.clear();
            // Each click must give exactly one message, owned by the form, containing the text to
            // copy and "could not be opened".
            c.button->click();
            QVERIFY2(shown.size() == 1, c.name);
            QVERIFY2(shown[0].text.contains(c.copied), qPrintable(shown[0].text));
            QVERIFY2(shown[0].text.contains(QStringLiteral("could not be opened")),
                     qPrintable(shown[0].text));
            QCOMPARE(shown[0].owner, &form);
        }
        // Opened: nothing is said.
        SetUrlOpener([](const QUrl &) { return true; });
        shown.clear();
        Control<QToolButton>(form, "SpeedButton1")->click();
        QVERIFY(shown.isEmpty());
        SetUrlOpener({});

        // The desktop's own opener, xdg-open, is there but fails (exit 3: no
        // program for it): said as well, once it has ended; one that succeeds says nothing.
        QTemporaryDir bin;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        // The script appends its first argument to "<script>.log" and exits with the given code.
        // Only the owner may run it.
        const auto writeOpener = [&](int code) {
            QFile script(opener);
            QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
            script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >>\"$0.log\"\nexit %1\n").arg(code).toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        writeOpener(3);
        for (const Case &c : cases) {
            shown.clear();
            c.button->click();
            // QTRY because the failure is known only after the process ends.
            QTRY_VERIFY2(shown.size() == 1, c.name);
            QVERIFY2(shown[0].text.contains(c.copied), qPrintable(shown[0].text));
            QVERIFY2(shown[0].text.contains(QStringLiteral("could not be opened")),
                     qPrintable(shown[0].text));
            QCOMPARE(shown[0].owner, &form);
        }
        QFile log(opener + QStringLiteral(".log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // One log line per click, in order, shows that each opener got the plain path or address.
        QCOMPARE(QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts),
                 QStringList({cases[0].copied, cases[1].copied, cases[2].copied}));
        writeOpener(0);
        shown.clear();
        Control<QToolButton>(form, "SpeedButton1")->click();
        // Half a second to let any late message arrive; none may come when the opener exits 0.
        QTest::qWait(500);
        QVERIFY(shown.isEmpty());
        qputenv("PATH", path);
    }

    // A warning that does not wait (the command after a batch failed) while
    // the user answers a box (the batch's "Complete") shows once that box is
    // closed, not under it.
    void aWarningDuringABoxShowsAfterIt()
    {
        // Real boxes are shown in this case, so the test can look for them among the top-level
        // widgets.
        SetMessageHandler({});
        TMainForm form(NewSession(m_dir.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Collects the visible message boxes whose text is "warned".
        const auto shownWarnings = [] {
            QList<QMessageBox *> boxes;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w);
                    box && box->isVisible() && box->text() == "warned")
                    boxes << box;
            return boxes;
        };
        bool hiddenWhileAnswering = false;
        // Fires while ShowMessage's modal box runs its event loop. It asks for the warning, lets
        // events run, notes that the warning is not yet visible, then accepts the modal "Complete"
        // box.
        QTimer::singleShot(100, [&] {
            ShowMessageWithoutWaiting(&form, QStringLiteral("Command"), QStringLiteral("warned"),
                                      QMessageBox::Warning);
            QApplication::processEvents();
            hiddenWhileAnswering = shownWarnings().isEmpty();
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->accept();
        });
        // Returns only after the timer has accepted the box.
        ShowMessage(&form, QStringLiteral("Complete"), QStringLiteral("done"), QMessageBox::Information,
                    QMessageBox::Ok);
        QVERIFY(hiddenWhileAnswering);
        // Once the box is closed the warning appears exactly once. It is closed so it does not
        // reach later cases.
        QTRY_COMPARE(shownWarnings().size(), 1);
        shownWarnings().first()->close();
    }

    // Texts shown whole: the Title column fits the titles after an open
    // and keeps a width the user sets (across runs too), the captions keep
    // their colons, the grids' names fit their column; a locked grid is grey.
    void textsAreShownWhole()
    {
        const QString disc = QStringLiteral(VELMORA_FIXTURE_DIR "/film_pal_169");
        {
            TMainForm form(NewSession(m_dir.path()));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.OpenDvdFolder(disc);
            const QModelIndex title = form.Tasks()->ltvTask->model()->index(0, 0);
            const QString name = title.data().toString();
            QVERIFY(name.startsWith(QStringLiteral("Title01 [MPEG2")));
            // The column must fit the text's advance plus the icon's width.
            const int needed = form.Tasks()->ltvTask->fontMetrics().horizontalAdvance(name) +
                               form.Tasks()->ltvTask->iconSize().width();
            QVERIFY2(form.Tasks()->ltvTask->visualRect(title).width() >= needed,
                     qPrintable(QStringLiteral("%1 < %2")
                                    .arg(form.Tasks()->ltvTask->visualRect(title).width())
                                    .arg(needed)));

            // The user's width stays through the next open and is remembered.
            form.Tasks()->ltvTask->header()->resizeSection(0, 150);
            form.OpenDvdFolder(QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets"));
            QCOMPARE(form.Tasks()->ltvTask->header()->sectionSize(0), 150);

            // Each caption must be wide enough for its text and end left of its field.
            for (const auto &[caption, field] : QList<QPair<QLabel *, QWidget *>>{
                     {form.Tasks()->labAudio, form.Tasks()->cmbAudio},
                     {form.Profiles()->labProfile, form.Profiles()->cmbProfile},
                     {form.Profiles()->labOutputDir, form.Profiles()->edtOutputDir}}) {
                QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()),
                         qPrintable(caption->text()));
                QVERIFY2(caption->geometry().right() < field->x(), qPrintable(caption->text()));
            }
            // The name column of the advanced grid must fit this name plus 3 pixels.
            const QFontMetrics grid(form.Profiles()->Grids->vleAdvanced->font());
            QVERIFY(form.Profiles()->Grids->vleAdvanced->columnWidth(0) >=
                    grid.horizontalAdvance(QStringLiteral("Bit Exact Algorithms")) + 3);

            // Counts the pixels in the video grid's viewport whose red, green and blue are all
            // below 60.
            const auto darkPixels = [&] {
                const QImage picture = form.Profiles()->Grids->vleVideo->viewport()->grab().toImage();
                int dark = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        const QColor c = picture.pixelColor(x, y);
                        dark += c.red() < 60 && c.green() < 60 && c.blue() < 60;
                    }
                return dark;
            };
            QVERIFY(darkPixels() > 0);          // black texts
            form.Profiles()->Grids->setEnabled(false); // as during a conversion
            // Disabled, the grid has no such dark pixel left.
            QCOMPARE(darkPixels(), 0);
            form.Profiles()->Grids->setEnabled(true);
            form.close();
        }
        TMainForm again(NewSession(m_dir.path()));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // The width of 150 is restored in a new form and kept after opening the same disc again.
        QCOMPARE(again.Tasks()->ltvTask->header()->sectionSize(0), 150);
        again.OpenDvdFolder(disc);
        QCOMPARE(again.Tasks()->ltvTask->header()->sectionSize(0), 150);
    }

    // A disc of decoys: copies and suspected fakes are marked with their
    // reason, the film is checked, and the decoys can be hidden (remembered).
    void decoyTitlesAreMarkedAndCanBeHidden()
    {
        const QString disc = QStringLiteral(VELMORA_FIXTURE_DIR "/fake_titles");
        {
            TMainForm form(NewSession(m_dir.path()));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.OpenDvdFolder(disc);
            const QAbstractItemModel *model = form.Tasks()->ltvTask->model();
            QCOMPARE(model->rowCount(), 13);
            const QModelIndex fake = model->index(0, 0), film = model->index(4, 0),
                              copy = model->index(11, 0);
            QVERIFY(fake.data().toString().endsWith(QStringLiteral("  (suspect)")));
            QCOMPARE(
                fake.data(Qt::ToolTipRole).toString(),
                QStringLiteral("Probably not the film but a decoy: its cells jump backwards on the disc."));
            QVERIFY(copy.data().toString().endsWith(QStringLiteral("  = Title05")));
            QCOMPARE(copy.data(Qt::ToolTipRole).toString(),
                     QStringLiteral("A copy of Title05: it plays exactly the same part of the disc."));
            QCOMPARE(film.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            QVERIFY(film.data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("(the main feature)")));

            QVERIFY(!form.Tasks()->pmiHideDecoys->isChecked());
            QVERIFY(!form.Tasks()->labHiddenTitles->isVisible());
            form.Tasks()->pmiHideDecoys->trigger();
            // With hiding on, every row but row 4, the checked film, is hidden.
            for (int row = 0; row < 13; ++row)
                QCOMPARE(form.Tasks()->ltvTask->isRowHidden(row, QModelIndex()), row != 4);
            form.close();
        }
        // Hiding is remembered, and said: the window tells that titles are hidden.
        TMainForm again(NewSession(m_dir.path()));
        again.show();
        QVERIFY(again.Tasks()->pmiHideDecoys->isChecked());
        // Hiding is remembered, but the note stays hidden until a disc is opened.
        QVERIFY(!again.Tasks()->labHiddenTitles->isVisible());
        again.OpenDvdFolder(disc);
        QVERIFY(again.Tasks()->ltvTask->isRowHidden(0, QModelIndex()));
        QLabel *note = again.Tasks()->labHiddenTitles;
        QVERIFY(note->isVisible());
        // 12 is the 13 rows less the film.
        QVERIFY2(note->text().contains(QStringLiteral(">12 titles hidden<")), qPrintable(note->text()));
        QVERIFY(note->width() >= note->sizeHint().width());
        // Emitting linkActivated with "show" acts as a click on the note's link.
        Q_EMIT note->linkActivated(QStringLiteral("show")); // its link shows them
        QVERIFY(!again.Tasks()->pmiHideDecoys->isChecked());
        QVERIFY(!note->isVisible());
        QVERIFY(!again.Tasks()->ltvTask->isRowHidden(0, QModelIndex()));
        // Two triggers turn hiding on and then off again.
        again.Tasks()->pmiHideDecoys->trigger();
        QVERIFY(again.Tasks()->ltvTask->isRowHidden(0, QModelIndex()));
        again.Tasks()->pmiHideDecoys->trigger();
        QVERIFY(!again.Tasks()->ltvTask->isRowHidden(0, QModelIndex()));
        again.OpenDvdFolder(QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets"));
        QVERIFY(!again.Tasks()->ltvTask->isRowHidden(0, QModelIndex()));
    }

    // A series disc: its episodes are checked, the "play all" titles say what
    // they play and hide with the decoys, and a title splits into items of N
    // chapters from the popup.
    void aSeriesDiscChecksItsEpisodes()
    {
        TMainForm form(NewSession(m_dir.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.OpenDvdFolder(QStringLiteral(VELMORA_FIXTURE_DIR "/series"));
        const QAbstractItemModel *model = form.Tasks()->ltvTask->model();
        // Rows 0 to 3 are the checked episodes; the other four rows are unchecked.
        QCOMPARE(model->rowCount(), 8);
        for (int row = 0; row < 8; ++row) {
            const QModelIndex title = model->index(row, 0);
            QCOMPARE(title.data(Qt::CheckStateRole).toInt(), int(row < 4 ? Qt::Checked : Qt::Unchecked));
            QCOMPARE(title.data().toString().endsWith(QStringLiteral("  (episode %1)").arg(row + 1)),
                     row < 4);
        }
        const QModelIndex playAll = model->index(4, 0);
        QVERIFY(
            playAll.data().toString().endsWith(QStringLiteral("  = Title01 + Title02 + Title03 + Title04")));
        QCOMPARE(
            playAll.data(Qt::ToolTipRole).toString(),
            QStringLiteral("A \"play all\" title: it plays Title01 + Title02 + Title03 + Title04 one after "
                           "the other."));
        QVERIFY(model->index(6, 0).data().toString().endsWith(QStringLiteral("  = Title03 + Title04")));
        QVERIFY(model->index(7, 0).data().toString().endsWith(QStringLiteral("  (suspect)")));

        // Hiding covers the two "play all" rows 4 and 6 and the suspect row 7, but not row 5.
        form.Tasks()->pmiHideDecoys->trigger();
        for (int row = 0; row < 8; ++row)
            QCOMPARE(form.Tasks()->ltvTask->isRowHidden(row, QModelIndex()),
                     row == 4 || row == 6 || row == 7);
        form.Tasks()->pmiHideDecoys->trigger();

        // The "play all" split into items of two chapters: its four episodes.
        form.Tasks()->ltvTask->setCurrentIndex(playAll);
        // Emitting aboutToShow updates the menu for the current index without showing it.
        Q_EMIT form.Tasks()->PopupMenu1->aboutToShow();
        QVERIFY(form.Tasks()->pmiSplit->menuAction()->isEnabled());
        QAction *two = nullptr;
        // Picks the entry whose data is 2, skipping separators.
        for (QAction *action : form.Tasks()->pmiSplit->actions())
            if (action->data().toInt() == 2 && !action->isSeparator())
                two = action;
        QVERIFY(two);
        two->trigger();
        // The four parts follow the eight existing children, at rows 8 to 11. Four items of two
        // chapters end with chapters 07-08. The title itself is unchecked and its parts are
        // checked.
        QCOMPARE(model->rowCount(playAll), 8 + 4);
        QCOMPARE(playAll.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model->index(8, 0, playAll).data().toString(), QStringLiteral("Part01 [Chapters 01-02]"));
        QCOMPARE(model->index(11, 0, playAll).data().toString(), QStringLiteral("Part04 [Chapters 07-08]"));
        QCOMPARE(model->index(11, 0, playAll).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model->index(11, 1, playAll).data().toString(), QStringLiteral("00:00:15"));
        QCOMPARE(model->index(11, 2, playAll).data().toString(), QStringLiteral("00:00:20"));
    }

    // The folder choosers start where the user was last: Open Dir in the
    // last disc folder, Browse in the output folder, across runs too.
    void folderChoosersStartWhereTheUserWas()
    {
        const QString disc = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
        QStringList startedIn;
        QString answer;
        // Records the folder each chooser starts in. An empty answer acts as a cancel.
        SetFolderHandler([&](QWidget *, const QString &, QString &folder) {
            startedIn << folder;
            if (answer.isEmpty())
                return false;
            folder = answer;
            return true;
        });
        {
            TMainForm form(NewSession(m_dir.path()));
            form.show();
            // The first Open Dir opens the disc. The second is cancelled, but it records that it
            // started in the disc folder. Browse starts from the output folder's text.
            answer = disc;
            Control<QToolButton>(form, "sbtnOpenDir")->click();
            QVERIFY(form.Tasks()->Model()->TitleCount() > 0);
            answer.clear();
            Control<QToolButton>(form, "sbtnOpenDir")->click();
            form.Profiles()->edtOutputDir->setText(m_dir.path() + QLatin1Char('/'));
            form.Profiles()->bbtnBrowser->click();
            form.close();
        }
        {
            TMainForm form(NewSession(m_dir.path()));
            form.show();
            Control<QToolButton>(form, "sbtnOpenDir")->click();
            form.Profiles()->bbtnBrowser->click();
        }
        SetFolderHandler({});
        const QString out = m_dir.path() + QLatin1Char('/');
        // The first run starts in nothing, then the disc, then the output folder. The second run
        // starts in both remembered folders.
        QCOMPARE(startedIn, (QStringList{QString(), disc, out, disc, out}));
    }

    // At the smallest window and a large one: the bottom rows (or the progress
    // in their place), the preview's strip and Start with its links show every
    // control whole; the boxes, the bars and the picture take the width gained,
    // the buttons keep theirs; the tree's last column reaches its right edge.
    void wholeAtTheSmallestAndGrowingWithTheWindow()
    {
        TMainForm form(NewSession(m_dir.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget *rows = Control<QWidget>(form, "panBottomCenter");
        QList<QWidget *> growing{form.Tasks()->cmbAudio,      form.Tasks()->cmbSub,
                                 form.Profiles()->cmbProfile, form.Profiles()->edtOutputDir,
                                 form.Progress()->pgbCurrent, form.Progress()->pgbTotal,
                                 form.Preview()->TrackBar};
        QList<QWidget *> keeping{form.Tasks()->cmbAngle, form.Profiles()->bbtnSetting,
                                 form.Profiles()->bbtnBrowser, form.Profiles()->bbtnOpen,
                                 form.Preview()->sbtnPlay};
        QList<int> small;
        // The minimum size comes first, so small records the widths there for the 1400x900 pass to
        // compare.
        for (const QSize &size : {form.minimumSize(), QSize(1400, 900)}) {
            form.resize(size);
            QTRY_COMPARE(form.size(), size);
            // Conversion is imitated by showing the progress in place of the bottom rows. The
            // layout must have no faults either way.
            for (bool converting : {true, false}) {
                form.Progress()->setVisible(converting);
                rows->setVisible(!converting);
                QTest::qWait(20); // the layouts settle
                const QStringList faults = LayoutFaults(&form);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            }
            // The Open button ends 9 pixels before the rows' right edge.
            QCOMPARE(form.Profiles()->bbtnOpen->geometry().right(), rows->width() - 9);
            QCOMPARE(form.Progress()->labCurProgress->geometry().right(), form.Progress()->width() - 1);
            QCOMPARE(form.Preview()->TrackBar->width(), form.Preview()->VideoWindow->width() - 4);
            QHeaderView *header = form.Tasks()->ltvTask->header();
            const int last = TTaskModel::ColumnCount - 1;
            // The tree's last column must end exactly at the viewport's right edge.
            QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last),
                     header->viewport()->width());
            // Widths are stored as growing then keeping, so keeping's i-th entry is at
            // growing.size() + i.
            if (small.isEmpty()) {
                for (QWidget *w : growing + keeping)
                    small << w->width();
                continue;
            }
            for (int i = 0; i < growing.size(); ++i)
                QVERIFY2(growing[i]->width() > small[i] + 100, qPrintable(growing[i]->objectName()));
            for (int i = 0; i < keeping.size(); ++i)
                QVERIFY2(keeping[i]->width() == small[growing.size() + i],
                         qPrintable(keeping[i]->objectName()));
        }
    }

protected:
    // Records the watched widget's height at each resize and passes the event on unconsumed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_heights << static_cast<QWidget *>(watched)->height();
        return QObject::eventFilter(watched, event);
    }

private:
    // One folder for every case. Its preferences file is removed by init.
    QTemporaryDir m_dir;
    // Filled by eventFilter during the hint panel case.
    QList<int> m_heights;
    // Captions recorded by init's message handler.
    QStringList m_messages;
};

QTEST_MAIN(MainFormTest)
#include "apptest_mainform.moc"
