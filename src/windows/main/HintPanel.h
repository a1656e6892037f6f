#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;

// The hint that slides open over the task tree while the program works
// ("Opening the DVD.   Please wait....") and stays open during a conversion,
// then with the box that turns the computer off at its end.
class THintPanel : public QFrame
{
    Q_OBJECT

public:
    // Centred across `parent` at `top`; hidden until shown.
    THintPanel(QWidget *parent, int top);

    // Slides open with `text`, without the turn-off box.
    void Open(const QString &text);
    // Slides shut.
    void Close();
    void SetText(const QString &text);
    // The turn-off box, shown below the text and checked as told.
    void ShowTurnOff(bool checked);
    bool TurnOffChecked() const;

    // The panel's least width; a longer turn-off text (a translation's) widens it.
    static constexpr int kWidth = 398;
    static constexpr int kHeight = 109;

    QLabel *labHint = nullptr;
    QCheckBox *chkTurnoff = nullptr;

private:
    int m_width = kWidth;
};
