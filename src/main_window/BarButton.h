#pragma once

#include "main_window/PictureButton.h"

#include <QColor>
#include <QImage>

// A button on the coloured bar. Its picture is drawn as a silhouette in the bar's text colour,
// so it is as plain to see as the bar's text whatever colours the user chose; hovering, a
// press and the keyboard focus show in that colour too.
class BarButton : public PictureButton {
    Q_OBJECT
public:
    BarButton(QWidget *parent, const char *name, const QString &picture, const QString &tip,
              QSize size);

    // The picture shown (a name from PictureName).
    void setPicture(const QString &picture);
    QString picture() const { return m_picture; }

    void setGlyphColor(const QColor &color);
    QColor glyphColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_picture;
    QColor m_color = Qt::white;
    QImage m_glyph;
    QString m_glyphKey;
};
