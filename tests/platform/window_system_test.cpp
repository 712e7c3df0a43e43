#include "platform/WindowSystem.h"

#include <QTest>

class WindowSystemTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choosePlatform_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("x");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<QByteArray>("chosen");
        // Unset: X11 (XWayland in a Wayland session) where there is an X display.
        QTest::newRow("Wayland session with XWayland")
            << QByteArray() << true << true << QByteArray("xcb;wayland");
        QTest::newRow("X11 session") << QByteArray() << true << false << QByteArray("xcb;wayland");
        QTest::newRow("Wayland only") << QByteArray() << false << true << QByteArray("wayland;xcb");
        QTest::newRow("no display: Qt's own message")
            << QByteArray() << false << false << QByteArray();
        // The user's choice stands, whatever displays there are.
        QTest::newRow("user wayland")
            << QByteArray("wayland") << true << true << QByteArray("wayland");
        QTest::newRow("user xcb without X")
            << QByteArray("xcb") << false << true << QByteArray("xcb");
        QTest::newRow("user offscreen")
            << QByteArray("offscreen") << false << false << QByteArray("offscreen");
    }
    void choosePlatform()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, x);
        QFETCH(bool, wayland);
        QFETCH(QByteArray, chosen);
        QCOMPARE(WindowSystem::choosePlatform(user, x, wayland), chosen);
    }
};

QTEST_GUILESS_MAIN(WindowSystemTest)
#include "window_system_test.moc"
