#pragma once

#include <QLabel>

// The bar's text. Dragging it with the left button reports how far the window should move;
// a left double-click reports itself.
class BarLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    // The left button went down on the label.
    void pressed();
    // The mouse moved `offset` away from where the left button went down on the label.
    void dragged(QPoint offset);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPoint m_dragOrigin;
};
