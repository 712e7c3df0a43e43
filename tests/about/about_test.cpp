/*
 * Checks the About box and its placement helpers: CenteredOffset's arithmetic, CenterOnScreen on
 * the offscreen platform's 800 x 800 primary screen, the box's size, labels and position across
 * showings, its two link labels under mouse, keyboard and accessibility actions, and where
 * HelpPagePath points. Link targets go to a FakeOpener whose opened list records each one, so the
 * tests compare strings instead of starting a browser or mail program. showAndClose runs a real
 * modal showing, with Modal::answer pressing Ok once the box is up.
 */
#include "about/About.h"
#include "platform/AppPaths.h"
#include "platform/DocumentOpener.h"
#include "support/Fakes.h"
#include "support/Modal.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Shows the box modally and presses its "&Ok" button once it is up; returns where it stood.
QPoint showAndClose(TfrmAbout &box)
{
    QPoint shownAt;
    // The callback returns false for any other widget, so it keeps waiting until the box itself is
    // shown.
    Modal::answer([&box, &shownAt](QWidget *w) {
        if (w != &box)
            return false;
        // The position is read before the click, because clicking Ok closes the box.
        shownAt = box.pos();
        box.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        return true;
    });
    // exec blocks until the Ok click accepts the box; any other result only logs a warning, so the
    // caller still gets the position.
    const int result = box.exec();
    if (result != QDialog::Accepted)
        qWarning("about box did not close through its Ok button");
    return shownAt;
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without this, closing a shown box, the only window, could end the application before the
    // later tests run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void centeredOffset_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("offset");
        // Each offset is (screen - window) / 2 in integer division: (1024 - 304) / 2 = 360 and
        // (768 - 250) / 2 = 259.
        QTest::newRow("304 on 1024") << 1024 << 304 << 360;
        QTest::newRow("250 on 768") << 768 << 250 << 259;
        // (800 - 803) / 2 is -1.5, and truncation toward zero gives -1, not -2.
        QTest::newRow("wider than the screen truncates toward zero") << 800 << 803 << -1;
        // (800 - 255) / 2 is 272.5, kept as 272.
        QTest::newRow("odd difference rounds down") << 800 << 255 << 272;
    }
    void centeredOffset()
    {
        QFETCH(int, screen);
        QFETCH(int, window);
        QFETCH(int, offset);
        QCOMPARE(CenteredOffset(screen, window), offset);
    }

    void centerOnScreen_placesWindowOnPrimaryScreen()
    {
        // The offscreen platform's primary screen is 800 x 800.
        QWidget window;
        window.setFixedSize(304, 250);
        CenterOnScreen(&window);
        // (800 - 304) / 2 = 248 across and (800 - 250) / 2 = 275 down.
        QCOMPARE(window.pos(), QPoint(248, 275));

        QWidget wide;
        wide.setFixedSize(803, 100);
        CenterOnScreen(&wide);
        // A window wider than the screen gets a small negative x: (800 - 803) / 2 = -1, while y is
        // (800 - 100) / 2 = 350.
        QCOMPARE(wide.pos(), QPoint(-1, 350));
    }

    void aboutBox_centredOnceAtCreation()
    {
        FakeOpener opener;
        TfrmAbout box(opener);
        QCOMPARE(box.size(), QSize(256, 151));
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        // The version is the project's, from CMake.
        const QLabel *version = box.findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("Karvel, Version " KARVEL_VERSION));
        const QLabel *image = box.findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(image && !image->pixmap().isNull());
        // The box is already placed by its constructor, before any showing: (800 - 256) / 2 = 272
        // and (800 - 151) / 2 = 324.
        const QPoint centred(CenteredOffset(800, 256), CenteredOffset(800, 151));
        QCOMPARE(box.pos(), centred);

        QCOMPARE(showAndClose(box), centred);
        // A second showing lands on the same point, so showing does not shift the box.
        QCOMPARE(showAndClose(box), centred);

        // Where the user left it is where it opens next time.
        box.move(10, 20);
        // The box is not centred again on showing, so a moved box keeps its place.
        QCOMPARE(showAndClose(box), QPoint(10, 20));
    }

    void aboutBox_linksOpenTheirTargetsAndKeepTheBoxOpen()
    {
        FakeOpener opener;
        TfrmAbout box(opener);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));

        auto *mail = box.findChild<QLabel *>(QStringLiteral("Label3"));
        auto *home = box.findChild<QLabel *>(QStringLiteral("Label4"));
        QVERIFY(mail && home);
        QVERIFY(home->text().contains(QLatin1String(HomePageAddress)));

        QTest::mouseClick(mail, Qt::LeftButton);
        QTest::mouseClick(home, Qt::LeftButton);
        // The right click adds nothing: the list below holds only the two left-click targets.
        QTest::mouseClick(mail, Qt::RightButton);
        QCOMPARE(opener.opened, QStringList({QStringLiteral("mailto:karvel@example.org"),
                                             QStringLiteral("https://karvel.example.org/")}));
        QVERIFY(box.isVisible());

        // The other labels are not links.
        QTest::mouseClick(box.findChild<QLabel *>(QStringLiteral("Label2")), Qt::LeftButton);
        QCOMPARE(opener.opened.size(), 2);
    }

    // With the mouse unplugged: the box opens on "&Ok", Tab reaches the two links, Space and
    // Enter open them; assistive technology sees two links it can press.
    void aboutBox_linksByKeyboardAndAccessibility()
    {
        FakeOpener opener;
        TfrmAbout box(opener);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *ok = box.findChild<QPushButton *>(QStringLiteral("Button1"));
        auto *mail = box.findChild<QLabel *>(QStringLiteral("Label3"));
        auto *home = box.findChild<QLabel *>(QStringLiteral("Label4"));
        // A fresh showing puts focus on Ok, and Tab then runs Ok, mail, home, back to Ok.
        QCOMPARE(box.focusWidget(), ok);

        QTest::keyClick(ok, Qt::Key_Tab);
        QCOMPARE(box.focusWidget(), mail);
        QTest::keyClick(mail, Qt::Key_Space);
        QTest::keyClick(mail, Qt::Key_Tab);
        QCOMPARE(box.focusWidget(), home);
        QTest::keyClick(home, Qt::Key_Return);
        QCOMPARE(opener.opened, QStringList({QStringLiteral("mailto:karvel@example.org"),
                                             QStringLiteral("https://karvel.example.org/")}));
        QVERIFY(box.isVisible());
        QTest::keyClick(home, Qt::Key_Tab);
        QCOMPARE(box.focusWidget(), ok);

        for (QLabel *link : {mail, home}) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(link);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::Link);
            QCOMPARE(iface->text(QAccessible::Name), link->text());
            QVERIFY(iface->state().focusable);
            QCOMPARE(iface->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
        }
        // Cleared so that only the accessible press action is counted in the check below.
        opener.opened.clear();
        QAccessible::queryAccessibleInterface(home)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(opener.opened, QStringList{QStringLiteral("https://karvel.example.org/")});

        // A later showing starts on "&Ok" again.
        box.hide();
        box.show();
        QCOMPARE(box.focusWidget(), ok);
    }

    void helpPagePath_isBelowTheAppFolder()
    {
        QTemporaryDir dir;
        // The override fixes the app folder to the temporary directory; it is cleared afterwards
        // so later code sees the default folder.
        AppPaths::setAppDirOverride(dir.path());
        QCOMPARE(HelpPagePath(), dir.path() + QStringLiteral("/help/help.htm"));
        AppPaths::setAppDirOverride(QString());
    }
};

// QTEST_MAIN sets up a full QApplication, which the widget tests need.
QTEST_MAIN(AboutTest)
#include "about_test.moc"
