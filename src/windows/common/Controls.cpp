/*
 * Builds two small widgets the same way for every caller: a flat glyph tool button and a caption
 * label with a fixed height.
 */
#include "windows/common/Controls.h"

#include "windows/common/Pictures.h"

#include <QLabel>
#include <QToolButton>

QToolButton *GlyphButton(QWidget *parent, const QString &name, const QString &text, const QString &glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon(Pictures::Glyph(glyph)));
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QLabel *CaptionLabel(QWidget *parent, const QString &text, int x, int y, int width)
{
    auto *label = new QLabel(text, parent);
    // Only the position and width change from caller to caller; the height is always 22 pixels.
    label->setGeometry(x, y, width, 22);
    return label;
}
