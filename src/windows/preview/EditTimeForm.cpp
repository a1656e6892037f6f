/*
 * Lets the user trim one task item's time within its disc range with a two-thumb range slider, two
 * time boxes and two step buttons. Open checks the item, loads the slider from its disc and trim
 * times and shows the dialog. Showing disables the main window and hiding enables it again, so the
 * dialog behaves as modal though it is not. Slider moves rewrite the boxes and the length through
 * UpdateDisplay, typed times move the thumbs, and the slider's Tag marks a change that came from a
 * box. OK checks both boxes, stores the texts and parsed times in the item and emits ItemChanged.
 */
#include "windows/preview/EditTimeForm.h"

#include "base/Helpers.h"
#include "windows/common/Dialogs.h"
#include "windows/preview/MkRangeSlider.h"
#include "core/tasks/TaskItem.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// QT_TRANSLATE_NOOP only marks these texts for translation under the dialog's context; tr()
// translates them where they are shown.
const char *const InvalidStartText = QT_TRANSLATE_NOOP("TEditTimeForm", "Invalid Start Time.");
const char *const InvalidEndText = QT_TRANSLATE_NOOP("TEditTimeForm", "Invalid End Time");

// The chosen range: light cyan running into blue.
QImage MakeBandImage()
{
    // The band image is stretched over the chosen range when drawn, so its 30x8 size only sets the
    // gradient's resolution.
    QImage image(30, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), 0);
    gradient.setColorAt(0, QColor(0xc8, 0xf4, 0xff));
    gradient.setColorAt(1, QColor(0x10, 0x48, 0xe0));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// A marker shaped like the slider's standard thumb: full height along one
// edge, narrowing to a point at the bottom of that edge.
QImage MakeMarkerImage(bool pointRight, const QColor &light, const QColor &dark, const QColor &outline)
{
    QImage image(10, 22, QImage::Format_RGB32);
    image.fill(QColor(0xd4, 0xe8, 0xff)); // the corner outside the tab
    // With pointRight the right edge runs the full height and the left edge stops at y 12, so the
    // point lies at the bottom of the right edge; the other shape mirrors this.
    QPolygon tab = pointRight ? QPolygon({QPoint(0, 0), QPoint(9, 0), QPoint(9, 21), QPoint(0, 12)})
                              : QPolygon({QPoint(0, 0), QPoint(9, 0), QPoint(9, 12), QPoint(0, 21)});
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    painter.setBrush(gradient);
    painter.setPen(outline);
    painter.drawPolygon(tab);
    return image;
}

QPixmap MakeStepGlyph(bool pointLeft)
{
    QImage image(9, 9, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    // Each glyph is a triangle with a bar: the left one has its bar at x 1-2 before a triangle
    // pointing left, and the right one has its triangle first and its bar at x 6-7.
    if (pointLeft) {
        painter.drawPolygon(QPolygon({QPoint(7, 0), QPoint(7, 8), QPoint(3, 4)}));
        painter.fillRect(1, 0, 2, 9, QColor(0x20, 0x20, 0x20));
    } else {
        painter.drawPolygon(QPolygon({QPoint(1, 0), QPoint(1, 8), QPoint(5, 4)}));
        painter.fillRect(6, 0, 2, 9, QColor(0x20, 0x20, 0x20));
    }
    return QPixmap::fromImage(image);
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QWidget *MakePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    return panel;
}

} // namespace

