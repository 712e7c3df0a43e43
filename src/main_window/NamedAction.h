#pragma once

#include <QAction>
#include <QMenu>

// A menu item with an object name, by which tests find it.
inline QAction *NamedAction(QMenu *menu, const char *name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}
