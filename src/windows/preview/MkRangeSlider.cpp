/*
 * Implements a two-thumb range slider widget that keeps its picture in an off-screen canvas: a
 * sunken ruler with tick marks plus one bevelled thumb image for each of the min and max
 * positions. Each thumb remembers the canvas pixels it covers, so moving it restores them and
 * redraws only the old and new rectangles. The position and bound setters clamp positions into
 * FMin to FMax with min not above max, then fire OnBeforeChange, the matching position or bound
 * event and OnChange; while updating they only store the value. RepaintAll marks the canvas stale,
 * and it is rebuilt lazily by Canvas or the next paint event.
 */
#include "windows/preview/MkRangeSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include <utility>

namespace {

// Pixels of exactly this colour count as background: OpaqueRegion skips them and Build turns them
// fully transparent at the end.
const QRgb TransparentRed = qRgb(255, 0, 0);

// The pixels of image that are not the transparent colour, as a region.
QRegion OpaqueRegion(const QImage &image)
{
    // Built from one-pixel-high runs per row; a row reading red, red, face, face, red adds
    // QRect(2, y, 2, 1).
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && image.pixel(x, y) == TransparentRed)
                ++x;
            const int start = x;
            while (x < image.width() && image.pixel(x, y) != TransparentRed)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void FillRegion(QPainter &painter, const QRegion &region, const QColor &color)
{
    for (const QRect &r : region)
        painter.fillRect(r, color);
}

} // namespace

// ---- TmkThumbBitmap ----

void TmkThumbBitmap::Build(const TmkPointsArray &shape, const QPalette &palette)
{
    // The image starts all transparent-red, so only the polygon drawn next becomes the thumb body.
    FAnchor = shape.Anchor;
    QImage image(ThumbBitmapSize(shape), QImage::Format_ARGB32);
    image.fill(TransparentRed);
    {
        QPainter painter(&image);
        const QColor face = palette.color(QPalette::Button);
        painter.setPen(face);
        painter.setBrush(face);
        painter.drawPolygon(QPolygon(shape.Points));
    }
    // The bevel: lit where the shape has no pixel above or to the left,
    // shaded where it has none below or to the right.
    const QRegion body = OpaqueRegion(image);
    {
        QPainter painter(&image);
        const QColor highlight = palette.color(QPalette::Light);
        const QColor shadow = palette.color(QPalette::Dark);
        FillRegion(painter, body - body.translated(0, 1), highlight);
        FillRegion(painter, body - body.translated(1, 0), highlight);
        // Shadow is filled after highlight, so on a part one pixel thick the shadow colour wins.
        FillRegion(painter, body - body.translated(0, -1), shadow);
        FillRegion(painter, body - body.translated(-1, 0), shadow);
    }
    // Swapping the marker colour for alpha 0 lets drawImage composite only the thumb shape onto
    // the canvas.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == TransparentRed)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    FImage = image;
    // Makes the next Draw take a fresh background snapshot instead of pasting one saved under the
    // old shape.
    FullRedraw = true;
}

// Returns the rectangle to repaint: the new thumb rect after a full redraw, otherwise the union of
// the old and new rects. The saved background is only valid while nothing else has drawn under the
// thumb since the last Draw.
QRect TmkThumbBitmap::Draw(QImage &canvas)
{
    if (!FSlider)
        throw EmkRangeSlider(RangeSliderNoSliderError);
    QRect changed;
    if (FullRedraw) {
        FRect = FSlider->ThumbRect(FSecond);
        FBackground = canvas.copy(FRect);
        FullRedraw = false;
    } else {
        {
            QPainter painter(&canvas);
            painter.drawImage(FRect.topLeft(), FBackground);
        }
        changed = FRect;
        FRect = FSlider->ThumbRect(FSecond);
        FBackground = canvas.copy(FRect);
    }
    QPainter painter(&canvas);
    painter.drawImage(FRect.topLeft(), FImage);
    return changed | FRect;
}

// ---- TmkRangeSlider ----

TmkRangeSlider::TmkRangeSlider(QWidget *parent) : QWidget(parent), FThumb1(this, false), FThumb2(this, true)
{
    // paintEvent copies every exposed pixel from the canvas, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(200, 32);
    // Thumbs come before the geometry because ComputeRulerGeometry uses the first thumb's image
    // size and anchor.
    BuildThumbs();
    UpdateGeometry();
}

TmkRangeSlider::~TmkRangeSlider() = default;