TEditTimeForm::TEditTimeForm(QWidget *parent) : QDialog(parent)
{
    // Registering TaskItem pointers lets ItemChanged be delivered through queued connections.
    qRegisterMetaType<TaskItem *>();
    setObjectName(QStringLiteral("EditTimeForm"));
    setWindowTitle(tr("Edit the Start & End Time"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    // The dialog's spacing is made for a small dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    Label2 = MakeLabel(this, QStringLiteral("Label2"),
                       tr("Use the Slide Bar or Edit Boxes to change the Start and End Time."));

    sbtnStartTime = new QToolButton(this);
    sbtnStartTime->setObjectName(QStringLiteral("sbtnStartTime"));
    sbtnStartTime->setMinimumSize(28, 22);
    sbtnStartTime->setIcon(MakeStepGlyph(true));
    sbtnStartTime->setAutoRaise(true);
    // With no focus policy, clicking a step button leaves the keyboard focus where it was.
    sbtnStartTime->setFocusPolicy(Qt::NoFocus);
    sbtnStartTime->setToolTip(tr("Start one second earlier"));

    tkbTime = new TmkRangeSlider(this);
    tkbTime->setObjectName(QStringLiteral("tkbTime"));
    tkbTime->setFixedHeight(32);
    tkbTime->SetFrequency(100000);

    sbtnEndTime = new QToolButton(this);
    sbtnEndTime->setObjectName(QStringLiteral("sbtnEndTime"));
    sbtnEndTime->setMinimumSize(28, 22);
    sbtnEndTime->setIcon(MakeStepGlyph(false));
    sbtnEndTime->setAutoRaise(true);
    sbtnEndTime->setFocusPolicy(Qt::NoFocus);
    sbtnEndTime->setToolTip(tr("End one second later"));

    // The disc times above the slider's ends; the panels lie over the
    // slider's margins so only its ruler and thumbs show.
    panTop = MakePanel(this, QStringLiteral("panTop"));
    labStartTime = MakeLabel(panTop, QStringLiteral("labStartTime"), tr("Start Time"));
    labEndTime = MakeLabel(panTop, QStringLiteral("labEndTime"), tr("End Time"));
    labEndTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panLeft = MakePanel(this, QStringLiteral("panLeft"));
    panLeft->setFixedWidth(3);
    panRight = MakePanel(this, QStringLiteral("panRight"));
    panRight->setFixedWidth(3);
    panBottom = MakePanel(this, QStringLiteral("panBottom"));
    panBottom->setFixedHeight(8);

    labStart = MakeLabel(this, QStringLiteral("labStart"), tr("Start:"));
    edtStartTime = new QLineEdit(this);
    edtStartTime->setObjectName(QStringLiteral("edtStartTime"));
    Label1 = MakeLabel(this, QStringLiteral("Label1"), tr("End:"));
    edtEndTime = new QLineEdit(this);
    edtEndTime->setObjectName(QStringLiteral("edtEndTime"));
    // Wide enough for "00:00:00.000".
    for (QLineEdit *box : {edtStartTime, edtEndTime})
        box->setMinimumWidth(
            std::max(97, box->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 12));
    labLength = MakeLabel(this, QStringLiteral("labLength"), tr("Length:"));
    // The length label is as wide as the invalid-start message, so that message appears without
    // the row shifting.
    labLength->setMinimumWidth(
        std::max(120, labLength->fontMetrics().horizontalAdvance(InvalidStartText) + 4));

    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    BuildLayout();

    setTabOrder(tkbTime, edtStartTime);
    setTabOrder(edtStartTime, edtEndTime);
    setTabOrder(edtEndTime, btnOK);
    setTabOrder(btnOK, btnCancel);

    Image1 = MakeBandImage();
    Image2 =
        MakeMarkerImage(true, QColor(0x70, 0xe0, 0xf0), QColor(0x18, 0x90, 0xc8), QColor(0x00, 0x70, 0x78));
    Image3 =
        MakeMarkerImage(false, QColor(0x50, 0x78, 0xf0), QColor(0x10, 0x30, 0xc0), QColor(0x00, 0x10, 0x60));

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    // The timer stops itself on its first timeout, so each start gives a single repaint about 1 ms
    // later.
    tmrRefresh->setInterval(1);

    // Range and thumb changes all refresh the boxes and the length, and thumb changes may also
    // redraw a marker.
    tkbTime->OnMinChange = [this](TmkRangeSlider *, int) { UpdateDisplay(); };
    tkbTime->OnMaxChange = [this](TmkRangeSlider *, int) { UpdateDisplay(); };
    tkbTime->OnMinPosChange = [this](TmkRangeSlider *, int) { tkbTimeMinPosChange(); };
    tkbTime->OnMaxPosChange = [this](TmkRangeSlider *, int) { tkbTimeMaxPosChange(); };
    connect(sbtnStartTime, &QToolButton::clicked, this, &TEditTimeForm::sbtnStartTimeClick);
    connect(sbtnEndTime, &QToolButton::clicked, this, &TEditTimeForm::sbtnEndTimeClick);
    connect(btnOK, &QPushButton::clicked, this, &TEditTimeForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TEditTimeForm::btnCancelClick);
    connect(tmrRefresh, &QTimer::timeout, this, &TEditTimeForm::tmrRefreshTimer);
    // The filter makes every key release in the boxes check the text as it is typed.
    edtStartTime->installEventFilter(this);
    edtEndTime->installEventFilter(this);
    // Leaving a box (or Enter) takes any valid time, however it was written.
    connect(edtStartTime, &QLineEdit::editingFinished, this, [this] { edtStartTimeKeyUp(true); });
    connect(edtEndTime, &QLineEdit::editingFinished, this, [this] { edtEndTimeKeyUp(true); });
}

void TEditTimeForm::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(0);
    layout->addWidget(Label2);
    layout->addSpacing(16);

    // The slider between its step buttons, the disc times above its ends;
    // the panels share the slider's cell and lie over its edges and foot.
    auto *top = new QHBoxLayout(panTop);
    top->setContentsMargins(5, 0, 4, 0);
    top->addWidget(labStartTime);
    top->addStretch(1);
    top->addWidget(labEndTime);
    // The top panel is at least 15 pixels high, and higher when the label's font needs it.
    panTop->setFixedHeight(std::max(15, labStartTime->sizeHint().height()));
    auto *slider = new QGridLayout;
    slider->setSpacing(0);
    slider->setHorizontalSpacing(3);
    slider->addWidget(panTop, 0, 1);
    slider->addWidget(sbtnStartTime, 1, 0, Qt::AlignTop);
    slider->addWidget(tkbTime, 1, 1);
    slider->addWidget(sbtnEndTime, 1, 2, Qt::AlignTop);
    // The three panels share the slider's cell, aligned to its left edge, right edge and foot, so
    // they cover its margins.
    slider->addWidget(panLeft, 1, 1, Qt::AlignLeft);
    slider->addWidget(panRight, 1, 1, Qt::AlignRight);
    slider->addWidget(panBottom, 1, 1, Qt::AlignBottom);
    slider->setColumnStretch(1, 1);
    layout->addLayout(slider);
    layout->addSpacing(4);

    auto *times = new QHBoxLayout;
    times->setSpacing(4);
    times->addSpacing(4);
    times->addWidget(labStart);
    times->addWidget(edtStartTime);
    times->addSpacing(24);
    times->addWidget(Label1);
    times->addWidget(edtEndTime);
    times->addSpacing(30);
    times->addWidget(labLength, 1);
    layout->addLayout(times);
    layout->addStretch(1);
    layout->addSpacing(16);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    for (QPushButton *button : {btnOK, btnCancel}) {
        button->setMinimumWidth(75);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // The size starts at 456x181 and grows if the layout needs more.
    resize(QSize(456, 181).expandedTo(minimumSizeHint()));
}

bool TEditTimeForm::Open(TaskItem *item, const TaskItem *, QWidget *mainWindow)
{
    // The title is not used; this overload only forwards the item and the main window.
    return Open(item, mainWindow);
}

bool TEditTimeForm::Open(TaskItem *item, QWidget *mainWindow)
{
    if (!item) {
        ShowNotice(mainWindow, tr("No Title/Chapter selected"), tr("Please select a Title/Chapter firstly."));
        return false;
    }
    // A zero-length disc range leaves nothing to trim, so the dialog is not opened.
    if (item->DiscEnd == item->DiscStart) {
        ShowNotice(this, tr("Time can not be edited"), tr("The Start Time is equal to the End Time."));
        return false;
    }
    // FItem is set before the slider is loaded, because SetUpSlider reads it; if the slider
    // refuses the values, it is cleared again.
    FItem = item;
    FMainWindow = mainWindow;
    // Tag is reset so a flag left by the previous item cannot stop the first display update from
    // filling the boxes.
    tkbTime->Tag = 0;
    try {
        // Min goes to 0 first so that the new Max is not refused against the previous item's Min.
        tkbTime->SetMin(0);
        SetUpSlider();
    } catch (const EmkRangeSlider &error) {
        FItem = nullptr;
        ShowError(mainWindow, error.Message());
        return false;
    }
    if (mainWindow) {
        const QRect owner = mainWindow->window()->frameGeometry();
        // The dialog is centred on the main window's frame.
        move(owner.center() - QPoint(width() / 2, height() / 2));
        if (!parentWidget()) {
            // A dialog without a parent widget gets a transient parent so the window system treats
            // it as belonging to the main window.
            createWinId();
            if (windowHandle() && mainWindow->window()->windowHandle())
                windowHandle()->setTransientParent(mainWindow->window()->windowHandle());
        }
    }
    if (isVisible())
        FormShow(); // already open: set up again for this item
    else
        show();
    raise();
    activateWindow();
    return true;
}

void TEditTimeForm::SetUpSlider()
{
    // Max goes before Min so that a range lying wholly above the previous one is not refused
    // against the old Max, and MinPosition goes before MaxPosition.
    tkbTime->SetMax(RoundToSliderValue(FItem->DiscEnd));
    tkbTime->SetMin(RoundToSliderValue(FItem->DiscStart));
    tkbTime->SetMinPosition(RoundToSliderValue(FItem->TrimStart));
    tkbTime->SetMaxPosition(RoundToSliderValue(FItem->TrimEnd));
}

void TEditTimeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows caused by the program run the setup; the window system's own restores do not.
    if (!event->spontaneous())
        FormShow();
}

void TEditTimeForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Likewise, a hide caused by the window system (a minimize) does not enable the main window
    // again.
    if (!event->spontaneous())
        FormClose();
}

void TEditTimeForm::FormShow()
{
    if (FMainWindow) {
        // Disabling the main window keeps its tree and items from changing while FItem is being
        // edited.
        FMainWindow->setEnabled(false);
        // A dialog owned by the main window is disabled with it; it stays usable.
        if (!isEnabled())
            setEnabled(true);
    }
    if (FItem) {
        // The first pass may have clamped MinPosition against the previous
        // item's MaxPosition; now MaxPosition already holds this item's value.
        try {
            SetUpSlider();
        } catch (const EmkRangeSlider &error) {
            ShowError(this, error.Message());
        }
        labStartTime->setText(FItem->DiscStartText);
        labEndTime->setText(FItem->DiscEndText);
    }
    // The repaint comes shortly after showing, once the slider has painted, so the band and
    // markers drawn over it are not lost.
    tmrRefresh->start();
}

void TEditTimeForm::FormClose()
{
    tmrRefresh->stop();
    if (FMainWindow)
        FMainWindow->setEnabled(true);
}

void TEditTimeForm::tmrRefreshTimer()
{
    tmrRefresh->stop();
    repaint();
}

