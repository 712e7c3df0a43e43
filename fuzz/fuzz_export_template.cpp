// The export: any template and any task texts assemble without harm, and a template's lines
// survive being joined again.
#include "FuzzSupport.h"

#include "main_window/TemplateExport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);

    const QList<QByteArray> lines = SplitLines(input);
    QByteArray joined;
    for (const QByteArray &line : lines) {
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'),
                   "a line holds a line break or NUL");
        joined += line + "\r\n";
    }
    FUZZ_CHECK(SplitLines(joined) == lines, "lines change when joined again");

    // The input is the template; its first bytes are also the tasks' texts.
    TaskRecord task;
    task.Title = input.left(255);
    task.Content = input.mid(7, 255);
    task.CreateTime = 45351.75;
    task.AlarmTime = input.size() % 2 ? 1e300 : -3.5;
    task.DoneTime = 45352.000011574;
    const QByteArray page = AssembleExport(input, {task, TaskRecord(), task}, QLocale::c());
    if (!input.contains("<!--LoopBegin-->"))
        FUZZ_CHECK(page.isEmpty(), "a template without a loop gave a page");
    return 0;
}
