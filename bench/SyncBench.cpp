// The sync against a local Radicale, each figure beside its floor measured in the same run:
// the same server work done by raw HTTP requests, one at a time on one connection kept open
// as long as the server allows. Radicale's own server answers HTTP/1.0 and closes every
// connection; with KARVEL_BENCH_KEEPALIVE=1 its application runs behind a small HTTP/1.1
// server that keeps them (bench/radicale_keepalive.py), and Karvel, which sends one request at
// a time, then uses one keep-alive connection too.
//
//   cmake --build build --target karvel_sync_bench && ./build/karvel_sync_bench
//   KARVEL_BENCH_KEEPALIVE=1 ./build/karvel_sync_bench   (Radicale behind a keep-alive server)
//
// Counters: floor_ms (raw requests), cpu_ms (Karvel's process time during the sync),
// sys_ms (the system-call part of cpu_ms), requests (sent by the sync), ratio (sync time /
// floor), over_floor_ms.

#include "MemoryHost.h"
#include "RadicaleServer.h"

#include "store/CommaText.h"
#include "sync/DavXml.h"
#include "sync/SyncApply.h"
#include "sync/SyncEngine.h"
#include "sync/TaskIcal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

namespace {

constexpr int Tasks = 10'000;
constexpr int UploadTasks = 300;

struct World {
    RadicaleServer server;
    QUrl big;      // 10,000 tasks, synced by the engine
    QUrl bigFloor; // 10,000 tasks, written by the floor's raw PUTs
    QTemporaryDir dir;
    QByteArray floorHref; // a resource of bigFloor
    QByteArray floorEtag;
};

World *world = nullptr;

// Karvel's process time, all threads (Qt's network thread included); user and system apart.
double userMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec) * 1000.0 + double(usage.ru_utime.tv_usec) / 1000.0;
}

double systemMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_stime.tv_sec) * 1000.0 + double(usage.ru_stime.tv_usec) / 1000.0;
}

double cpuMs()
{
    return userMs() + systemMs();
}

QByteArray taskText(int i, const QByteArray &uid)
{
    SyncFields f;
    f.title = "Call the supplier about order " + QByteArray::number(i);
    f.content = NormalContent(
        {"Ask about the order " + QByteArray::number(i), "", "Bring the invoice, signed"});
    const qint64 created = 1704067200 + i * 97;
    if (i % 3 == 0) {
        f.alarm = true;
        f.alarmTime = created + 86400 * 3;
    }
    if (i % 2)
        f.doneTime = created + 3600;
    return WriteIcalTask({}, uid, f, created, created + 60);
}

// Fills a collection straight on disk: uploading 10,000 tasks one by one takes Radicale over
// an hour.
void fill(const QUrl &collection, int count)
{
    const QString folder = world->server.storageFolder(collection);
    for (int i = 0; i < count; ++i) {
        const QByteArray uid = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        QFile file(folder + QLatin1Char('/') + QString::fromLatin1(uid) + QStringLiteral(".ics"));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(taskText(i, uid));
    }
}

// Raw HTTP requests, one at a time, on one connection kept open as long as the server
// allows (Radicale's own server closes it after every answer: then each request opens one).
class RawConnection {
public:
    QByteArray request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                       const QList<QByteArray> &headers, QByteArray *etag)
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.abort();
            m_socket.connectToHost(url.host(), quint16(url.port()));
            if (!m_socket.waitForConnected(10'000))
                qFatal("floor: cannot connect");
        }
        QByteArray request = method + ' ' + url.path(QUrl::FullyEncoded).toUtf8() +
                             " HTTP/1.1\r\nHost: " + url.host().toUtf8() +
                             "\r\nAuthorization: Basic " +
                             QByteArray("alice:" + RadicaleServer::password().toUtf8()).toBase64() +
                             "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        for (const QByteArray &h : headers)
            request += h + "\r\n";
        m_socket.write(request + "\r\n" + body);

        QByteArray answer;
        qsizetype end = -1;
        while ((end = answer.indexOf("\r\n\r\n")) < 0)
            answer += readMore();
        const QByteArray head = answer.left(end).toLower();
        const auto header = [&head](const QByteArray &name) {
            const qsizetype at = head.indexOf("\r\n" + name + ": ");
            return at < 0 ? QByteArray()
                          : head.mid(at + name.size() + 4,
                                     head.indexOf("\r\n", at + 2) - at - name.size() - 4);
        };
        if (etag) {
            const QByteArray lower = header("etag");
            const qsizetype at = head.indexOf("\r\netag: ");
            *etag = lower.isEmpty() ? QByteArray() : answer.mid(at + 8, lower.size());
        }
        const bool closes = head.startsWith("http/1.0") || header("connection") == "close";
        const QByteArray length = header("content-length");
        QByteArray data = answer.mid(end + 4);
        if (!length.isEmpty()) {
            while (data.size() < length.toLongLong())
                data += readMore();
        } else {
            while (m_socket.state() == QAbstractSocket::ConnectedState)
                data += readMore(true);
        }
        if (closes)
            m_socket.disconnectFromHost();
        return data;
    }

