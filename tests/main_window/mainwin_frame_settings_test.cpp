// The main window's frame (layout, dragging, sizing, roll-up, always-on-top, closing) and the
// settings file karvel.ini that keeps its state.
// The fixture answers message boxes through their buttons.
#include <QAbstractButton>

#include "MainWindowFixture.h"

#include "messages/Errors.h"
#include "messages/Failure.h"
#include "pictures/Pictures.h"
#include "platform/ProfileFile.h"

#include <QAccessible>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Renders at a fixed 16x16 size and a device pixel ratio of 1.0, so two icons compare pixel by
// pixel whatever the screen's scaling is.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16), 1.0).toImage();
}

// Reference image of a named picture at the same size as iconImage, used to tell which glyph the
// roll button shows.
QImage glyph(const char *name)
{
    return iconImage(NamedPicture(QLatin1String(name)));
}

// A mouse event sent straight to `target`, local and global positions given apart.
void sendMouse(QWidget *target, QEvent::Type type, QPoint local, QPoint global,
               Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The bar tests pass an empty global position and still see the window move by the change in
    // local position. The bevel tests pass real global positions, so both values must be kept
    // consistent there.
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the assertion on the next line already sees
    // its effect without running the event loop.
    QApplication::sendEvent(target, &event);
}

QSize screenSize()
{
    // The primary screen's size bounds the snapping checks in the drag test.
    return QGuiApplication::primaryScreen()->geometry().size();
}

QString iniValue(const QString &path, const char *section, const char *key)
{
    // A missing key reads as "<absent>", which a comparison can tell apart from a key that is
    // present with an empty value.
    return ProfileFile(path).readString(QLatin1String(section), QLatin1String(key),
                                        QStringLiteral("<absent>"));
}

} // namespace

// Each slot builds its own fixture, so each test starts a fresh window over its own settings
// directory. Data-driven slots run once per row of their _data function.
class MainwinFrameSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after every test function and every data row, so a message box left open
    // cannot block the next test.
    void cleanup() { MainWindowFixture::closeModals(); }

    // --- frame ---
    void layout_matchesDesignAt208x356();
    void window_isFramelessToolWindow();
    void pictureControls_haveAccessibleNameOfTooltip();
    void dragByBar_movesWithLeftButtonAndSnaps();
    void pressOnBevel_sizesWhileButtonHeld();
    void controlsNearTheEdge_areNotTheBorder();
    void rolledUp_bevelHasArrowAndDoesNotSize();
    void rollUpAndDown_everyStep();
    void rollUp_withoutKeepBar_data();
    void rollUp_withoutKeepBar();
    void barDoubleClick_togglesLikeRollButton();
    void alwaysOnTop_keepsPlaceSizeAndVisibility_data();
    void alwaysOnTop_keepsPlaceSizeAndVisibility();

    // --- settings ---
    void noSettingsFile_givesDefaults();
    void loadSettings_data();
    void loadSettings();
    void saveHeight_data();
    void saveHeight();
    void save_keepsForeignContentByteForByte();
    void save_intoDirectory_throwsAndLeavesNothing();
    void roundTrip_restoresPlaceSizeRollAndColours();
    void nativeWayland_keepsPlaceAndUserSize();

    // --- closing ---
    void close_savesThenAsks_data();
    void close_savesThenAsks();
};

void MainwinFrameSettingsTest::layout_matchesDesignAt208x356()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    // The layout settles asynchronously after a resize. QTRY_COMPARE waits for the outer bevel,
    // and processEvents then lets the nested layouts catch up.
    w->resize(208, 356);
    QTRY_COMPARE(ui(w).Panel2->geometry(), QRect(0, 0, 208, 356));
    QApplication::processEvents();

    // Expected geometries are relative to each widget's parent. For example, pBar is 204 wide,
    // which is 208 minus a 2-pixel bevel on each side.
    const struct {
        QWidget *widget;
        QRect rect;
    } rows[] = {
        {ui(w).pBar, QRect(2, 2, 204, 19)},       {ui(w).lBar, QRect(1, 1, 159, 17)},
        {ui(w).spUpdown, QRect(164, 1, 18, 16)},  {ui(w).SpeedButton2, QRect(184, 1, 18, 16)},
        {ui(w).Panel1, QRect(2, 21, 204, 333)},   {ui(w).PageControl1, QRect(0, 0, 204, 300)},
        {ui(w).Panel4, QRect(0, 300, 204, 33)},   {ui(w).BrindleAd, QRect(4, 0, 88, 31)},
        {ui(w).spOptions, QRect(120, 3, 26, 26)}, {ui(w).spHelp, QRect(146, 3, 26, 26)},
        {ui(w).spAbout, QRect(173, 3, 26, 26)},
    };
    for (const auto &row : rows) {
        const QRect got = row.widget->geometry();
        // QCOMPARE prints only the two rectangles, so the widget's name is logged first to show
        // which row failed.
        if (got != row.rect)
            qWarning() << row.widget->objectName() << got;
        QCOMPARE(got, row.rect);
    }

    // Anchored right: a wider window keeps the bar buttons and the bottom buttons at the right.
    w->resize(308, 356);
    // With the window 100 pixels wider, each right-anchored x grows by exactly 100 (184→284,
    // 164→264, 173→273) and lBar grows from 159 to 259. The banner stays at the left.
    QTRY_COMPARE(ui(w).SpeedButton2->geometry(), QRect(284, 1, 18, 16));
    QCOMPARE(ui(w).spUpdown->geometry(), QRect(264, 1, 18, 16));
    QCOMPARE(ui(w).lBar->width(), 259);
    QCOMPARE(ui(w).spAbout->geometry(), QRect(273, 3, 26, 26));
    QCOMPARE(ui(w).BrindleAd->geometry(), QRect(4, 0, 88, 31));
}

