#pragma once

#include <QProxyStyle>

// The application's style, except that a tall scroll bar is drawn in bands of at most Band
// lines, where a unit is a pixel.
// Qt 6.4's raster engine fills a gradient of more than 96 lines on its global thread pool,
// starting two threads the first time; the Fusion style fills a scroll bar's groove so. On
// this program's first paint, starting them cost more than the rest of the scroll bar. In
// bands the fill stays on the painting thread, and the pixels are the same.
class BandedScrollBarStyle : public QProxyStyle {
public:
    static constexpr int Band = 64;

    // A style of the application's kind, owned by `parent`.
    explicit BandedScrollBarStyle(QObject *parent);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
};
