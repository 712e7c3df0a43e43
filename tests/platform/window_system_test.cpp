/*
 * Tests WindowSystem's two decisions as pure functions. Each row passes the user's platform
 * setting and whether an X and a Wayland display exist. choosePlatform must give the Qt platform
 * list to use: the user's setting unchanged if there is one, otherwise xcb and wayland ordered by
 * which display is there. displayMissing must say whether a platform list needs a display that is
 * absent.
 */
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
        // An X display puts xcb first whether or not Wayland is also there. With Wayland alone,
        // wayland leads and xcb stays as a second choice.
        QTest::newRow("X11 session") << QByteArray() << true << false << QByteArray("xcb;wayland");
        QTest::newRow("Wayland only") << QByteArray() << false << true << QByteArray("wayland;xcb");
        // With no display and no user setting, the result is empty rather than a list Qt could not
        // open.
        QTest::newRow("no display: the start says so")
            << QByteArray() << false << false << QByteArray();
        // The user's choice stands, whatever displays there are.
        QTest::newRow("user wayland")
            << QByteArray("wayland") << true << true << QByteArray("wayland");
        // The user's xcb is kept even though only Wayland exists; the choice is not checked
        // against the displays.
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

    // Qt's X11 or Wayland without a display to connect to would end the process; a platform
    // that draws elsewhere needs none.
    void displayMissing_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("x");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<bool>("missing");
        QTest::newRow("Qt's default, no display") << QByteArray() << false << false << true;
        QTest::newRow("xcb, no display") << QByteArray("xcb") << false << false << true;
        QTest::newRow("both, no display") << QByteArray("wayland;xcb") << false << false << true;
        // Options after a colon do not hide the platform: "xcb:nograb" still needs an X display.
        QTest::newRow("xcb with options") << QByteArray("xcb:nograb") << false << false << true;
        // "wayland-egl" counts as a Wayland platform and needs a display like plain wayland.
        QTest::newRow("wayland-egl") << QByteArray("wayland-egl") << false << false << true;
        QTest::newRow("X display") << QByteArray() << true << false << false;
        // Any display present is enough in this table: xcb with only a Wayland display is not
        // reported missing.
        QTest::newRow("Wayland display") << QByteArray("xcb") << false << true << false;
        QTest::newRow("offscreen") << QByteArray("offscreen") << false << false << false;
        // A later entry that draws elsewhere (vnc) makes the list usable without a display, even
        // with xcb first.
        QTest::newRow("xcb, then vnc") << QByteArray("xcb;vnc") << false << false << false;
    }
    void displayMissing()
    {
        QFETCH(QByteArray, platform);
        QFETCH(bool, x);
        QFETCH(bool, wayland);
        QFETCH(bool, missing);
        QCOMPARE(WindowSystem::displayMissing(platform, x, wayland), missing);
    }
};

QTEST_GUILESS_MAIN(WindowSystemTest)
#include "window_system_test.moc"
