// The floor under Karvel's start at small sizes: an empty Qt window of Karvel's size, shown
// and painted, in a program that links Qt Widgets and nothing else.
#include "ProbeReport.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(208, 356);
    app.installEventFilter(new Probe::WhenPainted([](const QWidget *w) { return w->isWindow(); }));
    window.show();
    return app.exec();
}
