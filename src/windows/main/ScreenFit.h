#pragma once

#include <QSize>

// The main window has a fixed size in logical pixels. Where a scale factor
// (QT_SCALE_FACTOR, a high-DPI screen) makes it larger than the screen, its
// controls would lie beyond the screen's edges, out of reach. Qt fixes the
// scale when the application starts, so the fitting is done before: a first,
// short-lived QApplication measures the screen, and the scale factor is
// lowered (through QT_SCALE_FACTOR) until the window fits it.

// The factor by which the scale must shrink for a window of `window` logical
// pixels (its frame included) to fit an area of `available` logical pixels:
// 1 when it fits already, never below 0.5.
double ShrinkToFit(const QSize &window, const QSize &available);

// Call before the program's QApplication exists: measures the primary
// screen and sets QT_SCALE_FACTOR so that a window of `window` logical
// pixels (frame included) fits its available area. Returns the factor that
// was applied (1: nothing changed).
double FitScaleToScreen(int argc, char **argv, const QSize &window);
