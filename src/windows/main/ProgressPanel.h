#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
struct TProgressFigures;

// The progress of a conversion, shown in place of the choice boxes while it
// runs: the current item's and the batch's bars with their percentages, the
// frame count, the elapsed and the remaining time.
class TProgressPanel : public QWidget
{
    Q_OBJECT

public:
    TProgressPanel(QWidget *parent, const QRect &geometry);

    // The figures the conversion reports; a figure it leaves out stays as shown.
    void ShowFigures(const TProgressFigures &figures);
    void ShowClock(const QString &elapsed, const QString &remaining);
    QLabel *labCurrentCaption = nullptr;
    QFrame *panCurrentProgress = nullptr;
    QProgressBar *pgbCurrent = nullptr;
    QLabel *labCurProgress = nullptr;
    QLabel *labTotalCaption = nullptr;
    QFrame *panTotalProgress = nullptr;
    QProgressBar *pgbTotal = nullptr;
    QLabel *labTotalProgress = nullptr;
    QLabel *labFrameCaption = nullptr;
    QLabel *labFrame = nullptr;
    QLabel *labElapsedCaption = nullptr;
    QLabel *labElapsed = nullptr;
    QLabel *labRemainingCaption = nullptr;
    QLabel *labRemaining = nullptr;

Q_SIGNALS:
    // The batch's bar moved (whole percent).
    void totalProgressChanged(int percent);
};
