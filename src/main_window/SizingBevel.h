#pragma once

#include "main_window/FrameGeometry.h"

#include <QFrame>

// The raised bevel around the borderless window's contents. The bevel itself (not the
// controls inside it) sizes the window: it shows the sizing cursor of the zone under the
// mouse and, on a left press there, asks the window system to size the window, or sizes it
// itself while the button is held where the window system does not.
class SizingBevel : public QFrame {
    Q_OBJECT
public:
    explicit SizingBevel(QWidget *parent = nullptr);

    // While disabled (a rolled-up window) the bevel neither shows sizing cursors nor sizes.
    void setSizingEnabled(bool enabled);

Q_SIGNALS:
    // The user started sizing the window from the bevel (the window system may be doing it).
    void sizingStarted();
    // The sizing ended: the button was released, or the mouse moves over the bevel again
    // without it (after the window system's own sizing).
    void sizingEnded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // True for an event the controls inside passed up: not the bevel's own.
    bool fromInside(const QMouseEvent *event) const;
    ResizeEdge zoneAt(QPoint pos) const;

    void endSizing();

    bool m_enabled = true;
    bool m_userSizing = false;
    ResizeEdge m_edge = ResizeEdge::None;
    QPoint m_start;
    QRect m_startGeometry;
};
