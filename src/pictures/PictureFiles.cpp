#include "pictures/PictureFiles.h"

#include <QPainter>
#include <QSvgRenderer>

QImage DrawPicture(const QString &svgFile, QSize pixels)
{
    QSvgRenderer renderer(svgFile);
    if (!renderer.isValid() || pixels.isEmpty())
        return QImage();
    // A picture asked for at another shape keeps its proportions, centred.
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}
