#pragma once

// Whether a window shows every control whole at its present size: each one
// inside its parent and the window, as large as its contents ask, and none
// lying over another (controls in a list or grid that scrolls aside). What is wrong comes back one line a
// fault, so a test can print it.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace LayoutCheck {

inline bool IsControl(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QProgressBar *>(w) || w->inherits("TmkRangeSlider");
}

// Inside a list or grid that scrolls: its own view shows it when scrolled to.
inline bool Scrolled(const QWidget *w)
{
    for (const QWidget *outer = w->parentWidget(); outer; outer = outer->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(outer))
            return area->viewport()->isAncestorOf(w);
    return false;
}

// The room a control's contents need: a label's text whole, a button's text
// and icon, the style's least for the others.
inline QSize Wanted(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        QSize wanted =
            label->wordWrap() ? QSize(1, label->heightForWidth(label->width())) : label->sizeHint();
        wanted.setHeight(std::min(wanted.height(), label->fontMetrics().height()));
        return wanted;
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        const int textWidth = text.isEmpty() ? 0 : button->fontMetrics().horizontalAdvance(text);
        const QSize icon = button->icon().isNull() ? QSize(0, 0) : button->iconSize();
        return QSize(textWidth + icon.width() + (textWidth && icon.width() ? 4 : 0) + 4,
                     std::max(icon.height(), text.isEmpty() ? 0 : button->fontMetrics().height()));
    }
    return w->minimumSizeHint();
}

inline QString Name(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        if (const auto *label = qobject_cast<const QLabel *>(w))
            name = QLatin1Char('"') + label->text() + QLatin1Char('"');
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

inline QString Text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace LayoutCheck

inline QStringList LayoutFaults(QWidget *window)
{
    using namespace LayoutCheck;
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisibleTo(window) && IsControl(w) && !Scrolled(w))
            controls << w;

    QStringList faults;
    auto inWindow = [&](const QWidget *w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    for (QWidget *w : controls) {
        // Not cut by any panel it lies in, nor by the window.
        for (QWidget *outer = w->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect mine(w->mapTo(outer, QPoint(0, 0)), w->size());
            if (!outer->rect().contains(mine))
                faults << QStringLiteral("%1 (%2) is cut by %3 (%4)")
                              .arg(Name(w), Text(mine), Name(outer), Text(outer->rect()));
            if (outer == window)
                break;
        }
        const QSize wanted = Wanted(w);
        if (wanted.isValid() && (w->width() < wanted.width() || w->height() < wanted.height()))
            faults << QStringLiteral("%1 is %2x%3, smaller than its %4x%5")
                          .arg(Name(w))
                          .arg(w->width())
                          .arg(w->height())
                          .arg(wanted.width())
                          .arg(wanted.height());
    }
    // No control over another (a control inside another is its part).
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i];
            QWidget *b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (inWindow(a).intersects(inWindow(b)))
                faults << QStringLiteral("%1 (%2) overlaps %3 (%4)")
                              .arg(Name(a), Text(inWindow(a)), Name(b), Text(inWindow(b)));
        }
    return faults;
}