void MainwinFrameSettingsTest::window_isFramelessToolWindow()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w->windowType(), Qt::Tool);
    // Switching always-on-top re-applies the flags; the others stay.
    w->SetAlwaysOnTop(false);
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w->windowType(), Qt::Tool);
}

void MainwinFrameSettingsTest::pictureControls_haveAccessibleNameOfTooltip()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    // The accessible name is the tooltip without the keys that follow it in brackets.
    const auto check = [w] {
        const QList<QToolButton *> controls = {ui(w).spUpdown, ui(w).SpeedButton2, ui(w).spOptions,
                                               ui(w).spHelp, ui(w).spAbout};
        for (QToolButton *c : controls) {
            // Every control listed must have a non-empty name. An empty name fails even when the
            // tooltip is empty too.
            const QString name = QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(c->objectName()));
            QVERIFY2(c->toolTip() == name || c->toolTip().startsWith(name + QStringLiteral(" (")),
                     qPrintable(c->toolTip()));
        }
    };
    check();
    QCOMPARE(ui(w).spOptions->toolTip(), QStringLiteral("Option"));
    QCOMPARE(ui(w).spHelp->toolTip(), QStringLiteral("Help"));
    QCOMPARE(ui(w).spAbout->toolTip(), QStringLiteral("About"));
    QCOMPARE(ui(w).SpeedButton2->toolTip(), QStringLiteral("Close (Ctrl+Q)"));
    // The banner is named for what it opens; its tooltip is the address.
    QCOMPARE(ui(w).BrindleAd->toolTip(), QLatin1String(HomePageAddress));
    QCOMPARE(QAccessible::queryAccessibleInterface(ui(w).BrindleAd)->text(QAccessible::Name),
             QStringLiteral("Karvel home page"));
    // The roll button's tip follows its glyph.
    const QString unrolledTip = ui(w).spUpdown->toolTip();
    w->SetRolledUp(true);
    QVERIFY(ui(w).spUpdown->toolTip() != unrolledTip);
    check();
}

void MainwinFrameSettingsTest::dragByBar_movesWithLeftButtonAndSnaps()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    const QSize screen = screenSize();
    w->move(100, 100);
    QCOMPARE(w->pos(), QPoint(100, 100));
    QLabel *bar = ui(w).lBar;

    // Press at local (20,5), then move to (50,25) with the left button held. The offset of (30,20)
    // takes the window from (100,100) to (130,120).
    sendMouse(bar, QEvent::MouseButtonPress, {20, 5}, {}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, {50, 25}, {}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w->pos(), QPoint(130, 120));
    // Dragging moves only. The size stays the default width by 350 that a start without a settings
    // file gives.
    QCOMPARE(w->size(), QSize(w->defaultWidth(), 350));

    // Close to the top-left corner: snapped onto both edges.
    sendMouse(bar, QEvent::MouseMove, {20 - 125, 5 - 112}, {}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w->pos(), QPoint(0, 0));
    // Past the right and bottom edges of the primary screen: flush with them.
    sendMouse(bar, QEvent::MouseMove, {20 + 5000, 5 + 5000}, {}, Qt::NoButton, Qt::LeftButton);
    // The +5000 offset overshoots, and the window is clamped so its right and bottom edges touch
    // the primary screen's edges; 350 is its height.
    QCOMPARE(w->pos(), QPoint(screen.width() - w->width(), screen.height() - 350));
    sendMouse(bar, QEvent::MouseButtonRelease, {20, 5}, {}, Qt::LeftButton, Qt::NoButton);

    // A move with no button held, or only the right one, never moves the window.
    w->move(200, 200);
    for (Qt::MouseButtons held :
         {Qt::MouseButtons(Qt::NoButton), Qt::MouseButtons(Qt::RightButton)}) {
        // The buttons mask, not the event's button, decides whether a move drags. Here it holds no
        // left button, so nothing happens.
        sendMouse(bar, QEvent::MouseMove, {90, 60}, {}, Qt::NoButton, held);
        QCOMPARE(w->pos(), QPoint(200, 200));
    }
    // A right press does not take the drag origin.
    sendMouse(bar, QEvent::MouseButtonPress, {70, 9}, {}, Qt::RightButton, Qt::RightButton);
    sendMouse(bar, QEvent::MouseButtonRelease, {70, 9}, {}, Qt::RightButton, Qt::NoButton);
    // The right press left the origin from the earlier left press at (20,5) in place. The move to
    // (50,25) therefore shifts the window from (200,200) by (30,20) to (230,220).
    sendMouse(bar, QEvent::MouseMove, {50, 25}, {}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w->pos(), QPoint(230, 220));
    w->move(200, 200);

    // Moving by the bar works rolled up too.
    w->SetRolledUp(true);
    sendMouse(bar, QEvent::MouseButtonPress, {20, 5}, {}, Qt::LeftButton, Qt::LeftButton);
    // The offset (30,45)-(20,5) = (10,40) moves the rolled bar from (200,200) to (210,240).
    sendMouse(bar, QEvent::MouseMove, {30, 45}, {}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w->pos(), QPoint(210, 240));
}

