#pragma once

// A batch view that keeps the messages and answers every question Yes, and a
// computer that never turns off: for tests that run a batch to its end and
// look only at its outputs.

#include "core/conversion/BatchDriver.h"

#include <QStringList>

class QuietView : public TBatchView
{
public:
    QStringList messages;
    void ShowMessage(const QString &text, const QString &, TMessageKind) override { messages << text; }
    bool AskYesNo(const QString &, const QString &) override { return true; }
};

class NoPower : public TPowerControl
{
public:
    bool PowerOff() override { return false; }
};
