#pragma once

#include "core/conversion/BatchDriver.h"

#include <QObject>
#include <QtDBus/QDBusUnixFileDescriptor>

// Powers the computer off through systemd-logind's PowerOff on the system
// bus. Whether it is allowed is polkit's decision (it may ask the user); a
// missing bus or a refusal is reported as false and otherwise ignored.
class TLogindPowerControl : public TPowerControl
{
public:
    bool PowerOff() override;
};

// Refuses system suspend for as long as the object lives, through a logind
// inhibitor lock ("sleep", mode "block"). Without a system bus, or when logind
// refuses, there is no lock and nothing is said.
class TPowerInhibitor : public QObject
{
    Q_OBJECT

public:
    explicit TPowerInhibitor(const QString &who, const QString &why, QObject *parent = nullptr);

private:
    QDBusUnixFileDescriptor m_lock;
};
