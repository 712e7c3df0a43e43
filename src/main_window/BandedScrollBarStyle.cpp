#include "main_window/BandedScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include <cmath>

BandedScrollBarStyle::BandedScrollBarStyle(QObject *parent)
    : QProxyStyle(QApplication::style()->name())
{
    setParent(parent);
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control,
                                              const QStyleOptionComplex *option, QPainter *painter,
                                              const QWidget *widget) const
{
    // Only where a unit is a pixel: elsewhere a band's edge may fall inside a pixel.
    const QTransform device = painter->deviceTransform();
    const bool pixels = device.type() <= QTransform::TxTranslate &&
                        device.dx() == std::round(device.dx()) &&
                        device.dy() == std::round(device.dy());
    if (control != CC_ScrollBar || option->rect.height() <= Band || !pixels) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn into an image of its own, whose edges bound every fill: a clip would
    // not do, since the style sets clips of its own.
    const QRect whole = option->rect;
    for (int top = whole.top(); top <= whole.bottom(); top += Band) {
        const QRect band(whole.left(), top, whole.width(),
                         std::min(Band, whole.bottom() + 1 - top));
        QImage image(band.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter bandPainter(&image);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.setFont(painter->font());
            bandPainter.setPen(painter->pen());
            bandPainter.setBrush(painter->brush());
            bandPainter.setBackground(painter->background());
            bandPainter.setBackgroundMode(painter->backgroundMode());
            bandPainter.setLayoutDirection(painter->layoutDirection());
            bandPainter.setBrushOrigin(painter->brushOrigin());
            bandPainter.translate(-band.topLeft());
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        }
        painter->drawImage(band.topLeft(), image);
    }
}
