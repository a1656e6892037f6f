#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtDBus/QDBusConnection>

#include <functional>

// Desktop notifications: the notification service of the session bus
// (org.freedesktop.Notifications), as the desktop's own pop-ups show them.
// Nothing here waits for the service: every call is sent without waiting for
// its answer. Without a session bus, or with no notification service on it,
// nothing is shown and nothing is said.
class TDesktopNotifier : public QObject
{
    Q_OBJECT

public:
    struct TAction
    {
        QString Key;   // what the service hands back, e.g. "open-folder"; "default" is a click on the pop-up
        QString Label; // the button's text
    };
    using TActionHandler = std::function<void(const QString &key)>;

    // `desktopFileId`: the program's desktop entry, without ".desktop"; `bus`:
    // the session bus unless given.
    TDesktopNotifier(const QString &appName, const QString &desktopFileId, QObject *parent = nullptr);
    TDesktopNotifier(const QString &appName, const QString &desktopFileId, const QDBusConnection &bus,
                     QObject *parent = nullptr);

    // Shows a notification with these buttons; `onAction` gets the key of the
    // one the user picks (only while this object lives). Services may read
    // the body as simple markup: it holds no "<" nor "&".
    void Notify(const QString &summary, const QString &body, const QList<TAction> &actions = {},
                TActionHandler onAction = {});

    static const QString Service;
    static const QString Path;
    static const QString Interface;

private Q_SLOTS:
    void OnActionInvoked(uint id, const QString &key);
    void OnNotificationClosed(uint id, uint reason);

private:
    void Subscribe();

    QString m_appName;
    QString m_desktopFileId;
    QDBusConnection m_bus;
    bool m_subscribed = false;
    QHash<uint, TActionHandler> m_handlers; // shown notifications with buttons, by their id
};
