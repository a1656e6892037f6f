/*
 * Paints the program's pictures with QPainter: gradient strips and backgrounds, the three-state
 * Start and Stop buttons, 16-pixel glyphs and icons, and the program icon at several sizes. Each
 * public function makes a fresh QPixmap on every call and paints it with a local painter, so
 * nothing is cached and the only shared state is three constant blue tones. Gradient underlies the
 * strip and panel pictures, and RoundButton draws both button sets. PaintProgramIcon draws on any
 * painter in a 256-unit space, which ProgramIcon scales to each size.
 */
#include "windows/common/Pictures.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Shared tones: deep blue and steel for strip ends, pens and glyph text; sky for glyph and icon
// fills.
const QColor kDeepBlue(22, 54, 102);
const QColor kSteel(58, 96, 150);
const QColor kSky(122, 168, 222);

// A picture filled with a gradient from top to bottom, or from left to right.
QPixmap Gradient(const QSize &size, const QColor &from, const QColor &to, bool horizontal)
{
    // expandedTo(1,1) stops an empty size from making a null pixmap; asking for 0x40 gives a 1x40
    // picture.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter p(&pixmap);
    // The end point is the right edge when horizontal is true and the bottom edge otherwise, so
    // from sits at x=0 or y=0.
    QLinearGradient g(0, 0, horizontal ? size.width() : 0, horizontal ? 0 : size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

QPixmap RoundButton(const QColor &base, const QString &text, bool play, int state)
{
    // The body is 127x59 at (3,3) and its shadow is offset 2 pixels. Even when state 2 shifts both
    // one pixel further, the shadow still ends at 133x65, inside the picture.
    QPixmap pixmap(133, 65);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // The three state values give three looks: 0 has a top lighter by 110, 1 is lighter by 135,
    // and 2 is darker by 125. The bottom is darker by 160 only in state 2, so that state is dark
    // from top to bottom and is also drawn one pixel down and to the right.
    const QColor top = state == 1 ? base.lighter(135) : state == 2 ? base.darker(125) : base.lighter(110);
    const QColor bottom = state == 2 ? base.darker(160) : base.darker(130);
    const QRectF body = QRectF(3, 3, 127, 59).translated(state == 2 ? 1 : 0, state == 2 ? 1 : 0);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow is painted first, so the body drawn over it leaves only its lower-right rim
    // showing.
    p.drawRoundedRect(body.translated(2, 2), 14, 14);

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    p.setPen(QPen(base.darker(170), 1.5));
    p.drawRoundedRect(body, 14, 14);

    // Gloss on the upper half.
    QLinearGradient gloss(body.topLeft(), QPointF(body.left(), body.center().y()));
    // In state 2 the gloss is fainter (alpha 40 instead of 110), and it always fades to clear at
    // the body's vertical middle.
    gloss.setColorAt(0, QColor(255, 255, 255, state == 2 ? 40 : 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    // The gloss rectangle is inset 3 pixels at each side and 2 from the top, and its bottom is
    // pulled up by half of 59. That leaves it 59-2-29.5 = 27.5 pixels tall.
    p.drawRoundedRect(body.adjusted(3, 2, -3, -body.height() / 2), 11, 11);

    // Round symbol on the left: a play triangle or a stop square.
    const QPointF c(body.left() + 30, body.center().y());
    // The gradient radius of 20 sits just past the drawn 19-pixel circle, so the pale outer colour
    // reaches the rim.
    QRadialGradient disc(c, 20);
    disc.setColorAt(0, QColor(255, 255, 255, 235));
    disc.setColorAt(1, QColor(225, 232, 242));
    p.setBrush(disc);
    p.setPen(QPen(base.darker(150), 1));
    p.drawEllipse(c, 19, 19);
    p.setBrush(base.darker(115));
    p.setPen(Qt::NoPen);
    // The play triangle spans 17 pixels across and 20 pixels high around c and points right. The
    // stop square is 16x16 and centred on c.
    if (play) {
        QPainterPath tri;
        tri.moveTo(c.x() - 6, c.y() - 10);
        tri.lineTo(c.x() + 11, c.y());
        tri.lineTo(c.x() - 6, c.y() + 10);
        tri.closeSubpath();
        p.drawPath(tri);
    } else {
        p.drawRoundedRect(QRectF(c.x() - 8, c.y() - 8, 16, 16), 2, 2);
    }

    // The text area starts 54 pixels into the body, clear of the symbol circle, which ends at
    // 30+19 = 49. It is 127-60 = 67 pixels wide.
    const QRectF textRect(body.left() + 54, body.top(), body.width() - 60, body.height());
    QFont font(QStringLiteral("DejaVu Sans"));
    // The text starts at 22 pixels. The loop below drops one pixel at a time until it fits in 67-4
    // = 63 pixels, but it stops shrinking at 10 pixels whatever the width.
    font.setPixelSize(22);
    font.setBold(true);
    // A longer word (German's "Stopp") is drawn smaller rather than cut at the rim.
    while (font.pixelSize() > 10 && QFontMetricsF(font).horizontalAdvance(text) > textRect.width() - 4)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    // A translucent black copy is drawn one pixel down and to the right, then white on top, which
    // gives the text a drop shadow.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(textRect.translated(1, 1), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.setPen(Qt::white);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    return pixmap;
}

} // namespace

namespace Pictures {

// The three pictures come in state order 0, 1, 2, which is how RoundButton reads them. The caption
// is translated in the Pictures context on each call.
std::array<QPixmap, 3> StartButton()
{
    const QColor green(46, 150, 74);
    return {RoundButton(green, QCoreApplication::translate("Pictures", "Start"), true, 0),
            RoundButton(green, QCoreApplication::translate("Pictures", "Start"), true, 1),
            RoundButton(green, QCoreApplication::translate("Pictures", "Start"), true, 2)};
}

// Built like StartButton, but in red with a stop square; a longer translation shrinks to fit.
std::array<QPixmap, 3> StopButton()
{
    const QColor red(184, 52, 46);
    return {RoundButton(red, QCoreApplication::translate("Pictures", "Stop"), false, 0),
            RoundButton(red, QCoreApplication::translate("Pictures", "Stop"), false, 1),
            RoundButton(red, QCoreApplication::translate("Pictures", "Stop"), false, 2)};
}

QPixmap StartBackground(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(236, 242, 250));
    sky.setColorAt(1, QColor(196, 214, 238));
    p.fillRect(pixmap.rect(), sky);

    // A disc, drawn as rings, in the lower right.
    const QPointF c(size.width() * 0.72, size.height() * 0.58);
    // The disc centre is at 72% of the width and 58% of the height, with a radius of 36% of the
    // shorter side. For 400x300 this gives centre (288,174) and radius 108.
    const qreal r = qMin(size.width(), size.height()) * 0.36;
    QRadialGradient disc(c, r);
    disc.setColorAt(0.0, QColor(255, 255, 255));
    disc.setColorAt(0.35, QColor(214, 226, 245));
    disc.setColorAt(0.7, QColor(176, 200, 236));
    disc.setColorAt(1.0, QColor(150, 178, 222));
    p.setPen(QPen(QColor(120, 150, 200), 1.5));
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(236, 242, 250));
    // The hub is filled with the sky's top colour, so it reads as a hole; its radius is 16% of r.
    p.drawEllipse(c, r * 0.16, r * 0.16);
    p.setBrush(Qt::NoBrush);
    // This draws six rings, at k = 0.30, 0.42, 0.54, 0.66, 0.78 and 0.90; the next step, 1.02,
    // ends the loop.
    for (qreal k = 0.3; k < 0.95; k += 0.12) {
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawEllipse(c, r * k, r * k);
    }
    // A light sweep across the disc.
    QPainterPath sweep;
    sweep.moveTo(c);
    // The sweep is a 35-degree pie from 20 to 55 degrees, counted counter-clockwise from three
    // o'clock, so it lies in the disc's upper right.
    sweep.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 20, 35);
    sweep.closeSubpath();
    p.fillPath(sweep, QColor(255, 255, 255, 80));
    return pixmap;
}

// When vertical is true, the colours run left to right with deep blue at x=0; otherwise they run
// top to bottom.
QPixmap MarginStrip(const QSize &size, bool vertical)
{
    return Gradient(size, kDeepBlue, kSteel, vertical);
}

QPixmap PanelBackground(const QSize &size)
{
    return Gradient(size, QColor(214, 226, 242), QColor(180, 200, 228), false);
}

// A dark top-to-bottom gradient with a lighter one-pixel line along the top edge.
QPixmap PreviewButtonStrip(const QSize &size)
{
    QPixmap pixmap = Gradient(size, QColor(70, 78, 92), QColor(32, 36, 44), false);
    QPainter p(&pixmap);
    p.setPen(QColor(110, 120, 138));
    p.drawLine(0, 0, size.width(), 0);
    return pixmap;
}

// The tile has a fixed size of 16x17, with a three-stop vertical gradient and a darker line on its
// last row, y=16.
QPixmap HeaderTile()
{
    QPixmap pixmap(16, 17);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, 17);
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(0.5, QColor(226, 234, 246));
    g.setColorAt(1, QColor(196, 210, 232));
    p.fillRect(pixmap.rect(), g);
    p.setPen(QColor(170, 186, 212));
    p.drawLine(0, 16, 15, 16);
    return pixmap;
}