void MainwinFrameSettingsTest::pressOnBevel_sizesWhileButtonHeld()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    w->setGeometry(100, 100, 200, 300);
    QWidget *bevel = ui(w).Panel2;
    // Panel2 sits at the window's origin, so its local coordinates are window coordinates in the
    // sizing checks below.
    QCOMPARE(bevel->mapTo(w, QPoint(0, 0)), QPoint(0, 0));

    // Hovering sets the zone's cursor.
    sendMouse(bevel, QEvent::MouseMove, {190, 298}, {290, 398}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(bevel->cursor().shape(), Qt::SizeFDiagCursor);
    sendMouse(bevel, QEvent::MouseMove, {1, 150}, {101, 250}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(bevel->cursor().shape(), Qt::SizeHorCursor);

    // Bottom-right corner: the window follows the pointer, never below its minimum size.
    const QPoint start(290, 398);
    sendMouse(bevel, QEvent::MouseButtonPress, {190, 298}, start, Qt::LeftButton, Qt::LeftButton);
    // The bottom-right corner tracks the global pointer. Moving +30,+40 from the press grows
    // 200x300 to 230x340 while the top-left stays at (100,100).
    sendMouse(bevel, QEvent::MouseMove, {220, 338}, start + QPoint(30, 40), Qt::NoButton,
              Qt::LeftButton);
    QCOMPARE(w->geometry(), QRect(100, 100, 230, 340));
    // Moving -100,-200 from the press would give 100x100. It is held at the 180x200 minimum that
    // the roll test also reads from minimumSize.
    sendMouse(bevel, QEvent::MouseMove, {0, 0}, start + QPoint(-100, -200), Qt::NoButton,
              Qt::LeftButton);
    QCOMPARE(w->geometry(), QRect(100, 100, 180, 200));
    sendMouse(bevel, QEvent::MouseButtonRelease, {0, 0}, start + QPoint(-100, -200), Qt::LeftButton,
              Qt::NoButton);
    // Released: moving no longer sizes.
    sendMouse(bevel, QEvent::MouseMove, {170, 190}, start + QPoint(50, 50), Qt::NoButton,
              Qt::LeftButton);
    QCOMPARE(w->geometry(), QRect(100, 100, 180, 200));

    // Left edge: the left side moves, the right side stays.
    sendMouse(bevel, QEvent::MouseButtonPress, {1, 100}, {101, 200}, Qt::LeftButton,
              Qt::LeftButton);
    // From global (101,200) to (71,230), the left edge moves 30 to the left: x goes 100→70 and the
    // width 180→210. The 30 pixels of vertical movement do not count on a side edge.
    sendMouse(bevel, QEvent::MouseMove, {0, 100}, {71, 230}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w->geometry(), QRect(70, 100, 210, 200));
    sendMouse(bevel, QEvent::MouseButtonRelease, {0, 100}, {71, 230}, Qt::LeftButton, Qt::NoButton);

    // A right press or a press inside the bevel starts nothing.
    for (auto [local, button] : {std::pair{QPoint(1, 100), Qt::RightButton},
                                 std::pair{QPoint(100, 100), Qt::LeftButton}}) {
        const QPoint global = w->geometry().topLeft() + local;
        sendMouse(bevel, QEvent::MouseButtonPress, local, global, button, button);
        sendMouse(bevel, QEvent::MouseMove, local, global + QPoint(40, 40), Qt::NoButton, button);
        QCOMPARE(w->geometry(), QRect(70, 100, 210, 200));
        sendMouse(bevel, QEvent::MouseButtonRelease, local, global, button, Qt::NoButton);
    }
}

void MainwinFrameSettingsTest::controlsNearTheEdge_areNotTheBorder()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    w->setGeometry(100, 100, 200, 300);

    // The bar text starts inside the top-left corner zone: a drag there moves the window.
    const QPoint onBar(2, 2);
    // Global position = the point mapped into window coordinates plus the window's position,
    // because the window's geometry starts at (100,100).
    const QPoint barGlobal = ui(w).lBar->mapTo(w, onBar) + w->pos();
    sendMouse(ui(w).lBar, QEvent::MouseButtonPress, onBar, barGlobal, Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(ui(w).lBar, QEvent::MouseMove, onBar + QPoint(40, 30), barGlobal + QPoint(40, 30),
              Qt::NoButton, Qt::LeftButton);
    sendMouse(ui(w).lBar, QEvent::MouseButtonRelease, onBar + QPoint(40, 30),
              barGlobal + QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    // The drag offset of (40,30) moves the window from (100,100) to (140,130), and the size stays
    // 200x300.
    QCOMPARE(w->geometry(), QRect(140, 130, 200, 300));

    // The banner's lower-left corner lies in the bottom-left zone: no sizing there either.
    const QPoint onBanner(1, 29);
    // Mapped into the window, this point lies close to the left and bottom edges, yet the press
    // belongs to the banner rather than to the bevel.
    const QPoint bannerGlobal = ui(w).BrindleAd->mapTo(w, onBanner) + w->pos();
    sendMouse(ui(w).BrindleAd, QEvent::MouseButtonPress, onBanner, bannerGlobal, Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(ui(w).BrindleAd, QEvent::MouseMove, onBanner + QPoint(-30, 30),
              bannerGlobal + QPoint(-30, 30), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w->geometry(), QRect(140, 130, 200, 300));

    // Hovering the bevel gives the bevel its cursor, not the controls inside.
    sendMouse(ui(w).Panel2, QEvent::MouseMove, {1, 150}, {141, 280}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(ui(w).Panel2->cursor().shape(), Qt::SizeHorCursor);
    // An unset QWidget cursor reports its parent's cursor. The arrow results therefore show that
    // these children carry their own cursor and do not show the bevel's sizing shape.
    QCOMPARE(ui(w).lBar->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(ui(w).todoShow->viewport()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(ui(w).spAdd->cursor().shape(), Qt::ArrowCursor);
}

void MainwinFrameSettingsTest::rolledUp_bevelHasArrowAndDoesNotSize()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    w->move(100, 100);
    w->SetRolledUp(true);
    const QRect rolled = w->geometry();
    // 23 is the bar-only height, pBar's 19 plus 4, as the roll test below computes.
    QCOMPARE(rolled.height(), 23);
    QWidget *bevel = ui(w).Panel2;
    // The left bevel, and a bottom-right corner press: arrow cursor, no sizing.
    sendMouse(bevel, QEvent::MouseMove, {1, 10}, {101, 110}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(bevel->cursor().shape(), Qt::ArrowCursor);
    // (178,21) is at the bottom-right of the 23-high rolled window. Pressing and dragging there
    // must neither size the window nor change the cursor.
    sendMouse(bevel, QEvent::MouseButtonPress, {178, 21}, {278, 121}, Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(bevel, QEvent::MouseMove, {208, 121}, {308, 221}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w->geometry(), rolled);
    QCOMPARE(bevel->cursor().shape(), Qt::ArrowCursor);
}

void MainwinFrameSettingsTest::rollUpAndDown_everyStep()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    QVERIFY(!w->rolledUp());
    // Before any roll-up, no height has been recorded.
    QCOMPARE(w->restoreHeight(), 0);
    QCOMPARE(w->minimumSize(), QSize(180, 200));
    QCOMPARE(iconImage(ui(w).spUpdown->icon()), glyph("UPBMP"));
    w->resize(190, 333);

    ui(w).spUpdown->click();
    QVERIFY(w->rolledUp());
    // The minimum height drops to 1 while rolled so the 23-pixel bar fits. The 333-pixel height it
    // had is kept for unrolling.
    QCOMPARE(w->minimumSize(), QSize(180, 1));
    QCOMPARE(w->restoreHeight(), 333);
    QCOMPARE(w->size(), QSize(190, ui(w).pBar->height() + 4));
    QCOMPARE(w->height(), 23);
    // The glyph is compared both to the expected down picture and against the up picture, so the
    // check fails if both pictures ever render the same.
    QCOMPARE(iconImage(ui(w).spUpdown->icon()), glyph("downbmp"));
    QVERIFY(iconImage(ui(w).spUpdown->icon()) != glyph("UPBMP"));
    QVERIFY(w->isVisible());

    // Re-applying keeps RestoreHeight (the current height is the bar's).
    w->SetRolledUp(true);
    QCOMPARE(w->restoreHeight(), 333);
    QCOMPARE(w->height(), 23);

    ui(w).spUpdown->click();
    QVERIFY(!w->rolledUp());
    QCOMPARE(w->size(), QSize(190, 333));
    QCOMPARE(w->minimumSize(), QSize(180, 200));
    QCOMPARE(iconImage(ui(w).spUpdown->icon()), glyph("UPBMP"));
    QVERIFY(w->isVisible());

    // Re-applying unrolled leaves the height as it is.
    w->resize(190, 260);
    w->SetRolledUp(false);
    QCOMPARE(w->size(), QSize(190, 260));
    // The restore height is not refreshed by an unrolled resize; it keeps the 333 from the last
    // roll-up.
    QCOMPARE(w->restoreHeight(), 333);

    // A too small size is raised at once.
    w->resize(100, 100);
    // Qt enforces minimumSize on resize, so 100x100 becomes 180x200 at once.
    QCOMPARE(w->size(), QSize(180, 200));

    // A too small restore height (a hand-edited settings file) yields the minimum.
    MainWindowFixture small;
    // The file asks for a rolled start with Height=120. The restore height takes 120 as written,
    // and unrolling raises it to the 200 minimum.
    small.writeFile(QStringLiteral("karvel.ini"), "[Window]\nHeight=120\nState=1\n");
    TfrmMain *s = small.start();
    QVERIFY(s->rolledUp());
    QCOMPARE(s->restoreHeight(), 120);
    s->SetRolledUp(false);
    QCOMPARE(s->height(), 200);
}

void MainwinFrameSettingsTest::rollUp_withoutKeepBar_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("visibleRolled");
    QTest::newRow("tray available: hidden") << true << false;
    // Without a notification area, hiding would leave no way back to the window.
    QTest::newRow("no tray: bar kept") << false << true;
}

void MainwinFrameSettingsTest::rollUp_withoutKeepBar()
{
    QFETCH(bool, trayAvailable);
    QFETCH(bool, visibleRolled);
    MainWindowFixture fx;
    // The flag tells the fixture whether a notification area exists for this window.
    TfrmMain *w = fx.start(trayAvailable);
    w->resize(180, 300);
    // With KeepBar off, a roll-up hides the whole window, but only when a tray is available.
    w->setKeepBar(false);
    w->SetRolledUp(true);
    QVERIFY(w->rolledUp());
    QCOMPARE(w->isVisible(), visibleRolled);
    // The tray's Minimize/Restore brings it back unrolled.
    ui(w).tmUpDown->trigger();
    QVERIFY(!w->rolledUp());
    QVERIFY(w->isVisible());
    QCOMPARE(w->height(), 300);
    // Re-applying with KeepBar on shows the rolled bar again.
    w->SetRolledUp(true);
    w->setKeepBar(true);
    w->SetRolledUp(true);
    QVERIFY(w->isVisible());
    QCOMPARE(w->restoreHeight(), 300);
}

void MainwinFrameSettingsTest::barDoubleClick_togglesLikeRollButton()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    w->resize(180, 310);
    // A left double-click on the bar goes through the same toggle as spUpdown. It rolls to 23 and
    // back to the 310 set above.
    sendMouse(ui(w).lBar, QEvent::MouseButtonDblClick, {30, 5}, {}, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(w->rolledUp());
    QCOMPARE(w->height(), 23);
    sendMouse(ui(w).lBar, QEvent::MouseButtonDblClick, {30, 5}, {}, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!w->rolledUp());
    QCOMPARE(w->height(), 310);
}

void MainwinFrameSettingsTest::alwaysOnTop_keepsPlaceSizeAndVisibility_data()
{
    QTest::addColumn<bool>("rolledHidden");
    QTest::newRow("shown") << false;
    QTest::newRow("hidden") << true;
}

void MainwinFrameSettingsTest::alwaysOnTop_keepsPlaceSizeAndVisibility()
{
    QFETCH(bool, rolledHidden);
    MainWindowFixture fx;
    // A tray is made available so that the "hidden" row really hides the window when it rolls up
    // without KeepBar.
    TfrmMain *w = fx.start(true);
    w->setGeometry(30, 40, 200, 300);
    if (rolledHidden) {
        w->setKeepBar(false);
        w->SetRolledUp(true);
    }
    const QRect place = w->geometry();
    // Qt hides a widget whose flags change through setWindowFlags. Each switch is therefore
    // checked for its flag, an unchanged geometry and an unchanged visibility.
    for (bool on : {false, true, false}) {
        w->SetAlwaysOnTop(on);
        QCOMPARE(w->alwaysOnTop(), on);
        QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        QCOMPARE(w->geometry(), place);
        QCOMPARE(w->isVisible(), !rolledHidden);
    }
}

void MainwinFrameSettingsTest::noSettingsFile_givesDefaults()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    // As wide as the ringing text needs in the bar, at least the minimum width.
    QVERIFY(w->defaultWidth() >= 180);
    QCOMPARE(w->geometry(), QRect(0, 0, w->defaultWidth(), 350));
    w->SetBarText(QLatin1String(Msg::SomethingToDo));
    // The label may relayout after the text changes, so the test waits until it is at least as
    // wide as its text and shows it without elision.
    QTRY_VERIFY(ui(w).lBar->width() >= ui(w).lBar->textWidth());
    QVERIFY(!ui(w).lBar->isElided());
    w->SetBarText(AppName());
    QVERIFY(w->isVisible());
    QVERIFY(!w->rolledUp());
    QCOMPARE(w->titleBackground(), 128);
    // The background value 128 shows up as QColor(128,0,0): the low byte is red. The round-trip
    // test confirms this with 0x123456 → (0x56,0x34,0x12).
    QCOMPARE(ui(w).pBar->palette().color(QPalette::Window), QColor(128, 0, 0));
    QCOMPARE(w->titleColor(), 0xFFFFFF);
    QCOMPARE(ui(w).lBar->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    QVERIFY(w->alwaysOnTop());
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w->keepBar());
    QVERIFY(w->reminderOptions().PlaySound);
    QVERIFY(w->reminderOptions().FlashTitle);
    QVERIFY(w->reminderOptions().PopupWindow);
    QCOMPARE(w->reminderOptions().SoundFile, QStringLiteral("Ding.Wav"));
    QCOMPARE(w->barText(), AppName());
    QCOMPARE(ui(w).lBar->text(), AppName());
    // Loading creates no file.
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("karvel.ini"))));
}

void MainwinFrameSettingsTest::loadSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("rolled");
    QTest::addColumn<bool>("keepBar");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("color");
    QTest::addColumn<bool>("onTop");

    // A width of 0 stands for the default width, which follows the bar's font.
    const QRect def(0, 0, 0, 350);
    QTest::newRow("place and size")
        << QByteArray("[Window]\nLeft=40\nTop=-20\nWidth=250\nHeight=410\n")
        << QRect(40, -20, 250, 410) << false << true << 128 << 0xFFFFFF << true;
    // A stored width below 180 loads as 180.
    QTest::newRow("width 100 gives 180")
        << QByteArray("[Window]\nWidth=100\n") << QRect(0, 0, 180, 350) << false << true << 128
        << 0xFFFFFF << true;
    // An unrolled height below the minimum loads as 200.
    QTest::newRow("height 120 unrolled gives 200")
        << QByteArray("[Window]\nHeight=120\nState=0\n") << QRect(0, 0, 0, 200) << false << true
        << 128 << 0xFFFFFF << true;
    // A rolled start shows only the 23-pixel bar. loadSettings then checks that 420 is kept as the
    // restore height.
    QTest::newRow("state 1 rolls up")
        << QByteArray("[Window]\nLeft=5\nTop=6\nHeight=420\nState=1\n") << QRect(5, 6, 0, 23)
        << true << true << 128 << 0xFFFFFF << true;
    // Lower-case t, True, and AlwaysOnTop=1 all load as false, not as the default true that an
    // absent key gives.
    QTest::newRow("keepbar lower-case t")
        << QByteArray("[Remind]\nKeepBar=t\n") << def << false << false << 128 << 0xFFFFFF << true;
    QTest::newRow("keepbar True") << QByteArray("[Remind]\nKeepBar=True\n") << def << false << false
                                  << 128 << 0xFFFFFF << true;
    QTest::newRow("flags: F, 1") << QByteArray("[Remind]\nKeepBar=F\nAlwaysOnTop=1\n") << def
                                 << false << false << 128 << 0xFFFFFF << false;
    // The colour key is read under the spelling Backgound. Both the 0x and the $ prefixes are read
    // as hexadecimal, giving 0xFF00 and 0x80.
    QTest::newRow("hex colours") << QByteArray("[Title]\nBackgound=0x00FF00\nColor=$80\n") << def
                                 << false << true << 0xFF00 << 0x80 << true;
    // Partly numeric ("12x"), empty and non-numeric values all fall back to the defaults: place
    // 0,0, default width, height 350, and white text.
    QTest::newRow("non-numbers take defaults")
        << QByteArray("[Window]\nLeft=abc\nWidth=12x\nHeight=\n[Title]\nColor=red\n") << def
        << false << true << 128 << 0xFFFFFF << true;
    // A key spelled Background is not read for the title colour, so the default 128 stays.
    QTest::newRow("Background with r is ignored")
        << QByteArray("[Title]\nBackground=65280\n") << def << false << true << 128 << 0xFFFFFF
        << true;
    // Section and key names match without regard to case, and CRLF line ends are read like LF.
    QTest::newRow("names match without case, CRLF")
        << QByteArray("[window]\r\nLEFT=7\r\n[TITLE]\r\nbackgound=255\r\n") << QRect(7, 0, 0, 350)
        << false << true << 255 << 0xFFFFFF << true;
}

