/*
 * Checks the template export routines against fixed byte strings: how SplitLines treats CR, LF, CR
 * LF and NUL, how AssembleExport cuts a template into a head, a repeated loop body and a tail
 * around its markers and fills each task's placeholders, and how ReadTemplate reads a file. Each
 * data-driven case is a row built in a _data slot and checked in the slot of the same name by
 * comparing whole byte arrays, so any change in line endings shows up. Every assembled case goes
 * through Assemble, which fixes the locale so the formatted times do not depend on the machine.
 */
#include "main_window/TemplateExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets TaskRecord, and lists of it, serve as QTest data columns that the assemble and placeholders
// rows fetch with QFETCH.
Q_DECLARE_METATYPE(TaskRecord)

namespace {

// 2024-06-15 as a day number; the fractions below are exact in binary.
constexpr double June15 = 45458;
constexpr double Nine = 0.375; // 09:00:00
constexpr double Noon = 0.5;   // 12:00:00
constexpr double Six = 0.75;   // 18:00:00

// Gives the three times distinct hours on one day, so each formatted time in the expected output
// can be told apart; AlarmTime is set even when alarm is false, which lets the tests see that the
// reminder column goes by the flag alone.
TaskRecord Task(const QByteArray &title, const QByteArray &content = {}, bool alarm = false)
{
    TaskRecord task;
    task.Title = title;
    task.Content = content;
    task.CreateTime = June15 + Nine;
    task.Alarm = alarm;
    task.AlarmTime = June15 + Noon;
    task.DoneTime = June15 + Six;
    return task;
}

// All the bytes of a literal, NULs included.
template <std::size_t N> QByteArray Bytes(const char (&text)[N])
{
    // N counts the literal's terminating NUL, so that byte is dropped: Bytes("\0a") has N = 3 and
    // yields the two bytes NUL and a, where QByteArray("\0a") would stop at the first NUL and be
    // empty.
    return QByteArray(text, qsizetype(N) - 1);
}

// The tasks differ only in title, so the order of the repeated bodies in the output shows that
// list order is kept.
const QList<TaskRecord> TwoTasks = {Task("First"), Task("Second")};

QByteArray Assemble(const QByteArray &templateBytes, const QList<TaskRecord> &tasks)
{
    // A fixed US English locale makes the short date and 12-hour time format predictable, for
    // example 9:00:00 AM.
    return AssembleExport(templateBytes, tasks, QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace

class TemplateExportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitLines_data();
    void splitLines();
    void assemble_data();
    void assemble();
    void placeholders_data();
    void placeholders();
    void shippedTemplate_fillsEveryField();
    void readTemplate_readsWholeFileOrFails();
};

void TemplateExportTest::splitLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");

    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("no break") << QByteArray("a") << QList<QByteArray>{"a"};
    // A break ends the line before it; a trailing break adds no empty last line, yet a leading
    // break does start an empty first line.
    QTest::newRow("final break starts no line") << QByteArray("a\r\n") << QList<QByteArray>{"a"};
    QTest::newRow("break at start") << QByteArray("\r\nb") << QList<QByteArray>{"", "b"};
    QTest::newRow("mixed breaks") << QByteArray("a\rb\nc\r\nd")
                                  << QList<QByteArray>{"a", "b", "c", "d"};
    // Only CR followed by LF counts as one break; in CR CR LF the first CR ends one empty line and
    // the CR LF ends a second.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("CR CR LF is two breaks") << QByteArray("\r\r\n") << QList<QByteArray>{"", ""};
    // Everything from the first NUL on is ignored, so the d after it is lost, and a NUL at the
    // start leaves no lines at all.
    QTest::newRow("stops at NUL") << Bytes("a\nb\0c\nd") << QList<QByteArray>{"a", "b"};
    QTest::newRow("NUL first") << Bytes("\0a") << QList<QByteArray>{};
}

void TemplateExportTest::splitLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(SplitLines(text), lines);
}

