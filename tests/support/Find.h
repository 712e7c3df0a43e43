#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The child of `parent` (at any depth) with that object name and type. A control that is not
// there ends the test run at once with its name: a test must never go on without it.
template <typename T> T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("No %s named \"%s\"", T::staticMetaObject.className(), name);
    return found;
}

// Fires the timer's timeout as if its interval had passed.
void fire(QObject *timer);
