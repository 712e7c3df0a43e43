#pragma once

#include <QLabel>

// A label that acts like a link: a left button released over it is a click. A press that is
// dragged off the label before the release is no click. Tab reaches it, Space, Enter or
// Return click it, and assistive technology sees a link it can press.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);

    // Clicks the label, as the mouse or the keyboard does.
    void click();

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
