/*
 * Runs the sync engine against a local task server, partly through a fault-injecting proxy, and
 * checks the end state on both clients and on the server. Each row of the first test gives proxy
 * rules, how many syncs of store A they last, an optional task whose resource alone they strike,
 * and whether A's other changes must land meanwhile. That test seeds six tasks, syncs A and a
 * second store B, edits both sides, then syncs A under the rules and again after them. The second
 * test deletes a freshly uploaded task directly on the server and checks that the deletion reaches
 * the store and sticks. initTestCase starts the server that both tests use, and init gives every
 * row a fresh temporary directory and the real clock.
 */
#include "FaultProxy.h"
#include "SyncStore.h"
#include "TestServer.h"

#include "store/CommaText.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registering both types lets addColumn and QFETCH carry Rule lists and server kinds in data rows.
Q_DECLARE_METATYPE(FaultProxy::Rule)
Q_DECLARE_METATYPE(TestServer::Kind)

namespace {

using Rule = FaultProxy::Rule;
using Fault = FaultProxy::Fault;

// Only these four fields are set, and the rest keep Rule's defaults. Rows that strike every
// matching request pass -1 for times. The rows that set upstreamFirst are the ones where the
// server carries out the request before the fault.
Rule rule(Fault fault, const QByteArray &method, int times = 1, bool upstreamFirst = false)
{
    Rule r;
    r.fault = fault;
    r.method = method;
    r.times = times;
    r.upstreamFirst = upstreamFirst;
    return r;
}

// The tasks of the scenario, as both sides hold them after it.
const QStringList Expected{"from B", "keep 1 renamed", "keep 3", "keep 4", "keep 5",
                           "keep 6", "new 1",          "new 2",  "new 3"};

// The do/while(false) wrapper makes the macro a single statement. QVERIFY2 returns from the
// enclosing function on failure, so it only works inside void test functions, and it prints the
// engine's message.
#define SYNC_OK(store)                                                                             \
    do {                                                                                           \
        const SyncEngine::Result r_ = (store).sync();                                              \
        QVERIFY2(r_.outcome == SyncEngine::Result::Done, qPrintable(r_.message));                  \
    } while (false)

// Keeps the text before the first '|' of each line and sorts, so comparisons ignore other fields
// and order. For example, "keep 3|…" becomes "keep 3", and an empty view gives an empty list.
QStringList titles(const QStringList &view)
{
    QStringList out;
    for (const QString &line : view)
        out << line.section(QLatin1Char('|'), 0, 0);
    out.sort();
    return out;
}

} // namespace

// The sync engine against real servers, through a proxy that injects the failures real
// servers, proxies and hosting show; every scenario must end with nothing lost, nothing
// duplicated and the password never sent anywhere but the configured origin.
class SyncFaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void faultBetweenSyncs_nothingLostNothingDuplicated_data();
    void faultBetweenSyncs_nothingLostNothingDuplicated();
    void deletedElsewhereRightAfterUpload_goesHereToo_data();
    void deletedElsewhereRightAfterUpload_goesHereToo();

private:
    std::unique_ptr<SyncStore> store(const QUrl &server);
    TestServer &server(TestServer::Kind kind);

    // Created lazily by server() on first use; the other server is started once for the whole run.
    std::unique_ptr<TestServer> m_radicale;
    std::unique_ptr<TestServer> m_xandikos;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only grows, so store folders are numbered 1, 2, 3… across the run even though m_dir is
    // replaced for each row.
    int m_stores = 0;
};

void SyncFaultsTest::initTestCase()
{
    QString why;
    // QSKIP here skips every test in the class, since both tests need this server.
    if (!TestServer::available(TestServer::Kind::Radicale, &why))
        QSKIP(qPrintable(why));
    m_radicale = TestServer::make(TestServer::Kind::Radicale);
    QVERIFY(m_radicale->start());
}

void SyncFaultsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Undoes the clock moved an hour ahead near the end of the first test, so each row starts on
    // real time.
    Clock::setSource({});
}

TestServer &SyncFaultsTest::server(TestServer::Kind kind)
{
    if (kind == TestServer::Kind::Radicale)
        return *m_radicale;
    // A start failure only warns; the row then fails in its own checks.
    if (!m_xandikos) {
        m_xandikos = TestServer::make(kind);
        if (!m_xandikos->start())
            qWarning("xandikos did not start");
    }
    return *m_xandikos;
}

std::unique_ptr<SyncStore> SyncFaultsTest::store(const QUrl &server)
{
    const QString folder = m_dir->filePath(QString::number(++m_stores));
    QDir().mkpath(folder);
    return std::make_unique<SyncStore>(folder, server);
}

