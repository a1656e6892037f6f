// The start/end time editor on the real dialog: opening, the slider set-up,
// typing, the step buttons, dragging, OK and Cancel.
#include "base/Helpers.h"
#include "core/tasks/TaskItem.h"
#include "support/Layouts.h"
#include "windows/common/Dialogs.h"
#include "windows/preview/EditTimeForm.h"
#include "windows/preview/MkRangeSlider.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds chapter number 2 with disc times start..end and trimmed times trimStart..trimEnd, and
// gives each time the text a disc item shows. For example, Chapter(312, 630, 312, 630) yields
// "00:05:12" and "00:10:30" for both pairs.
TaskItem Chapter(double start, double end, double trimStart, double trimEnd)
{
    // Drops any fraction before formatting, so 10.4 becomes "00:00:10". The fields are n/3600,
    // n/60%60 and n%60, each padded to two digits; 7530 gives "02:05:30".
    auto clock = [](double s) {
        const int n = static_cast<int>(s);
        return QStringLiteral("%1:%2:%3")
            .arg(n / 3600, 2, 10, QLatin1Char('0'))
            .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(n % 60, 2, 10, QLatin1Char('0'));
    };
    TaskItem item;
    item.Number = 2;
    item.DisplayName = QStringLiteral("Chapter02");
    item.DiscStart = start;
    item.DiscEnd = end;
    item.DiscStartText = clock(start);
    item.DiscEndText = clock(end);
    item.TrimStart = trimStart;
    item.TrimEnd = trimEnd;
    item.TrimStartText = clock(trimStart);
    item.TrimEndText = clock(trimEnd);
    return item;
}

