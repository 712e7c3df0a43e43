// Karvel at 1,000, 10,000 and 100,000 tasks, each figure beside its floor measured in the same
// run, the two interleaved so that a busy machine slows both alike. Medians are reported.
//
//   StartToFilledWindow/N   the start of a process until its window is filled: Karvel
//       (karvel_probe), an empty Qt window, and a bare Qt program in which pugixml parses the
//       same file and a plain list is filled with its rows; Karvel's resident memory then,
//       against pugixml's parse of the same file in an otherwise empty Qt program; and the
//       same window showing one line of text, the floor of the start at 1,000 tasks.
//   HaveDoneIt/N   "Have done it" on the first task: the time on the UI thread (the click, the
//       events it posts and the redraw) against one frame, and the time until the file is
//       replaced, against pugixml writing the same document through AtomicFile.
//
// Targets: start-up at 100,000 tasks at most 1.3x the list floor, at 1,000 at most 1.5x the
// window with one line of text; memory at 100,000 at most 1.2x the parse floor; a change at
// most 16 ms on the UI thread, the file replaced within 1.2x its floor.
#include "main_window/mainwin.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "store/CommaText.h"
#include "store/DateTimeNumber.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

// n tasks as Karvel writes them: a quarter done, a third armed for a time far ahead (nothing
// rings), titles and three-line comments of ordinary length.
QByteArray taskFile(int n)
{
    QByteArray xml = "<?xml version=\"1.0\"?><Todo>";
    xml.reserve(qsizetype(n) * 400 + 64);
    const auto element = [&xml](const char *name, const QByteArray &text) {
        xml += '<' + QByteArray(name) + '>' + text + "</" + name + '>';
    };
    for (int i = 0; i < n; ++i) {
        const double created = 45000 + i * 0.0137 + 0.123456789;
        const QByteArray content = EncodeCommaText(
            {"Ask about the order " + QByteArray::number(i), "", "Bring the invoice, signed"});
        xml += "<TODOItem>";
        element("SID", QByteArray::number(i + 1));
        element("PID", "0");
        element("Priority", "0");
        element("CreateTime", FormatFloat(created, u'.').toUtf8());
        element("Title", "Call the supplier about order " + QByteArray::number(i));
        // Escaped as pugixml escapes a text.
        element(
            "Content",
            QByteArray(content).replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;"));
        element("Alarm", i % 3 ? "FALSE" : "TRUE");
        element("AlarmTime", FormatFloat(73000 + i * 0.001, u'.').toUtf8());
        element("DoneTime", i % 4 ? "0" : FormatFloat(created + 1.25, u'.').toUtf8());
        element("DeleteTime", "0");
        xml += "</TODOItem>";
    }
    return xml + "</Todo>";
}

// A folder holding default.xml of n tasks, written once per size and name.
QString folderOf(int n, const char *use)
{
    static std::map<std::pair<int, QByteArray>, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[{n, QByteArray(use)}];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QFile file(dir->filePath(QStringLiteral("default.xml")));
        const QByteArray xml = taskFile(n);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            qFatal("cannot write the benchmark's task file");
    }
    return dir->path();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString fixed(double value, int decimals = 0)
{
    return QString::number(value, 'f', decimals);
}

// One run of a probe program until it ends at its first paint.
struct ProcessRun {
    double wallMs = 0;
    double cpuMs = 0;
    double rssMib = 0;
    double peakMib = 0;
};

ProcessRun runProbe(const QString &program, const QStringList &arguments)
{
    static QTemporaryDir runtime, config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("%s did not end at its first paint", qPrintable(program));
    ProcessRun run;
    run.wallMs = double(clock.nsecsElapsed()) / 1e6;
    const QByteArray report = process.readAllStandardOutput().trimmed();
    for (const QByteArray &field : report.split(' ')) {
        const QList<QByteArray> pair = field.split('=');
        if (pair.size() != 2)
            continue;
        const double value = pair[1].toDouble();
        if (pair[0] == "cpu_ms")
            run.cpuMs = value;
        else if (pair[0] == "rss_kib")
            run.rssMib = value / 1024;
        else if (pair[0] == "hwm_kib")
            run.peakMib = value / 1024;
    }
    return run;
}

// Karvel's probe, copied beside the task file of n tasks, where it looks for it.
QString probeFor(int n)
{
    const QString folder = folderOf(n, "start");
    const QString probe = folder + QStringLiteral("/karvel");
    if (!QFile::exists(probe) && !QFile::copy(QStringLiteral(KARVEL_PROBE), probe))
        qFatal("cannot copy the probe");
    return probe;
}

void StartToFilledWindow(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString probe = probeFor(n);
    const QString file = folderOf(n, "start") + QStringLiteral("/default.xml");
    std::vector<double> karvel, karvelCpu, window, windowCpu, text, list, listCpu, rss, peak,
        parsed;
    // Each ratio is the median of the rounds' own ratios: a round's five starts run within a
    // second of each other, while the machine's pace drifts over minutes.
    std::vector<double> toWindow, toWindowCpu, toText, toList, toListCpu;
    // A program's time here depends on the one run just before it (a start right after a large
    // process, or right after another start of itself, is markedly slower), so every timed
    // start follows the same small program, an untimed empty window; the five run in a new
    // order each round, shuffled from a fixed seed.
    const std::pair<QString, QStringList> programs[] = {
        {QStringLiteral(FLOOR_WINDOW), {}},
        {QStringLiteral(FLOOR_WINDOW), {u"text"_qs}},
        {QStringLiteral(FLOOR_DOCUMENT), {u"list"_qs, file}},
        {QStringLiteral(FLOOR_DOCUMENT), {u"parse"_qs, file}},
        {probe, {}},
    };
    constexpr size_t Programs = std::size(programs);
    std::array<size_t, Programs> order;
    std::iota(order.begin(), order.end(), size_t(0));
    std::mt19937 shuffler(20261217);
    for (auto _ : state) {
        ProcessRun runs[Programs];
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t which : order) {
            runProbe(QStringLiteral(FLOOR_WINDOW), {});
            runs[which] = runProbe(programs[which].first, programs[which].second);
        }
        const ProcessRun &empty = runs[0], &oneLine = runs[1], &plain = runs[2], &parse = runs[3],
                         &ours = runs[4];
        state.SetIterationTime(ours.wallMs / 1e3);
        toWindow.push_back(ours.wallMs / empty.wallMs);
        toWindowCpu.push_back(ours.cpuMs / empty.cpuMs);
        toText.push_back(ours.wallMs / oneLine.wallMs);
        toList.push_back(ours.wallMs / plain.wallMs);
        toListCpu.push_back(ours.cpuMs / plain.cpuMs);
        karvel.push_back(ours.wallMs);
        karvelCpu.push_back(ours.cpuMs);
        window.push_back(empty.wallMs);
        windowCpu.push_back(empty.cpuMs);
        text.push_back(oneLine.wallMs);
        list.push_back(plain.wallMs);
        listCpu.push_back(plain.cpuMs);
        rss.push_back(ours.rssMib);
        peak.push_back(ours.peakMib);
        parsed.push_back(parse.rssMib);
    }
    const double ms = median(karvel);
    state.counters["karvel_ms"] = ms;
    state.counters["window_ms"] = median(window);
    state.counters["list_ms"] = median(list);
    state.counters["x_window"] = median(toWindow);
    state.counters["x_window_cpu"] = median(toWindowCpu);
    state.counters["text_ms"] = median(text);
    state.counters["x_text"] = median(toText);
    state.counters["x_list"] = median(toList);
    state.counters["x_list_cpu"] = median(toListCpu);
    state.counters["rss_MiB"] = median(rss);
    state.counters["peak_MiB"] = median(peak);
    state.counters["parse_MiB"] = median(parsed);
    state.counters["x_parse"] = median(rss) / median(parsed);
    state.SetLabel(
        (QStringLiteral("start %1 ms = %2x empty window %3 ms (CPU %4x), %5x a window with one "
                        "line of text %6 ms (target 1.5x at 1k), %7x list floor %8 ms (CPU "
                        "%9x; target 0.5x at 100k); memory %10 MiB = %11x parse floor %12 MiB "
                        "(target 1.2x at 100k), peak %13 MiB")
             .arg(fixed(ms), fixed(median(toWindow), 2), fixed(median(window)),
                  fixed(median(toWindowCpu), 2), fixed(median(toText), 2), fixed(median(text)),
                  fixed(median(toList), 2), fixed(median(list)), fixed(median(toListCpu), 2),
                  fixed(median(rss)), fixed(median(rss) / median(parsed), 2))
             .arg(fixed(median(parsed)), fixed(median(peak))))
            .toStdString());
}
// A start of some 40 to 80 ms swings by a fifth from run to run on this machine: the small
// size takes more rounds for its medians.
BENCHMARK(StartToFilledWindow)
    ->Arg(1000)
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFilledWindow)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor under the time until the file is replaced: pugixml writes the whole document,
// then AtomicFile replaces a file with it, flushed to the disk.
double pugixmlSaveMs(const pugi::xml_document &document, const QString &path)
{
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void *data, size_t size) override
        {
            bytes.append(static_cast<const char *>(data), qsizetype(size));
        }
    };
    QElapsedTimer clock;
    clock.start();
    Writer writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    AtomicFile::write(path, writer.bytes);
    return double(clock.nsecsElapsed()) / 1e6;
}

