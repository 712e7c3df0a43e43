/*
 * Drives SyncEngine against FakeHttpServer instances whose answer functions script a reply per
 * HTTP method, then inspects every request the server recorded. init gives each case a fresh
 * temporary directory for the engine's state file, an empty MemoryHost and the default clock. The
 * sync helper runs the engine over the host's tasks and applies what the server brings through
 * ApplyLocalChanges. The helpers build CalDAV multistatus bodies: a PROPFIND listing of /cal/ as a
 * calendar, and REPORT members carrying an ETag and a one-task calendar.
 */
#include "FakeHttpServer.h"
#include "MemoryHost.h"

#include "platform/Clock.h"
#include "sync/SyncApply.h"
#include "sync/SyncEngine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

// What a hostile server sends never leaves the configured origin with the password, never
// reaches a header raw, and cannot hold a sync past a cancel.
class ServerValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void etagWithCrLf_neverReachesAHeaderNorTakesThePasswordElsewhere();
    void redirectToAnotherOrigin_isRefusedUntilTheUserEntersIt();
    void cancel_interruptsALargeAnswerWithinTwoSeconds();

private:
    // Runs one sync over m_host's tasks; changes from the server reach m_host through
    // ApplyLocalChanges.
    SyncEngine::Result sync(SyncEngine &engine);
    std::unique_ptr<QTemporaryDir> m_dir;
    MemoryHost m_host;
};

namespace {

// Opening of a 207 Multi-Status body, declaring the d and c prefixes that taskList and member use.
const QByteArray Open = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
const QByteArray Close = "</d:multistatus>";

// A task list at /cal/ without sync-collection: every sync lists it whole.
QByteArray taskList()
{
    // A 207 with one response for /cal/ typed as both collection and calendar, so /cal/ is the
    // task list.
    return FakeHttpServer::reply(
        207, Open +
                 "<d:response><d:href>/cal/</d:href><d:propstat><d:prop><d:resourcetype>"
                 "<d:collection/><c:calendar/></d:resourcetype></d:prop>"
                 "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>" +
                 Close);
}

// One response for href, with the given ETag placed verbatim and a VTODO whose UID and SUMMARY are
// both title.
QByteArray member(const QByteArray &href, const QByteArray &etag, const QByteArray &title)
{
    const QByteArray ics =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VTODO\r\nUID:" + title +
        "\r\nSUMMARY:" + title + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>" + etag +
           "</d:getetag><c:calendar-data>" + ics +
           "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
           "</d:response>";
}

// Alice's credentials match Basic below; the 5-second idle timeout bounds any wait on a silent
// server.
SyncEngine::Config config(const QByteArray &server, const QString &statePath)
{
    SyncEngine::Config c;
    c.server = QString::fromLatin1(server);
    c.user = QStringLiteral("alice");
    c.password = QStringLiteral("s3cret");
    c.statePath = statePath;
    c.limits.idleTimeoutMs = 5'000;
    return c;
}

// The Authorization value every request must carry: Basic with the base64 of user:password.
const QByteArray Basic = "Basic " + QByteArray("alice:s3cret").toBase64();

} // namespace

void ServerValuesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A fresh host per case, so titles and applyCalls start empty.
    m_host = MemoryHost();
    // An empty source restores the default clock, undoing any case that set one.
    Clock::setSource({});
}

SyncEngine::Result ServerValuesTest::sync(SyncEngine &engine)
{
    return engine.run(m_host.tasks, {},
                      [this](const QList<LocalChange> &c) { return ApplyLocalChanges(m_host, c); });
}

void ServerValuesTest::etagWithCrLf_neverReachesAHeaderNorTakesThePasswordElsewhere()
{
    // The ETag ends the If-Match line and starts a request of the server's choosing, to a
    // host of its choosing, which would carry the Authorization line after it.
    const QByteArray smuggling =
        "\"1\"&#13;&#10;Content-Length: 0&#13;&#10;&#13;&#10;PUT /stolen HTTP/1.1&#13;&#10;"
        "Host: evil.example&#13;&#10;X-Stolen: ";
    // In smuggling, &#13;&#10; are XML character references for CR and LF, so once the body is
    // parsed the ETag holds raw line breaks.
    FakeHttpServer server;
    // Listing and report succeed; every PUT fails its precondition with 412, so the conditional
    // write back is refused.
    server.answer = [&](const FakeHttpServer::Request &r) {
        if (r.method == "PROPFIND")
            return taskList();
        if (r.method == "REPORT")
            return FakeHttpServer::reply(207,
                                         Open + member("/cal/a.ics", smuggling, "Shared") + Close);
        if (r.method == "PUT")
            return FakeHttpServer::reply(412);
        return FakeHttpServer::reply(404);
    };
    SyncEngine engine(config(server.base() + "/cal/", m_dir->filePath(QStringLiteral("state"))));
    // The first sync takes in the server's task, titled Shared, together with the crafted ETag.
    QCOMPARE(sync(engine).outcome, SyncEngine::Result::Done);
    QCOMPARE(m_host.titles(), QStringList{"Shared"});
    // Changed here: the write back is conditional on the ETag the server gave.
    m_host.edit(m_host.tasks.first().SID, [](TaskRecord &t) { t.Title = "Mine"; });
    // The second sync tries the write back; its outcome is left unchecked, since the loop below
    // judges it by the requests the server saw.
    sync(engine);

    // Drops the first seven characters of base(), leaving the host and port that every Host header
    // must equal.
    const QByteArray host = server.base().mid(7);
    int puts = 0;
    for (const FakeHttpServer::Request &r : std::as_const(server.requests)) {
        QVERIFY2(r.path.startsWith("/cal/") && r.path != "/stolen", r.path.constData());
        QCOMPARE(r.headers.value("host"), host);
        QVERIFY(!r.headers.contains("x-stolen"));
        QCOMPARE(r.headers.value("authorization"), Basic);
        if (r.headers.contains("if-match"))
            QVERIFY2(!r.headers.value("if-match").contains("1\""), r.headers.value("if-match"));
        puts += r.method == "PUT";
    }
    QVERIFY(puts > 0);                              // the write was tried, with no raw ETag in it
    QCOMPARE(m_host.titles(), QStringList{"Mine"}); // and nothing was lost
}

