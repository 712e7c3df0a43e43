/*
 * The frame's arithmetic, on plain points and sizes. ResizeZone turns a mouse position into an
 * edge code. ResizeCursor and ResizeEdges map that code to a cursor and to the window edges it
 * moves. ResizedGeometry moves exactly those edges, and SnapToScreen is independent of the rest.
 */
#include "main_window/FrameGeometry.h"

#include <algorithm>

ResizeEdge ResizeZone(QPoint pos, QSize size)
{
    const int x = pos.x(), y = pos.y(), w = size.width(), h = size.height();
    // A corner reaches 15 pixels along each side, and a plain edge 5. Corners are tested first, so
    // they win: on a 200×300 window, (190,2) is TopRight.
    const int b = ResizeBorder, c = 3 * ResizeBorder;
    if (x < c && y < c)
        return ResizeEdge::TopLeft;
    if (x > w - c && y < c)
        return ResizeEdge::TopRight;
    if (x > w - c && y > h - c)
        return ResizeEdge::BottomRight;
    if (x < c && y > h - c)
        return ResizeEdge::BottomLeft;
    // Comparisons are strict: the left zone is x 0–4, but the right zone on a 200-wide window is x
    // 196–199.
    if (x < b)
        return ResizeEdge::Left;
    if (y < b)
        return ResizeEdge::Top;
    if (x > w - b)
        return ResizeEdge::Right;
    if (y > h - b)
        return ResizeEdge::Bottom;
    return ResizeEdge::None;
}

Qt::CursorShape ResizeCursor(ResizeEdge edge)
{
    switch (edge) {
    case ResizeEdge::TopLeft:
    case ResizeEdge::BottomRight:
        return Qt::SizeFDiagCursor;
    case ResizeEdge::TopRight:
    case ResizeEdge::BottomLeft:
        return Qt::SizeBDiagCursor;
    case ResizeEdge::Left:
    case ResizeEdge::Right:
        return Qt::SizeHorCursor;
    case ResizeEdge::Top:
    case ResizeEdge::Bottom:
        return Qt::SizeVerCursor;
    case ResizeEdge::None:
        break;
    }
    return Qt::ArrowCursor;
}

Qt::Edges ResizeEdges(ResizeEdge edge)
{
    switch (edge) {
    case ResizeEdge::Left:
        return Qt::LeftEdge;
    case ResizeEdge::Right:
        return Qt::RightEdge;
    case ResizeEdge::Top:
        return Qt::TopEdge;
    case ResizeEdge::Bottom:
        return Qt::BottomEdge;
    case ResizeEdge::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case ResizeEdge::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case ResizeEdge::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case ResizeEdge::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case ResizeEdge::None:
        break;
    }
    // None moves no edge, so ResizedGeometry returns the start rectangle unchanged.
    return {};
}

QPoint SnapToScreen(QPoint topLeft, QSize window, QSize screen)
{
    int left = topLeft.x(), top = topLeft.y();
    // Each side snaps within 10 pixels. With a 1920 screen and a 400 window, left 1515 exceeds
    // 1510 and becomes 1520. When both rules apply to one axis, the second one wins.
    if (left < SnapDistance)
        left = 0;
    if (left > screen.width() - window.width() - SnapDistance)
        left = screen.width() - window.width();
    if (top < SnapDistance)
        top = 0;
    if (top > screen.height() - window.height() - SnapDistance)
        top = screen.height() - window.height();
    return {left, top};
}

QRect ResizedGeometry(QRect start, ResizeEdge edge, QPoint delta, QSize minimum)
{
    // QRect's right and bottom are inclusive, which is why the width is right + 1 − left.
    int left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    const Qt::Edges edges = ResizeEdges(edge);
    if (edges & Qt::LeftEdge)
        left = std::min(left + delta.x(), right + 1 - minimum.width());
    if (edges & Qt::RightEdge)
        right = std::max(right + delta.x(), left + minimum.width() - 1);
    if (edges & Qt::TopEdge)
        top = std::min(top + delta.y(), bottom + 1 - minimum.height());
    if (edges & Qt::BottomEdge)
        bottom = std::max(bottom + delta.y(), top + minimum.height() - 1);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
