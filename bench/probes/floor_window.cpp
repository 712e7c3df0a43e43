// The floor under Karvel's start at small sizes: an empty Qt window of Karvel's size, shown
// and painted, in a program that links Qt Widgets and nothing else. With the argument "text"
// the window shows one line of text instead: a reference, not a floor, for what the first
// text costs any window (the font database, shaping), which the empty window leaves out.
#include "ProbeReport.h"

#include <QApplication>
#include <QLabel>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Only the window shown is made: the empty one exactly as before.
    const std::unique_ptr<QWidget> window =
        app.arguments().contains(QStringLiteral("text"))
            ? std::make_unique<QLabel>(QStringLiteral("You have some thing to do!"))
            : std::make_unique<QWidget>();
    window->resize(208, 356);
    app.installEventFilter(new Probe::WhenPainted([](const QWidget *w) { return w->isWindow(); }));
    window->show();
    return app.exec();
}