void MainwinFrameSettingsTest::loadSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QRect, geometry);
    QFETCH(bool, rolled);
    QFETCH(bool, keepBar);
    QFETCH(int, background);
    QFETCH(int, color);
    QFETCH(bool, onTop);
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("karvel.ini"), ini);
    TfrmMain *w = fx.start();
    if (geometry.width() == 0)
        geometry.setWidth(w->defaultWidth());
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->rolledUp(), rolled);
    QCOMPARE(w->keepBar(), keepBar);
    QCOMPARE(w->titleBackground(), background);
    QCOMPARE(ui(w).pBar->palette().color(QPalette::Window), ColorFromRef(background));
    QCOMPARE(w->titleColor(), color);
    QCOMPARE(ui(w).lBar->palette().color(QPalette::WindowText), ColorFromRef(color));
    QCOMPARE(w->alwaysOnTop(), onTop);
    QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    QVERIFY(w->isVisible());
    if (rolled)
        QCOMPARE(w->restoreHeight(), 420);
    // Loading never writes the file.
    QCOMPARE(fx.readFile(QStringLiteral("karvel.ini")), ini);
}

void MainwinFrameSettingsTest::saveHeight_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("state");
    // Steps: a number resizes to that height, U rolls up, D unrolls.
    QTest::newRow("never rolled: current height")
        << QStringLiteral("420") << QStringLiteral("420") << QStringLiteral("0");
    QTest::newRow("rolled up: unrolled height")
        << QStringLiteral("420 U") << QStringLiteral("420") << QStringLiteral("1");
    QTest::newRow("rolled at 500, made 300")
        << QStringLiteral("500 U D 300") << QStringLiteral("500") << QStringLiteral("0");
    QTest::newRow("rolled at 300, made 500")
        << QStringLiteral("300 U D 500") << QStringLiteral("500") << QStringLiteral("0");
}