void SyncFaultsTest::faultBetweenSyncs_nothingLostNothingDuplicated_data()
{
    QTest::addColumn<QList<Rule>>("rules");
    // The rules stay through these many syncs of A (then the faults end).
    QTest::addColumn<int>("faultySyncs");
    // "keep 1": the rules strike only requests to the resource of that task.
    QTest::addColumn<QString>("target");
    // Whether every change of A but the target's must reach the server while the faults last.
    QTest::addColumn<bool>("othersGoThrough");
    // A fault of the engine that makes this row fail today, named; empty: none.
    QTest::addColumn<QString>("knownFault");

    QTest::newRow("no fault") << QList<Rule>{} << 1 << QString() << true << QString();
    // A one-shot rule with two faulty syncs: the first sync meets the fault and the second runs
    // clean while the rule is still installed.
    QTest::newRow("PUT answer cut after the server stored it")
        << QList<Rule>{rule(Fault::Cut, "PUT", 1, true)} << 2 << QString() << false << QString();
    QTest::newRow("PUT dropped before it reached the server")
        << QList<Rule>{rule(Fault::Drop, "PUT")} << 2 << QString() << false << QString();
    Rule cutSuccess = rule(Fault::Cut, "PUT");
    // The proxy sends this answer itself, 200 with a 400-byte body of 'x' that is cut, so the
    // server never stores the write.
    cutSuccess.answer = {200, {{"Content-Type", "text/plain"}}, QByteArray(400, 'x')};
    QTest::newRow("PUT not carried out, answered 200 cut mid-body")
        << QList<Rule>{cutSuccess} << 2 << QString() << false << QString();
    QTest::newRow("listing cut mid-body")
        << QList<Rule>{rule(Fault::Cut, "REPORT", 1, true)} << 2 << QString() << false << QString();
    QTest::newRow("DELETE done, connection dropped")
        << QList<Rule>{rule(Fault::Drop, "DELETE", 1, true)} << 2 << QString() << false
        << QString();
    QTest::newRow("500 on a PUT") << QList<Rule>{FaultProxy::status("PUT", 500)} << 2 << QString()
                                  << false << QString();
    // An empty method matches every request, -1 keeps the rule for all of them, and "120" is the
    // Retry-After value.
    QTest::newRow("503 with Retry-After on every request")
        << QList<Rule>{FaultProxy::status({}, 503, -1, "120")} << 2 << QString() << false
        << QString();
    QTest::newRow("507 on a PUT") << QList<Rule>{FaultProxy::status("PUT", 507)} << 2 << QString()
                                  << false << QString();
    // Up to 8 PUTs and 4 DELETEs answered 412, spread over three syncs of A.
    QTest::newRow("412 storm on writes")
        << QList<Rule>{FaultProxy::status("PUT", 412, 8), FaultProxy::status("DELETE", 412, 4)} << 3
        << QString() << false << QString();
    Rule drip = rule(Fault::Drip, {}, -1);
    drip.dripBytes = 256;
    drip.dripMs = 2;
    QTest::newRow("every answer dripped slowly")
        << QList<Rule>{drip} << 1 << QString() << true << QString();
    Rule noEtag = rule(Fault::Alter, "PUT", -1);
    noEtag.alter = [](FaultProxy::Answer &a) {
        a.headers.removeIf([](const auto &h) { return h.first.toLower() == "etag"; });
    };
    QTest::newRow("writes answered without ETag")
        << QList<Rule>{noEtag} << 1 << QString() << true << QString();
    Rule garbage = rule(Fault::Replace, "REPORT");
    garbage.raw = "HTTP/1.1 207 Multi-Status\r\nContent-Length: 9\r\n\r\n<<garbage";
    QTest::newRow("listing replaced by garbage")
        << QList<Rule>{garbage} << 2 << QString() << false << QString();
    // The numbered cases of the sync issue that a proxy can replay.
    Rule refused = FaultProxy::status("REPORT", 403);
    refused.bodyContains = "ns/sync/"; // a sync-collection from a token
    // Answers the next sync-collection with a well-formed multistatus that lists no changes and
    // only carries a token.
    Rule emptyListing = FaultProxy::status("REPORT", 207);
    emptyListing.bodyContains = "sync-collection";
    emptyListing.answer.headers = {{"Content-Type", "application/xml; charset=utf-8"}};
    emptyListing.answer.body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">"
                               "<d:sync-token>http://radicale.org/ns/sync/0</d:sync-token>"
                               "</d:multistatus>";
    QTest::newRow("token refused, then an empty listing")
        << QList<Rule>{refused, emptyListing} << 1 << QString() << false << QString();
    Rule gone = FaultProxy::status("REPORT", 410, -1);
    gone.bodyContains = "ns/sync/";
    QTest::newRow("every token answered 410")
        << QList<Rule>{gone} << 2 << QString() << true << QString();
    Rule moved = FaultProxy::status("PROPFIND", 301);
    // "{other}" is swapped for the proxy's other origin once the proxy is running, further down.
    moved.answer.headers = {{"Location", "{other}"}};
    QTest::newRow("collection redirected to another origin")
        << QList<Rule>{moved} << 1 << QString() << false << QString();
    Rule smuggle = rule(Fault::Alter, "REPORT", -1);
    smuggle.alter = [](FaultProxy::Answer &a) {
        // Inserts encoded CR LF and header-like text before every closing tag that follows a
        // quote, so quoted values such as ETags carry line breaks.
        a.body.replace("\"</", "\"&#13;&#10;X-Smuggled: 1&#13;&#10;&#13;&#10;"
                               "GET /smuggled HTTP/1.1&#13;&#10;Host: 127.0.0.2:1</");
    };
    QTest::newRow("CR LF in an ETag") << QList<Rule>{FaultProxy::status("PUT", 412), smuggle} << 1
                                      << QString() << false << QString();
    // With target "keep 1", pathContains later narrows this lasting 507 to that task's resource,
    // so the other writes must still land.
    QTest::newRow("lasting 507 on one task's writes")
        << QList<Rule>{FaultProxy::status("PUT", 507, -1)} << 3 << QStringLiteral("keep 1") << true
        << QString();
}

