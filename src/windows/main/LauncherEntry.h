#pragma once

#include <QString>
#include <QtDBus/QDBusConnection>

// The progress bar on the program's taskbar or dock entry, for the docks and
// taskbars that draw one (KDE Plasma's, Dash to Dock, Unity's): the signal
// com.canonical.Unity.LauncherEntry.Update on the session bus, naming the
// program by its desktop file. A signal is sent only when what it shows
// changes, so a whole percent at most once. Without a session bus nothing is
// sent.
class TLauncherEntry
{
public:
    // `appUri`: "application://" + the desktop file's name; `bus`: the session bus unless given.
    explicit TLauncherEntry(const QString &appUri);
    TLauncherEntry(const QString &appUri, const QDBusConnection &bus);
    ~TLauncherEntry(); // a bar still shown goes
    TLauncherEntry(const TLauncherEntry &) = delete;
    TLauncherEntry &operator=(const TLauncherEntry &) = delete;

    // Shows the bar at `percent` (0 to 100).
    void SetProgress(int percent);
    // Takes the bar away.
    void Hide();

    static const QString Path;
    static const QString Interface;

private:
    void Send(const QVariantMap &properties);

    QString m_appUri;
    QDBusConnection m_bus;
    bool m_shown = false;
    int m_percent = -1;
};