// Clears the box with select-all and Backspace, then types the text key by key, so the dialog sees
// every prefix of the text as it is typed.
void Type(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// The whole text at once (pasted), then one key release: no prefix of it is checked on the way.
void Paste(QLineEdit *box, const QString &text)
{
    box->setText(text);
    // This single key release is the only key event the box gets after the text is set, so the
    // dialog can react once, to the complete text.
    QTest::keyRelease(box, Qt::Key_End);
}

// Move events carry no triggering button but report the left button held, as during a drag. A
// release reports no button held. The event goes straight to the widget through sendEvent instead
// of the event queue.
void SendMouse(QWidget *w, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

// Each test slot gets a fresh shown main window and dialog from init(), and cleanup() destroys
// them. Message requests are captured instead of shown, so refusals can be checked without a modal
// box blocking the test.
class EditTimeTest : public QObject
{
    Q_OBJECT

    QWidget *mainWindow = nullptr;
    // A child of mainWindow, so deleting the main window in cleanup() deletes it too.
    TEditTimeForm *form = nullptr;
    // Every message request made during one test, in order. The handler answers Ok to each one, so
    // no box waits for input.
    QList<TMessageRequest> messages;

private Q_SLOTS:
    void init();
    void cleanup();
    void openUntrimmedChapter();
    void typedStartMovesTheFirstThumbAndOkStoresTheText();
    void invalidTypedTimes_data();
    void invalidTypedTimes();
    void thumbWaitsForTheWholeTime_data();
    void thumbWaitsForTheWholeTime();
    void okRefusesRejectedText_data();
    void okRefusesRejectedText();
    void stepButtonsAtTheEnds();
    void dragThenOk();
    void cancelChangesNothing();
    void openAfterItemTrimmedBeforeTheNewStart();
    void openingRefused();
    void refusalShowsCentredOnTheMainWindow();
    void paintsBandAndMarkersOverTheSlider();
    void wholeAtItsSmallestAndLarger();
};

void EditTimeTest::init()
{
    messages.clear();
    // Records each request and returns Ok without showing anything. Tests that need the real box
    // reset the handler themselves.
    SetMessageHandler([this](const TMessageRequest &r) {
        messages << r;
        return QMessageBox::Ok;
    });
    // The dialog needs a shown owner of a known size, because it disables the owner while open and
    // some messages are owned by it.
    mainWindow = new QWidget;
    mainWindow->resize(800, 600);
    mainWindow->show();
    form = new TEditTimeForm(mainWindow); // owned by the main window, as at start-up
}

void EditTimeTest::cleanup()
{
    // Deletes the form along with the main window, then restores the default handler so a test's
    // captured handler does not outlive it.
    delete mainWindow;
    SetMessageHandler({});
}

void EditTimeTest::openUntrimmedChapter()
{
    // The trim equals the disc times, so both thumbs start at the slider's ends. The length is 630
    // - 312 = 318 s, shown as "00:05:18".
    TaskItem item = Chapter(312, 630, 312, 630);
    QVERIFY(form->Open(&item, mainWindow));
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Edit the Start & End Time"));
    QVERIFY(form->width() >= 456 && form->height() >= 181);
    QCOMPARE(form->tkbTime->Min(), 312);
    QCOMPARE(form->tkbTime->Max(), 630);
    QCOMPARE(form->tkbTime->MinPosition(), 312);
    QCOMPARE(form->tkbTime->MaxPosition(), 630);
    QCOMPARE(form->tkbTime->Frequency(), 100000);
    QCOMPARE(form->edtStartTime->text(), QStringLiteral("00:05:12"));
    QCOMPARE(form->edtEndTime->text(), QStringLiteral("00:10:30"));
    QCOMPARE(form->labLength->text(), QStringLiteral("Length:00:05:18"));
    QCOMPARE(form->labStartTime->text(), QStringLiteral("00:05:12"));
    QCOMPARE(form->labEndTime->text(), QStringLiteral("00:10:30"));
    // The main window takes no input while the dialog is open; the dialog does.
    QVERIFY(!mainWindow->isEnabled());
    QVERIFY(form->isEnabled());
    QVERIFY(form->edtStartTime->isEnabled());
    QVERIFY(messages.isEmpty());
}

void EditTimeTest::typedStartMovesTheFirstThumbAndOkStoresTheText()
{
    TaskItem item = Chapter(312, 630, 312, 630);
    QSignalSpy changed(form, &TEditTimeForm::ItemChanged);
    QVERIFY(form->Open(&item, mainWindow));
    // "0:5:20" is 5*60+20 = 320 s. The start thumb goes there and the length becomes 630 - 320 =
    // 310 s, "00:05:10".
    Type(form->edtStartTime, QStringLiteral("0:5:20"));
    QCOMPARE(form->tkbTime->MinPosition(), 320);
    QCOMPARE(form->edtStartTime->text(), QStringLiteral("0:5:20")); // not rewritten while typing
    QCOMPARE(form->edtEndTime->text(), QStringLiteral("00:10:30"));
    QCOMPARE(form->labLength->text(), QStringLiteral("Length:00:05:10"));
    QCOMPARE(form->tkbTime->Tag, 0); // the edit mark is used up

    // A fraction is stored as typed, unrounded, though the slider stands on a whole second.
    Type(form->edtEndTime, QStringLiteral("0:10:03.5"));
    // 603.5 s puts the thumb on the whole second 604, while the stored value keeps the .5.
    QCOMPARE(form->tkbTime->MaxPosition(), 604);
    QCOMPARE(form->edtStartTime->text(), QStringLiteral("0:5:20"));

    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(mainWindow->isEnabled());
    QCOMPARE(item.TrimStartText, QStringLiteral("0:5:20"));
    QCOMPARE(item.TrimStart, 320.0);
    QCOMPARE(item.TrimEndText, QStringLiteral("0:10:03.5"));
    QCOMPARE(item.TrimEnd, 603.5);
    QCOMPARE(item.DiscStart, 312.0); // only the trimmed times change
    QCOMPARE(item.DiscEndText, QStringLiteral("00:10:30"));
    // One OK gives exactly one ItemChanged, whose argument is the address of the item passed to
    // Open.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<TaskItem *>(), &item);
}

// Typed key by key, a time passes through texts that are times of their
// own ("00:00:0" is 0 seconds): the thumb stays put until the seconds are
// typed, then goes to the typed time.
void EditTimeTest::thumbWaitsForTheWholeTime_data()
{
    // One row per box. Each types a complete time whose shorter prefixes would also parse, for
    // example "00:00:0" as 0 s.
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("start") << true << "00:00:05" << 5;
    QTest::newRow("end") << false << "00:09:59" << 599;
}

void EditTimeTest::thumbWaitsForTheWholeTime()
{
    QFETCH(bool, start);
    QFETCH(QString, text);
    QFETCH(int, position);
    // The trim 300..400 keeps both typed targets (5 s and 599 s) away from the starting thumbs.
    // Any early reaction to a prefix would therefore show up as a move.
    TaskItem item = Chapter(0, 630, 300, 400);
    QVERIFY(form->Open(&item, mainWindow));
    QLineEdit *box = start ? form->edtStartTime : form->edtEndTime;
    const auto thumb = [&] { return start ? form->tkbTime->MinPosition() : form->tkbTime->MaxPosition(); };
    const int before = thumb();
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    // Checks after every character except the last that the thumb has not moved. On failure it
    // prints the box text reached so far, then checks the final position once the whole text is
    // in.
    for (int i = 0; i < text.size(); ++i) {
        QTest::keyClick(box, text.at(i).toLatin1());
        if (i + 1 < text.size())
            QVERIFY2(thumb() == before, qPrintable(box->text()));
    }
    QCOMPARE(thumb(), position);
    QCOMPARE(box->text(), text);
}

void EditTimeTest::invalidTypedTimes_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("text");
    // The chapter is 312..630 s. A start must be at least 312 (0:05:11 is 311) and below the end
    // (0:10:30 is 630). "5:20" lacks a field, and the empty and 1e300 rows cover missing and
    // overflowing values.
    QTest::newRow("start equal to the end") << true << "0:10:30";
    QTest::newRow("start after the end") << true << "0:11:00";
    QTest::newRow("start before the chapter") << true << "0:05:11";
    QTest::newRow("start not a time") << true << "5:20";
    QTest::newRow("start empty") << true << "";
    QTest::newRow("start huge") << true << "0:0:1e300";
    // The end must lie above the start (00:05:12 is 312) and not past 630 (0:10:31 is 631).
    QTest::newRow("end equal to the start") << false << "00:05:12";
    QTest::newRow("end after the chapter") << false << "0:10:31";
    QTest::newRow("end not a time") << false << "ten";
}

void EditTimeTest::invalidTypedTimes()
{
    QFETCH(bool, start);
    QFETCH(QString, text);
    TaskItem item = Chapter(312, 630, 312, 630);
    QVERIFY(form->Open(&item, mainWindow));
    Paste(start ? form->edtStartTime : form->edtEndTime, text);
    // Start errors end with a period and end errors do not, so the exact strings are compared.
    QCOMPARE(form->labLength->text(),
             start ? QStringLiteral("Invalid Start Time.") : QStringLiteral("Invalid End Time"));
    // Rejected text leaves both thumbs where they were and stays in the box as pasted.
    QCOMPARE(form->tkbTime->MinPosition(), 312);
    QCOMPARE(form->tkbTime->MaxPosition(), 630);
    QCOMPARE((start ? form->edtStartTime : form->edtEndTime)->text(), text);
}

void EditTimeTest::okRefusesRejectedText_data()
{
    // An empty cell means that box is left as opened. The message column is what the length label
    // must show after the refused OK.
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("message");
    QTest::newRow("start not a time") << "abc"
                                      << ""
                                      << "Invalid Start Time.";
    // 640 s lies past both the trimmed end (500) and the chapter end (630).
    QTest::newRow("start after the end") << "0:10:40"
                                         << ""
                                         << "Invalid Start Time.";
    // "0:10" has only two fields, so it is not a time here.
    QTest::newRow("end not a time") << ""
                                    << "0:10"
                                    << "Invalid End Time";
    // The end box was fixed later, so the label shows a length; the start box still holds bad text.
    QTest::newRow("bad start, good end") << "x"
                                         << "0:10:00"
                                         << "Invalid Start Time.";
}

void EditTimeTest::okRefusesRejectedText()
{
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QFETCH(QString, message);
    // The trim 400..500 leaves room below and above for the mended times at the end. The copy in
    // before is what a refused OK must leave untouched.
    TaskItem item = Chapter(312, 630, 400, 500);
    const TaskItem before = item;
    QSignalSpy changed(form, &TEditTimeForm::ItemChanged);
    QVERIFY(form->Open(&item, mainWindow));
    if (!startText.isEmpty())
        Type(form->edtStartTime, startText);
    if (!endText.isEmpty())
        Type(form->edtEndTime, endText);
    // With any box holding rejected text, OK keeps the dialog open, keeps the main window
    // disabled, writes nothing to the item and emits no ItemChanged.
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(!mainWindow->isEnabled());
    QCOMPARE(form->labLength->text(), message);
    QCOMPARE(item.TrimStart, before.TrimStart);
    QCOMPARE(item.TrimEnd, before.TrimEnd);
    QCOMPARE(item.TrimStartText, before.TrimStartText);
    QCOMPARE(item.TrimEndText, before.TrimEndText);
    QCOMPARE(changed.count(), 0);

    // Mended, OK goes through.
    Type(form->edtStartTime, QStringLiteral("0:07:00"));
    Type(form->edtEndTime, QStringLiteral("0:08:00"));
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(item.TrimStart, 420.0);
    QCOMPARE(item.TrimEnd, 480.0);
}

void EditTimeTest::stepButtonsAtTheEnds()
{
    TaskItem item = Chapter(312, 630, 312, 630);
    QVERIFY(form->Open(&item, mainWindow));
    // At the slider's own limits (312 and 630), the start step and the end step leave the thumbs
    // where they are.
    QTest::mouseClick(form->sbtnStartTime, Qt::LeftButton);
    QTest::mouseClick(form->sbtnEndTime, Qt::LeftButton);
    QCOMPARE(form->tkbTime->MinPosition(), 312);
    QCOMPARE(form->tkbTime->MaxPosition(), 630);
    QCOMPARE(form->edtStartTime->text(), QStringLiteral("00:05:12"));

    Type(form->edtStartTime, QStringLiteral("0:5:20"));
    Type(form->edtEndTime, QStringLiteral("0:6:00"));
    QTest::mouseClick(form->sbtnStartTime, Qt::LeftButton);
    QTest::mouseClick(form->sbtnEndTime, Qt::LeftButton);
    // From the typed 320 and 360, one click moves the start down to 319 and the end up to 361. The
    // length becomes 361 - 319 = 42 s.
    QCOMPARE(form->tkbTime->MinPosition(), 319);
    QCOMPARE(form->tkbTime->MaxPosition(), 361);
    // A step is a slider change of its own: both boxes show the positions again.
    QCOMPARE(form->edtStartTime->text(), QStringLiteral("00:05:19"));
    QCOMPARE(form->edtEndTime->text(), QStringLiteral("00:06:01"));
    QCOMPARE(form->labLength->text(), QStringLiteral("Length:00:00:42"));
}

void EditTimeTest::dragThenOk()
{
    TaskItem item = Chapter(312, 630, 312, 630);
    QVERIFY(form->Open(&item, mainWindow));
    TmkRangeSlider *slider = form->tkbTime;
    // The press starts on the centre of the end thumb. Two moves follow, 60 then 100 pixels left,
    // and the release comes at 100 pixels left.
    const QPoint grip = slider->SecondThumbRect().center();
    SendMouse(slider, QEvent::MouseButtonPress, grip);
    SendMouse(slider, QEvent::MouseMove, grip - QPoint(60, 0));
    SendMouse(slider, QEvent::MouseMove, grip - QPoint(100, 0));
    SendMouse(slider, QEvent::MouseButtonRelease, grip - QPoint(100, 0));
    const int end = slider->MaxPosition();
    // The expected end comes from the slider's own pixel mapping, so the check holds whatever
    // width the slider has.
    QCOMPARE(end, slider->PixelToPosition(slider->PositionToPixel(630) - 100));
    QCOMPARE(form->edtEndTime->text(), FormatSeconds(end));
    QCOMPARE(form->edtStartTime->text(), QStringLiteral("00:05:12"));
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    QCOMPARE(item.TrimEnd, double(end));
    QCOMPARE(item.TrimStart, 312.0);
    QCOMPARE(item.TrimEndText, FormatSeconds(end));
}

void EditTimeTest::cancelChangesNothing()
{
    TaskItem item = Chapter(312, 630, 312, 630);
    QSignalSpy changed(form, &TEditTimeForm::ItemChanged);
    QVERIFY(form->Open(&item, mainWindow));
    // The typed start moves the thumb while the dialog is open. Cancel must still leave TrimStart
    // and its text as they were, with no ItemChanged.
    Type(form->edtStartTime, QStringLiteral("0:6:00"));
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(mainWindow->isEnabled());
    QCOMPARE(item.TrimStart, 312.0);
    QCOMPARE(item.TrimStartText, QStringLiteral("00:05:12"));
    QCOMPARE(changed.count(), 0);

    // Closing by the title bar enables the main window too.
    QVERIFY(form->Open(&item, mainWindow));
    QVERIFY(!mainWindow->isEnabled());
    // close() stands for the title bar's close button and must re-enable the main window just as
    // Cancel does.
    form->close();
    QVERIFY(mainWindow->isEnabled());
}

void EditTimeTest::openAfterItemTrimmedBeforeTheNewStart()
{
    // A small range trimmed to 10..50 leaves the slider's limits and positions far below the next
    // item's.
    TaskItem first = Chapter(0, 100, 10, 50);
    QVERIFY(form->Open(&first, mainWindow));
    QCOMPARE(form->tkbTime->MinPosition(), 10);
    QCOMPARE(form->tkbTime->MaxPosition(), 50);
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);

    // The first pass clamps the new start against the old end (50); the second settles it.
    TaskItem second = Chapter(312, 630, 400, 500);
    QVERIFY(form->Open(&second, mainWindow));
    QCOMPARE(form->tkbTime->Min(), 312);
    QCOMPARE(form->tkbTime->Max(), 630);
    QCOMPARE(form->tkbTime->MinPosition(), 400);
    QCOMPARE(form->tkbTime->MaxPosition(), 500);
    QCOMPARE(form->edtStartTime->text(), QStringLiteral("00:06:40"));
    QCOMPARE(form->edtEndTime->text(), QStringLiteral("00:08:20"));
    QCOMPARE(form->labLength->text(), QStringLiteral("Length:00:01:40"));
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    QCOMPARE(second.TrimStart, 400.0);
    QCOMPARE(second.TrimEnd, 500.0);

    // A lower range after a higher one.
    QVERIFY(form->Open(&first, mainWindow));
    QCOMPARE(form->tkbTime->Min(), 0);
    QCOMPARE(form->tkbTime->Max(), 100);
    QCOMPARE(form->tkbTime->MinPosition(), 10);
    QCOMPARE(form->tkbTime->MaxPosition(), 50);
}

