/*
 * Shows desktop notifications, keyed by the caller's tags, through asynchronous calls to the
 * freedesktop notification service. show() numbers each request in m_latest and asks for
 * capabilities; post() sends Notify only while that number is still the tag's latest, and stores
 * the returned id in m_ids. withdraw() and newer requests make late replies close what they
 * showed, and the service's signals map ids back to tags.
 */
#include "platform/DBusNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage method(const QString &name)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, name);
}
} // namespace

DBusNotifier::DBusNotifier(QObject *parent) : Notifier(parent) {}

DBusNotifier::DBusNotifier(const QDBusConnection &bus, QObject *parent) : Notifier(parent)
{
    m_bus = bus;
    listen();
}

QDBusConnection &DBusNotifier::bus()
{
    // The connection is fetched and subscribed once; every later call reuses the stored one.
    if (!m_bus) {
        m_bus = QDBusConnection::sessionBus();
        listen();
    }
    return *m_bus;
}

void DBusNotifier::listen()
{
    if (!m_bus->isConnected())
        return;
    m_bus->connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                   SLOT(onActionInvoked(uint, QString)));
    m_bus->connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                   SLOT(onNotificationClosed(uint, uint)));
}

void DBusNotifier::show(const QString &tag, const QString &summary, const QString &body,
                        const QList<Action> &actions)
{
    if (!bus().isConnected())
        return;
    // Serials start at 1, so the 0 that m_latest gives for a withdrawn tag never matches. Example:
    // two shows of one tag take serials 1 and 2; the first capabilities reply sees 2 and posts
    // nothing.
    const quint64 serial = ++m_serial;
    m_latest.insert(tag, serial);
    // What the service can do decides whether actions and markup go in; asked each time, as
    // the service may have been replaced since.
    auto *watcher = new QDBusPendingCallWatcher(
        bus().asyncCall(method(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [=, this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<QStringList> reply = *call;
                if (reply.isError() || m_latest.value(tag) != serial)
                    return; // no service (nothing happens), or already superseded
                post(tag, serial, reply.value(), summary, body, actions);
            });
}

void DBusNotifier::post(const QString &tag, quint64 serial, const QStringList &capabilities,
                        const QString &summary, const QString &body, const QList<Action> &actions)
{
    QStringList actionList;
    // Actions go as one flat list of key, label pairs.
    if (capabilities.contains(QLatin1String("actions"))) {
        for (const Action &action : actions)
            actionList << action.key << action.label;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(KARVEL_APP_ID));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // A reminder stays until the user answers it, as the reminder dialog does.
    const int neverExpires = 0;
    QDBusMessage notify = method(QStringLiteral("Notify"));
    // The recorded id, or 0 for none, is the id to replace, so a tag already shown is updated in
    // place. Where the service renders body markup, the body is escaped so it shows literally.
    notify << QStringLiteral("Karvel") << m_ids.value(tag, 0u) << QStringLiteral(KARVEL_APP_ID)
           << summary
           << (capabilities.contains(QLatin1String("body-markup")) ? body.toHtmlEscaped() : body)
           << actionList << hints << neverExpires;
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [=, this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError())
                    return;
                // A reply no longer wanted is closed, unless its id is still the tag's recorded
                // one, as when a later request replaced that same notification.
                if (m_latest.value(tag) != serial) {
                    // Withdrawn, or shown anew, while this one was on its way.
                    if (m_ids.value(tag) != reply.value())
                        close(reply.value());
                    return;
                }
                m_ids.insert(tag, reply.value());
            });
}

void DBusNotifier::withdraw(const QString &tag)
{
    // Removing the serial first makes any reply still on its way close what it showed.
    m_latest.remove(tag);
    const auto it = m_ids.constFind(tag);
    if (it == m_ids.constEnd())
        return;
    const uint id = it.value();
    m_ids.erase(it);
    close(id);
}

void DBusNotifier::close(uint id)
{
    QDBusMessage message = method(QStringLiteral("CloseNotification"));
    message << id;
    // The reply is neither awaited nor checked.
    bus().asyncCall(message);
}

void DBusNotifier::onActionInvoked(uint id, const QString &key)
{
    // The service tells every program's actions to everyone listening: only ours count.
    const QString tag = m_ids.key(id);
    if (!tag.isNull())
        Q_EMIT actionInvoked(tag, key);
}

void DBusNotifier::onNotificationClosed(uint id, uint /*reason*/)
{
    const QString tag = m_ids.key(id);
    // Forgetting the id makes the next show() of the tag post a new notification, and isShown()
    // false.
    if (!tag.isNull())
        m_ids.remove(tag);
}
