#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// The arithmetic of the borderless window's frame: where its bevel sizes it, where a dragged
// window lands, and how sizing from an edge changes its geometry. No widgets involved.

// Where a press on the window's bevel starts sizing; the values are the classic edge codes.
enum class ResizeEdge {
    None = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    TopLeft = 4,
    TopRight = 5,
    Bottom = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

inline constexpr int ResizeBorder = 5;
inline constexpr int SnapDistance = 10;
inline constexpr int MinWidth = 180;
inline constexpr int MinHeightUnrolled = 200;
inline constexpr int MinHeightRolled = 1;

// The zone under the mouse at pos (window coordinates) of a window of the given size.
ResizeEdge ResizeZone(QPoint pos, QSize size);
Qt::CursorShape ResizeCursor(ResizeEdge edge);
// The window edges that sizing from `edge` moves.
Qt::Edges ResizeEdges(ResizeEdge edge);
// The place a dragged window lands: snapped onto the edges of a screen of the given size.
QPoint SnapToScreen(QPoint topLeft, QSize window, QSize screen);
// The geometry after sizing from `edge` by `delta`, keeping the minimum size.
QRect ResizedGeometry(QRect start, ResizeEdge edge, QPoint delta, QSize minimum);