void ServerValuesTest::redirectToAnotherOrigin_isRefusedUntilTheUserEntersIt()
{
    FakeHttpServer elsewhere;
    // The target of the redirects: it lists /cal/, reports no members, and accepts any other
    // request with 201 and ETag "9".
    elsewhere.answer = [&](const FakeHttpServer::Request &r) {
        if (r.method == "PROPFIND")
            return taskList();
        if (r.method == "REPORT")
            return FakeHttpServer::reply(207, Open + Close);
        return FakeHttpServer::reply(201, {}, {{"ETag", "\"9\""}});
    };
    FakeHttpServer configured;
    configured.answer = [&](const FakeHttpServer::Request &r) {
        // Every request is redirected to the same path on elsewhere: 301 for /cal/ itself, 308 for
        // any other path.
        return FakeHttpServer::reply(r.path == "/cal/" ? 301 : 308, {},
                                     {{"Location", elsewhere.base() + r.path}});
    };
    m_host.add("Private");
    const QString state = m_dir->filePath(QStringLiteral("state"));
    {
        SyncEngine engine(config(configured.base() + "/cal/", state));
        const SyncEngine::Result r = sync(engine);
        QCOMPARE(r.outcome, SyncEngine::Result::Failed);
        QCOMPARE(r.message,
                 QStringLiteral("The task lists are on another server: enter its address."));
        QCOMPARE(sync(engine).outcome, SyncEngine::Result::Failed); // not adopted either
    }
    // The engine talked to configured but sent nothing to elsewhere, credentials included.
    QVERIFY(!configured.requests.isEmpty());
    QCOMPARE(elsewhere.requests.size(), 0);

    // The user enters the other address: that is where the tasks go.
    SyncEngine engine(config(elsewhere.base() + "/cal/", state));
    // Same state file as the refused runs; the upload of Private shows as a PUT on elsewhere.
    QCOMPARE(sync(engine).outcome, SyncEngine::Result::Done);
    QVERIFY(std::any_of(elsewhere.requests.cbegin(), elsewhere.requests.cend(),
                        [](const FakeHttpServer::Request &r) { return r.method == "PUT"; }));
}

void ServerValuesTest::cancel_interruptsALargeAnswerWithinTwoSeconds()
{
    // A listing big enough to take a while to read and parse.
    QByteArray listing = Open;
    // 60,000 members make a body large enough that reading and parsing are still under way when
    // the cancel comes.
    for (int i = 0; i < 60'000; ++i)
        listing +=
            member("/cal/" + QByteArray::number(i) + ".ics", "\"1\"", "T" + QByteArray::number(i));
    listing += Close;
    const QByteArray answer = FakeHttpServer::reply(207, listing);
    // cancelledAt is written by the canceller thread and read on this thread after the join.
    std::thread canceller;
    std::atomic<qint64> cancelledAt{0};
    QElapsedTimer clock;
    clock.start();
    // Declared before the answer function, which captures it by reference and dereferences it only
    // once a non-PROPFIND request arrives, after make_unique below has set it.
    std::unique_ptr<SyncEngine> engine;
    FakeHttpServer server;
    server.answer = [&](const FakeHttpServer::Request &r) {
        if (r.method == "PROPFIND")
            return taskList();
        // Cancel from another thread while the answer is read, parsed and its tasks read.
        canceller = std::thread([&] {
            // The cancel comes 300 ms after the answer function runs, and cancelledAt records that
            // moment on the same clock as endedAt.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancelledAt = clock.elapsed();
            engine->cancel();
        });
        return answer;
    };
    engine = std::make_unique<SyncEngine>(
        config(server.base() + "/cal/", m_dir->filePath(QStringLiteral("state"))));
    m_host.add("Mine");
    const auto before = m_host.tasks;
    // Blocks until the engine stops; endedAt minus cancelledAt measures how long the cancel took
    // to take effect.
    const SyncEngine::Result r = sync(*engine);
    const qint64 endedAt = clock.elapsed();
    // Joined before any check, so a failing QCOMPARE does not return with a joinable std::thread,
    // whose destructor would call std::terminate.
    canceller.join();
    QCOMPARE(r.outcome, SyncEngine::Result::Cancelled);
    QVERIFY2(endedAt - cancelledAt < 2'000, qPrintable(QString::number(endedAt - cancelledAt)));
    // A cancelled sync leaves the host's tasks as they were and never calls apply.
    QCOMPARE(m_host.tasks, before);
    QCOMPARE(m_host.applyCalls, 0);
}

QTEST_GUILESS_MAIN(ServerValuesTest)
#include "server_values_test.moc"
