// Desktop notifications against a fake notification service on a private session bus.
#include "platform/DBusNotifier.h"
#include "support/FakeNotificationService.h"
#include "support/PrivateBus.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Each action is a key and a label; the service receives them flattened as key, label, key, label,
// which is the form the expected lists use below.
const QList<Notifier::Action> TwoActions = {{QStringLiteral("done"), QStringLiteral("Done")},
                                            {QStringLiteral("later"), QStringLiteral("Later")}};
}

// Checks DBusNotifier against FakeNotificationService, with both reaching a private bus through
// connections of their own, so the real desktop is never touched.
class DBusNotifierTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<FakeNotificationService> m_service;
    std::unique_ptr<DBusNotifier> m_notifier;
    // Never reset between tests, so every connection name in the process is unique, for example
    // service1 and client2 in the first test, then service3 and client4.
    int m_connections = 0;

    // A service with the capabilities, and a notifier on a connection of its own.
    void start(const QStringList &capabilities)
    {
        // The service is registered and checked before the notifier exists, so the notifier's
        // first call can find it.
        m_service = std::make_unique<FakeNotificationService>(
            m_bus->connect(QStringLiteral("service%1").arg(++m_connections)), capabilities);
        QVERIFY(m_service->registered());
        m_notifier = std::make_unique<DBusNotifier>(
            m_bus->connect(QStringLiteral("client%1").arg(++m_connections)));
    }