QString TEditTimeForm::LengthText() const
{
    // The difference is taken in double, so two ints far apart cannot overflow.
    return tr("Length:") + FormatSeconds(static_cast<double>(tkbTime->MaxPosition()) -
                                         static_cast<double>(tkbTime->MinPosition()));
}

void TEditTimeForm::UpdateDisplay()
{
    // Tag is a one-time flag: the first update after a typed change clears it and leaves the boxes
    // as they are, and later updates rewrite them again.
    if (tkbTime->Tag == 1) {
        // The change came from an edit box: the text being typed stays as it is.
        tkbTime->Tag = 0;
    } else {
        edtStartTime->setText(FormatSeconds(tkbTime->MinPosition()));
        edtEndTime->setText(FormatSeconds(tkbTime->MaxPosition()));
    }
    labLength->setText(LengthText());
}

void TEditTimeForm::tkbTimeMinPosChange()
{
    UpdateDisplay();
    // The marker is drawn again when the start thumb reaches Min or comes within one unit of the
    // end, for example MinPosition 299 with MaxPosition 300. The cast to long long keeps the
    // subtraction from overflowing.
    if (tkbTime->MinPosition() == tkbTime->Min() ||
        static_cast<long long>(tkbTime->MaxPosition()) - tkbTime->MinPosition() <= 1)
        DrawStartMarker();
}

