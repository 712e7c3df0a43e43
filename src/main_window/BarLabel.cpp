#include "main_window/BarLabel.h"

#include <QMouseEvent>

void BarLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_dragOrigin = event->position().toPoint();
        Q_EMIT pressed();
    }
}

void BarLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        Q_EMIT dragged(event->position().toPoint() - m_dragOrigin);
    QLabel::mouseMoveEvent(event);
}

void BarLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}