void TemplateExportTest::assemble_data()
{
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<QList<TaskRecord>>("tasks");
    QTest::addColumn<QByteArray>("expected");

    // The head is the text before the begin marker, the body runs from just after it through the
    // end marker, and the tail is what follows; each is split into lines ending in CR LF. Here the
    // body splits into an empty line, the item and the end marker itself, which is why every
    // repeat starts with CR LF and keeps the marker.
    const QByteArray fiveLines =
        "Open\r\n<!--LoopBegin-->\r\n<li>{{title}}</li>\r\n<!--LoopEnd-->\r\nClose\r\n";
    QTest::newRow("five-line template, two tasks")
        << fiveLines << TwoTasks
        << QByteArray("Open\r\n"
                      "\r\n<li>First</li>\r\n<!--LoopEnd-->\r\n"
                      "\r\n<li>Second</li>\r\n<!--LoopEnd-->\r\n"
                      "\r\nClose\r\n");
    QTest::newRow("one-line template, two tasks")
        << QByteArray("<ul><!--LoopBegin--><li>{{title}}</li><!--LoopEnd--></ul>") << TwoTasks
        << QByteArray("<ul>\r\n"
                      "<li>First</li><!--LoopEnd-->\r\n"
                      "<li>Second</li><!--LoopEnd-->\r\n"
                      "</ul>\r\n");
    // With no tasks the body never appears, yet the head line and the tail's empty first line and
    // Close still do.
    QTest::newRow("no tasks: head and tail lines")
        << fiveLines << QList<TaskRecord>{} << QByteArray("Open\r\n\r\nClose\r\n");
    // Without an end marker everything after the begin marker is the body, and nothing follows the
    // last repeat.
    QTest::newRow("no end marker: rest repeats, no tail")
        << QByteArray("H\n<!--LoopBegin-->{{title}}\nafter\n") << TwoTasks
        << QByteArray("H\r\nFirst\r\nafter\r\nSecond\r\nafter\r\n");
    // An empty tail still yields one empty CR LF line, unlike SplitLines on empty text, which
    // yields none.
    QTest::newRow("end marker ending the text leaves an empty tail line")
        << QByteArray("<!--LoopBegin-->{{title}}<!--LoopEnd-->") << TwoTasks
        << QByteArray("First<!--LoopEnd-->\r\nSecond<!--LoopEnd-->\r\n\r\n");
    // Marker matching is case-sensitive: only the exact LoopBegin and LoopEnd spellings cut the
    // text.
    QTest::newRow("markers in other case are text")
        << QByteArray("H<!--loopbegin-->x<!--LoopBegin-->{{title}}<!--LOOPEND-->|<!--LoopEnd-->T")
        << TwoTasks
        << QByteArray("H<!--loopbegin-->x\r\n"
                      "First<!--LOOPEND-->|<!--LoopEnd-->\r\n"
                      "Second<!--LOOPEND-->|<!--LoopEnd-->\r\n"
                      "T\r\n");
    // Without an exact begin marker the output is empty, whatever else the template holds.
    QTest::newRow("begin marker only in other case")
        << QByteArray("a\n<!--LOOPBEGIN-->{{title}}\n") << TwoTasks << QByteArray();
    QTest::newRow("second begin marker repeats as text")
        << QByteArray("<!--LoopBegin-->[{{title}}<!--LoopBegin-->]<!--LoopEnd-->T") << TwoTasks
        << QByteArray("[First<!--LoopBegin-->]<!--LoopEnd-->\r\n"
                      "[Second<!--LoopBegin-->]<!--LoopEnd-->\r\n"
                      "T\r\n");
    // The end marker is looked for only after the begin marker, so one that comes before it stays
    // in the head.
    QTest::newRow("end marker before begin belongs to the head")
        << QByteArray("<!--LoopEnd-->H<!--LoopBegin-->{{title}}<!--LoopEnd-->T") << TwoTasks
        << QByteArray("<!--LoopEnd-->H\r\n"
                      "First<!--LoopEnd-->\r\n"
                      "Second<!--LoopEnd-->\r\n"
                      "T\r\n");
    QTest::newRow("no begin marker gives nothing")
        << QByteArray("<html>\n{{title}}\n<!--LoopEnd-->\n</html>\n") << TwoTasks << QByteArray();
    QTest::newRow("empty template") << QByteArray() << TwoTasks << QByteArray();
    QTest::newRow("lone CR and LF become CR LF")
        << QByteArray("A\rB\n<!--LoopBegin-->\r{{title}}\n<!--LoopEnd-->\rC") << TwoTasks
        << QByteArray("A\r\nB\r\n"
                      "\r\nFirst\r\n<!--LoopEnd-->\r\n"
                      "\r\nSecond\r\n<!--LoopEnd-->\r\n"
                      "\r\nC\r\n");
    // The NUL cuts off the end marker and T, so this behaves like the case with no end marker.
    QTest::newRow("reading stops at NUL") << Bytes("H\n<!--LoopBegin-->{{title}}\0<!--LoopEnd-->T")
                                          << TwoTasks << QByteArray("H\r\nFirst\r\nSecond\r\n");
    // Titles are copied as raw bytes, with no HTML escaping and no check or conversion of the
    // encoding, so the invalid byte 0xff passes through.
    QTest::newRow("task texts go in unescaped and unconverted")
        << QByteArray("<!--LoopBegin-->{{title}}")
        << QList<TaskRecord>{Task("Caf\xc3\xa9 <b>&amp</b>\xff")}
        << QByteArray("Caf\xc3\xa9 <b>&amp</b>\xff\r\n");
}

void TemplateExportTest::assemble()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QList<TaskRecord>, tasks);
    QFETCH(QByteArray, expected);
    QCOMPARE(Assemble(templateBytes, tasks), expected);
}