void MainwinFrameSettingsTest::saveHeight()
{
    QFETCH(QString, steps);
    QFETCH(QString, height);
    QFETCH(QString, state);
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    // Steps are separated by single spaces. Anything other than U or D is taken as a height for
    // toInt, and the width is kept.
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("U"))
            w->SetRolledUp(true);
        else if (step == QLatin1String("D"))
            w->SetRolledUp(false);
        else
            w->resize(w->width(), step.toInt());
    }
    w->SaveSettings();
    const QString ini = fx.path(QStringLiteral("karvel.ini"));
    QCOMPARE(iniValue(ini, "Window", "Height"), height);
    QCOMPARE(iniValue(ini, "Window", "State"), state);
}

void MainwinFrameSettingsTest::save_keepsForeignContentByteForByte()
{
    MainWindowFixture fx;
    // The file mixes comments, a spaced "Left = 40", an unknown Monitor key, a foreign section
    // that also holds a Left key, both spellings of the background key, and a last line with no
    // line end.
    const QByteArray before = "; settings of the to-do window\r\n"
                              "[Window]\r\n"
                              "Left = 40\r\n"
                              "Top=50\r\n"
                              "; a comment among the keys\r\n"
                              "Width=200\r\n"
                              "Height=400\r\n"
                              "State=0\r\n"
                              "Monitor=2\r\n"
                              "\r\n"
                              "[Plugins]\r\n"
                              "Left=999\r\n"
                              "Path=C:\\tools\\x.dll\r\n"
                              "\r\n"
                              "[Title]\r\n"
                              "Background=255\r\n"
                              "Backgound=32768\r\n"
                              "Color=16777215\r\n"
                              "Font=Tahoma";
    fx.writeFile(QStringLiteral("karvel.ini"), before);
    TfrmMain *w = fx.start();
    // The value comes from Backgound=32768, not from the Background=255 line above it.
    QCOMPARE(w->titleBackground(), 32768);
    // Top is already 50, so only Left differs from what was loaded.
    w->move(60, 50);
    changeReminderOptions(w, [&](ReminderOptions &o) { o.PlaySound = false; });
    changeReminderOptions(
        w, [&](ReminderOptions &o) { o.SoundFile = QStringLiteral("C:\\sounds\\bell.wav"); });
    w->SaveSettings();

    // Only Left changes in place; the missing Remind section comes last, in writing order.
    QByteArray expected = before;
    // Only the Window section's Left changes, and the spacing around its "=" is kept. Plugins'
    // Left=999 stays as it was.
    expected.replace("Left = 40", "Left = 60");
    // The leading CRLF ends the unterminated Font line. The new section lists the booleans as T/F
    // in the order PlaySound, SoundFile, FlashTitle, PopupWindow, KeepBar, AlwaysOnTop.
    expected += "\r\n[Remind]\r\nPlaySound=F\r\nSoundFile=C:\\sounds\\bell.wav\r\n"
                "FlashTitle=T\r\nPopupWindow=T\r\nKeepBar=T\r\nAlwaysOnTop=T\r\n";
    QCOMPARE(fx.readFile(QStringLiteral("karvel.ini")), expected);

    // Saving again changes nothing.
    w->SaveSettings();
    QCOMPARE(fx.readFile(QStringLiteral("karvel.ini")), expected);
}

