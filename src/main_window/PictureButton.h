#pragma once

#include "pictures/Pictures.h"

#include <QToolButton>

// A flat button that shows only a picture; its tooltip is also its accessible name.
inline QToolButton *PictureButton(QWidget *parent, const char *name, const QString &picture,
                                  const QString &tip, QSize size)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    b->setFixedSize(size);
    b->setIcon(NamedPicture(picture));
    b->setIconSize(QSize(16, 16));
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}
