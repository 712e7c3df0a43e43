#include "store/CommaText.h"
#include "store/DateTimeNumber.h"
#include "store/TaskFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <expat.h>
#include <pugixml.hpp>

#include <map>
#include <vector>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray element(const char *name, const QString &text)
{
    return '<' + QByteArray(name) + '>' + text.toUtf8() + "</" + name + '>';
}

// A task file of n items with fields like the program's own, written once per size and
// shared by every benchmark. Item i has SID i + 1.
QString taskFileOf(int n, bool handEdited = false)
{
    static std::map<std::pair<int, bool>, QString> files;
    auto found = files.find({n, handEdited});
    if (found != files.end())
        return found->second;

    QByteArray xml = "<?xml version=\"1.0\"?><Todo>";
    for (int i = 0; i < n; ++i) {
        const double created = 45000 + i * 0.0137 + 0.123456789;
        const QByteArray content = EncodeCommaText(
            {"Ask about the order " + QByteArray::number(i), "", "Bring the invoice, signed"});
        xml += "<TODOItem>" + element("SID", QString::number(i + 1)) + element("PID", u"0"_qs) +
               element("Priority", u"0"_qs) + element("CreateTime", FormatFloat(created, u'.')) +
               element("Title", QStringLiteral("Call the supplier about order %1").arg(i)) +
               element("Content", QString::fromUtf8(content)) +
               element("Alarm", i % 3 ? u"FALSE"_qs : u"TRUE"_qs) +
               element("AlarmTime", FormatFloat(created + 2.5, u'.')) +
               element("DoneTime", FormatFloat(i % 2 ? created + 1.25 : 0, u'.')) +
               element("DeleteTime", u"0"_qs) + "</TODOItem>";
    }
    xml += "</Todo>";
    if (handEdited) // laid out by hand: each item and field on a line of its own, indented
        xml.replace("<TODOItem>", "\n  <TODOItem>\n    ")
            .replace("</TODOItem>", "\n  </TODOItem>")
            .replace("><", ">\n    <")
            .replace("</Todo>", "\n</Todo>\n");

    const QString path =
        folder().filePath(QStringLiteral("tasks-%1%2.xml").arg(n).arg(handEdited ? "-hand" : ""));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        qFatal("cannot write the benchmark's task file");
    return files[{n, handEdited}] = path;
}

// Start-up: parse the file and read every item by position.
void OpenAndReadAll(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString path = taskFileOf(n);
    for (auto _ : state) {
        TaskFile file;
        file.OpenTaskFile(path);
        for (int i = 0; i < file.ItemCount(); ++i)
            benchmark::DoNotOptimize(file.ReadItem(i));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

// Start-up with a file laid out by hand.
void OpenAndReadAllHandEdited(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString path = taskFileOf(n, true);
    for (auto _ : state) {
        TaskFile file;
        file.OpenTaskFile(path);
        for (int i = 0; i < file.ItemCount(); ++i)
            benchmark::DoNotOptimize(file.ReadItem(i));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

QByteArray bytesOf(int n)
{
    QFile file(taskFileOf(n));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the benchmark's task file");
    return file.readAll();
}

// expat alone, without a handler: the part of OpenAndReadAll that checks the document.
void ExpatOnly(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray bytes = bytesOf(n);
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        benchmark::DoNotOptimize(XML_Parse(parser, bytes.constData(), int(bytes.size()), 1));
        XML_ParserFree(parser);
    }
    state.SetComplexityN(n);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The floor under OpenAndReadAll: pugixml building its tree in place from the text in memory,
// with the task file's options, and nothing else.
void ParseOnlyFloor(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray bytes = bytesOf(n);
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray text = bytes;
        text.detach();
        state.ResumeTiming();
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer_inplace(
            text.data(), size_t(text.size()),
            pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                pugi::parse_doctype | pugi::parse_ws_pcdata_single,
            pugi::encoding_utf8));
    }
    state.SetComplexityN(n);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Every change to a task looks its SID up; the last one is the longest look-up.
void FindLastSid(benchmark::State &state)
{
    const int n = int(state.range(0));
    TaskFile file;
    file.OpenTaskFile(taskFileOf(n));
    for (auto _ : state)
        benchmark::DoNotOptimize(file.FindItemIndex(n));
    state.SetComplexityN(n);
}

// Every change rewrites the whole file.
void SaveWholeFile(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString copy = folder().filePath(QStringLiteral("save-%1.xml").arg(n));
    QFile::remove(copy);
    QFile::copy(taskFileOf(n), copy);
    TaskFile file;
    file.OpenTaskFile(copy);
    for (auto _ : state)
        file.SaveTaskFile();
    state.SetComplexityN(n);
}

// A sync applying thousands of tasks writes four times each: 300,000 times of day, as the
// program makes them (a day and a fraction of milliseconds), and some whole days.
void FormatFloat300k(benchmark::State &state)
{
    std::vector<double> times;
    times.reserve(300000);
    for (int i = 0; i < 300000; ++i)
        times.push_back(i % 4 == 3 ? 0.0
                                   : 45000 + i % 3000 + double(i * 7919 % 86400000) / 86400000);
    for (auto _ : state)
        for (double time : times)
            benchmark::DoNotOptimize(FormatFloat(time, u'.'));
    state.SetItemsProcessed(state.iterations() * qint64(times.size()));
}

} // namespace

BENCHMARK(FormatFloat300k)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndReadAllHandEdited)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndReadAll)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ExpatOnly)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ParseOnlyFloor)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(FindLastSid)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(SaveWholeFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
