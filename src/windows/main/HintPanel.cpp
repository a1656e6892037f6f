/*
 * Shows a hint frame that slides open and shut by changing its height. Open grows it one pixel at
 * a time from 0 to kHeight, and Close shrinks it from 105 to 0 in steps of 5 and then hides it.
 * ProcessPendingMessages runs before each step so that every height gets painted. The width is
 * fixed when the panel is built.
 */
#include "windows/main/HintPanel.h"

#include "windows/common/Dialogs.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

THintPanel::THintPanel(QWidget *parent, int top) : QFrame(parent)
{
    setObjectName(QStringLiteral("PanHint"));
    setFrameShape(QFrame::Box);
    setStyleSheet(
        QStringLiteral("#PanHint { background: rgb(255, 252, 232); border: 1px solid rgb(58, 96, 150); }"));
    chkTurnoff = new QCheckBox(tr("Turn off the computer after the conversion is completed."), this);
    chkTurnoff->setObjectName(QStringLiteral("chkTurnoff"));
    // As wide as the turn-off text needs (German's is longer than the panel was).
    m_width = std::max(kWidth, chkTurnoff->sizeHint().width() + 40);
    // Starts at height 0; centred, e.g. a parent 600 wide and a width of 398 give x = 101.
    setGeometry((parent->width() - m_width) / 2, top, m_width, 0);
    labHint = new QLabel(this);
    labHint->setObjectName(QStringLiteral("labHint"));
    labHint->setAlignment(Qt::AlignCenter);
    labHint->setWordWrap(true);
    labHint->setGeometry(8, 14, m_width - 16, 56);
    chkTurnoff->setGeometry(20, 76, m_width - 40, 22);
    hide();
}

void THintPanel::Open(const QString &text)
{
    chkTurnoff->hide();
    labHint->setText(text);
    show();
    raise();
    // 110 resizes, from 0 through 109, each after pending messages are processed.
    for (int height = 0; height <= kHeight; ++height) {
        ProcessPendingMessages();
        resize(m_width, height);
    }
}

void THintPanel::Close()
{
    // Heights 105, 100, down to 0: 22 steps.
    for (int height = 105; height >= 0; height -= 5) {
        ProcessPendingMessages();
        resize(m_width, height);
    }
    hide();
}

void THintPanel::SetText(const QString &text)
{
    labHint->setText(text);
}

void THintPanel::ShowTurnOff(bool checked)
{
    chkTurnoff->setChecked(checked);
    chkTurnoff->show();
}

bool THintPanel::TurnOffChecked() const
{
    return chkTurnoff->isChecked();
}