void EditTimeTest::openingRefused()
{
    // Each case gives the item's times, the single message expected, and whether that message is
    // owned by the main window or by the dialog.
    struct Case
    {
        const char *name;
        bool noItem;
        double start, end;
        QString caption, text;
        QMessageBox::Icon icon;
        bool ownedByMain;
    };
    // The equal-times refusal is owned by the dialog and has its own caption. The two Critical
    // cases come from times that share a whole second after truncation: 10.2 and 10.4 both become
    // 10, and 0.1 and 0.3 both become 0.
    const Case cases[] = {
        {"no focused item", true, 0, 0, "No Title/Chapter selected", "Please select a Title/Chapter firstly.",
         QMessageBox::Information, true},
        {"start equal to end", false, 12.5, 12.5, "Time can not be edited",
         "The Start Time is equal to the End Time.", QMessageBox::Information, false},
        {"same whole second", false, 10.2, 10.4, "", "Min >= Max", QMessageBox::Critical, true},
        {"end rounds to 0", false, 0.1, 0.3, "", "Max <= Min", QMessageBox::Critical, true},
    };
    for (const Case &c : cases) {
        messages.clear();
        TaskItem item = Chapter(c.start, c.end, c.start, c.end);
        // noItem passes a null item, as when nothing is selected.
        QVERIFY2(!form->Open(c.noItem ? nullptr : &item, mainWindow), c.name);
        QVERIFY2(!form->isVisible(), c.name);
        QVERIFY2(mainWindow->isEnabled(), c.name);
        QCOMPARE(messages.size(), 1);
        // An empty caption in the table means the caption is not compared.
        if (!c.caption.isEmpty())
            QCOMPARE(messages[0].caption, c.caption);
        QCOMPARE(messages[0].text, c.text);
        QCOMPARE(messages[0].icon, c.icon);
        QCOMPARE(messages[0].owner, c.ownedByMain ? mainWindow : static_cast<QWidget *>(form));
    }
    // After a refused range the dialog still opens the next item.
    TaskItem item = Chapter(312, 630, 312, 630);
    // A refused Open must not leave the dialog unable to show the next valid item.
    QVERIFY(form->Open(&item, mainWindow));
    QCOMPARE(form->tkbTime->Min(), 312);
}

