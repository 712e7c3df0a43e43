#include "pictures/PictureFiles.h"

#include <QImageReader>
#include <QPainter>

QImage DrawPicture(const QString &svgFile, QSize pixels)
{
    if (pixels.isEmpty())
        return QImage();
    // Through Qt's SVG image plugin, loaded with the first picture drawn here: linking Qt SVG
    // would load it with every start, which shows only pictures drawn at the build.
    QImageReader reader(svgFile, "svg");
    const QSize natural = reader.size();
    if (natural.isEmpty())
        return QImage();
    // A picture asked for at another shape keeps its proportions, centred.
    const QSize drawnSize = natural.scaled(pixels, Qt::KeepAspectRatio);
    reader.setScaledSize(drawnSize);
    const QImage drawn = reader.read();
    if (drawn.isNull())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage((pixels.width() - drawnSize.width()) / 2,
                      (pixels.height() - drawnSize.height()) / 2, drawn);
    return image;
}
