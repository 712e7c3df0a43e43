#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own: a dbus-daemon listening in a temporary folder, with
// no service activation (so no real notification daemon can start on it), stopped with the
// object. Connections made through it are closed then too.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Whether dbus-daemon is installed at all (deps.sh installs it).
    static bool available();

    // The bus's address; empty when it did not start.
    QString address() const { return m_address; }

    // A new connection to the bus under a name of its own.
    QDBusConnection connect(const QString &name);

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};
