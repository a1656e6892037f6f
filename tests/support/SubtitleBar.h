#pragma once

#include <QColor>
#include <QImage>

// The test discs' subtitle is a yellow bar in every chapter: x 160..559 of
// the 720-wide picture, 106..59 rows above its bottom. The share of the
// bar's inside (a few pixels in from its edges, for the scaling) that a
// frame shows yellow.
inline double YellowBarShare(const QImage &frame)
{
    if (frame.isNull())
        return 0;
    const double sx = frame.width() / 720.0;
    int yellow = 0, all = 0;
    for (int y = frame.height() - 100; y < frame.height() - 65; y += 3)
        for (int x = int(170 * sx); x < int(550 * sx); x += 5) {
            const QColor c = frame.pixelColor(x, y);
            ++all;
            if (c.red() > 180 && c.green() > 180 && c.blue() < 110)
                ++yellow;
        }
    return all ? double(yellow) / all : 0.0;
}
