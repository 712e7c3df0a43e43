/*
 * Sizes the borderless window from its bevel. A left press in a sizing zone first asks the window
 * system to size the window. Only when that is refused does it record the edge, the press point
 * and the window's geometry, so that later moves size the window from them. m_userSizing pairs
 * each sizingStarted with one sizingEnded.
 */
#include "main_window/SizingBevel.h"

#include <QMouseEvent>
#include <QWindow>

SizingBevel::SizingBevel(QWidget *parent) : QFrame(parent)
{
    setMouseTracking(true);
}

void SizingBevel::setSizingEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_edge = ResizeEdge::None;
}

ResizeEdge SizingBevel::zoneAt(QPoint pos) const
{
    return m_enabled ? ResizeZone(mapTo(window(), pos), window()->size()) : ResizeEdge::None;
}

bool SizingBevel::fromInside(const QMouseEvent *event) const
{
    // While the bevel is sizing the window itself, no event counts as from inside, even over a
    // child.
    return m_edge == ResizeEdge::None && childAt(event->position().toPoint()) != nullptr;
}

void SizingBevel::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || fromInside(event))
        return;
    const ResizeEdge edge = zoneAt(event->position().toPoint());
    if (edge == ResizeEdge::None)
        return;
    m_userSizing = true;
    Q_EMIT sizingStarted();
    QWindow *handle = window()->windowHandle();
    if (handle && handle->startSystemResize(ResizeEdges(edge)))
        return;
    // The window system does not size for us: size the window while the button is held.
    m_edge = edge;
    m_start = event->globalPosition().toPoint();
    m_startGeometry = window()->geometry();
}

void SizingBevel::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    // A move without the left button means the press ended elsewhere, as after the window system's
    // own sizing.
    if (!(event->buttons() & Qt::LeftButton))
        endSizing();
    if (m_edge != ResizeEdge::None) {
        // Measured from the press, not from the last move. Example: a press at (100,100) and a
        // move to (130,90) give (30,-10).
        const QPoint delta = event->globalPosition().toPoint() - m_start;
        window()->setGeometry(
            ResizedGeometry(m_startGeometry, m_edge, delta, window()->minimumSize()));
        return;
    }
    if (!fromInside(event))
        setCursor(ResizeCursor(zoneAt(event->position().toPoint())));
}

void SizingBevel::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    endSizing();
}

void SizingBevel::endSizing()
{
    m_edge = ResizeEdge::None;
    if (m_userSizing) {
        m_userSizing = false;
        Q_EMIT sizingEnded();
    }
}