void TEditTimeForm::tkbTimeMaxPosChange()
{
    UpdateDisplay();
    if (tkbTime->MaxPosition() == tkbTime->Max() ||
        static_cast<long long>(tkbTime->MaxPosition()) - tkbTime->MinPosition() <= 1)
        DrawEndMarker();
}

void TEditTimeForm::DrawStartMarker()
{
    if (!isVisible())
        return;
    // The marker rectangles place the start marker at a+3 to a+12 and the end marker at b+13 to
    // b+22. With a = 40 and b = 100, the band drawn by FormPaint runs from 53 to 112, between
    // them.
    const int a = tkbTime->PositionToPixel(tkbTime->MinPosition());
    tkbTime->DrawOnCanvas([&](QPainter &painter) { painter.drawImage(QRect(a + 3, 2, 10, 21), Image2); });
}

void TEditTimeForm::DrawEndMarker()
{
    if (!isVisible())
        return;
    const int b = tkbTime->PositionToPixel(tkbTime->MaxPosition());
    tkbTime->DrawOnCanvas([&](QPainter &painter) { painter.drawImage(QRect(b + 13, 2, 10, 21), Image3); });
}

void TEditTimeForm::FormPaint()
{
    if (!isVisible())
        return;
    const int a = tkbTime->PositionToPixel(tkbTime->MinPosition());
    const int b = tkbTime->PositionToPixel(tkbTime->MaxPosition());
    const int w = tkbTime->width();
    tkbTime->DrawOnCanvas([&](QPainter &painter) {
        // The ruler's inside is cleared across the slider's width less 13 pixels on each side,
        // then the band and both markers are drawn over it.
        painter.fillRect(QRect(13, 7, w - 26, 8), Qt::white); // the ruler's inside
        // When the thumbs sit on the same pixel, no band is drawn, only the two markers.
        if (b > a)
            painter.drawImage(QRect(a + 13, 7, b - a, 8), Image1);
        painter.drawImage(QRect(a + 3, 2, 10, 21), Image2);
        painter.drawImage(QRect(b + 13, 2, 10, 21), Image3);
    });
}

void TEditTimeForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // FormPaint runs after every dialog paint, so the slider's canvas drawing is renewed each time
    // the dialog repaints.
    FormPaint();
}

bool TEditTimeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        if (watched == edtStartTime)
            edtStartTimeKeyUp();
        else if (watched == edtEndTime)
            edtEndTimeKeyUp();
    }
    // The filter only observes: the base class decides, so typing still reaches the box.
    return QDialog::eventFilter(watched, event);
}

int TEditTimeForm::ValidStart(const QString &text) const
{
    const double parsed = ParseTimeText(text);
    // ParseTimeText gives -1.0 for text it cannot read, and that is passed on as -1.
    if (parsed == -1.0)
        return -1;
    const int t = RoundToSliderValue(parsed);
    // A start must lie from Min up to, but not including, the current end position. With Min 0 and
    // MaxPosition 300, a start of 300 is refused.
    return t >= tkbTime->Min() && t < tkbTime->MaxPosition() ? t : -1;
}

int TEditTimeForm::ValidEnd(const QString &text) const
{
    const double parsed = ParseTimeText(text);
    if (parsed == -1.0)
        return -1;
    const int t = RoundToSliderValue(parsed);
    // An end must lie after the current start position and no later than Max.
    return t > tkbTime->MinPosition() && t <= tkbTime->Max() ? t : -1;
}

