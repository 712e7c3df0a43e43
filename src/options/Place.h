#pragma once

#include <QLatin1String>
#include <QWidget>

// Names a control of the options dialog and puts it where the dialog's fixed layout has it.
template <typename W> W *place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}
