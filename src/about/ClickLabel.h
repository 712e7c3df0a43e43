#pragma once

#include <QLabel>

// A label that acts like a link: a left button released over it is a click. A press that is
// dragged off the label before the release is no click.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