void TmkRangeSlider::BuildThumbs()
{
    const TThumbTurn turn = ThumbTurnFor(FOrientation, FTickStyle);
    FThumbShape = ThumbHalfShape(FThumbStyle);
    FThumb1.Build(BuildThumbShape(FThumbShape, turn.FirstMirrored, turn.QuarterTurns), palette());
    // The second thumb is always mirrored the opposite way from the first.
    FThumb2.Build(BuildThumbShape(FThumbShape, !turn.FirstMirrored, turn.QuarterTurns), palette());
    if (FOrientation == rsHorizontal)
        setMinimumSize(50, 10);
    else
        setMinimumSize(10, 50);
}

void TmkRangeSlider::UpdateGeometry()
{
    int requested = 0;
    // The callback receives the current ruler length and may change it; anything below
    // RangeSliderMinRulerLength is raised to it. Without the callback, 0 is passed on.
    if (OnGetRullerLength) {
        requested = FGeometry.RulerLength;
        OnGetRullerLength(this, requested);
        requested = std::max(requested, RangeSliderMinRulerLength);
    }
    FGeometry = ComputeRulerGeometry(FOrientation, size(), FThumb1.Image().size(), FThumb1.Anchor(),
                                     requested, FMin, FMax);
    if (FGeometry.ControlSize != size()) {
        // The asked-for ruler length sets the control's size; not from inside a paint.
        const QSize wanted = FGeometry.ControlSize;
        // Deferred through a zero timer with this as context, so it is dropped if the widget is
        // gone; the resize then comes back through resizeEvent.
        QTimer::singleShot(0, this, [this, wanted] { resize(wanted); });
    }
}

int TmkRangeSlider::PositionToPixel(int v) const
{
    return ::PositionToPixel(v, FMin, FGeometry.PixelsPerUnit);
}

int TmkRangeSlider::PixelToPosition(int p) const
{
    return ::PixelToPosition(p, FMin, FGeometry.PixelsPerUnit);
}

QRect TmkRangeSlider::ThumbRect(bool second) const
{
    const TmkThumbBitmap &thumb = second ? FThumb2 : FThumb1;
    // The first thumb sits one pixel before its position pixel, the second exactly on it.
    const int offset = second ? PositionToPixel(FMaxPosition) : PositionToPixel(FMinPosition) - 1;
    return ThumbRectOnControl(FOrientation, FGeometry.RulerRect, offset, thumb.Anchor(),
                              thumb.Image().size());
}

// ---- setters ----

void TmkRangeSlider::FireBeforeChange()
{
    if (OnBeforeChange)
        OnBeforeChange(this);
}

void TmkRangeSlider::FireChange()
{
    // FChangeNotification is false during a mouse drag, which holds OnChange back until the
    // release.
    if (FChangeNotification && OnChange)
        OnChange(this);
}

void TmkRangeSlider::SetMinPosition(int value)
{
    // An unchanged value fires no events.
    if (value == FMinPosition)
        return;
    if (IsUpdating()) {
        // Stored as given, with no clamping or events; EndUpdate repaints but does not clamp it.
        FMinPosition = value;
        return;
    }
    FireBeforeChange();
    // Clamped to FMin..FMaxPosition: with FMin 0 and FMaxPosition 50, a value of 70 becomes 50.
    // The events still fire when clamping leaves the position where it was.
    FMinPosition = value < FMin ? FMin : value > FMaxPosition ? FMaxPosition : value;
    RedrawThumb(false);
    if (OnMinPosChange)
        OnMinPosChange(this, FMinPosition);
    FireChange();
}

void TmkRangeSlider::SetMaxPosition(int value)
{
    if (value == FMaxPosition)
        return;
    if (IsUpdating()) {
        FMaxPosition = value;
        return;
    }
    FireBeforeChange();
    // Clamped to FMinPosition..FMax, so the max thumb never passes the min thumb.
    FMaxPosition = value < FMinPosition ? FMinPosition : value > FMax ? FMax : value;
    RedrawThumb(true);
    if (OnMaxPosChange)
        OnMaxPosChange(this, FMaxPosition);
    FireChange();
}

void TmkRangeSlider::ApplyRangeChange(const TmkPositionChangeEvent &event, int value)
{
    // OnBeforeChange already sees the new bound but not yet the clamped positions.
    FireBeforeChange();
    // Since FMin is below FMax, these four clamps keep both positions in range and leave their
    // order intact.
    if (FMinPosition < FMin)
        FMinPosition = FMin;
    if (FMaxPosition < FMin)
        FMaxPosition = FMin;
    if (FMinPosition > FMax)
        FMinPosition = FMax;
    if (FMaxPosition > FMax)
        FMaxPosition = FMax;
    UpdateGeometry();
    RepaintAll();
    if (event)
        event(this, value);
    FireChange();
}