// The white centre dot keeps the steel pen, so it is outlined like the outer circle.
QPixmap TitleIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(8, 8), 8);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, kSky);
    p.setBrush(g);
    p.setPen(QPen(kSteel, 1));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 6, 4, 4));
    return pixmap;
}

// A page outline with three small squares down each side, at y = 4, 7 and 10; the next step, 13,
// ends the loop.
QPixmap ChapterIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 250, 250));
    p.setPen(QPen(kSteel, 1));
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(kSteel);
    for (int y = 4; y < 13; y += 3) {
        p.drawRect(QRectF(3, y, 1.5, 1.5));
        p.drawRect(QRectF(11.5, y, 1.5, 1.5));
    }
    return pixmap;
}

// An unknown name returns the transparent picture blank. Each shape uses the deep-blue 1.4-pixel
// pen and the sky fill unless its branch changes them.
QPixmap Glyph(const QString &name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDeepBlue, 1.4));
    p.setBrush(kSky);
    if (name == QLatin1String("play")) {
        QPainterPath t;
        t.moveTo(4, 2);
        t.lineTo(13, 8);
        t.lineTo(4, 14);
        t.closeSubpath();
        p.drawPath(t);
    } else if (name == QLatin1String("pause")) {
        // The half-pixel origins centre the outline on pixel centres, so the edges do not smear
        // across two pixels.
        p.drawRect(QRectF(3.5, 2.5, 3, 11));
        p.drawRect(QRectF(9.5, 2.5, 3, 11));
    } else if (name == QLatin1String("stop")) {
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
    } else if (name == QLatin1String("disc")) {
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
    } else if (name == QLatin1String("image")) {
        // A file with a disc on it: a disc image.
        QPainterPath page;
        page.moveTo(2.5, 1.5);
        page.lineTo(10, 1.5);
        page.lineTo(13.5, 5);
        page.lineTo(13.5, 14.5);
        page.lineTo(2.5, 14.5);
        page.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.setBrush(kSky);
        p.drawEllipse(QRectF(4.5, 6.5, 7, 7));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 9, 2, 2));
    } else if (name == QLatin1String("folder")) {
        QPainterPath f;
        f.moveTo(1.5, 4.5);
        f.lineTo(6, 4.5);
        f.lineTo(7.5, 6);
        f.lineTo(14.5, 6);
        f.lineTo(14.5, 13.5);
        f.lineTo(1.5, 13.5);
        f.closeSubpath();
        p.setBrush(QColor(240, 200, 90));
        p.setPen(QPen(QColor(150, 110, 30), 1.2));
        p.drawPath(f);
    } else if (name == QLatin1String("scissors")) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 9.5, 4.5, 4.5));
        p.drawEllipse(QRectF(10, 9.5, 4.5, 4.5));
        p.drawLine(QPointF(5, 10), QPointF(12, 2));
        p.drawLine(QPointF(11, 10), QPointF(4, 2));
    } else if (name == QLatin1String("gear")) {
        p.setBrush(kSky);
        // There are eight teeth, one every 45 degrees, each a 3x3 square from 7.5 to 4.5 units
        // above the centre. save and restore start each rotation from the unrotated frame, and the
        // radius-5 body drawn afterwards covers the teeth's inner ends.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(45 * i);
            p.drawRect(QRectF(-1.5, -7.5, 3, 3));
            p.restore();
        }
        p.drawEllipse(QRectF(3, 3, 10, 10));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
    } else if (name == QLatin1String("help")) {
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        // The mark is centred in the whole 16x16 cell. The font is asked for by name, and Qt
        // substitutes another one when it is missing.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kDeepBlue);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    } else if (name == QLatin1String("info")) {
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kDeepBlue);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("i"));
    } else if (name == QLatin1String("web")) {
        p.setBrush(kSky);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        // An inner ellipse 6 units wide and a horizontal centre line are drawn over the filled
        // circle without filling them.
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    }
    return pixmap;
}