private:
    QByteArray readMore(bool untilClosed = false)
    {
        if (!m_socket.bytesAvailable() && !m_socket.waitForReadyRead(600'000) && !untilClosed)
            qFatal("floor: no answer");
        return m_socket.readAll();
    }
    QTcpSocket m_socket;
};

QByteArray raw(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
               const QList<QByteArray> &headers = {}, QByteArray *etag = nullptr)
{
    static RawConnection connection;
    return connection.request(method, url, body, headers, etag);
}

QByteArray rawSyncCollection(const QUrl &collection, const QByteArray &token)
{
    return raw("REPORT", collection, DavXml::syncCollection(token, true),
               {"Content-Type: application/xml", "Depth: 0"});
}

struct Store {
    MemoryHost host;
    std::unique_ptr<SyncEngine> engine;
    QString statePath;

    explicit Store(const QUrl &collection, const QString &name)
    {
        statePath = world->dir.filePath(name);
        QFile::remove(statePath);
        SyncEngine::Config config;
        config.server = collection.toString();
        config.user = QStringLiteral("alice");
        config.password = RadicaleServer::password();
        config.statePath = statePath;
        // The first listing of 10,000 tasks can keep a busy Radicale silent for long.
        config.limits.idleTimeoutMs = 600'000;
        engine = std::make_unique<SyncEngine>(config);
    }
    SyncEngine::Result sync()
    {
        const SyncEngine::Result r =
            engine->run(host.tasks, {},
                        [this](const QList<LocalChange> &c) { return ApplyLocalChanges(host, c); });
        if (r.outcome != SyncEngine::Result::Done)
            qFatal("sync failed: %s", qPrintable(r.message));
        return r;
    }
};

// Sums of one benchmark's iterations, shown as averages beside the time.
struct Figures {
    double floorMs = 0;
    double wallMs = 0;
    double cpuMs = 0;
    double systemMs = 0;
    double requests = 0;
    int n = 0;

    void add(benchmark::State &state, double floor, double wall, double cpu, int sent)
    {
        state.SetIterationTime(wall / 1000.0);
        floorMs += floor;
        wallMs += wall;
        cpuMs += cpu;
        requests += sent;
        ++n;
    }
    // The system part of the sync's CPU, for the last `cpu` measured from `systemBefore`.
    void addSystem(double systemBefore) { systemMs += ::systemMs() - systemBefore; }
    void publish(benchmark::State &state) const
    {
        if (n == 0)
            return;
        state.counters["floor_ms"] = floorMs / n;
        state.counters["cpu_ms"] = cpuMs / n;
        state.counters["sys_ms"] = systemMs / n;
        state.counters["requests"] = requests / n;
        state.counters["ratio"] = wallMs / floorMs;
        state.counters["over_floor_ms"] = (wallMs - floorMs) / n;
    }
};

// The two collections of 10,000 tasks, made when a benchmark first needs them.
void needBigCollections()
{
    if (!world->big.isEmpty())
        return;
    World &w = *world;
    w.big = w.server.makeTaskList();
    w.bigFloor = w.server.makeTaskList();
    fill(w.big, Tasks);
    fill(w.bigFloor, Tasks - 1);
    // Radicale builds its caches on first reading: not part of any figure.
    QElapsedTimer warm;
    warm.start();
    raw("REPORT", w.big, DavXml::calendarQuery(true),
        {"Content-Type: application/xml", "Depth: 1"});
    raw("REPORT", w.bigFloor, DavXml::calendarQuery(true),
        {"Content-Type: application/xml", "Depth: 1"});
    w.floorHref = (w.bigFloor.path() + QStringLiteral("floor-task.ics")).toUtf8();
    QUrl floorUrl = w.bigFloor;
    floorUrl.setPath(QString::fromUtf8(w.floorHref));
    raw("PUT", floorUrl, taskText(0, "floor-task"), {"Content-Type: text/calendar"}, &w.floorEtag);
    fprintf(stderr, "Radicale ready with 2 x %d tasks (warm-up %.1f s)\n", Tasks,
            double(warm.elapsed()) / 1000.0);
}

// First sync of an empty Karvel with 10,000 tasks on the server; the floor is one
// calendar-query REPORT with calendar data.
void FirstSyncDownload(benchmark::State &state)
{
    needBigCollections();
    Figures figures;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QByteArray all = raw("REPORT", world->big, DavXml::calendarQuery(true),
                                   {"Content-Type: application/xml", "Depth: 1"});
        const double floorMs = double(t.nsecsElapsed()) / 1e6;
        if (all.count("BEGIN:VTODO") != Tasks)
            qFatal("floor: expected %d tasks", Tasks);

        Store store(world->big, QStringLiteral("first"));
        const double cpu0 = cpuMs();
        const double sys0 = systemMs();
        t.restart();
        store.sync();
        const double wallMs = double(t.nsecsElapsed()) / 1e6;
        if (store.host.tasks.size() != Tasks)
            qFatal("first sync: %d tasks", int(store.host.tasks.size()));
        figures.addSystem(sys0);
        figures.add(state, floorMs, wallMs, cpuMs() - cpu0, store.engine->requestCount());
    }
    figures.publish(state);
}