void MainwinFrameSettingsTest::save_intoDirectory_throwsAndLeavesNothing()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    // A directory named like the settings file makes the write fail.
    QVERIFY(QDir(fx.dir.path()).mkdir(QStringLiteral("karvel.ini")));
    const QStringList before =
        QDir(fx.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString expected = QStringLiteral("Unable to write to ") +
                             QFileInfo(AppPaths::SettingsPath()).absoluteFilePath() +
                             QStringLiteral(": ");
    QString message;
    // If no Failure is thrown, message stays empty and the startsWith check below fails, so the
    // test also catches a save that throws nothing.
    try {
        w->SaveSettings();
    } catch (const Failure &failure) {
        message = failure.message();
    }
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    // This confirms that the settings path lies inside the fixture's own directory, so the failing
    // write stays within the test's files.
    QVERIFY(expected.startsWith(QStringLiteral("Unable to write to ") + fx.dir.path()));
    QVERIFY(QFileInfo(fx.path(QStringLiteral("karvel.ini"))).isDir());
    // The same directory listing before and after shows that the failed save left no extra file
    // behind, and the blocking directory stays empty.
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
    QVERIFY(QDir(fx.path(QStringLiteral("karvel.ini"))).isEmpty());
}

void MainwinFrameSettingsTest::roundTrip_restoresPlaceSizeRollAndColours()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    w->setGeometry(60, 70, 220, 400);
    w->SetRolledUp(true);
    w->SetTitleBackground(0x123456);
    w->SetTitleColor(0x00FF00);
    changeReminderOptions(w, [&](ReminderOptions &o) { o.PlaySound = false; });
    changeReminderOptions(w, [&](ReminderOptions &o) { o.FlashTitle = false; });
    changeReminderOptions(w, [&](ReminderOptions &o) { o.PopupWindow = false; });
    changeReminderOptions(
        w, [&](ReminderOptions &o) { o.SoundFile = QStringLiteral("/home/me/bell.wav"); });
    w->SetAlwaysOnTop(false);
    // The settings are written by the close query here, not by calling SaveSettings directly.
    w->FormCloseQuery();

    // Destroying the first window means the second start sees only what was written to disk.
    fx.main.reset();
    w = fx.start();
    // Saved while rolled from 400: it starts at the saved place as a 23-high bar and keeps 400 to
    // unroll to, as the last check shows.
    QCOMPARE(w->geometry(), QRect(60, 70, 220, 23));
    QVERIFY(w->rolledUp());
    QCOMPARE(w->restoreHeight(), 400);
    QVERIFY(w->isVisible());
    QCOMPARE(w->titleBackground(), 0x123456);
    QCOMPARE(ui(w).pBar->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
    QCOMPARE(w->titleColor(), 0x00FF00);
    QVERIFY(!w->reminderOptions().PlaySound);
    QVERIFY(!w->reminderOptions().FlashTitle);
    QVERIFY(!w->reminderOptions().PopupWindow);
    QCOMPARE(w->reminderOptions().SoundFile, QStringLiteral("/home/me/bell.wav"));
    QVERIFY(!w->alwaysOnTop());
    QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    w->SetRolledUp(false);
    QCOMPARE(w->geometry(), QRect(60, 70, 220, 400));
}

// Where a window cannot learn its place (native Wayland), a save never writes a place the
// program does not know or a size the compositor imposed; a size the user set is kept.
void MainwinFrameSettingsTest::nativeWayland_keepsPlaceAndUserSize()
{
    MainWindowFixture fx;
    // With this off, the window is started as if it cannot learn or set its own place.
    fx.canPlaceWindows = false;
    fx.writeFile(QStringLiteral("karvel.ini"),
                 "[Window]\nLeft=300\nTop=200\nWidth=190\nHeight=360\n");
    TfrmMain *w = fx.start();
    const Qt::WindowFlags flags = w->windowFlags();
    // The compositor reports the place as 0,0 and tiles the window over the screen.
    w->setGeometry(0, 0, 800, 780);
    // Dragging the bar asks the compositor to move the window; it never moves by itself.
    QTest::mousePress(ui(w).lBar, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseMove(ui(w).lBar, QPoint(90, 60));
    QTest::mouseRelease(ui(w).lBar, Qt::LeftButton, {}, QPoint(90, 60));
    QCOMPARE(w->pos(), QPoint(0, 0));
    // Toggling always-on-top keeps the native window (no re-creation, no jump).
    w->SetAlwaysOnTop(false);
    w->SetAlwaysOnTop(true);
    // The flags must match those from start exactly after switching off and on again.
    QCOMPARE(w->windowFlags(), flags);
    w->SetRolledUp(true);
    w->SetRolledUp(false);
    // The geometry is 0,0,800,780 at this point, yet the saved Window keys stay as loaded: 300,
    // 200, 190, 360.
    w->SaveSettings();
    const QString ini = fx.path(QStringLiteral("karvel.ini"));
    const auto value = [&ini](const char *key) {
        return ProfileFile(ini).readString(QStringLiteral("Window"), QLatin1String(key), {});
    };
    QCOMPARE(value("Left"), QStringLiteral("300"));
    QCOMPARE(value("Top"), QStringLiteral("200"));
    QCOMPARE(value("Width"), QStringLiteral("190"));
    QCOMPARE(value("Height"), QStringLiteral("360"));
    // Always-on-top was switched back on before the save, so it is written as T.
    QCOMPARE(
        ProfileFile(ini).readString(QStringLiteral("Remind"), QStringLiteral("AlwaysOnTop"), {}),
        QStringLiteral("T"));

    // Sizing from the bevel is the user's: that size is kept.
    w->setGeometry(0, 0, 200, 300);
    // Press on the right edge at x=199 of the 200-wide window and drag 30 to the right. That is a
    // sizing made by the user.
    QTest::mousePress(ui(w).Panel2, Qt::LeftButton, {}, QPoint(199, 150));
    QTest::mouseMove(ui(w).Panel2, QPoint(229, 150));
    QTest::mouseRelease(ui(w).Panel2, Qt::LeftButton, {}, QPoint(229, 150));
    const QSize userSize = w->size();
    // The new size differs from the loaded 190x360, so the saved values prove they came from the
    // bevel drag.
    QVERIFY(userSize != QSize(190, 360));
    w->resize(640, 700); // imposed again afterwards
    w->SaveSettings();
    // After the compositor's later resize to 640x700, the save still writes the size from the drag
    // and keeps the loaded Left.
    QCOMPARE(value("Width"), QString::number(userSize.width()));
    QCOMPARE(value("Height"), QString::number(userSize.height()));
    QCOMPARE(value("Left"), QStringLiteral("300"));
}

void MainwinFrameSettingsTest::close_savesThenAsks_data()
{
    QTest::addColumn<bool>("viaButton");
    QTest::addColumn<bool>("yes");
    // Both the window's close and the bar's close button are run with each answer.
    QTest::newRow("close, No") << false << false;
    QTest::newRow("close, Yes") << false << true;
    QTest::newRow("close button, Yes") << true << true;
    QTest::newRow("close button, No") << true << false;
}

void MainwinFrameSettingsTest::close_savesThenAsks()
{
    QFETCH(bool, viaButton);
    QFETCH(bool, yes);
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    int quits = 0;
    // Counts quitConfirmed emissions, which must happen only on Yes.
    QObject::connect(w, &TfrmMain::quitConfirmed, [&quits] { ++quits; });
    w->move(33, 44);
    QVERIFY(ui(w).trayIcon->isVisible());

    QString question;
    bool savedBeforeAsking = false;
    // Runs while the question is open. Both data files already existing at that moment proves they
    // were saved before asking.
    MainWindowFixture::whenModal([&](QWidget *box) {
        savedBeforeAsking = QFileInfo::exists(fx.path(QStringLiteral("default.xml"))) &&
                            QFileInfo::exists(fx.path(QStringLiteral("karvel.ini")));
        if (auto *mb = qobject_cast<QMessageBox *>(box)) {
            question = mb->text();
            // The matching standard button is clicked, so the box closes as a user would close it.
            mb->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        }
    });
    if (viaButton)
        ui(w).SpeedButton2->click();
    else
        w->close();

    QCOMPARE(question, QStringLiteral("Are you sure you want to quit?"));
    QVERIFY(savedBeforeAsking);
    // The place is saved whatever the answer is: the move to (33,44) shows up as Left=33.
    QCOMPARE(iniValue(fx.path(QStringLiteral("karvel.ini")), "Window", "Left"),
             QStringLiteral("33"));
    QCOMPARE(quits, yes ? 1 : 0);
    // On Yes the tray icon is hidden. On No it stays shown and the window stays visible.
    QCOMPARE(ui(w).trayIcon->isVisible(), !yes);
    if (!yes)
        QVERIFY(w->isVisible());
}

// QTEST_MAIN supplies main() with an application object for the widget tests. The .moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainwinFrameSettingsTest)
#include "mainwin_frame_settings_test.moc"
