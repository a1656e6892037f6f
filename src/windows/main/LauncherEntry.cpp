/*
 * Sends com.canonical.Unity.LauncherEntry Update signals through Send, which names the program by
 * m_appUri. SetProgress and Hide keep m_shown and m_percent so that an unchanged state sends
 * nothing. The destructor calls Hide, so a bar still shown is taken away.
 */
#include "windows/main/LauncherEntry.h"

#include <QtDBus/QDBusMessage>

#include <algorithm>

const QString TLauncherEntry::Path = QStringLiteral("/com/velmora/ripper/LauncherEntry");
const QString TLauncherEntry::Interface = QStringLiteral("com.canonical.Unity.LauncherEntry");

TLauncherEntry::TLauncherEntry(const QString &appUri) : TLauncherEntry(appUri, QDBusConnection::sessionBus())
{
}

TLauncherEntry::TLauncherEntry(const QString &appUri, const QDBusConnection &bus)
    : m_appUri(appUri), m_bus(bus)
{
}

TLauncherEntry::~TLauncherEntry()
{
    Hide();
}

void TLauncherEntry::SetProgress(int percent)
{
    // Sent as a fraction, e.g. 142 clamps to 100 and goes out as 1.0, and 42 as 0.42.
    percent = std::clamp(percent, 0, 100);
    if (m_shown && percent == m_percent)
        return;
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), percent / 100.0);
    // Visibility is sent only with the first update after the bar was hidden.
    if (!m_shown)
        properties.insert(QStringLiteral("progress-visible"), true);
    m_shown = true;
    m_percent = percent;
    Send(properties);
}

void TLauncherEntry::Hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_percent = -1;
    Send({{QStringLiteral("progress-visible"), false}});
}

void TLauncherEntry::Send(const QVariantMap &properties)
{
    // With no bus the state above is still kept, only the signal is skipped.
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, QStringLiteral("Update"));
    signal << m_appUri << properties;
    m_bus.send(signal);
}