namespace {

// Whether a clock text is typed to its end: its seconds have two digits (and
// perhaps a fraction). On the way to "00:00:05" the text "00:00:0" is a
// valid time too, of 0 seconds; the thumb must not jump there and back.
bool TypedToTheEnd(const QString &text)
{
    // The text counts as complete when the part after its last colon has at least two digits and
    // perhaps a fraction: "00:00:05" and "1:2:34.5" match, but "00:00:0" does not.
    static const QRegularExpression complete(QStringLiteral(":\\s*\\d{2,}(\\.\\d*)?\\s*$"));
    return complete.match(text).hasMatch();
}

} // namespace

void TEditTimeForm::edtStartTimeKeyUp(bool finished)
{
    const int t = ValidStart(edtStartTime->text());
    // An invalid text only replaces the length with the message and leaves the thumb where it is.
    if (t == -1) {
        labLength->setText(tr(InvalidStartText));
        return;
    }
    // While typing, a time that is valid but not complete does not move the thumb; leaving the box
    // or pressing Enter takes it as it is.
    if (!finished && !TypedToTheEnd(edtStartTime->text()))
        return;
    // The flag is set only when the thumb will move, so that it is cleared by the update this
    // change triggers.
    if (t != tkbTime->MinPosition())
        tkbTime->Tag = 1; // the display update leaves the boxes alone once
    tkbTime->SetMinPosition(t);
    FormPaint();
    if (tkbTime->MinPosition() == tkbTime->Min() ||
        static_cast<long long>(tkbTime->MaxPosition()) - tkbTime->MinPosition() <= 1)
        DrawStartMarker();
    labLength->setText(LengthText());
}

void TEditTimeForm::edtEndTimeKeyUp(bool finished)
{
    const int t = ValidEnd(edtEndTime->text());
    if (t == -1) {
        labLength->setText(tr(InvalidEndText));
        return;
    }
    if (!finished && !TypedToTheEnd(edtEndTime->text()))
        return;
    if (t != tkbTime->MaxPosition())
        tkbTime->Tag = 1;
    tkbTime->SetMaxPosition(t);
    FormPaint();
    if (tkbTime->MaxPosition() == tkbTime->Max() ||
        static_cast<long long>(tkbTime->MaxPosition()) - tkbTime->MinPosition() <= 1)
        DrawEndMarker();
    labLength->setText(LengthText());
}

void TEditTimeForm::sbtnStartTimeClick()
{
    // A step button moves its thumb by one slider unit and does nothing at the end of the range.
    if (tkbTime->MinPosition() > tkbTime->Min())
        tkbTime->SetMinPosition(tkbTime->MinPosition() - 1);
}

void TEditTimeForm::sbtnEndTimeClick()
{
    if (tkbTime->MaxPosition() < tkbTime->Max())
        tkbTime->SetMaxPosition(tkbTime->MaxPosition() + 1);
}

void TEditTimeForm::btnOKClick()
{
    if (!FItem) {
        reject();
        return;
    }
    // Text that its box's check refuses is never stored: the dialog stays
    // open with the box's message, so no item gets a time of -1.
    const int start = ValidStart(edtStartTime->text());
    const int end = ValidEnd(edtEndTime->text());
    // Each box is only checked against the other's current thumb, so the two typed times are
    // compared as well. With thumbs at 10 and 100, a start of 50 and an end of 20 are each
    // accepted, but 50 >= 20 is refused as an invalid start.
    if (start == -1 || (end != -1 && start >= end)) {
        labLength->setText(tr(InvalidStartText));
        edtStartTime->setFocus();
        return;
    }
    if (end == -1) {
        labLength->setText(tr(InvalidEndText));
        edtEndTime->setFocus();
        return;
    }
    // The item gets the texts as typed and their parsed times, not the slider's rounded positions.
    FItem->TrimStartText = edtStartTime->text();
    FItem->TrimEndText = edtEndTime->text();
    FItem->TrimStart = ParseTimeText(FItem->TrimStartText);
    FItem->TrimEnd = ParseTimeText(FItem->TrimEndText);
    Q_EMIT ItemChanged(FItem);
    // accept() hides the dialog, and the hide event then stops the timer and enables the main
    // window again.
    accept();
}

void TEditTimeForm::btnCancelClick()
{
    reject();
}
