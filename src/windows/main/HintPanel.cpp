#include "windows/main/HintPanel.h"

#include "windows/common/Dialogs.h"

#include <QCheckBox>
#include <QLabel>

THintPanel::THintPanel(QWidget *parent, int top) : QFrame(parent)
{
    setObjectName(QStringLiteral("PanHint"));
    setFrameShape(QFrame::Box);
    setStyleSheet(
        QStringLiteral("#PanHint { background: rgb(255, 252, 232); border: 1px solid rgb(58, 96, 150); }"));
    setGeometry((parent->width() - kWidth) / 2, top, kWidth, 0);
    labHint = new QLabel(this);
    labHint->setObjectName(QStringLiteral("labHint"));
    labHint->setAlignment(Qt::AlignCenter);
    labHint->setWordWrap(true);
    labHint->setGeometry(8, 14, kWidth - 16, 56);
    chkTurnoff = new QCheckBox(tr("Turn off the computer after the conversion is completed."), this);
    chkTurnoff->setObjectName(QStringLiteral("chkTurnoff"));
    chkTurnoff->setGeometry(20, 76, kWidth - 40, 22);
    hide();
}

void THintPanel::Open(const QString &text)
{
    chkTurnoff->hide();
    labHint->setText(text);
    show();
    raise();
    for (int height = 0; height <= kHeight; ++height) {
        ProcessPendingMessages();
        resize(kWidth, height);
    }
}

void THintPanel::Close()
{
    for (int height = 105; height >= 0; height -= 5) {
        ProcessPendingMessages();
        resize(kWidth, height);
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