void TemplateExportTest::placeholders_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<QByteArray>("expected");

    // The reminder column shows NA whenever the task has no alarm, even though Task always sets
    // AlarmTime.
    const QByteArray all = "{{createtime}}|{{title}}|{{remindtime}}|{{donetime}}|{{comment}}";
    // The comment is read as comma-separated values with double-quote quoting, and each value is
    // followed by <Br>; the quoted item keeps its inner comma, an empty comment gives nothing, and
    // one empty quoted value gives a lone <Br>.
    QTest::newRow("every field, two-line comment")
        << all << Task("Buy milk", "one,\"two, three\"", true)
        << QByteArray("6/15/24 9:00:00 AM|Buy milk|6/15/24 12:00:00 PM|6/15/24 6:00:00 PM|"
                      "one<Br>two, three<Br>");
    QTest::newRow("no reminder, no comment")
        << all << Task("Buy milk")
        << QByteArray("6/15/24 9:00:00 AM|Buy milk|NA|6/15/24 6:00:00 PM|");
    // A one-line comment is still followed by <Br>, and its markup passes through unescaped.
    QTest::newRow("one-line comment")
        << QByteArray("{{comment}}") << Task("t", "<i>a&b</i>") << QByteArray("<i>a&b</i><Br>");
    QTest::newRow("one empty comment line")
        << QByteArray("{{comment}}") << Task("t", "\"\"") << QByteArray("<Br>");

    TaskRecord midnight = Task("t");
    // Adding a whole day leaves a zero time part, and such a time is formatted as the short date
    // with no time.
    midnight.DoneTime = June15 + 1;
    QTest::newRow("midnight shows the date alone")
        << QByteArray("{{donetime}}") << midnight << QByteArray("6/16/24");

    QTest::newRow("any letter case, every occurrence")
        << QByteArray("{{TITLE}}-{{Title}}-{{tItLe}}") << Task("x") << QByteArray("x-x-x");
    // Placeholders are filled one name at a time, with the title filled before donetime, so a
    // donetime placeholder inside the title text is filled too, while a title placeholder inside
    // the title is not filled again.
    QTest::newRow("title holding a later placeholder is filled")
        << QByteArray("[{{title}}]") << Task("at {{DoneTime}}")
        << QByteArray("[at 6/15/24 6:00:00 PM]");
    QTest::newRow("title holding its own placeholder is kept")
        << QByteArray("[{{title}}]") << Task("{{title}}") << QByteArray("[{{title}}]");
    // Only the exact double-brace form with no inner blanks counts as a placeholder.
    QTest::newRow("broken placeholders are text")
        << QByteArray("{{title}{title}}{{ title}}") << Task("x")
        << QByteArray("{{title}{title}}{{ title}}");
}

void TemplateExportTest::placeholders()
{
    QFETCH(QByteArray, body);
    QFETCH(TaskRecord, task);
    QFETCH(QByteArray, expected);
    // The begin marker makes the whole body a single loop line for the one task, hence the CR LF
    // added to expected.
    QCOMPARE(Assemble("<!--LoopBegin-->" + body, {task}), expected + "\r\n");
}

void TemplateExportTest::shippedTemplate_fillsEveryField()
{
    // QFINDTESTDATA looks the path up relative to the test, so the template that ships in the
    // resources folder is the one checked.
    const QString path = QFINDTESTDATA("../../resources/Templet.htm");
    QByteArray bytes;
    QVERIFY(ReadTemplate(path, &bytes));

    const QByteArray page =
        Assemble(bytes, {Task("TITLE-A", "COMMENT-A", true), Task("TITLE-B", "COMMENT-B")});
    // Each title and comment appears once, so the shipped loop body must name each field once; the
    // single reminder time and single NA show that only the alarmed task gets a time, which also
    // requires the template to hold no other NA text.
    QCOMPARE(page.count("TITLE-A"), 1);
    QCOMPARE(page.count("COMMENT-A<Br>"), 1);
    QCOMPARE(page.count("6/15/24 12:00:00 PM"), 1); // the one set reminder
    QCOMPARE(page.count("NA"), 1);
    // Creation and done times are filled for both tasks.
    QCOMPARE(page.count("6/15/24 9:00:00 AM"), 2);
    QCOMPARE(page.count("6/15/24 6:00:00 PM"), 2);
    // No placeholder is left unfilled, and the tail after the loop survives down to the closing
    // html tag.
    QVERIFY(!page.contains("{{"));
    QVERIFY(page.contains("</html>"));
}

void TemplateExportTest::readTemplate_readsWholeFileOrFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray bytes = "unchanged";
    // A missing file and a folder path both make ReadTemplate return false.
    QVERIFY(!ReadTemplate(dir.filePath(QStringLiteral("Templet.htm")), &bytes));
    QVERIFY(!ReadTemplate(dir.path(), &bytes));

    // The file holds a lone CR and a NUL and must come back byte for byte: reading converts no
    // line breaks and does not stop at the NUL, unlike SplitLines.
    const QByteArray content = Bytes("a\rb\0c\r\n");
    QFile file(dir.filePath(QStringLiteral("Templet.htm")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();
    QVERIFY(ReadTemplate(file.fileName(), &bytes));
    QCOMPARE(bytes, content);
}

QTEST_GUILESS_MAIN(TemplateExportTest)
#include "template_export_test.moc"
