#include "windows/main/ProgressPanel.h"

#include "core/conversion/Progress.h"
#include "windows/common/Controls.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

TProgressPanel::TProgressPanel(QWidget *parent, const QRect &geometry) : QWidget(parent)
{
    setObjectName(QStringLiteral("panBottomLeft"));
    setGeometry(geometry);
    QFont percentFont = font();
    percentFont.setPixelSize(10);
    auto progressRow = [&](int y, const QString &caption, QLabel *&captionLabel, QFrame *&frame,
                           QProgressBar *&bar, QLabel *&percent, const char *frameName, const char *barName,
                           const char *percentName) {
        captionLabel = CaptionLabel(this, caption, 4, y, 96);
        frame = Named(new QFrame(this), frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setGeometry(100, y + 2, 300, 18);
        bar = Named(new QProgressBar(frame), barName);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setGeometry(0, 0, 299, 18);
        percent = Named(new QLabel(QStringLiteral("0%"), this), percentName);
        percent->setFont(percentFont);
        // "100%" whole.
        percent->setGeometry(0, y, QFontMetrics(percentFont).horizontalAdvance(QStringLiteral("100%")) + 4,
                             22);
    };
    progressRow(8, tr("Current Progress:"), labCurrentCaption, panCurrentProgress, pgbCurrent, labCurProgress,
                "panCurrentProgress", "pgbCurrent", "labCurProgress");
    progressRow(36, tr("Total Progress:"), labTotalCaption, panTotalProgress, pgbTotal, labTotalProgress,
                "panTotalProgress", "pgbTotal", "labTotalProgress");
    labFrameCaption = CaptionLabel(this, tr("Frames:"), 4, 66, 50);
    labFrame = Named(new QLabel(this), "labFrame");
    labFrame->setGeometry(56, 66, 140, 22);
    labElapsedCaption = CaptionLabel(this, tr("Elapsed Time:"), 204, 66, 80);
    labElapsed = Named(new QLabel(this), "labElapsed");
    labElapsed->setGeometry(286, 66, 80, 22);
    labRemainingCaption = CaptionLabel(this, tr("Remaining Time:"), 384, 66, 96);
    labRemaining = Named(new QLabel(this), "labRemaining");
    labRemaining->setGeometry(482, 66, 80, 22);
    Arrange();
}

void TProgressPanel::ShowFigures(const TProgressFigures &figures)
{
    if (figures.CurrentPercent >= 0) {
        pgbCurrent->setValue(figures.CurrentPercent);
        labCurProgress->setText(QString::number(pgbCurrent->value()) + QLatin1Char('%'));
    }
    if (figures.TotalPercent >= 0) {
        pgbTotal->setValue(figures.TotalPercent);
        labTotalProgress->setText(QString::number(pgbTotal->value()) + QLatin1Char('%'));
        Q_EMIT totalProgressChanged(pgbTotal->value());
    }
    if (!figures.FrameText.isEmpty())
        labFrame->setText(figures.FrameText);
}

void TProgressPanel::ShowClock(const QString &elapsed, const QString &remaining)
{
    labElapsed->setText(elapsed);
    labRemaining->setText(remaining);
}

void TProgressPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TProgressPanel::Arrange()
{
    // The percentages keep to the right edge; the bars fill the room before them.
    labCurProgress->move(width() - labCurProgress->width(), labCurProgress->y());
    labTotalProgress->move(width() - labTotalProgress->width(), labTotalProgress->y());
    panCurrentProgress->resize(labCurProgress->x() - 105, panCurrentProgress->height());
    panTotalProgress->resize(labTotalProgress->x() - 105, panTotalProgress->height());
    pgbCurrent->resize(panCurrentProgress->width() - 1, pgbCurrent->height());
    pgbTotal->resize(panTotalProgress->width() - 1, pgbTotal->height());
}