// The refusal of a zero-length item is owned by the dialog, which is not
// shown then: the real message box still appears over the main window's
// middle, not at the screen's top-left.
void EditTimeTest::refusalShowsCentredOnTheMainWindow()
{
    // Without the capturing handler, the real modal message box runs inside Open. The zero-delay
    // timer below fires from that box's event loop.
    SetMessageHandler({});
    mainWindow->setGeometry(100, 100, 600, 400);
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
    QRect shownAt;
    QString shownText;
    // Waits for the box to become the active modal widget and be shown, then lets it settle 50 ms.
    // It records where the box appeared and what it said, then accepts it so Open can return.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QTRY_VERIFY(box->isVisible());
        QTest::qWait(50);
        shownAt = box->frameGeometry();
        shownText = box->text();
        box->accept();
    });
    TaskItem item = Chapter(12.5, 12.5, 12.5, 12.5);
    QVERIFY(!form->Open(&item, mainWindow));
    QCOMPARE(shownText, QStringLiteral("The Start Time is equal to the End Time."));
    // Compares the middles of the two frames and allows at most 40 pixels of Manhattan distance,
    // which leaves room for window decorations.
    const QPoint offset = shownAt.center() - mainWindow->frameGeometry().center();
    QVERIFY2(
        offset.manhattanLength() <= 40,
        qPrintable(
            QStringLiteral("the box's middle is %1, %2 off the window's").arg(offset.x()).arg(offset.y())));
}

