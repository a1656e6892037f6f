/*
 * Turns a label into a three-picture button whose mouse state (normal, hovered, pressed) is kept
 * in m_state, while m_shown records which picture is on screen. The mouse handlers move m_state
 * and the picture together. Space shows the pressed picture without changing m_state, and its
 * release puts back the picture of m_state and clicks. Enter clicks at once. A click from the
 * mouse comes only when the left button is released inside the button. The surrounding picture
 * calls ResetToNormal to drop a hover the button itself never sees end.
 */
#include "windows/main/PictureButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

TPictureButton::TPictureButton(const std::array<QPixmap, 3> &pictures, QWidget *parent)
    : QLabel(parent), m_pictures(pictures)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // The widget takes the size of the normal picture; the hovered and pressed pictures are drawn
    // at that size.
    setFixedSize(m_pictures[0].size());
    setFocusPolicy(Qt::StrongFocus);
    Draw(Normal);
}

void TPictureButton::Draw(int picture)
{
    m_shown = picture;
    setPixmap(m_pictures[static_cast<size_t>(picture)]);
}

void TPictureButton::ResetToNormal()
{
    // Only a shown button that is not already normal is redrawn, so repeated resets from the
    // surrounding picture's mouse moves cost nothing.
    if (isVisible() && m_state != Normal) {
        Draw(Normal);
        m_state = Normal;
    }
}

void TPictureButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_state == Normal) {
        Draw(Hovered);
        m_state = Hovered;
    }
    // Accepted here, or it would reach the surrounding picture, which resets the button.
    event->accept();
}

void TPictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_state != Pressed) {
        Draw(Pressed);
        m_state = Pressed;
    }
}

void TPictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that ends no press of the left button is ignored, so a press begun elsewhere and
    // released here does not click.
    if (event->button() != Qt::LeftButton || m_state != Pressed)
        return;
    Draw(Hovered);
    m_state = Hovered;
    // Pressing, dragging off and releasing outside shows the hovered picture again but emits
    // nothing.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void TPictureButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // Key repeats while Space is held would redraw and set the flag again; only the first
        // press counts.
        if (!event->isAutoRepeat()) {
            m_keyDown = true;
            Draw(Pressed);
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            Q_EMIT clicked();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}

void TPictureButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !m_keyDown) {
        QLabel::keyReleaseEvent(event);
        return;
    }
    m_keyDown = false;
    // The picture of the mouse state comes back, since a Space press never changed m_state.
    Draw(m_state);
    Q_EMIT clicked();
}

void TPictureButton::focusOutEvent(QFocusEvent *event)
{
    // Losing focus with Space still down cancels that keyboard press: the picture returns to the
    // mouse state and no click follows the later release.
    if (m_keyDown) {
        m_keyDown = false;
        Draw(m_state);
    }
    QLabel::focusOutEvent(event);
}

void TPictureButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus frame is inset 3 pixels on each side, so it is drawn over the picture rather than
    // at its edge.
    option.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