void SyncFaultsTest::faultBetweenSyncs_nothingLostNothingDuplicated()
{
    QFETCH(QList<Rule>, rules);
    QFETCH(int, faultySyncs);
    QFETCH(QString, target);
    QFETCH(bool, othersGoThrough);
    QFETCH(QString, knownFault);

    const QUrl list = m_radicale->makeTaskList();
    FaultProxy proxy(m_radicale->root());
    QVERIFY(proxy.start());
    // Only A's traffic passes the proxy, so B's view and the direct server reads show what really
    // arrived.
    auto a = store(proxy.translate(list)); // Karvel, through the proxy
    auto b = store(list);                  // another Karvel, straight to the server
    for (int i = 1; i <= 6; ++i)
        a->host.add("keep " + QByteArray::number(i));
    SYNC_OK(*a);
    SYNC_OK(*b);

    // Changes on both sides; the other side's go first, cleanly.
    const auto sidOf = [&](SyncStore &s, const char *title) {
        // The result is dereferenced unchecked, so the title must exist in that store.
        return s.host.findTitle(title)->SID;
    };
    for (int i = 1; i <= 3; ++i)
        a->host.add("new " + QByteArray::number(i));
    a->host.edit(sidOf(*a, "keep 1"), [](TaskRecord &r) { r.Title = "keep 1 renamed"; });
    a->host.remove(sidOf(*a, "keep 2"));
    a->host.edit(sidOf(*a, "keep 3"), [](TaskRecord &r) { r.DoneTime = Now(); });
    b->host.edit(sidOf(*b, "keep 4"), [](TaskRecord &r) { r.Content = EncodeCommaText({"by B"}); });
    b->host.add("from B");
    SYNC_OK(*b);

    if (!target.isEmpty()) {
        QString path;
        // Finds the target's resource by parsing each stored task's title. The last match wins,
        // and its final path segment becomes every rule's pathContains.
        for (const auto &[href, text] : m_radicale->resources(list).asKeyValueRange())
            if (ReadIcalTask(text).fields.title == target.toUtf8())
                path = href;
        QVERIFY(!path.isEmpty());
        for (Rule &r : rules)
            r.pathContains = path.section(QLatin1Char('/'), -1).toUtf8();
    }

    // A redirect's target is the proxy's other origin, at the same path.
    for (Rule &r : rules)
        for (auto &[name, value] : r.answer.headers)
            if (value == "{other}")
                value = proxy.otherOrigin().resolved(QUrl(list.path())).toEncoded();

    // A starts again (as the program would) and syncs while the faults last, then after.
    a->restart();
    for (const Rule &r : std::as_const(rules))
        proxy.addRule(r);
    // The results are ignored here; only the state after the faults is judged.
    for (int i = 0; i < faultySyncs; ++i)
        a->sync();
    if (othersGoThrough) {
        QStringList missing;
        const QStringList there = titles(ViewOnServer(*m_radicale, list));
        for (const QString &title : Expected)
            if (!there.contains(title) && (target.isEmpty() || !title.startsWith(target)))
                missing << title;
        if (!knownFault.isEmpty())
            QEXPECT_FAIL("", qPrintable(knownFault), Continue);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("not on the server: ") + missing.join(", ")));
    }
    proxy.clearRules();
    // A write the server failed on waits for its own back-off (half an hour at most): let it
    // lapse, as time would, so the syncs below try it again.
    Clock::setSource([] { return QDateTime::currentDateTime().addSecs(60 * 60); });
    SyncEngine::Result last;
    // Up to three tries, stopping at the first Done.
    for (int i = 0; i < 3 && last.outcome != SyncEngine::Result::Done; ++i)
        last = a->sync();
    // B syncs and then A once more, so each side's latest changes pass through the server to the
    // other and the views can be compared.
    const SyncEngine::Result other = b->sync();
    const SyncEngine::Result again = a->sync();

    // Nothing lost, nothing duplicated, both sides and the server alike.
    QStringList problems;
    if (last.outcome != SyncEngine::Result::Done || again.outcome != SyncEngine::Result::Done)
        problems << QStringLiteral("A's sync after the faults failed: ") + last.message +
                        again.message;
    if (other.outcome != SyncEngine::Result::Done)
        problems << QStringLiteral("B's sync failed: ") + other.message;
    if (titles(ViewOf(a->host)) != Expected)
        problems << QStringLiteral("A holds ") + titles(ViewOf(a->host)).join(", ");
    if (ViewOf(b->host) != ViewOf(a->host))
        problems << QStringLiteral("B differs: ") + ViewOf(b->host).join(", ");
    // Filled by ViewOnServer with how often each UID appears; any count above 1 is a duplicate.
    QHash<QByteArray, int> uids;
    const QStringList there = ViewOnServer(*m_radicale, list, &uids);
    if (there != ViewOf(a->host))
        problems << QStringLiteral("the server holds ") + there.join(", ");
    for (auto it = uids.cbegin(); it != uids.cend(); ++it)
        if (it.value() > 1)
            problems << QStringLiteral("UID %1 is there %2 times")
                            .arg(QString::fromUtf8(it.key()))
                            .arg(it.value());
    // A DoneTime below 0.5 counts as not done, so an unset or zero time fails.
    if (!a->host.findTitle("keep 3") || a->host.findTitle("keep 3")->DoneTime < 0.5)
        problems << QStringLiteral("keep 3 is not done");
    QString why;
    // Checks that the credentials went only to the configured origin; this matters most for the
    // redirect row.
    if (!proxy.credentialsStayedHome(&why))
        problems << why;
    if (!knownFault.isEmpty() && !othersGoThrough)
        QEXPECT_FAIL("", qPrintable(knownFault), Continue);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    // The faults did strike.
    for (const Rule &r : proxy.rules())
        QVERIFY2(r.applied > 0, qPrintable(FaultProxy::describe(proxy.requests())));
}

