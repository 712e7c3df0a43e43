/*
 * Emits a timer's timeout signal directly, so its connected slots run before fire() returns.
 */
#include "support/Find.h"

#include <QMetaObject>

void fire(QObject *timer)
{
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}
