// Start-up with the lists filled, and the alarm tick, for task files of growing size.
#include "main_window/mainwin.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "store/DateTimeNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// An application folder whose default.xml holds n pending tasks, every one armed for a time
// that has not come yet, so each is watched and each tick looks at all of them.
QString appFolderOf(int n)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[n];
    if (dir)
        return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    QByteArray xml = "<?xml version=\"1.0\"?><Todo>";
    for (int i = 0; i < n; ++i) {
        xml += "<TODOItem><SID>" + QByteArray::number(i + 1) +
               "</SID><PID>0</PID><Priority>0</Priority><CreateTime>46000.5</CreateTime>"
               "<Title>Call the supplier about order " +
               QByteArray::number(i) +
               "</Title><Content>\"Bring the invoice, signed\"</Content><Alarm>TRUE</Alarm>"
               "<AlarmTime>" +
               QByteArray::number(47000 + i * 0.001, 'f', 6) +
               "</AlarmTime><DoneTime>0</DoneTime><DeleteTime>0</DeleteTime></TODOItem>";
    }
    xml += "</Todo>";
    QFile file(dir->filePath(QStringLiteral("default.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        qFatal("cannot write the benchmark's task file");
    return dir->path();
}

// One alarm tick, as the window's timer gives it.
void tick(TfrmMain &main)
{
    QMetaObject::invokeMethod(main.findChild<QTimer *>(QStringLiteral("tmAlarm")), "timeout");
}

std::unique_ptr<TfrmMain> startIn(const QString &folder)
{
    AppPaths::setAppDirOverride(folder);
    MainServices services;
    services.taskFilePath = AppPaths::DataPath();
    services.settingsPath = AppPaths::SettingsPath();
    services.trayAvailable = [] { return false; };
    auto main = std::make_unique<TfrmMain>(services);
    main->FormCreate();
    return main;
}

// The creation sequence: parse the file, read every item, fill both lists, watch the armed.
void Startup(benchmark::State &state)
{
    const QString folder = appFolderOf(int(state.range(0)));
    for (auto _ : state) {
        auto main = startIn(folder);
        benchmark::DoNotOptimize(main->watchedIds().size());
        state.PauseTiming();
        main.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Startup)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One alarm tick over every watched task, none of them due.
void AlarmTick(benchmark::State &state)
{
    auto main = startIn(appFolderOf(int(state.range(0))));
    Clock::setSource([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    for (auto _ : state)
        tick(*main);
    Clock::setSource({});
    state.SetComplexityN(state.range(0));
}
BENCHMARK(AlarmTick)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The first tick after a start at which every watched reminder is overdue (no dialogs):
// every task starts ringing in that one pass.
void RingAllOverdue(benchmark::State &state)
{
    const QString folder = appFolderOf(int(state.range(0)));
    Clock::setSource([] { return QDateTime(QDate(2100, 1, 1), QTime(0, 0)); });
    for (auto _ : state) {
        state.PauseTiming();
        auto main = startIn(folder);
        ReminderOptions options = main->reminderOptions();
        options.PopupWindow = false;
        options.PlaySound = false;
        main->setReminderOptions(options);
        state.ResumeTiming();
        tick(*main);
        benchmark::DoNotOptimize(main->ringingIds().size());
        state.PauseTiming();
        main.reset();
        state.ResumeTiming();
    }
    Clock::setSource({});
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RingAllOverdue)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace
