#pragma once

#include <QLabel>

// The bar's text. Dragging it with the left button reports how far the window should move;
// a left double-click reports itself. A text wider than the label ends in "…" and shows whole
// in the tooltip; the label's text, and so its accessible name, always stays whole.
class BarLabel : public QLabel {
    Q_OBJECT
public:
    explicit BarLabel(QWidget *parent = nullptr);

    // The width the label needs to show its text (or another text) whole.
    int textWidth(const QString &text) const;
    int textWidth() const { return textWidth(this->text()); }
    // Whether the text is cut at the label's present width.
    bool isElided() const;

    // The label may be narrower than its text: the bar's buttons keep their places.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The left button went down on the label.
    void pressed();
    // The mouse moved `offset` away from where the left button went down on the label.
    void dragged(QPoint offset);
    void doubleClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPoint m_dragOrigin;
};