Store &synced()
{
    needBigCollections();
    static Store *store = [] {
        auto *s = new Store(world->big, QStringLiteral("steady"));
        s->sync();
        s->sync(); // the session's collection check is behind it
        return s;
    }();
    return *store;
}

// One sync of `store`, recorded beside the floor measured just before it.
SyncEngine::Result measuredSync(benchmark::State &state, Figures &figures, Store &store,
                                double floorMs)
{
    const int requests = store.engine->requestCount();
    const double cpu0 = cpuMs();
    const double sys0 = systemMs();
    QElapsedTimer t;
    t.start();
    const SyncEngine::Result r = store.sync();
    const double wallMs = double(t.nsecsElapsed()) / 1e6;
    figures.addSystem(sys0);
    figures.add(state, floorMs, wallMs, cpuMs() - cpu0, store.engine->requestCount() - requests);
    return r;
}

// Nothing changed anywhere: the floor is one sync-collection REPORT from the same token.
void IncrementalNothingChanged(benchmark::State &state)
{
    Figures figures;
    Store &store = synced();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rawSyncCollection(world->big, store.engine->state().syncToken);
        const double floorMs = double(t.nsecsElapsed()) / 1e6;

        measuredSync(state, figures, store, floorMs);
    }
    figures.publish(state);
}

// One task changed by another client: the floor is sync-collection from the same token plus
// one GET of the changed task.
void OneServerChange(benchmark::State &state)
{
    Figures figures;
    Store &store = synced();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const SyncEntry entry = store.engine->state().entries.at(round % 50);
        QUrl url = world->big;
        url.setPath(entry.href);
        SyncFields f = entry.base;
        f.title = "Changed elsewhere " + QByteArray::number(++round);
        raw("PUT", url, WriteIcalTask(entry.ical, entry.uid, f, entry.created, 1800000000),
            {"Content-Type: text/calendar"});
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        rawSyncCollection(world->big, store.engine->state().syncToken);
        raw("GET", url);
        const double floorMs = double(t.nsecsElapsed()) / 1e6;

        const SyncEngine::Result r = measuredSync(state, figures, store, floorMs);
        if (r.downloaded != 1)
            qFatal("one server change: %d downloaded", r.downloaded);
    }
    figures.publish(state);
}

