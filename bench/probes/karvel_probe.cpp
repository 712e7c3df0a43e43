// Karvel as it starts, ending once its Todo list has been painted with the task file's rows.
// Copied beside a default.xml; the benchmark times it from the start of the process.
#include "ProbeReport.h"
#include "app/Startup.h"

namespace {

void watchTheTodoList()
{
    qApp->installEventFilter(new Probe::WhenPainted([](const QWidget *w) {
        return w->parentWidget() && w->parentWidget()->objectName() == u"todoShow";
    }));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchTheTodoList)

int main(int argc, char **argv)
{
    return RunKarvel(argc, argv);
}