void HaveDoneIt(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString folder = folderOf(n, "change");
    AppPaths::setAppDirOverride(folder);
    Clock::setSource([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    MainServices services;
    services.taskFilePath = AppPaths::DataPath();
    services.settingsPath = AppPaths::SettingsPath();
    services.trayAvailable = [] { return false; };
    auto main = std::make_unique<TfrmMain>(services);
    main->FormCreate();
    main->show();
    QApplication::processEvents();
    auto *todo = main->findChild<TaskListView *>(QStringLiteral("todoShow"));
    auto *done = main->findChild<QToolButton *>(QStringLiteral("spDone"));

    pugi::xml_document document;
    document.load_file(qPrintable(folder + QStringLiteral("/default.xml")),
                       pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                           pugi::parse_declaration | pugi::parse_doctype |
                           pugi::parse_ws_pcdata_single);
    const QString floorPath = folder + QStringLiteral("/floor.xml");

    std::vector<double> ui, replaced, floor;
    for (auto _ : state) {
        main->taskFile().WaitForSaves();
        todo->selectRow(0);
        QApplication::processEvents();
        main->repaint();

        QElapsedTimer clock;
        clock.start();
        done->click();
        QApplication::processEvents();
        main->repaint();
        const double uiMs = double(clock.nsecsElapsed()) / 1e6;
        main->taskFile().WaitForSaves();
        const double replacedMs = double(clock.nsecsElapsed()) / 1e6;

        state.SetIterationTime(uiMs / 1e3);
        ui.push_back(uiMs);
        replaced.push_back(replacedMs);
        floor.push_back(pugixmlSaveMs(document, floorPath));
    }
    main.reset();
    Clock::setSource({});
    AppPaths::setAppDirOverride(QString());

    state.counters["ui_ms"] = median(ui);
    state.counters["x_frame"] = median(ui) / 16;
    state.counters["replaced_ms"] = median(replaced);
    state.counters["floor_ms"] = median(floor);
    state.counters["x_floor"] = median(replaced) / median(floor);
    state.SetLabel(
        (QStringLiteral("UI thread %1 ms (target a 16 ms frame); file replaced %2 ms = %3x "
                        "pugixml save floor %4 ms (target 1.2x)")
             .arg(fixed(median(ui), 2), fixed(median(replaced)),
                  fixed(median(replaced) / median(floor), 2), fixed(median(floor))))
            .toStdString());
}
BENCHMARK(HaveDoneIt)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