void TmkRangeSlider::SetMax(int value)
{
    // Throws before anything changes: with FMin 0, SetMax(0) fails and FMax keeps its value.
    if (value <= FMin)
        throw EmkRangeSlider(RangeSliderMaxError);
    FMax = value;
    if (IsUpdating())
        return;
    ApplyRangeChange(OnMaxChange, FMax);
}

void TmkRangeSlider::SetMin(int value)
{
    if (value >= FMax)
        throw EmkRangeSlider(RangeSliderMinError);
    FMin = value;
    if (IsUpdating())
        return;
    ApplyRangeChange(OnMinChange, FMin);
}

void TmkRangeSlider::SetFrequency(int value)
{
    // Negative values are ignored. This setter does not check IsUpdating and fires no OnChange.
    if (value == FFrequency || value < 0)
        return;
    FireBeforeChange();
    FFrequency = value;
    RepaintAll();
}

void TmkRangeSlider::SetOrientation(TmkOrientation value)
{
    if (value == FOrientation)
        return;
    FireBeforeChange();
    FOrientation = value;
    if (!IsUpdating()) {
        const QSize turned = size().transposed();
        // The old minimum size would block the transposed size; BuildThumbs sets the new minimum
        // afterwards.
        setMinimumSize(0, 0);
        resize(turned);
    }
    BuildThumbs();
    UpdateGeometry();
    RepaintAll();
}

void TmkRangeSlider::SetTickStyle(TmkTickStyle value)
{
    if (value == FTickStyle)
        return;
    FireBeforeChange();
    FTickStyle = value;
    BuildThumbs();
    UpdateGeometry();
    RepaintAll();
}

void TmkRangeSlider::SetThumbStyle(TmkThumbStyle value)
{
    if (value == FThumbStyle)
        return;
    FireBeforeChange();
    FThumbStyle = value;
    BuildThumbs();
    UpdateGeometry();
    RepaintAll();
}

void TmkRangeSlider::EndUpdate()
{
    // Update calls nest: only the call that brings the count to zero rebuilds the geometry and
    // repaints, and a call at zero does nothing.
    if (FUpdating > 0 && --FUpdating == 0) {
        UpdateGeometry();
        RepaintAll();
    }
}

// ---- painting ----

void TmkRangeSlider::RepaintAll()
{
    FFullPaintPending = true;
    update();
}

void TmkRangeSlider::RedrawThumb(bool second)
{
    // A partial draw would capture background from a stale or wrong-sized canvas.
    if (FFullPaintPending || FCanvas.size() != size()) {
        update(); // the whole picture is redrawn anyway
        return;
    }
    update((second ? FThumb2 : FThumb1).Draw(FCanvas));
}

QImage TmkRangeSlider::PaintRuler() const
{
    const int length = FGeometry.RulerLength;
    // A null image makes Paint skip the ruler.
    if (length <= 0)
        return QImage();
    const bool horizontal = FOrientation == rsHorizontal;
    const int thickness = RangeSliderRulerThickness;
    QImage ruler(horizontal ? QSize(length, thickness) : QSize(thickness, length), QImage::Format_RGB32);
    ruler.fill(palette().color(QPalette::Midlight));
    QPainter painter(&ruler);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const int w = ruler.width(), h = ruler.height();
    // Shadow on top and left and highlight on bottom and right give the ruler a sunken edge.
    painter.fillRect(0, 0, w, 1, shadow);
    painter.fillRect(0, 0, 1, h, shadow);
    painter.fillRect(0, h - 1, w, 1, highlight);
    painter.fillRect(w - 1, 0, 1, h, highlight);

    // The marks are ellipses two pixels wide outlined with the shadow pen, so
    // the outline is all that shows of them.
    const int centre = thickness / 2;
    const int majorLength = thickness - 4;
    // Each mark covers two pixels along the ruler, from p-1 to p. If the thickness were 8, a major
    // mark would span pixels 2 to 5 across it and a minor one pixels 3 to 4.
    for (const TTickMark &mark : TickMarks(FFrequency, length, FMin, FMax)) {
        const int p = PositionToPixel(mark.Value);
        const int across = mark.Major ? majorLength : 2;
        const int from = mark.Major ? 2 : centre - 1;
        if (horizontal)
            painter.fillRect(p - 1, from, 2, across, shadow);
        else
            painter.fillRect(from, p - 1, across, 2, shadow);
    }
    return ruler;
}

