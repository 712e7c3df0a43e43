/*
 * Draws the bar's button by hand: a pressed or hovered button gets a rounded wash of the glyph
 * colour, focus adds an outline of it, and the picture is repainted as a one-colour silhouette.
 * The tinted image is cached in m_glyph under m_glyphKey, so setPicture and setGlyphColor only
 * store the new value and call update(), and paintEvent rebuilds the image when the key no longer
 * matches.
 */
#include "main_window/BarButton.h"

#include "pictures/Pictures.h"

#include <QPainter>
#include <QStyleOptionToolButton>

BarButton::BarButton(QWidget *parent, const char *name, const QString &picture, const QString &tip,
                     QSize size)
    : PictureButton(parent, name, picture, tip, size), m_picture(picture)
{
    setAttribute(Qt::WA_Hover);
}

void BarButton::setPicture(const QString &picture)
{
    m_picture = picture;
    setIcon(NamedPicture(picture));
    update();
}

void BarButton::setGlyphColor(const QColor &color)
{
    // An unchanged colour skips the repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void BarButton::paintEvent(QPaintEvent *)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const bool pressed = isDown() || isChecked();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver) && isEnabled();
    const bool focused = hasFocus();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel antialiased outline lies on whole pixels inside the
    // widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (pressed || hovered) {
        QColor fill = m_color;
        fill.setAlphaF(pressed ? 0.45 : 0.25);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, 2, 2);
    }
    if (focused) {
        painter.setPen(QPen(m_color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 2, 2);
    }

    // The picture's shape, filled with the colour; made again only when something changed.
    const qreal ratio = devicePixelRatioF();
    // The glyph is never larger than the button itself.
    const QSize glyph = iconSize().boundedTo(size());
    QColor ink = m_color;
    if (!isEnabled())
        ink.setAlphaF(0.5);
    // The colour is named with its alpha, so switching between enabled and disabled also changes
    // the key and rebuilds the glyph.
    const QString key =
        QStringLiteral("%1/%2/%3").arg(m_picture, ink.name(QColor::HexArgb)).arg(ratio);
    if (key != m_glyphKey) {
        m_glyph = NamedPixmap(m_picture, glyph, ratio).toImage();
        QPainter tint(&m_glyph);
        // SourceIn keeps the picture's alpha and replaces every colour with the ink.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(m_glyph.rect(), ink);
        tint.end();
        m_glyph.setDevicePixelRatio(ratio);
        m_glyphKey = key;
    }
    // Centred, and moved one pixel down and right while pressed: a 16×16 glyph on a 24×24 button
    // sits at (4,4), or at (5,5) when pressed.
    const QPoint topLeft((width() - glyph.width()) / 2, (height() - glyph.height()) / 2);
    painter.drawImage(topLeft + QPoint(pressed ? 1 : 0, pressed ? 1 : 0), m_glyph);
}