void SyncFaultsTest::deletedElsewhereRightAfterUpload_goesHereToo_data()
{
    QTest::addColumn<TestServer::Kind>("kind");
    QTest::newRow("radicale") << TestServer::Kind::Radicale;
    QTest::newRow("xandikos") << TestServer::Kind::Xandikos;
}

void SyncFaultsTest::deletedElsewhereRightAfterUpload_goesHereToo()
{
    QFETCH(TestServer::Kind, kind);
    QString why;
    // Skips only this row when that server kind is missing.
    if (!TestServer::available(kind, &why))
        QSKIP(qPrintable(why));
    TestServer &srv = server(kind);
    const QUrl list = srv.makeTaskList();
    auto a = store(list);
    a->host.add("Bystander");
    SYNC_OK(*a);

    // Karvel uploads a new task; another client deletes it at once.
    a->host.add("Short-lived");
    SYNC_OK(*a);
    QString href;
    for (const auto &[path, text] : srv.resources(list).asKeyValueRange())
        if (ReadIcalTask(text).fields.title == "Short-lived")
            href = path;
    QVERIFY(!href.isEmpty());
    // Integer division by 100 accepts any 2xx status, e.g. 204 / 100 == 2.
    QCOMPARE(srv.request("DELETE", list.resolved(QUrl(href))) / 100, 2);

    SYNC_OK(*a);
    // A second sync checks that the deletion holds and the task is not pulled back.
    SYNC_OK(*a);
    QCOMPARE(a->host.titles(), QStringList{"Bystander"});
    // A later edit here does not bring it back there.
    a->host.edit(a->host.tasks.first().SID, [](TaskRecord &r) { r.Title = "Bystander, edited"; });
    SYNC_OK(*a);
    // The server must hold only the edited task; the deleted one must not be uploaded again.
    QCOMPARE(titles(ViewOnServer(srv, list)), QStringList{"Bystander, edited"});
}

// Runs the tests with a non-GUI application object, which is enough for the network and timers
// used here.
QTEST_GUILESS_MAIN(SyncFaultsTest)
#include "sync_faults_test.moc"
