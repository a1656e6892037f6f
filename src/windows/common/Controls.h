#pragma once

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// Small controls that the main window and its panels make alike.

// A flat tool button with one of the program's glyphs, its text beside it
// (or the glyph alone when the text is empty).
QToolButton *GlyphButton(QWidget *parent, const QString &name, const QString &text, const QString &glyph);

// A caption at (x, y), 22 pixels high.
QLabel *CaptionLabel(QWidget *parent, const QString &text, int x, int y, int width = 60);

// The widget, named (its object name) for style sheets and tests.
template <typename W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