private Q_SLOTS:
    void init()
    {
        // Every test needs a private daemon; without one, the test is skipped instead of failed.
        if (!PrivateBus::available())
            QSKIP("dbus-daemon is not installed (deps.sh installs dbus-daemon)");
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY(!m_bus->address().isEmpty());
    }
    void cleanup()
    {
        // Released in reverse order of creation with the bus last, so neither connection outlives
        // the bus it was made on.
        m_notifier.reset();
        m_service.reset();
        m_bus.reset();
    }

    void show_postsTextsIconAndActionsAsTheServiceAllows_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("body");
        const QStringList both = {QStringLiteral("done"), QStringLiteral("Done"),
                                  QStringLiteral("later"), QStringLiteral("Later")};
        // With "actions", both pairs are sent; with "body" alone, the text goes as it is.
        QTest::newRow("actions, plain body")
            << QStringList{QStringLiteral("actions"), QStringLiteral("body")} << both
            << "a <b> & c";
        // Without the "actions" capability, no actions are sent even though two are given.
        QTest::newRow("no actions")
            << QStringList{QStringLiteral("body")} << QStringList() << "a <b> & c";
        // Only "body-markup" makes the notifier escape <, > and & in the body.
        QTest::newRow("markup: the text is escaped")
            << QStringList{QStringLiteral("actions"), QStringLiteral("body-markup")} << both
            << "a &lt;b&gt; &amp; c";
    }
    void show_postsTextsIconAndActionsAsTheServiceAllows()
    {
        QFETCH(QStringList, capabilities);
        start(capabilities);
        m_notifier->show(QStringLiteral("7"), QStringLiteral("Call Anna"),
                         QStringLiteral("a <b> & c"), TwoActions);
        QTRY_COMPARE(m_service->posted.size(), 1);
        const FakeNotificationService::Posted p = m_service->posted.first();
        QCOMPARE(p.appName, QStringLiteral("Karvel"));
        QCOMPARE(p.appIcon, QStringLiteral(KARVEL_APP_ID));
        QCOMPARE(p.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral(KARVEL_APP_ID));
        // A tag shown for the first time replaces nothing, so it is posted with replacesId 0.
        QCOMPARE(p.replacesId, 0u);
        QCOMPARE(p.summary, QStringLiteral("Call Anna"));
        // QTEST compares the value with the "body" column of the current data row.
        QTEST(p.body, "body");
        QTEST(p.actions, "actions");
        QCOMPARE(p.expireTimeout, 0);
    }

    // The same tag replaces its notification; an action comes back with its tag, and once
    // the desktop has closed the notification, or for another program's notification, nothing
    // is reported; withdrawing closes what is shown.
    void tagReplacesAndReportsActions_withdrawCloses()
    {
        start({QStringLiteral("actions")});
        QSignalSpy actions(m_notifier.get(), &Notifier::actionInvoked);
        m_notifier->show(QStringLiteral("7"), QStringLiteral("first"), QString(), TwoActions);
        QTRY_VERIFY(m_notifier->isShown(QStringLiteral("7")));
        const uint id = m_service->posted.at(0).id;
        // The same tag "7" must be posted with the first notification's id as replacesId, while
        // the new tag "8" is posted with 0.
        m_notifier->show(QStringLiteral("7"), QStringLiteral("again"), QString(), TwoActions);
        m_notifier->show(QStringLiteral("8"), QStringLiteral("other"), QString(), TwoActions);
        QTRY_COMPARE(m_service->posted.size(), 3);
        QCOMPARE(m_service->posted.at(1).replacesId, id);
        QCOMPARE(m_service->posted.at(2).replacesId, 0u);
        const uint otherId = m_service->posted.at(2).id;
        QVERIFY(otherId != id);

        // An action on id is reported with the tag "7" the notifier gave it, not with the
        // service's numeric id.
        m_service->invoke(id, QStringLiteral("later"));
        QTRY_COMPARE(actions.size(), 1);
        QCOMPARE(actions.at(0), QVariantList({QStringLiteral("7"), QStringLiteral("later")}));
        // The count at the next check must still be 1, so neither of these two invocations is
        // reported.
        m_service->invoke(id, QStringLiteral("done"));  // closed by now
        m_service->invoke(999, QStringLiteral("done")); // not ours
        m_notifier->withdraw(QStringLiteral("8"));
        // Withdrawing "8" closes only its own id, never the one tag "7" had.
        QTRY_COMPARE(m_service->closed, QList<uint>{otherId});
        QCOMPARE(actions.size(), 1);
        QVERIFY(!m_notifier->isShown(QStringLiteral("7")));
        QVERIFY(!m_notifier->isShown(QStringLiteral("8")));
    }

    // Withdrawn, or shown anew, while the service had not answered yet: what it then shows is
    // closed at once, and only the newest notification stays.
    void answerArrivingLate_closesWhatWasWithdrawnOrReplaced()
    {
        start({QStringLiteral("actions")});
        // With replies held, the notifier has no ids yet when it withdraws and re-shows, so it has
        // to act once the replies arrive.
        m_service->holdAnswers();
        m_notifier->show(QStringLiteral("7"), QStringLiteral("withdrawn"), QString(), TwoActions);
        m_notifier->show(QStringLiteral("8"), QStringLiteral("old"), QString(), TwoActions);
        QTRY_COMPARE(m_service->posted.size(), 2);
        m_notifier->withdraw(QStringLiteral("7"));
        // The new "8" is posted without waiting for the old one's reply, which gives three posts
        // in all.
        m_notifier->show(QStringLiteral("8"), QStringLiteral("new"), QString(), TwoActions);
        QTRY_COMPARE(m_service->posted.size(), 3);
        m_service->releaseAnswers();
        const uint withdrawn = m_service->posted.at(0).id;
        const uint old = m_service->posted.at(1).id;
        const uint fresh = m_service->posted.at(2).id;
        // Once replies come in, the ids for withdrawn "7" and the old "8" are closed; only the
        // newest "8" stays shown.
        QTRY_COMPARE(m_service->closed.size(), 2);
        QVERIFY(m_service->closed.contains(withdrawn));
        QVERIFY(m_service->closed.contains(old));
        QVERIFY(m_notifier->isShown(QStringLiteral("8")));
        QVERIFY(!m_notifier->isShown(QStringLiteral("7")));
        m_notifier->withdraw(QStringLiteral("8"));
        QTRY_VERIFY(m_service->closed.contains(fresh));
    }

    // No service on the bus, or no bus at all: nothing happens and nothing is reported; a
    // service that appears later is used.
    void noService_nothingHappens_laterServiceIsUsed()
    {
        // A connection name that was never opened gives a disconnected connection; show and
        // withdraw must simply do nothing.
        DBusNotifier noBus(QDBusConnection(QStringLiteral("karvel-no-such-connection")));
        noBus.show(QStringLiteral("1"), QStringLiteral("x"), QString(), TwoActions);
        noBus.withdraw(QStringLiteral("1"));

        DBusNotifier notifier(m_bus->connect(QStringLiteral("lonely")));
        QSignalSpy actions(&notifier, &Notifier::actionInvoked);
        notifier.show(QStringLiteral("1"), QStringLiteral("nobody listens"), QString(), TwoActions);
        // Gives a failing call time to come back; the spy at the end shows no action was reported.
        QTest::qWait(200);
        notifier.withdraw(QStringLiteral("1"));

        FakeNotificationService service(m_bus->connect(QStringLiteral("late")),
                                        {QStringLiteral("actions")});
        QVERIFY(service.registered());
        // The same notifier, which earlier found no service, must reach the one that registered
        // since.
        notifier.show(QStringLiteral("1"), QStringLiteral("now"), QString(), TwoActions);
        QTRY_COMPARE(service.posted.size(), 1);
        QCOMPARE(service.posted.first().summary, QStringLiteral("now"));
        QCOMPARE(actions.size(), 0);
    }

    // On the session bus, the connection is made with the first notification: a start that
    // shows none connects to nothing; actions still come back.
    void sessionBus_connectedWithTheFirstNotification()
    {
        // Set before any session-bus use, so Qt's default session connection goes to the private
        // bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
        FakeNotificationService service(m_bus->connect(QStringLiteral("session-service")),
                                        {QStringLiteral("actions")});
        QVERIFY(service.registered());
        DBusNotifier notifier;
        QSignalSpy actions(&notifier, &Notifier::actionInvoked);
        const QDBusConnection session(QStringLiteral("qt_default_session_bus"));
        // No connection exists before the first notification, which shows the session bus is
        // reached lazily.
        QVERIFY(!session.isConnected());
        notifier.show(QStringLiteral("3"), QStringLiteral("Call Anna"), QString(), TwoActions);
        // The connection exists as soon as show returns, before the service has posted anything.
        QVERIFY(QDBusConnection(QStringLiteral("qt_default_session_bus")).isConnected());
        QTRY_COMPARE(service.posted.size(), 1);
        QTRY_VERIFY(notifier.isShown(QStringLiteral("3")));
        service.invoke(service.posted.first().id, QStringLiteral("done"));
        QTRY_COMPARE(actions.size(), 1);
        QCOMPARE(actions.first(), QVariantList({QStringLiteral("3"), QStringLiteral("done")}));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(DBusNotifierTest)
#include "dbus_notifier_test.moc"