// Draws in a 256x256 design space scaled to size, and save and restore leave the caller's painter
// as it was. For size 32 the scale is 0.125, so the disc radius of 108 becomes 13.5 pixels.
void PaintProgramIcon(QPainter &p, qreal size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // The disc, as on the start picture.
    const QPointF c(116, 116);
    // The disc covers 8 to 224 on each axis, which leaves the lower right partly free for the
    // badge.
    const qreal r = 108;
    QRadialGradient disc(c, r);
    disc.setColorAt(0.0, QColor(255, 255, 255));
    disc.setColorAt(0.35, QColor(214, 226, 245));
    disc.setColorAt(0.7, QColor(176, 200, 236));
    disc.setColorAt(1.0, QColor(150, 178, 222));
    p.setPen(QPen(kSteel, 8));
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), 4));
    // Three inner rings are drawn with a 4-unit translucent white pen.
    for (const qreal k : {0.45, 0.62, 0.79})
        p.drawEllipse(c, r * k, r * k);
    QPainterPath sweep;
    sweep.moveTo(c);
    // The sweep here is 40 degrees, wider than the 35 degrees on the start picture.
    sweep.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 20, 40);
    sweep.closeSubpath();
    p.fillPath(sweep, QColor(255, 255, 255, 90));
    p.setPen(QPen(kSteel, 6));
    p.setBrush(QColor(236, 242, 250));
    // The hub is drawn last, over the rings and the sweep.
    p.drawEllipse(c, 24, 24);

    // The green Start badge: what the program makes of the disc.
    const QPointF b(190, 190);
    // The badge covers 130 to 250 and overlaps the disc's lower right; with half of its 6-unit pen
    // it reaches 253 of 256.
    const qreal br = 60;
    const QColor green(46, 150, 74);
    QLinearGradient fill(b.x(), b.y() - br, b.x(), b.y() + br);
    fill.setColorAt(0, green.lighter(125));
    fill.setColorAt(1, green.darker(130));
    p.setPen(QPen(green.darker(170), 6));
    p.setBrush(fill);
    p.drawEllipse(b, br, br);
    QPainterPath play;
    // The white play triangle spans x from 170 to 224 and y from 158 to 222, pointing right.
    play.moveTo(b.x() - 20, b.y() - 32);
    play.lineTo(b.x() + 34, b.y());
    play.lineTo(b.x() - 20, b.y() + 32);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(play);
    p.restore();
}

QIcon ProgramIcon()
{
    QIcon icon;
    // One pixmap is painted per listed size, so QIcon can pick a picture drawn at that size.
    // p.end() closes the painter before the pixmap is handed to the icon.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        PaintProgramIcon(p, size);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace Pictures