void TmkRangeSlider::Paint()
{
    // Run first so the ruler rect and the pixel mapping fit the current size.
    UpdateGeometry();
    FCanvas = QImage(size(), QImage::Format_RGB32);
    FCanvas.fill(palette().color(QPalette::Window));
    {
        QPainter painter(&FCanvas);
        const QImage ruler = PaintRuler();
        if (!ruler.isNull())
            painter.drawImage(FGeometry.RulerRect.topLeft(), ruler);
    }
    // Forces each thumb to snapshot the freshly drawn canvas; the second thumb is drawn last and
    // lies on top where the two overlap.
    FThumb1.FullRedraw = true;
    FThumb1.Draw(FCanvas);
    FThumb2.FullRedraw = true;
    FThumb2.Draw(FCanvas);
    FFullPaintPending = false;
}

const QImage &TmkRangeSlider::Canvas()
{
    if (FFullPaintPending || FCanvas.size() != size())
        Paint();
    return FCanvas;
}

void TmkRangeSlider::DrawOnCanvas(const std::function<void(QPainter &)> &draw)
{
    // Brings the canvas up to date first. The extra drawing stays only until the next full paint.
    Canvas();
    {
        QPainter painter(&FCanvas);
        draw(painter);
    }
    update();
}

void TmkRangeSlider::paintEvent(QPaintEvent *event)
{
    Canvas();
    QPainter painter(this);
    // Copies only the exposed rectangle from the canvas.
    painter.drawImage(event->rect(), FCanvas, event->rect());
}

void TmkRangeSlider::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateGeometry();
    RepaintAll();
}

void TmkRangeSlider::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The thumb colours are baked into their images, so a palette change rebuilds them.
        BuildThumbs();
        RepaintAll();
    }
}

// ---- input ----

void TmkRangeSlider::ApplyMoves(const QVector<TPositionMove> &moves)
{
    // Moves go through the setters one after another, so each is clamped and fires its own events.
    for (const TPositionMove &move : moves) {
        if (move.First)
            SetMinPosition(move.Value);
        else
            SetMaxPosition(move.Value);
    }
}

void TmkRangeSlider::keyPressEvent(QKeyEvent *event)
{
    // Key moves always report OnChange, even if a drag left notification off.
    FChangeNotification = true;
    const int step = ArrowKeyStep(event->key(), FOrientation);
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift moves both thumbs and wins over Control, which moves only the second; with neither,
    // only the first moves.
    const TmkKeyMode mode = modifiers.testFlag(Qt::ShiftModifier)     ? kmBoth
                            : modifiers.testFlag(Qt::ControlModifier) ? kmSecond
                                                                      : kmFirst;
    ApplyMoves(KeyMoves(mode, step, FMin, FMax, FMinPosition, FMaxPosition));
    event->accept();
}

void TmkRangeSlider::mousePressEvent(QMouseEvent *event)
{
    // Any mouse button takes focus, but only the left one can start a drag.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // The first thumb is tested first, so it wins where the two rectangles overlap.
    if (ThumbRect(false).contains(at))
        FDragThumb = dtFirst;
    else if (ThumbRect(true).contains(at))
        FDragThumb = dtSecond;
    else
        return;
    const int along = FOrientation == rsHorizontal ? at.x() : at.y();
    // Keeps the grab point under the cursor: with the position at pixel 120 and a press at 117,
    // the offset is 3, and moving to 130 maps pixel 133.
    FDragOffset = PositionToPixel(FDragThumb == dtFirst ? FMinPosition : FMaxPosition) - along;
    FDragging = true;
    // Drag moves suppress OnChange; the positions saved at the press let the release decide
    // whether to report.
    FChangeNotification = false;
    FPressMinPosition = FMinPosition;
    FPressMaxPosition = FMaxPosition;
}

void TmkRangeSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!FDragging)
        return;
    const QPoint at = event->position().toPoint();
    const int along = FOrientation == rsHorizontal ? at.x() : at.y();
    const int v = PixelToPosition(along + FDragOffset);
    // Each move maps the cursor back to a slider value through the saved offset before DragMoves
    // turns it into thumb moves.
    ApplyMoves(DragMoves(FDragThumb, event->modifiers().testFlag(Qt::ShiftModifier), v, FMin, FMax,
                         FMinPosition, FMaxPosition));
}

void TmkRangeSlider::mouseReleaseEvent(QMouseEvent *)
{
    // Only the release that ends a drag reports, and change notification is
    // always back on afterwards, also when the thumb did not move.
    if (!FDragging)
        return;
    FDragging = false;
    FDragThumb = dtNone;
    FChangeNotification = true;
    // A drag that ends where it started fires no OnChange, though the position events fired while
    // it moved.
    if (FMinPosition != FPressMinPosition || FMaxPosition != FPressMaxPosition)
        FireChange();
}

// Focus changes add nothing here beyond the QWidget behaviour.
void TmkRangeSlider::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
}

void TmkRangeSlider::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
}
