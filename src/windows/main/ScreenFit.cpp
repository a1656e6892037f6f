/*
 * Lowers Qt's scale factor before the real application starts, so a window of fixed logical size
 * fits on the primary screen. ShrinkToFit computes the factor, and FitScaleToScreen measures the
 * screen with a short-lived QApplication and writes the result into QT_SCALE_FACTOR.
 */
#include "windows/main/ScreenFit.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <vector>

double ShrinkToFit(const QSize &window, const QSize &available)
{
    // With an empty size on either side, no ratio can be formed, so the scale is left unchanged.
    if (window.isEmpty() || available.isEmpty())
        return 1.0;
    const double factor =
        std::min(double(available.width()) / window.width(), double(available.height()) / window.height());
    // The tighter of the two ratios decides: a 1600x1000 window on 1200x900 gives min(0.75, 0.9) =
    // 0.75. A window that already fits gives 1, and a very small screen stops at 0.5.
    return std::clamp(factor, 0.5, 1.0);
}

double FitScaleToScreen(int argc, char **argv, const QSize &window)
{
    double factor = 1.0;
    {
        // QApplication may take its own options out of argv: it measures a copy.
        std::vector<char *> copy(argv, argv + argc);
        // argv lists conventionally end with a null pointer, so the copy keeps one.
        copy.push_back(nullptr);
        int count = argc;
        // The probe must be destroyed at the end of this block, before the program creates its own
        // QApplication.
        QApplication probe(count, copy.data());
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            factor = ShrinkToFit(window, screen->availableGeometry().size());
    }
    if (factor >= 1.0)
        return 1.0;
    bool set = false;
    const double current = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    // A scale factor that is already set is multiplied rather than replaced: a user's 1.5 with a
    // fit factor of 0.75 becomes 1.125.
    const double scale = (set && current > 0 ? current : 1.0) * factor;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'f', 4));
    return factor;
}
