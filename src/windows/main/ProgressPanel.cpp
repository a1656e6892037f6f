/*
 * Builds the conversion progress panel on a grid: two rows, each with a caption, a framed bar and
 * a percentage, then a row of frame count, elapsed time and remaining time. ShowFigures and
 * ShowClock only change the texts and bar values. The panel reports the total bar's value through
 * totalProgressChanged.
 */
#include "windows/main/ProgressPanel.h"

#include "core/conversion/Progress.h"
#include "windows/common/Controls.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <tuple>

TProgressPanel::TProgressPanel(QWidget *parent, const QRect &geometry) : QWidget(parent)
{
    setObjectName(QStringLiteral("panBottomLeft"));
    setGeometry(geometry);
    QFont percentFont = font();
    // The percentages use a 10-pixel font; the fixed width below is measured with that same font.
    percentFont.setPixelSize(10);
    // The captions in a column, the bars filling the room up to the percentages
    // at the right edge; the frames and times in a row below.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 8, 0, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    // Builds one progress row and returns its widgets through the reference parameters, so the
    // public pointers are filled in by the two calls below.
    auto progressRow = [&](int y, const QString &caption, QLabel *&captionLabel, QFrame *&frame,
                           QProgressBar *&bar, QLabel *&percent, const char *frameName, const char *barName,
                           const char *percentName) {
        captionLabel = CaptionLabel(this, caption, 4, y, 96);
        frame = Named(new QFrame(this), frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFixedHeight(18);
        frame->setMinimumWidth(200);
        // The bar is a child of the frame and fills it through the frame's own layout, leaving a
        // one-pixel margin on the right.
        bar = Named(new QProgressBar(frame), barName);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        auto *inFrame = new QHBoxLayout(frame);
        inFrame->setContentsMargins(0, 0, 1, 0);
        inFrame->addWidget(bar);
        percent = Named(new QLabel(QStringLiteral("0%"), this), percentName);
        percent->setFont(percentFont);
        // "100%" whole.
        percent->setFixedWidth(QFontMetrics(percentFont).horizontalAdvance(QStringLiteral("100%")) + 4);
        // The grid row is derived from the y given for the caption: 8 / 28 = 0 and 36 / 28 = 1, so
        // the two calls fill rows 0 and 1.
        const int row = y / 28;
        grid->addWidget(captionLabel, row, 0);
        grid->addWidget(frame, row, 1);
        grid->addWidget(percent, row, 2);
    };
    progressRow(8, tr("Current Progress:"), labCurrentCaption, panCurrentProgress, pgbCurrent, labCurProgress,
                "panCurrentProgress", "pgbCurrent", "labCurProgress");
    progressRow(36, tr("Total Progress:"), labTotalCaption, panTotalProgress, pgbTotal, labTotalProgress,
                "panTotalProgress", "pgbTotal", "labTotalProgress");
    labFrameCaption = CaptionLabel(this, tr("Frames:"), 4, 66, 50);
    labFrame = Named(new QLabel(this), "labFrame");
    labElapsedCaption = CaptionLabel(this, tr("Elapsed Time:"), 204, 66, 80);
    labElapsed = Named(new QLabel(this), "labElapsed");
    labRemainingCaption = CaptionLabel(this, tr("Remaining Time:"), 384, 66, 96);
    labRemaining = Named(new QLabel(this), "labRemaining");
    auto *times = new QHBoxLayout;
    times->setSpacing(2);
    // The minimum widths keep each figure's room steady as its text changes length, so the
    // captions to its right do not shift.
    const std::tuple<QLabel *, QLabel *, int> figures[] = {{labFrameCaption, labFrame, 140},
                                                           {labElapsedCaption, labElapsed, 80},
                                                           {labRemainingCaption, labRemaining, 80}};
    for (const auto &[caption, figure, width] : figures) {
        figure->setMinimumWidth(width);
        times->addWidget(caption);
        times->addWidget(figure);
        times->addSpacing(6);
    }
    times->addStretch(1);
    // The times row spans all three grid columns in row 2, under both bars.
    grid->addLayout(times, 2, 0, 1, 3);
    // An empty fourth row takes the spare height, keeping the three rows packed at the top.
    grid->setRowStretch(3, 1);
}

void TProgressPanel::ShowFigures(const TProgressFigures &figures)
{
    // A negative percent means the figure was not reported, and the bar and label keep what they
    // show.
    if (figures.CurrentPercent >= 0) {
        pgbCurrent->setValue(figures.CurrentPercent);
        // The label is written from the bar's value, not the figure, so the two always agree;
        // QProgressBar ignores a value outside 0..100, so a figure of 120 leaves both at the
        // previous percent.
        labCurProgress->setText(QString::number(pgbCurrent->value()) + QLatin1Char('%'));
    }
    if (figures.TotalPercent >= 0) {
        pgbTotal->setValue(figures.TotalPercent);
        labTotalProgress->setText(QString::number(pgbTotal->value()) + QLatin1Char('%'));
        // The signal carries the bar's value, and it is emitted only when a total percent was
        // reported.
        Q_EMIT totalProgressChanged(pgbTotal->value());
    }
    // An empty frame text also leaves the shown count unchanged.
    if (!figures.FrameText.isEmpty())
        labFrame->setText(figures.FrameText);
}

void TProgressPanel::ShowClock(const QString &elapsed, const QString &remaining)
{
    labElapsed->setText(elapsed);
    labRemaining->setText(remaining);
}
