#include "core/conversion/PowerControl.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>

#include <memory>

namespace {

// logind's manager on the system bus, or nothing when there is no bus or no logind.
std::unique_ptr<QDBusInterface> LogindManager()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")))
        return nullptr;
    auto manager = std::make_unique<QDBusInterface>(QStringLiteral("org.freedesktop.login1"),
                                                    QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager->isValid())
        return nullptr;
    return manager;
}

} // namespace

bool TLogindPowerControl::PowerOff()
{
    const std::unique_ptr<QDBusInterface> manager = LogindManager();
    if (!manager)
        return false;
    // interactive = true lets polkit ask for a password where the policy wants one.
    const QDBusReply<void> reply = manager->call(QStringLiteral("PowerOff"), true);
    return reply.isValid();
}

TPowerInhibitor::TPowerInhibitor(const QString &who, const QString &why, QObject *parent) : QObject(parent)
{
    const std::unique_ptr<QDBusInterface> manager = LogindManager();
    if (!manager)
        return;
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        manager->call(QStringLiteral("Inhibit"), QStringLiteral("sleep"), who, why, QStringLiteral("block"));
    if (reply.isValid())
        m_lock = reply.value(); // the lock lasts while this descriptor stays open
}
