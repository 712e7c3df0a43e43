/*
 * Fakes the freedesktop notification service over D-Bus. The constructor exports the slots and
 * signals at the standard path and claims the service name. Notify records every call in posted
 * and answers with an id, and while answers are held it defers the D-Bus reply until
 * releaseAnswers sends it. CloseNotification and invoke emit NotificationClosed with reasons 3 and
 * 2.
 */
#include "support/FakeNotificationService.h"

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationService::FakeNotificationService(QDBusConnection bus, QStringList capabilities)
    : m_bus(std::move(bus)), m_capabilities(std::move(capabilities))
{
    // Thanks to &&, the name is claimed only if exporting the object worked, and either failure
    // leaves m_registered false.
    m_registered =
        m_bus.registerObject(Path, this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
        m_bus.registerService(Service);
}

FakeNotificationService::~FakeNotificationService()
{
    if (m_bus.isConnected()) {
        m_bus.unregisterService(Service);
        m_bus.unregisterObject(Path);
    }
}

void FakeNotificationService::invoke(uint id, const QString &key)
{
    // ActionInvoked comes first, so a client sees the action before the close.
    Q_EMIT ActionInvoked(id, key);
    Q_EMIT NotificationClosed(id, 2);
}

void FakeNotificationService::releaseAnswers()
{
    // Holding is cleared first, so any Notify after this point is answered at once.
    m_holding = false;
    // The replies go out in arrival order, each carrying the id that Notify recorded.
    for (const auto &[call, id] : std::as_const(m_held))
        m_bus.send(call.createReply(QVariant::fromValue(id)));
    m_held.clear();
}

QStringList FakeNotificationService::GetCapabilities()
{
    return m_capabilities;
}

uint FakeNotificationService::Notify(const QString &appName, uint replacesId,
                                     const QString &appIcon, const QString &summary,
                                     const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int expireTimeout)
{
    // A nonzero replacesId is reused as the id, and the counter does not advance. For example, two
    // new notifications get ids 1 and 2, and replacing 1 returns 1 again.
    Posted p{replacesId ? replacesId : m_nextId++,
             appName,
             replacesId,
             appIcon,
             summary,
             body,
             actions,
             hints,
             expireTimeout};
    posted << p;
    if (m_holding) {
        // QtDBus then ignores the return value, and the saved message is answered later.
        setDelayedReply(true);
        m_held.append({message(), p.id});
    }
    return p.id;
}

void FakeNotificationService::CloseNotification(uint id)
{
    closed << id;
    Q_EMIT NotificationClosed(id, 3);
}

// The reference parameters become extra D-Bus out-arguments after the returned name.
QString FakeNotificationService::GetServerInformation(QString &vendor, QString &version,
                                                      QString &specVersion)
{
    vendor = QStringLiteral("Karvel tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}
