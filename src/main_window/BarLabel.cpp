/*
 * A label that elides its own text. textWidth() measures the whole text plus margins and frame,
 * and isElided() compares that with the label's width; paintEvent and the tooltip both follow that
 * test. Mouse presses record a drag origin, and later moves with the left button held report their
 * offset from it.
 */
#include "main_window/BarLabel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

BarLabel::BarLabel(QWidget *parent) : QLabel(parent)
{
    // Plain text keeps the measured string identical to the drawn one.
    setTextFormat(Qt::PlainText);
}

int BarLabel::textWidth(const QString &text) const
{
    // For example, a text 100 pixels wide with a margin of 2 and a frame of 1 needs 100 + 4 + 2 =
    // 106.
    return fontMetrics().horizontalAdvance(text) + 2 * margin() + 2 * frameWidth();
}

bool BarLabel::isElided() const
{
    return textWidth() > width();
}

QSize BarLabel::minimumSizeHint() const
{
    // Zero width, so the layout may squeeze the label to nothing.
    return QSize(0, QLabel::minimumSizeHint().height());
}

bool BarLabel::event(QEvent *event)
{
    // Only when no tooltip was set explicitly; the event is consumed either way.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (isElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void BarLabel::paintEvent(QPaintEvent *event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The same margins that textWidth counts are taken off before eliding.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

void BarLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The origin is in the label's own coordinates; mouseMoveEvent measures each offset from
        // it.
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