void EditTimeTest::paintsBandAndMarkersOverTheSlider()
{
    // A trim of 400..500 inside 312..630 gives ruler on both sides of the band.
    TaskItem item = Chapter(312, 630, 400, 500);
    QVERIFY(form->Open(&item, mainWindow));
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::qWait(50); // tmrRefresh's tick repaints the dialog
    TmkRangeSlider *slider = form->tkbTime;
    // The pixel positions of the two trimmed times, which the checks below offset by fixed
    // amounts.
    const int a = slider->PositionToPixel(400), b = slider->PositionToPixel(500);
    const QImage &canvas = slider->Canvas();
    QCOMPARE(QColor(canvas.pixel(20, 10)), QColor(Qt::white)); // ruler inside, outside the range
    QCOMPARE(QColor(canvas.pixel(b + 13 + 40, 10)), QColor(Qt::white));
    const QColor band = canvas.pixel((a + b) / 2 + 13, 10);
    QVERIFY(band.blue() > band.red() + 40); // the band runs from light cyan into blue
    // The start marker is drawn from Image2 and the end marker from Image3. Single pixels at fixed
    // offsets are compared with pixels of those images.
    QCOMPARE(QColor(canvas.pixel(a + 10, 5)), QColor(form->Image2.pixel(7, 3)));
    QCOMPARE(QColor(canvas.pixel(b + 16, 5)), QColor(form->Image3.pixel(3, 3)));

    // Typing repaints band and markers at once.
    Type(form->edtStartTime, QStringLiteral("0:7:00"));
    // After typing 0:7:00, the start marker must already be redrawn at 420 s when the canvas is
    // next read.
    const int a2 = slider->PositionToPixel(420);
    QCOMPARE(QColor(slider->Canvas().pixel(a2 + 10, 5)), QColor(form->Image2.pixel(7, 3)));
    QCOMPARE(QColor(slider->Canvas().pixel(a2 + 13 - 3, 10)), QColor(form->Image2.pixel(7, 8)));

    // The dialog settles: no endless repainting between dialog and slider.
    int paints = 0;
    // Counts the Paint events that reach the slider and returns false, so the slider still paints.
    struct Counter : QObject
    {
        int *n;
        explicit Counter(int *count) : n(count) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } counter(&paints);
    slider->installEventFilter(&counter);
    // Over 300 ms with no input, fewer than five paints means the dialog and the slider do not
    // keep triggering each other's repaints.
    QTest::qWait(300);
    QVERIFY2(paints < 5, qPrintable(QString::number(paints)));
}

