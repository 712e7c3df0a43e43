/*
 * Moves a window so its frame is centred on the primary screen's full geometry; without a primary
 * screen the window stays where it is.
 */
#include "about/CenterOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.left() + CenteredOffset(area.width(), size.width()),
                 area.top() + CenteredOffset(area.height(), size.height()));
}