// One task changed here: the floor is the token refresh (sync-collection) plus one
// conditional PUT of a task in a collection of the same size.
void OneLocalChange(benchmark::State &state)
{
    Figures figures;
    Store &store = synced();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaskRecord &task = store.host.tasks[100 + round % 50];
        task.Title = "Changed here " + QByteArray::number(++round);
        QUrl floorUrl = world->bigFloor;
        floorUrl.setPath(QString::fromUtf8(world->floorHref));
        const QByteArray floorBody = taskText(round, "floor-task");
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        rawSyncCollection(world->big, store.engine->state().syncToken);
        raw("PUT", floorUrl, floorBody,
            {"Content-Type: text/calendar", "If-Match: " + world->floorEtag}, &world->floorEtag);
        const double floorMs = double(t.nsecsElapsed()) / 1e6;

        const SyncEngine::Result r = measuredSync(state, figures, store, floorMs);
        if (r.uploaded != 1)
            qFatal("one local change: %d uploaded", r.uploaded);
    }
    figures.publish(state);
}

// First upload of 300 existing tasks into an empty task list; the floor is 300 raw PUTs
// with If-None-Match into another empty list. cpu_per_task_ms is the figure to watch: the
// server sets the pace.
void FirstUpload(benchmark::State &state)
{
    Figures figures;
    double cpuTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QUrl floorList = world->server.makeTaskList();
        const QUrl list = world->server.makeTaskList();
        QList<QByteArray> bodies;
        for (int i = 0; i < UploadTasks; ++i)
            bodies << taskText(i, "up-" + QByteArray::number(i));
        Store store(list, QStringLiteral("upload"));
        for (int i = 0; i < UploadTasks; ++i)
            store.host.add("Upload " + QByteArray::number(i),
                           EncodeCommaText({"a comment", "of two lines"}));
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        for (int i = 0; i < UploadTasks; ++i) {
            QUrl url = floorList;
            url.setPath(floorList.path() + QStringLiteral("up-%1.ics").arg(i));
            raw("PUT", url, bodies.at(i), {"Content-Type: text/calendar", "If-None-Match: *"});
        }
        const double floorMs = double(t.nsecsElapsed()) / 1e6;

        const double cpu0 = cpuMs();
        const double sys0 = systemMs();
        t.restart();
        const SyncEngine::Result r = store.sync();
        const double wallMs = double(t.nsecsElapsed()) / 1e6;
        const double cpu = cpuMs() - cpu0;
        figures.addSystem(sys0);
        if (r.uploaded != UploadTasks)
            qFatal("first upload: %d uploaded", r.uploaded);
        figures.add(state, floorMs, wallMs, cpu, store.engine->requestCount());
        cpuTotal += cpu;
    }
    figures.publish(state);
    state.counters["cpu_per_task_ms"] = cpuTotal / (figures.n * UploadTasks);
}

BENCHMARK(FirstSyncDownload)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(IncrementalNothingChanged)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OneServerChange)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OneLocalChange)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstUpload)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!RadicaleServer::available()) {
        fprintf(stderr, "radicale is not installed (deps.sh installs it)\n");
        return 1;
    }
    World w;
    world = &w;
    // KARVEL_BENCH_KEEPALIVE=1: Radicale behind a server that keeps connections open.
    const bool keepAlive = qEnvironmentVariableIntValue("KARVEL_BENCH_KEEPALIVE") != 0;
    if (keepAlive)
        w.server.setFrontEnd(QStringLiteral(KARVEL_RADICALE_KEEPALIVE));
    if (!w.server.start())
        qFatal("cannot start radicale");
    fprintf(stderr, "Radicale served by %s\n",
            keepAlive ? "a keep-alive HTTP/1.1 front end" : "its own server (HTTP/1.0)");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world = nullptr;
    return 0;
}
