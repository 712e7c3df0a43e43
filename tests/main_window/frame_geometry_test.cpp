// The borderless window's frame arithmetic: snapping, sizing zones and sized geometry.
#include "main_window/FrameGeometry.h"

#include <QTest>

// Registers ResizeEdge with the meta-type system so that QTest::addColumn and QFETCH can carry it
// as a column type.
Q_DECLARE_METATYPE(ResizeEdge)

class FrameGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void snapToScreen_data()
    {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("landed");
        const QSize w(180, 350); // on 800 x 800: flush right at 620, flush bottom at 450
        QTest::newRow("free") << QPoint(300, 200) << w << QPoint(300, 200);
        QTest::newRow("left gap 10 stays") << QPoint(10, 200) << w << QPoint(10, 200);
        // Gaps under 10 pixels snap flush: a gap of 9 lands on 0, while the row above shows that a
        // gap of 10 is kept.
        QTest::newRow("left gap 9") << QPoint(9, 200) << w << QPoint(0, 200);
        QTest::newRow("left gap 1") << QPoint(1, 200) << w << QPoint(0, 200);
        // A position past an edge is clamped back to that edge, however far out it is.
        QTest::newRow("left crossing") << QPoint(-40, 200) << w << QPoint(0, 200);
        QTest::newRow("top gap 10 stays") << QPoint(300, 10) << w << QPoint(300, 10);
        QTest::newRow("top gap 9") << QPoint(300, 9) << w << QPoint(300, 0);
        QTest::newRow("top crossing") << QPoint(300, -500) << w << QPoint(300, 0);
        QTest::newRow("right gap 10 stays") << QPoint(610, 200) << w << QPoint(610, 200);
        // The right gap is 800 - (611 + 180) = 9, so the window moves to 620.
        QTest::newRow("right gap 9") << QPoint(611, 200) << w << QPoint(620, 200);
        QTest::newRow("right gap 0") << QPoint(620, 200) << w << QPoint(620, 200);
        QTest::newRow("right crossing") << QPoint(700, 200) << w << QPoint(620, 200);
        QTest::newRow("bottom gap 10 stays") << QPoint(300, 440) << w << QPoint(300, 440);
        QTest::newRow("bottom gap 9") << QPoint(300, 441) << w << QPoint(300, 450);
        QTest::newRow("bottom crossing") << QPoint(300, 1000) << w << QPoint(300, 450);
        // The two axes snap independently: x -3 crosses the left edge and goes to 0, and y 445
        // leaves a bottom gap of 5 and goes to 450.
        QTest::newRow("corner") << QPoint(-3, 445) << w << QPoint(0, 450);
        // Right and bottom are tested last, so they win over left and top.
        QTest::newRow("wider than screen")
            << QPoint(5, 200) << QSize(900, 350) << QPoint(-100, 200);
        // x first snaps left to 0; the right gap is then 800 - 795 = 5, so the right snap moves it
        // to 5 rather than leaving it flush left.
        QTest::newRow("wider, far left") << QPoint(-300, 200) << QSize(795, 350) << QPoint(5, 200);
        // The bottom-flush position is 800 - 810 = -10, which overrides the top snap at 0.
        QTest::newRow("taller than screen")
            << QPoint(300, 0) << QSize(180, 810) << QPoint(300, -10);
    }
    void snapToScreen()
    {
        QFETCH(QPoint, wanted);
        QFETCH(QSize, window);
        QFETCH(QPoint, landed);
        // Every row is checked against an 800 x 800 screen.
        QCOMPARE(SnapToScreen(wanted, window, QSize(800, 800)), landed);
    }
    void resizeZone_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<ResizeEdge>("edge");
        QTest::addColumn<Qt::CursorShape>("cursor");
        // Window 180 x 350: corner zones are 15 long, side zones 5 deep, all comparisons strict.
        const auto row = [](const char *name, QPoint at, ResizeEdge edge, Qt::CursorShape cursor) {
            QTest::newRow(name) << at << edge << cursor;
        };
        row("left bevel at y 100", {2, 100}, ResizeEdge::Left, Qt::SizeHorCursor);
        row("left, x 4", {4, 100}, ResizeEdge::Left, Qt::SizeHorCursor);
        row("left, x 5 is inside", {5, 100}, ResizeEdge::None, Qt::ArrowCursor);
        // x 14 is under the corner length of 15, so a point in the top strip counts as the
        // top-left corner; x 15 in the next row is plain Top.
        row("top bevel near left", {14, 2}, ResizeEdge::TopLeft, Qt::SizeFDiagCursor);
        row("top bevel at x 15", {15, 2}, ResizeEdge::Top, Qt::SizeVerCursor);
        row("top, y 5 is inside", {100, 5}, ResizeEdge::None, Qt::ArrowCursor);
        // The corner also reaches 15 down the left strip, so y 14 there is still top-left.
        row("top-left on left bevel", {2, 14}, ResizeEdge::TopLeft, Qt::SizeFDiagCursor);
        row("top-right", {166, 2}, ResizeEdge::TopRight, Qt::SizeBDiagCursor);
        row("top at x W-15", {165, 2}, ResizeEdge::Top, Qt::SizeVerCursor);
        row("right bevel", {176, 100}, ResizeEdge::Right, Qt::SizeHorCursor);
        row("right, x W-5 is inside", {175, 100}, ResizeEdge::None, Qt::ArrowCursor);
        row("bottom bevel at W-10", {170, 348}, ResizeEdge::BottomRight, Qt::SizeFDiagCursor);
        row("bottom bevel at W-15", {165, 348}, ResizeEdge::Bottom, Qt::SizeVerCursor);
        row("bottom, y H-5 is inside", {100, 345}, ResizeEdge::None, Qt::ArrowCursor);
        // y 336 is above H - 15 = 335 but not in the bottom strip, and x 14 is within 15 of the
        // left edge; the tables thus treat this point as the bottom-left corner.
        row("bottom-left", {14, 336}, ResizeEdge::BottomLeft, Qt::SizeBDiagCursor);
        // y 335 is not strictly greater than H - 15, so the point falls back to the plain left
        // side.
        row("left at y H-15", {2, 335}, ResizeEdge::Left, Qt::SizeHorCursor);
        row("middle", {90, 175}, ResizeEdge::None, Qt::ArrowCursor);
    }
    void resizeZone()
    {
        QFETCH(QPoint, at);
        QFETCH(ResizeEdge, edge);
        QFETCH(Qt::CursorShape, cursor);
        const ResizeEdge zone = ResizeZone(at, QSize(180, 350));
        QCOMPARE(zone, edge);
        // The cursor depends only on the zone: diagonal corners use SizeFDiag (top-left,
        // bottom-right) or SizeBDiag (top-right, bottom-left).
        QCOMPARE(ResizeCursor(zone), cursor);
    }
    void resizedGeometry_data()
    {
        QTest::addColumn<ResizeEdge>("edge");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("result");
        // From 100,100 200 x 300 with a minimum of 180 x 200.
        QTest::newRow("left out") << ResizeEdge::Left << QPoint(-20, 9) << QRect(80, 100, 220, 300);
        // The width would be 200 - 50 = 150; it is raised to the minimum 180 and x becomes 300 -
        // 180 = 120, so the right edge stays put.
        QTest::newRow("left in past minimum")
            << ResizeEdge::Left << QPoint(50, 0) << QRect(120, 100, 180, 300);
        // Only the delta component along the dragged axis counts; the y of 9 is ignored.
        QTest::newRow("right") << ResizeEdge::Right << QPoint(30, 9) << QRect(100, 100, 230, 300);
        QTest::newRow("right past minimum")
            << ResizeEdge::Right << QPoint(-90, 0) << QRect(100, 100, 180, 300);
        QTest::newRow("top") << ResizeEdge::Top << QPoint(9, -10) << QRect(100, 90, 200, 310);
        QTest::newRow("bottom past minimum")
            << ResizeEdge::Bottom << QPoint(0, -250) << QRect(100, 100, 200, 200);
        // The width grows to 205 at x 95; the height would be 300 - 150 = 150, so it is clamped to
        // 200 with y = 400 - 200 = 200, keeping the bottom fixed.
        QTest::newRow("top-left") << ResizeEdge::TopLeft << QPoint(-5, 150)
                                  << QRect(95, 200, 205, 200);
        QTest::newRow("top-right")
            << ResizeEdge::TopRight << QPoint(5, -5) << QRect(100, 95, 205, 305);
        QTest::newRow("bottom-left")
            << ResizeEdge::BottomLeft << QPoint(5, 5) << QRect(105, 100, 195, 305);
        QTest::newRow("bottom-right")
            << ResizeEdge::BottomRight << QPoint(-50, -150) << QRect(100, 100, 180, 200);
    }
    void resizedGeometry()
    {
        QFETCH(ResizeEdge, edge);
        QFETCH(QPoint, delta);
        QFETCH(QRect, result);
        // The starting rectangle and the minimum size are the same for every row.
        QCOMPARE(ResizedGeometry(QRect(100, 100, 200, 300), edge, delta, QSize(180, 200)), result);
    }
};

// The functions under test need no widgets, so the test runs without a widget application.
QTEST_GUILESS_MAIN(FrameGeometryTest)
#include "frame_geometry_test.moc"