// Smallest and larger: every control whole, the disc times above the
// slider's ends, the slider taking the width gained, OK and Cancel at the
// bottom right.
void EditTimeTest::wholeAtItsSmallestAndLarger()
{
    // Ending at 7530 s makes the end label "02:05:30", so the hour field takes space. The second
    // pass adds 300x80 to the minimum size.
    TaskItem item = Chapter(312, 7530, 400, 500);
    QVERIFY(form->Open(&item, mainWindow));
    QVERIFY(QTest::qWaitForWindowExposed(form));
    int sliderWidth = 0;
    for (const QSize &size : {form->minimumSizeHint(), form->minimumSizeHint() + QSize(300, 80)}) {
        form->resize(size);
        // Waits until the window actually has the requested size before measuring anything.
        QTRY_COMPARE(form->size(), size);
        // Any non-empty fault list fails the pass and prints every fault.
        const QStringList faults = LayoutFaults(form);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QRect slider(form->tkbTime->mapTo(form, QPoint(0, 0)), form->tkbTime->size());
        const QRect start(form->labStartTime->mapTo(form, QPoint(0, 0)), form->labStartTime->size());
        const QRect end(form->labEndTime->mapTo(form, QPoint(0, 0)), form->labEndTime->size());
        // Both disc-time labels sit fully above the slider and reach to within 10 pixels of its
        // left and right ends.
        QVERIFY(start.bottom() < slider.top() && end.bottom() < slider.top());
        QVERIFY(start.left() < slider.left() + 10 && end.right() > slider.right() - 10);
        QCOMPARE(form->labEndTime->text(), QStringLiteral("02:05:30"));
        // Cancel keeps a 13-pixel margin from the right and bottom edges at both sizes, with OK to
        // its left.
        QCOMPARE(form->width() - form->btnCancel->geometry().right(), 13);
        QCOMPARE(form->height() - form->btnCancel->geometry().bottom(), 13);
        QVERIFY(form->btnOK->geometry().right() < form->btnCancel->x());
        // Only on the second pass: the slider must take all 300 pixels of added width.
        if (sliderWidth)
            QCOMPARE(form->tkbTime->width(), sliderWidth + 300);
        sliderWidth = form->tkbTime->width();
        // The marks still sit on the ruler's ends.
        QTest::qWait(20);
        const QImage &canvas = form->tkbTime->Canvas();
        const int b = form->tkbTime->PositionToPixel(500);
        QCOMPARE(QColor(canvas.pixel(b + 16, 5)), QColor(form->Image3.pixel(3, 3)));
    }
}

// Creates the application and runs each private slot in turn, with init() before and cleanup()
// after each one.
QTEST_MAIN(EditTimeTest)
#include "uitest_edittime.moc"
