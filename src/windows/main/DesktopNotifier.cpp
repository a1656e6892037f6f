#include "windows/main/DesktopNotifier.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace {
// The longest a notification service may take to answer; a service that does
// not answer costs only the notification, never a wait.
constexpr int AnswerTimeoutMs = 10000;
} // namespace

const QString TDesktopNotifier::Service = QStringLiteral("org.freedesktop.Notifications");
const QString TDesktopNotifier::Path = QStringLiteral("/org/freedesktop/Notifications");
const QString TDesktopNotifier::Interface = QStringLiteral("org.freedesktop.Notifications");

TDesktopNotifier::TDesktopNotifier(const QString &appName, const QString &desktopFileId, QObject *parent)
    : TDesktopNotifier(appName, desktopFileId, QDBusConnection::sessionBus(), parent)
{
}

TDesktopNotifier::TDesktopNotifier(const QString &appName, const QString &desktopFileId,
                                   const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_appName(appName), m_desktopFileId(desktopFileId), m_bus(bus)
{
}

void TDesktopNotifier::Subscribe()
{
    if (m_subscribed)
        return;
    m_subscribed = true;
    // From whichever connection speaks for the service; the ids tell ours apart.
    m_bus.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(OnActionInvoked(uint, QString)));
    m_bus.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(OnNotificationClosed(uint, uint)));
}

void TDesktopNotifier::Notify(const QString &summary, const QString &body, const QList<TAction> &actions,
                              TActionHandler onAction)
{
    if (!m_bus.isConnected())
        return;
    QStringList actionList;
    for (const TAction &action : actions)
        actionList << action.Key << action.Label;
    if (!actionList.isEmpty() && onAction)
        Subscribe(); // before the call, so that no click can come before the subscription
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), m_desktopFileId);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    call << m_appName << uint(0) << QString() << summary << body << actionList << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, AnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onAction = std::move(onAction),
             withActions = !actionList.isEmpty()](QDBusPendingCallWatcher *answered) {
                answered->deleteLater();
                const QDBusPendingReply<uint> reply = *answered;
                // An error (no service, a refusal, no answer in time) costs only this notification.
                if (reply.isError() || !withActions || !onAction)
                    return;
                m_handlers.insert(reply.value(), onAction);
            });
}

void TDesktopNotifier::OnActionInvoked(uint id, const QString &key)
{
    const auto handler = m_handlers.constFind(id);
    if (handler == m_handlers.constEnd())
        return;
    // The handler may show a message box, and a click on another button come meanwhile.
    const TActionHandler run = handler.value();
    run(key);
}

void TDesktopNotifier::OnNotificationClosed(uint id, uint)
{
    m_handlers.remove(id);
}
