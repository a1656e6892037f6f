// Draws the program's icon for the desktop with the program's own picture
// code: FOLDER/NxN/apps/velmora-ripper.png for each size N given, and
// FOLDER/scalable/apps/velmora-ripper.svg, as the hicolor icon theme lays them out.
//
//   draw-icons FOLDER 16 22 24 32 48 64 128 256
#include "windows/common/Pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // A folder alone is enough: with no sizes, only the SVG is written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw-icons FOLDER SIZE...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        // atoi turns text that is no number into 0, which the range check below rejects like any
        // size outside 8 to 1024.
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "draw-icons: %s is no icon size\n", argv[i]);
            return 2;
        }
        // For size 48 this gives FOLDER/48x48/apps, with the file velmora-ripper.png inside.
        const QString sub = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Starting from transparent keeps every pixel the icon does not paint clear in the PNG.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Pictures::PaintProgramIcon(painter, size);
        // The painter must end before the image is saved, so all of its drawing is in the pixels.
        painter.end();
        const QString path = sub + QStringLiteral("/velmora-ripper.png");
        if (!QDir().mkpath(sub) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "draw-icons: cannot write %s\n", qPrintable(path));
            // PNGs already written for earlier sizes stay when a later one fails.
            return 1;
        }
    }
    const QString scalable = folder + QStringLiteral("/scalable/apps");
    const QString svg = scalable + QStringLiteral("/velmora-ripper.svg");
    if (!QDir().mkpath(scalable)) {
        std::fprintf(stderr, "draw-icons: cannot make %s\n", qPrintable(scalable));
        return 1;
    }
    QSvgGenerator generator;
    generator.setFileName(svg);
    generator.setSize(QSize(256, 256));
    // The view box matches the 256-pixel drawing size, so the SVG scales to any size.
    generator.setViewBox(QRect(0, 0, 256, 256));
    generator.setTitle(QStringLiteral("Velmora DVD to MPEG Ripper"));
    QPainter painter;
    // begin fails when the SVG file cannot be opened for writing.
    if (!painter.begin(&generator)) {
        std::fprintf(stderr, "draw-icons: cannot write %s\n", qPrintable(svg));
        return 1;
    }
    Pictures::PaintProgramIcon(painter, 256);
    painter.end();
    return 0;
}
