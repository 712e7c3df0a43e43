#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QHash>

#include <optional>

// Notifier through the freedesktop notification service (org.freedesktop.Notifications) on
// a D-Bus connection. Every call is asynchronous, so a slow or missing service never holds
// up the program; a missing service, or no bus at all, leaves nothing shown and no message.
class DBusNotifier : public Notifier {
    Q_OBJECT
public:
    // Talks to the service on the session bus, which it connects to with the first
    // notification: a start that shows none makes no connection.
    explicit DBusNotifier(QObject *parent = nullptr);
    // Talks to the service on `bus`.
    explicit DBusNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    void show(const QString &tag, const QString &summary, const QString &body,
              const QList<Action> &actions) override;
    void withdraw(const QString &tag) override;

    // Whether a notification is shown under the tag: the service has answered and not
    // closed it since.
    bool isShown(const QString &tag) const { return m_ids.contains(tag); }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &key);
    void onNotificationClosed(uint id, uint reason);

private:
    void post(const QString &tag, quint64 serial, const QStringList &capabilities,
              const QString &summary, const QString &body, const QList<Action> &actions);
    void close(uint id);
    // The connection, made on first use, listening to the service's signals.
    QDBusConnection &bus();
    void listen();

    std::optional<QDBusConnection> m_bus;
    // The id the service gave the notification shown under each tag.
    QHash<QString, uint> m_ids;
    // The latest show() per tag; an answer to an older one, or to one withdrawn since, closes
    // what it showed.
    QHash<QString, quint64> m_latest;
    quint64 m_serial = 0;
};
