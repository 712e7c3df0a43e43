#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The freedesktop notification service as a test needs it: registered on a bus under
// org.freedesktop.Notifications, it records every notification posted and every one closed,
// and lets the test press an action.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Posted {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    // Registers on `bus`; `capabilities` is what GetCapabilities answers.
    FakeNotificationService(QDBusConnection bus, QStringList capabilities);
    ~FakeNotificationService() override;

    bool registered() const { return m_registered; }

    // The user pressed the action `key` of notification `id`: the service reports it and then,
    // as desktops do, closes the notification (reason 2, dismissed).
    void invoke(uint id, const QString &key);

    // While held, Notify records the notification but answers only on releaseAnswers().
    void holdAnswers() { m_holding = true; }
    void releaseAnswers();

    QList<Posted> posted;
    QList<uint> closed;

public Q_SLOTS:
    // The D-Bus methods.
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    bool m_registered = false;
    bool m_holding = false;
    QList<QPair<QDBusMessage, uint>> m_held;
    uint m_nextId = 1;
};
