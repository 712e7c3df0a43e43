/*
 * Runs the sync engine end to end against the shared test server and against scripted HTTP fakes,
 * then checks the host's tasks, the server's resources and the saved SyncState. Each test builds
 * one or more Store objects, makes changes locally or on the server, and runs sync() in a chosen
 * order. Store::sync hands the engine the host's tasks and the change times the host recorded, and
 * empties that record. FakeDav serves one collection whose sync tokens are generation numbers,
 * with switches for refused tokens, short or empty listings and failing writes. init gives each
 * test a new temporary folder and clears any fake clock, so tests never share state files.
 */
#include "FakeHttpServer.h"
#include "MemoryHost.h"
#include "RadicaleServer.h"
#include "TestServer.h"

#include "platform/Clock.h"
#include "store/CommaText.h"
#include "store/DateTimeNumber.h"
#include "sync/SyncApply.h"
#include "sync/SyncEngine.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One Karvel: its tasks, its sync-state file and its engine. Local changes are timed as the
// controller times them.
struct Store {
    // Holds the tasks the engine syncs; ApplyLocalChanges writes the server's changes back into it
    // through the callback passed in sync().
    MemoryHost host;
    // Kept here so tests can read, overwrite or reload the engine's saved state straight from
    // disk.
    QString statePath;
    // Tests change fields here (password, user, collection, limits) and then call restart(),
    // because only a new engine is built from it.
    SyncEngine::Config config;
    // Held by pointer so restart() can throw the engine away and build a fresh one over the same
    // files.
    std::unique_ptr<SyncEngine> engine;
    // SID to the epoch milliseconds of its last local edit, filled by the host's handler and
    // drained by each sync().
    QHash<qint32, qint64> changedAt;

    // syncCollection true makes the engine use sync-collection reports; false makes it compare
    // ETags, as the test row names show. Each store gets its own folder, so two stores on one list
    // keep separate state files.
    Store(const QString &folder, const QUrl &server, bool syncCollection = true)
    {
        statePath = folder + QStringLiteral("/sync-state");
        config.server = server.toString();
        config.user = QStringLiteral("alice");
        config.password = TestServer::password();
        config.statePath = statePath;
        config.useSyncCollection = syncCollection;
        // The handler captures this, so a Store has to stay at one address; the tests hold every
        // store in a unique_ptr. It reads Clock::now(), so a fake clock set by a test decides the
        // recorded edit times.
        host.setTaskChangedHandler(
            [this](qint32 sid) { changedAt[sid] = Clock::now().toMSecsSinceEpoch(); });
        // Builds the first engine, so a store is ready to sync as soon as it is constructed.
        restart();
    }
    // A new engine on the same files, as after a restart of the program.
    void restart() { engine = std::make_unique<SyncEngine>(config); }
    // std::exchange hands the collected times to this run and leaves the map empty, so each edit
    // time is offered to one run.
    SyncEngine::Result sync()
    {
        const auto changes = std::exchange(changedAt, {});
        // The callback is how the engine gets server-side changes into the host; the engine
        // decides what to apply and this store only forwards it.
        return engine->run(host.tasks, changes, [this](const QList<LocalChange> &c) {
            return ApplyLocalChanges(host, c);
        });
    }
};

// What the user sees of the tasks, sorted, to compare two stores.
QStringList view(const MemoryHost &host)
{
    QStringList out;
    for (const TaskRecord &r : host.tasks)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(QString::fromUtf8(r.Title), QString::fromUtf8(r.Content))
                   .arg(r.DoneTime > 0.5 ? "done" : "todo")
                   .arg(r.Alarm ? QString::number(DayNumberToUtc(r.AlarmTime)) : QString());
    // Sorting makes two stores compare equal even when their tasks sit in a different order or
    // under different SIDs.
    out.sort();
    return out;
}

// One task list at /cal/ in memory, with sync tokens, for answers no real server gives: a
// token refused, a listing cut short, an unreadable resource, a write that keeps failing.
struct FakeDav {
    // One resource as the fake keeps it; a deleted one stays as a tombstone so token listings can
    // report it.
    struct Item {
        // A quoted generation number, e.g. "\"7\"" after the seventh change, so every write yields
        // a new ETag.
        QByteArray etag;
        QByteArray ical;
        int changed = 0; // the generation of its last change
        // The generation at which the resource last came into being; a token listing uses it to
        // leave out resources both made and deleted after the token.
        int created = 0;
        // Set by remove(); the item stays in the map so a token listing can answer 404 for it,
        // while count() and full listings skip it.
        bool gone = false;
    };
    FakeHttpServer http;
    // A QMap, so every listing walks names in sorted order and dav.items.begin() or keys().at(i)
    // pick predictable resources.
    QMap<QByteArray, Item> items; // name -> resource
    // Bumped by every put() and remove(); a listing's token "tN" carries the generation current at
    // that moment. It starts at 1, so the first change is generation 2.
    int generation = 1;
    int refuseTokenWith = 0;  // a REPORT from a token gets this status
    int listOnly = -1;        // a full listing shows this many members, then 507
    bool listNone = false;    // a full listing shows no member, though they are there
    QByteArray failPutsOf;    // a PUT whose body holds this gets 500
    QList<QByteArray> writes; // "PUT name" / "DELETE name", in order

    // Every request the fake HTTP server receives goes to serve().
    FakeDav()
    {
        http.answer = [this](const FakeHttpServer::Request &r) { return serve(r); };
    }
    QUrl url() const { return QUrl(QString::fromLatin1(http.base() + "/cal/")); }
    // Example: a new name at generation 1 gets changed 2, created 2 and ETag "2". Putting a live
    // item again keeps its created value; putting one that was removed makes it count as newly
    // created.
    void put(const QByteArray &name, const QByteArray &ical)
    {
        Item &i = items[name];
        i.ical = ical;
        i.changed = ++generation;
        if (i.gone || !i.created)
            i.created = i.changed;
        i.gone = false;
        i.etag = '"' + QByteArray::number(generation) + '"';
    }
    // operator[] inserts a default item when the name is unknown, so deleting a name never seen
    // leaves a tombstone with created 0. Bumping changed puts the deletion into later token
    // listings.
    void remove(const QByteArray &name)
    {
        items[name].gone = true;
        items[name].changed = ++generation;
    }
    // Counts live resources only; tombstones are ignored.
    int count() const
    {
        return int(
            std::count_if(items.cbegin(), items.cend(), [](const Item &i) { return !i.gone; }));
    }

private:
    // Wraps responses in a 207 multistatus declaring the d: and c: prefixes that member() and the
    // PROPFIND answer use.
    static QByteArray multistatus(const QByteArray &inner)
    {
        return FakeHttpServer::reply(207,
                                     "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                                     "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">" +
                                         inner + "</d:multistatus>",
                                     {{"Content-Type", "application/xml"}});
    }
    // A tombstone becomes a bare 404 response with no ETag; a live item gets its ETag and, when
    // asked for, its calendar data.
    static QByteArray member(const QByteArray &name, const Item &i, bool withData)
    {
        if (i.gone)
            return "<d:response><d:href>/cal/" + name +
                   "</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
        QByteArray data;
        if (withData)
            data = "<c:calendar-data>" +
                   QString::fromUtf8(i.ical).toHtmlEscaped().toUtf8().replace('\0', "&#0;") +
                   "</c:calendar-data>";
        return "<d:response><d:href>/cal/" + name + "</d:href><d:propstat><d:prop><d:getetag>" +
               i.etag + "</d:getetag>" + data +
               "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    }
    // Answers by method: PROPFIND describes the collection, PUT and DELETE change items, REPORT
    // lists or fetches them, and anything else gets 405.
    QByteArray serve(const FakeHttpServer::Request &r)
    {
        // Drops the five characters of "/cal/", so "/cal/abc.ics" becomes "abc.ics".
        const QByteArray name = r.path.mid(5);
        // The same answer for any PROPFIND: a calendar collection that supports sync-collection,
        // whatever depth or properties were asked for.
        if (r.method == "PROPFIND")
            return multistatus(
                "<d:response><d:href>/cal/</d:href><d:propstat><d:prop><d:resourcetype>"
                "<d:collection/><c:calendar/></d:resourcetype><d:supported-report-set>"
                "<d:supported-report><d:report><d:sync-collection/></d:report>"
                "</d:supported-report></d:supported-report-set></d:prop>"
                "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>");
        // A write is logged before the failure check, so writes also records attempts that got
        // 500.
        if (r.method == "PUT" || r.method == "DELETE") {
            writes << r.method + ' ' + name;
            // Matches on the request body; a DELETE carries no body here, so in practice only PUTs
            // fail.
            if (!failPutsOf.isEmpty() && r.body.contains(failPutsOf))
                return FakeHttpServer::reply(500);
            if (r.method == "DELETE") {
                remove(name);
                return FakeHttpServer::reply(204);
            }
            put(name, r.body);
            // 201 with the new ETag, as the engine needs to remember what it wrote.
            return FakeHttpServer::reply(201, {}, {{"ETag", items[name].etag}});
        }
        if (r.method != "REPORT")
            return FakeHttpServer::reply(405);
        // Only a report that asks for calendar-data gets the iCalendar text with each member.
        const bool withData = r.body.contains("calendar-data");
        QByteArray inner;
        // A multiget returns each href it names; a name the fake does not hold is answered as a
        // tombstone, i.e. 404.
        if (r.body.contains("calendar-multiget")) {
            static const QRegularExpression href("<d:href>/cal/([^<]*)</d:href>");
            for (auto m = href.globalMatch(QString::fromUtf8(r.body)); m.hasNext();) {
                const QByteArray n = m.next().captured(1).toUtf8();
                // The default Item has gone set to true, so unknown names come back as 404 rather
                // than empty data.
                inner += member(n, items.value(n, Item{{}, {}, 0, 0, true}), true);
            }
            return multistatus(inner);
        }
        // Tokens are "t" followed by a generation number, as written at the end of serve().
        static const QRegularExpression tokenIn("<d:sync-token>t([0-9]+)</d:sync-token>");
        const auto token = tokenIn.match(QString::fromUtf8(r.body));
        if (token.hasMatch()) {
            // Refusing only token reports lets a test force the engine back to a full listing.
            if (refuseTokenWith)
                return FakeHttpServer::reply(refuseTokenWith);
            // Like Xandikos, and as RFC 6578 allows: what was made and deleted since the
            // token is left out.
            const int since = token.captured(1).toInt();
            // Example with token t5: an item created 3 and changed 7 is listed; one created 6 and
            // removed 8 is left out; one created 3 and removed 8 is listed as 404.
            for (auto it = items.cbegin(); it != items.cend(); ++it)
                if (it->changed > since && !(it->gone && it->created > since))
                    inner += member(it.key(), *it, withData);
        } else {
            // A full listing: tombstones never appear, and listNone hides every member while they
            // still exist.
            int shown = 0;
            for (auto it = items.cbegin(); it != items.cend(); ++it) {
                if (it->gone || listNone)
                    continue;
                // With listOnly 1, one member is shown and then a 507 on the collection; returning
                // here also leaves out the sync token.
                if (listOnly >= 0 && shown == listOnly) {
                    // Cut short, without a token to go on from.
                    return multistatus(inner + "<d:response><d:href>/cal/</d:href><d:status>"
                                               "HTTP/1.1 507 Insufficient Storage</d:status>"
                                               "</d:response>");
                }
                inner += member(it.key(), *it, withData);
                ++shown;
            }
        }
        // A calendar-query listing gets no token; sync-collection listings, with or without a
        // token in the request, end with the current generation.
        if (!r.body.contains("calendar-query"))
            inner += "<d:sync-token>t" + QByteArray::number(generation) + "</d:sync-token>";
        return multistatus(inner);
    }
};

// The do/while makes the macro behave as a single statement. On failure QVERIFY2 prints the
// engine's message and returns from the test function.
#define SYNC_OK(store)                                                                             \
    do {                                                                                           \
        const SyncEngine::Result r_ = (store).sync();                                              \
        QVERIFY2(r_.outcome == SyncEngine::Result::Done, qPrintable(r_.message));                  \
    } while (false)

} // namespace

// The sync engine against a real CalDAV server, and against servers that misbehave.
class SyncEngineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstUpload_thenNothingChangedIsOneRequest();
    // Each _data function adds rows that QTest feeds to the slot of the same name through QFETCH.
    void twoStores_convergeAfterChangesOnBothSides_data();
    void twoStores_convergeAfterChangesOnBothSides();
    void bothEdited_newerWinsFieldByFieldAndLoserIsKept_data();
    void bothEdited_newerWinsFieldByFieldAndLoserIsKept();
    void deletedOnOneSide_changedOnTheOther_changeWins_data();
    void deletedOnOneSide_changedOnTheOther_changeWins();
    void changedDuringUpload_fetchesMergesAndRetries();
    void serverStoppedMidUpload_resumesWithoutDuplicates();
    void wrongPassword_stopsAtOnceWithClearStatus();
    void discovery_fromServerRoot_data();
    void discovery_fromServerRoot();
    void sidGivenOutAgain_isANewTask();
    void misbehavingServer_failsCleanlyAndChangesNothing_data();
    void misbehavingServer_failsCleanlyAndChangesNothing();
    void unreadableServerCopy_keepsTheTaskAndIsReadAgain_data();
    void unreadableServerCopy_keepsTheTaskAndIsReadAgain();
    void oneWriteKeepsFailing_othersGoAndItRetriesOnItsOwnBackoff();
    void deletedElsewhereRightAfterTheUpload_goesHereToo_data();
    void deletedElsewhereRightAfterTheUpload_goesHereToo();
    void taskListGoneForAWhile_keepsTheStateAndLosesNothing();
    void taskListMoved_tasksFoundAgainByUid();
    void fewerTasksListed_deletesNothingUntilTheUserConfirms_data();
    void fewerTasksListed_deletesNothingUntilTheUserConfirms();
    void repeatingTask_movedOnBothSides_takesTheLaterOccurrenceWithoutACopy();
    void emptyListing_holdsTheChangesAndDeletionsMadeHereToo_data();
    void emptyListing_holdsTheChangesAndDeletionsMadeHereToo();

private:
    // Makes a store in a new numbered folder under this test's temporary directory.
    std::unique_ptr<Store> store(const QUrl &server, bool syncCollection = true);
    // One server for the whole run, started in initTestCase; each test makes its own task lists on
    // it.
    std::unique_ptr<TestServer> m_server;
    // Replaced in init(), so every test starts with empty state folders.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Never reset, so folder numbers keep rising across tests; they only need to differ within a
    // test.
    int m_stores = 0;
};

// Picks the kind of server from the environment; when that server cannot run here, QSKIP skips
// every test with the reason.
void SyncEngineTest::initTestCase()
{
    // The server named by KARVEL_SYNC_SERVER: CTest runs this test once with each.
    const TestServer::Kind kind = TestServer::kindFromEnvironment();
    QString why;
    if (!TestServer::available(kind, &why))
        QSKIP(qPrintable(why));
    m_server = TestServer::make(kind);
    QVERIFY(m_server->start());
}

void SyncEngineTest::init()
{
    // Destroying the previous QTemporaryDir removes its folder and the state files in it.
    m_dir = std::make_unique<QTemporaryDir>();
    // Clears any fake time, so store construction and local edits use the clock source's default.
    Clock::setSource({});
}

void SyncEngineTest::cleanup()
{
    // Cleared again after each test, because a failed QCOMPARE returns early and could leave a
    // fake clock set for the next test.
    Clock::setSource({});
}

std::unique_ptr<Store> SyncEngineTest::store(const QUrl &server, bool syncCollection)
{
    // Folders are named by count, e.g. "1" and "2" for the two stores of one test.
    const QString folder = m_dir->filePath(QString::number(++m_stores));
    // Created up front, since Store only stores the path it is given.
    QDir().mkpath(folder);
    return std::make_unique<Store>(folder, server, syncCollection);
}

void SyncEngineTest::firstUpload_thenNothingChangedIsOneRequest()
{
    // A fresh list per test, so resources from earlier tests never show up here.
    const QUrl list = m_server->makeTaskList();
    auto a = store(list);
    a->host.add("Plain");
    a->host.add("Commented", EncodeCommaText({"one, two", "say \"hi\""}));
    // The alarm is set one day ahead, as alarm times are day numbers.
    const qint32 armed = a->host.add("Armed", {}, Now() + 1);
    const qint32 done = a->host.add("Done");
    // A done task is still uploaded and must come out done on the server.
    a->host.edit(done, [](TaskRecord &r) { r.DoneTime = Now(); });
    // Copied so the test can show the upload changed nothing locally.
    const auto before = a->host.tasks;

    SYNC_OK(*a);
    QCOMPARE(a->host.tasks, before); // nothing came back to change
    const auto onServer = m_server->resources(list);
    // Four local tasks, four resources, done one included.
    QCOMPARE(onServer.size(), 4);
    QStringList summaries;
    for (const QByteArray &text : onServer) {
        const IcalTask t = ReadIcalTask(text);
        summaries << QString::fromUtf8(t.fields.title);
        if (t.fields.title == "Armed")
            QCOMPARE(t.fields.alarmTime, DayNumberToUtc(a->host.find(armed)->AlarmTime));
        if (t.fields.title == "Done")
            QVERIFY(t.fields.done());
        // Checks that a comma inside an item and embedded quotes survive the round trip through
        // the server.
        if (t.fields.title == "Commented")
            QCOMPARE(DecodeCommaText(t.fields.content),
                     (QList<QByteArray>{"one, two", "say \"hi\""}));
    }
    summaries.sort();
    QCOMPARE(summaries, (QStringList{"Armed", "Commented", "Done", "Plain"}));
    // The state must reach disk after the first sync, not only at shutdown.
    QVERIFY(QFile::exists(a->statePath));

    // Nothing changed: one request (a listing that brings the sync token), nothing applied.
    const int requests = a->engine->requestCount();
    SYNC_OK(*a);
    // Counted as a difference, since requestCount() keeps growing for the life of one engine.
    QCOMPARE(a->engine->requestCount() - requests, 1);
    QCOMPARE(a->host.applyCalls, 0);

    // After a restart: the collection is checked once more, then one sync-collection request.
    a->restart();
    SYNC_OK(*a);
    // A new engine starts counting from zero, so 2 is the whole of this run: the collection check
    // plus one report.
    QCOMPARE(a->engine->requestCount(), 2);
    QCOMPARE(a->host.tasks, before);
    // Reloaded independently of the engine: one entry per task and a non-empty token.
    SyncState reread;
    QCOMPARE(reread.load(a->statePath), SyncState::Load::Loaded);
    QCOMPARE(reread.entries.size(), 4);
    QVERIFY(!reread.syncToken.isEmpty());
}

void SyncEngineTest::twoStores_convergeAfterChangesOnBothSides_data()
{
    QTest::addColumn<bool>("syncCollection");
    QTest::newRow("sync-collection") << true;
    QTest::newRow("ETag comparison") << false;
}

// The same scenario runs once with sync-collection and once with ETag comparison; both must end in
// the same state.
void SyncEngineTest::twoStores_convergeAfterChangesOnBothSides()
{
    QFETCH(bool, syncCollection);
    const QUrl list = m_server->makeTaskList();
    auto a = store(list, syncCollection);
    auto b = store(list, syncCollection);
    const qint32 a1 = a->host.add("a1", EncodeCommaText({"first"}));
    const qint32 a2 = a->host.add("a2");
    // B's task has an alarm, so the alarm also has to cross over to A.
    b->host.add("b1", {}, Now() + 2);
    // A uploads, B uploads and takes A's tasks, then A takes B's: three runs before both sides
    // hold all three tasks.
    SYNC_OK(*a);
    SYNC_OK(*b);
    SYNC_OK(*a);
    QCOMPARE(view(a->host), view(b->host));
    QCOMPARE(a->host.tasks.size(), 3);
    // A task from the server gets the next free SID and lands at the end.
    QCOMPARE(a->host.tasks.last().Title, QByteArray("b1"));
    // a2 was the highest SID here, so the task taken from the server gets the next one.
    QCOMPARE(a->host.tasks.last().SID, a2 + 1);

    // Changes on both sides, to different tasks.
    a->host.edit(a1, [](TaskRecord &r) { r.Title = "a1 renamed"; });
    a->host.edit(a->host.findTitle("b1")->SID, [](TaskRecord &r) {
        r.DoneTime = Now();
        r.Alarm = false;
    });
    b->host.remove(b->host.findTitle("a2")->SID);
    b->host.add("b2");
    b->host.edit(b->host.findTitle("a1")->SID, [](TaskRecord &r) {
        r.Content = EncodeCommaText({"first", "second"});
    });
    SYNC_OK(*a);
    SYNC_OK(*b);
    SYNC_OK(*a);
    QCOMPARE(view(a->host), view(b->host));
    // Title from A and content from B merged into one task, the deleted a2 gone and B's new task
    // present.
    QCOMPARE(a->host.titles(), (QStringList{"a1 renamed", "b1", "b2"}));
    QCOMPARE(DecodeCommaText(a->host.findTitle("a1 renamed")->Content),
             (QList<QByteArray>{"first", "second"}));
    // A marked b1 done; B must see it done after its sync.
    QVERIFY(b->host.findTitle("b1")->DoneTime > 0.5);
    // Three live tasks, three resources; the deletion reached the server.
    QCOMPARE(m_server->resources(list).size(), 3);

    // Restored on one side: pending again on the other.
    b->host.edit(b->host.findTitle("b1")->SID, [](TaskRecord &r) { r.DoneTime = 0; });
    SYNC_OK(*b);
    SYNC_OK(*a);
    QCOMPARE(a->host.findTitle("b1")->DoneTime, 0.0);
    QCOMPARE(view(a->host), view(b->host));
}

void SyncEngineTest::bothEdited_newerWinsFieldByFieldAndLoserIsKept_data()
{
    QTest::addColumn<bool>("localNewer");
    QTest::addColumn<bool>("sameField");
    QTest::newRow("other side newer") << false << true;
    QTest::newRow("this side newer") << true << true;
    QTest::newRow("different fields merge") << false << false;
}

// Two stores edit the same task while apart; the fake clock decides whose edit is newer.
void SyncEngineTest::bothEdited_newerWinsFieldByFieldAndLoserIsKept()
{
    QFETCH(bool, localNewer);
    QFETCH(bool, sameField);
    const QUrl list = m_server->makeTaskList();
    auto a = store(list);
    auto b = store(list);
    a->host.add("Shared", EncodeCommaText({"note"}));
    SYNC_OK(*a);
    SYNC_OK(*b);

    // A edits while B is offline; B edits too. The times decide.
    const QDateTime t0 = QDateTime::currentDateTime();
    // The host's change handler reads this clock, so A's edit is recorded at t0 plus 600 or 60
    // seconds.
    Clock::setSource([&] { return t0.addSecs(localNewer ? 600 : 60); });
    a->host.edit(a->host.tasks.first().SID, [](TaskRecord &r) { r.Title = "From A"; });
    // B's edit gets the other time, so exactly one side is ten minutes newer.
    Clock::setSource([&] { return t0.addSecs(localNewer ? 60 : 600); });
    b->host.edit(b->host.tasks.first().SID, [&](TaskRecord &r) {
        if (sameField)
            r.Title = "From B";
        else
            r.Content = EncodeCommaText({"note from B"});
    });
    // Back to the default clock, so the syncs themselves are not tied to the fake times.
    Clock::setSource({});
    // B uploads first; A then meets the server's copy and merges; B syncs again to take the
    // result.
    SYNC_OK(*b);
    const SyncEngine::Result r = a->sync();
    QCOMPARE(r.outcome, SyncEngine::Result::Done);
    SYNC_OK(*b);
    QCOMPARE(view(a->host), view(b->host));

    // Different fields: no conflict, A's title and B's content both kept.
    if (!sameField) {
        QCOMPARE(r.conflicts, 0);
        QCOMPARE(a->host.titles(), QStringList{"From A"});
        QCOMPARE(a->host.tasks.first().Content, EncodeCommaText({"note from B"}));
        return;
    }
    QCOMPARE(r.conflicts, 1);
    // Same field: the newer title stays on the task and the older one lives on as a separate task
    // marked " (conflict)".
    const QStringList expected = localNewer ? QStringList{"From A", "From B (conflict)"}
                                            : QStringList{"From A (conflict)", "From B"};
    QCOMPARE(a->host.titles(), expected);
    // The conflict copy is a task of its own and is uploaded as a second resource.
    QCOMPARE(m_server->resources(list).size(), 2);
    // Nothing left to do on either side.
    const int requests = a->engine->requestCount();
    SYNC_OK(*a);
    // After the merge only the single listing request remains.
    QCOMPARE(a->engine->requestCount() - requests, 1);
}

void SyncEngineTest::deletedOnOneSide_changedOnTheOther_changeWins_data()
{
    QTest::addColumn<bool>("deletedHere");
    QTest::newRow("deleted here, changed there") << true;
    QTest::newRow("changed here, deleted there") << false;
}

// A deletion on one side against an edit on the other must keep the edited task on both.
void SyncEngineTest::deletedOnOneSide_changedOnTheOther_changeWins()
{
    QFETCH(bool, deletedHere);
    const QUrl list = m_server->makeTaskList();
    auto a = store(list);
    auto b = store(list);
    a->host.add("Keep me");
    a->host.add("Bystander");
    SYNC_OK(*a);
    SYNC_OK(*b);

    // Picks which store deletes and which edits from the row, while the sync order below stays
    // fixed.
    Store &deleter = deletedHere ? *a : *b;
    Store &changer = deletedHere ? *b : *a;
    deleter.host.remove(deleter.host.findTitle("Keep me")->SID);
    changer.host.edit(changer.host.findTitle("Keep me")->SID,
                      [](TaskRecord &r) { r.Title = "Kept, changed"; });
    // The deleting side syncs first when the change is here; the changing side first otherwise.
    SYNC_OK(*b);
    SYNC_OK(*a);
    SYNC_OK(*b);
    // The edit wins whichever side deleted, and the untouched task stays too.
    QCOMPARE(a->host.titles(), (QStringList{"Bystander", "Kept, changed"}));
    QCOMPARE(view(a->host), view(b->host));
    QCOMPARE(m_server->resources(list).size(), 2);

    // A plain delete (nothing changed elsewhere) does go through.
    a->host.remove(a->host.findTitle("Bystander")->SID);
    SYNC_OK(*a);
    SYNC_OK(*b);
    QCOMPARE(b->host.titles(), QStringList{"Kept, changed"});
    QCOMPARE(m_server->resources(list).size(), 1);
}

// Another client's change lands between A reading the resource and A writing it.
void SyncEngineTest::changedDuringUpload_fetchesMergesAndRetries()
{
    const QUrl list = m_server->makeTaskList();
    auto a = store(list);
    const qint32 sid = a->host.add("Title", EncodeCommaText({"old note"}));
    SYNC_OK(*a);
    // The list holds a single resource, so firstKey() is that task's path.
    const QString path = m_server->resources(list).firstKey();
    const QUrl url = list.resolved(QUrl(path));

    // Another client changes the comment just before A writes its new title.
    a->host.edit(sid, [](TaskRecord &r) { r.Title = "New title"; });
    int writes = 0;
    // beforeWrite runs before each write; only the first write to this path triggers the other
    // client's edit, and writes counts every call.
    a->engine->beforeWrite = [&](const QString &p) {
        if (writes++ > 0 || p != path)
            return;
        QByteArray text;
        QByteArray etag;
        QCOMPARE(m_server->request("GET", url, {}, {}, &text, &etag), 200);
        // Adds PRIORITY, which the task record has no field for, to check that the merged upload
        // keeps properties the host does not know.
        text.replace("DESCRIPTION:old note", "DESCRIPTION:new note\r\nPRIORITY:2");
        // If-Match with the ETag just read, so this write goes through and changes the ETag; A's
        // write with its older ETag then gets 412.
        QCOMPARE(m_server->request("PUT", url, text, {{"If-Match", etag}}) / 100, 2);
    };
    SYNC_OK(*a);
    QCOMPARE(writes, 2); // the first PUT met 412; the merged version went second
    const IcalTask onServer = ReadIcalTask(m_server->resources(list).value(path));
    QCOMPARE(onServer.fields.title, QByteArray("New title"));
    // The note edited elsewhere survives next to A's new title.
    QCOMPARE(DecodeCommaText(onServer.fields.content), QList<QByteArray>{"new note"});
    QVERIFY(m_server->resources(list).value(path).contains("PRIORITY:2"));
    QCOMPARE(a->host.find(sid)->Title, QByteArray("New title"));
    QCOMPARE(DecodeCommaText(a->host.find(sid)->Content), QList<QByteArray>{"new note"});
}

// The server stops partway through an upload; syncing again must finish without a second copy of
// anything.
void SyncEngineTest::serverStoppedMidUpload_resumesWithoutDuplicates()
{
    const QUrl list = m_server->makeTaskList();
    auto a = store(list);
    // Enough tasks that 40 uploads are clearly partway through.
    constexpr int Count = 120;
    for (int i = 0; i < Count; ++i)
        a->host.add("Task " + QByteArray::number(i));
    const auto tasks = a->host.tasks;

    // The server goes away after 40 uploads; the state file as it was then is what a kill
    // would leave behind.
    QByteArray stateAtKill;
    // At 40 uploads the state file is copied as it is on disk, then the server is stopped.
    a->engine->onProgress = [&](int done, int total) {
        QCOMPARE(total, Count);
        if (done != 40)
            return;
        QFile f(a->statePath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        stateAtKill = f.readAll();
        m_server->stop();
    };
    const SyncEngine::Result cut = a->sync();
    // The failure is reported without changing any local task.
    QCOMPARE(cut.outcome, SyncEngine::Result::Failed);
    QCOMPARE(cut.message, QStringLiteral("Could not reach the server."));
    QCOMPARE(a->host.tasks, tasks);
    QVERIFY(!stateAtKill.isEmpty());

    // Restarted on the same port, so the URL in the store's config still reaches it.
    QVERIFY(m_server->start(m_server->port()));
    // First from the snapshot taken mid-run, then from whatever the failed sync left on disk.
    for (bool killed : {true, false}) {
        // Once from the state a kill leaves, once from the state the failed sync saved.
        if (killed) {
            QFile f(a->statePath);
            // WriteOnly truncates, so the file holds exactly the snapshot.
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(stateAtKill);
        }
        // A new engine loads the state file just written.
        a->restart();
        // Cleared so this sync does not stop the server again at 40.
        a->engine->onProgress = {};
        SYNC_OK(*a);
        const auto onServer = m_server->resources(list);
        // Exactly Count resources with Count distinct UIDs: nothing uploaded twice under a new
        // name.
        QCOMPARE(onServer.size(), Count);
        QSet<QByteArray> uids;
        QStringList titles;
        for (const QByteArray &text : onServer) {
            const IcalTask t = ReadIcalTask(text);
            uids.insert(t.uid);
            titles << QString::fromUtf8(t.fields.title);
        }
        QCOMPARE(uids.size(), Count);
        titles.sort();
        QCOMPARE(titles, a->host.titles());
        QCOMPARE(a->host.tasks, tasks);
    }
}

void SyncEngineTest::wrongPassword_stopsAtOnceWithClearStatus()
{
    auto a = store(m_server->makeTaskList());
    // The engine takes the config when it is built, so the bad password needs a restart.
    a->config.password = QStringLiteral("wrong");
    a->restart();
    a->host.add("Stays here");
    const SyncEngine::Result r = a->sync();
    QCOMPARE(r.outcome, SyncEngine::Result::AuthFailed);
    QCOMPARE(r.message, QStringLiteral("The server did not accept the user name or password."));
    // The message must not echo the password the user typed.
    QVERIFY(!r.message.contains(QLatin1String("wrong")));
    // One request and then a stop: no retries after the server refuses the credentials.
    QCOMPARE(a->engine->requestCount(), 1);
    // The local task is untouched.
    QCOMPARE(a->host.tasks.size(), 1);
}

// Users with no list, one list and two lists, each in its own home.
void SyncEngineTest::discovery_fromServerRoot_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("lists");
    QTest::newRow("none: one is made") << QStringLiteral("bob") << QStringList{};
    QTest::newRow("one") << QStringLiteral("carol") << QStringList{"Errands"};
    QTest::newRow("several: a choice") << QStringLiteral("dave") << QStringList{"Home", "Work"};
}

// The store starts at the server root and has to find, or make, its task list.
void SyncEngineTest::discovery_fromServerRoot()
{
    QFETCH(QString, user);
    QFETCH(QStringList, lists);
    // Skipped on servers where every user sees the same home, as the rows need separate users.
    if (!m_server->usersApart())
        QSKIP("every user of this server shares one home");
    QMap<QString, QUrl> made;
    for (const QString &name : lists)
        made.insert(name, m_server->makeTaskList(user, name));
    // Pointed at the root, not at a list; the engine has to discover the collection.
    auto a = store(m_server->root());
    a->config.user = user;
    a->restart();
    a->host.add("Found it");

    SyncEngine::Result r = a->sync();
    // With several lists the engine stops and offers them; the test picks Work by setting the
    // collection explicitly.
    if (lists.size() > 1) {
        QCOMPARE(r.outcome, SyncEngine::Result::NeedsChoice);
        QCOMPARE(r.choices.size(), 2);
        QStringList names;
        for (const auto &c : r.choices)
            names << c.name;
        names.sort();
        QCOMPARE(names, lists);
        a->config.collection = made.value(QStringLiteral("Work")).toString();
        a->restart();
        r = a->sync();
    }
    QVERIFY2(r.outcome == SyncEngine::Result::Done, qPrintable(r.message));
    QUrl collection(a->engine->state().collection);
    // With no list the engine makes one in the user's home and names it.
    if (lists.isEmpty()) {
        QVERIFY(collection.path().startsWith(QStringLiteral("/%1/").arg(user)));
        QByteArray answer;
        m_server->request("PROPFIND", collection, {}, {{"Depth", "0"}}, &answer, nullptr, user);
        // Two forms, since the display name may come back with or without a namespace prefix.
        QVERIFY(answer.contains("<displayname>Karvel</displayname>") ||
                answer.contains(">Karvel<"));
    } else {
        QCOMPARE(collection, made.value(lists.size() > 1 ? QStringLiteral("Work") : lists.first()));
    }
    QByteArray answer;
    // A plain calendar-query asking for data, to confirm the task was uploaded to the collection
    // the engine picked.
    const QByteArray query =
        "<?xml version=\"1.0\"?><c:calendar-query xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><c:calendar-data/></d:prop>"
        "<c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter></c:calendar-query>";
    m_server->request("REPORT", collection, query, {{"Depth", "1"}}, &answer, nullptr, user);
    QVERIFY(answer.contains("SUMMARY:Found it"));
}

// A SID handed out again after the old task is gone must not inherit the old task's resource.
void SyncEngineTest::sidGivenOutAgain_isANewTask()
{
    const QUrl list = m_server->makeTaskList();
    auto a = store(list);
    const qint32 sid = a->host.add("Old task");
    SYNC_OK(*a);
    // Deleted, and after a restart the same SID goes to a new task.
    a->host.tasks.clear();
    a->host.maxSid = 0;
    QTest::qWait(5); // a different create time, even within the tolerance of a second
    TaskRecord reused;
    reused.SID = sid;
    reused.CreateTime = Now() + 1; // a day later
    reused.Title = "New task";
    a->host.tasks.append(reused);
    // A new engine reads the old state, where the SID still maps to the old task's resource.
    a->restart();
    SYNC_OK(*a);
    const auto onServer = m_server->resources(list);
    // One resource left, holding the new task: the old one was deleted and the new one uploaded,
    // not written over it.
    QCOMPARE(onServer.size(), 1);
    QCOMPARE(ReadIcalTask(onServer.first()).fields.title, QByteArray("New task"));
    QCOMPARE(a->host.titles(), QStringList{"New task"});
}

// Each row scripts a bad PROPFIND or REPORT answer and the exact message expected.
void SyncEngineTest::misbehavingServer_failsCleanlyAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("propfind");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("message"); // empty: the sync ends well, having taken nothing
    const QByteArray ms = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                          "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
    // A valid collection answer, used by the rows that only break the REPORT.
    const QByteArray calendar = FakeHttpServer::reply(
        207, ms + "<d:response><d:href>/cal/</d:href><d:propstat><d:prop><d:resourcetype>"
                  "<d:collection/><c:calendar/></d:resourcetype><d:supported-report-set>"
                  "<d:supported-report><d:report><d:sync-collection/></d:report>"
                  "</d:supported-report></d:supported-report-set></d:prop>"
                  "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
                  "</d:multistatus>");
    const QByteArray todo = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:x\r\nSUMMARY:Evil\r\n"
                            "END:VTODO\r\nEND:VCALENDAR\r\n";
    const auto member = [&](const QByteArray &href) {
        return "<d:response><d:href>" + href +
               "</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag><c:calendar-data>" + todo +
               "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status>"
               "</d:propstat></d:response>";
    };
    const QString unreadable = QStringLiteral("The server's answer could not be read.");
    const QString tooLarge = QStringLiteral("The server's answer was too large.");

    QTest::newRow("discovery: not XML")
        << FakeHttpServer::reply(207, "<<<garbage") << QByteArray() << unreadable;
    QTest::newRow("discovery: HTML page")
        << FakeHttpServer::reply(200, "<html><body>Hi</body></html>") << QByteArray() << unreadable;
    QTest::newRow("discovery: server error") << FakeHttpServer::reply(500, "boom") << QByteArray()
                                             << QStringLiteral("The server had an error (500).");
    // An empty script means no answer at all, so the 300 ms idle timeout set below ends the run.
    QTest::newRow("discovery: no answer")
        << QByteArray() << QByteArray() << QStringLiteral("The server took too long to answer.");
    QTest::newRow("cut off XML") << calendar
                                 << FakeHttpServer::reply(207, ms + "<d:response><d:href>")
                                 << unreadable;
    // Nested entity declarations must be refused as unreadable, not expanded. ms.mid(21) drops the
    // 21-character XML declaration so the DOCTYPE can go first.
    QTest::newRow("entity declarations")
        << calendar
        << FakeHttpServer::reply(207, "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">"
                                      "<!ENTITY b \"&a;&a;&a;&a;\">]>" +
                                          ms.mid(21) + "&b;</d:multistatus>")
        << unreadable;
    // 300,000 bytes against the 100,000-byte limit set in the test.
    QTest::newRow("too large") << calendar << FakeHttpServer::reply(207, QByteArray(300'000, ' '))
                               << tooLarge;
    // No Content-Length, only a closing connection: the limit must hold while reading, not only
    // against a declared length.
    QTest::newRow("too large, no length")
        << calendar
        << QByteArray("HTTP/1.1 207 Multi\r\nConnection: close\r\n\r\n" + QByteArray(300'000, ' '))
        << tooLarge;
    QTest::newRow("server error") << calendar << FakeHttpServer::reply(503, "busy")
                                  << QStringLiteral("The server had an error (503).");
    // Parent paths, another host, a sub-collection, the collection itself and a path outside
    // /cal/: none may be taken as a task, yet the run still ends Done.
    QTest::newRow("members outside the collection")
        << calendar
        << FakeHttpServer::reply(
               207, ms + member("/cal/../other/x.ics") + member("http://127.0.0.2:1/cal/x.ics") +
                        member("/cal/sub/x.ics") + member("/cal/") + member("/elsewhere.ics") +
                        "<d:sync-token>t1</d:sync-token></d:multistatus>")
        << QString();
}

void SyncEngineTest::misbehavingServer_failsCleanlyAndChangesNothing()
{
    QFETCH(QByteArray, propfind);
    QFETCH(QByteArray, report);
    QFETCH(QString, message);
    FakeHttpServer fake;
    // The fake answers by method with the row's scripts.
    fake.answer = [&](const FakeHttpServer::Request &request) {
        if (request.method == "PROPFIND")
            return propfind;
        if (request.method == "REPORT")
            return report;
        // Writes always succeed, so only the scripted PROPFIND and REPORT answers can cause
        // trouble.
        return FakeHttpServer::reply(201, {}, {{"ETag", "\"2\""}}); // uploads go through
    };
    auto a = store(QUrl(QString::fromLatin1(fake.base() + "/cal/")));
    // Lowered so the 300 KB rows exceed the limit and the no-answer row times out quickly.
    a->config.limits.maxBytes = 100'000;
    a->config.limits.idleTimeoutMs = 300;
    a->restart();
    a->host.add("Mine");
    const auto before = a->host.tasks;
    const SyncEngine::Result r = a->sync();
    QCOMPARE(r.outcome, message.isEmpty() ? SyncEngine::Result::Done : SyncEngine::Result::Failed);
    QCOMPARE(r.message, message);
    // Whatever the failure, no task changes and nothing is applied.
    QCOMPARE(a->host.tasks, before);
    QCOMPARE(a->host.applyCalls, 0);
}

// Each row makes the server list fewer tasks than were synced and says how many removals the
// engine should hold back.
void SyncEngineTest::fewerTasksListed_deletesNothingUntilTheUserConfirms_data()
{
    QTest::addColumn<int>("refuseToken"); // the status a REPORT from the token gets; 0: taken
    QTest::addColumn<int>("lost");        // tasks the server loses without a trace
    QTest::addColumn<int>("deleted");     // tasks another client deletes
    QTest::addColumn<int>("listOnly");    // a full listing lists this many, then 507; -1: all
    QTest::addColumn<int>("held");        // removals held until the user confirms
    QTest::addColumn<QString>("message");
    const QString none = QStringLiteral("The server lists none of 6 synced tasks; nothing was "
                                        "deleted. Press Sync now to delete them here too.");
    const QString some = QStringLiteral("The server lists only 2 of 6 synced tasks; nothing was "
                                        "deleted. Press Sync now to delete the other 4 here too.");
    // All six lost without tombstones and the token refused: the full listing is empty, so all six
    // are held.
    QTest::newRow("token refused, then an empty listing") << 403 << 6 << 0 << -1 << 6 << none;
    // One listed and then 507: the listing is incomplete, so nothing is held or deleted and no
    // message appears.
    QTest::newRow("token refused, one of three listed and 507")
        << 403 << 0 << 0 << 1 << 0 << QString();
    // Four of six deleted is held back; three of six goes through at once without asking.
    QTest::newRow("another client deletes four of six") << 0 << 0 << 4 << -1 << 4 << some;
    QTest::newRow("another client deletes three of six") << 0 << 0 << 3 << -1 << 0 << QString();
    // Each refusal status must lead to a full listing that still shows all six.
    for (const int status : {400, 403, 404, 409, 410, 412, 507})
        QTest::addRow("token refused with %d, the full listing follows", status)
            << status << 0 << 0 << -1 << 0 << QString();
}

void SyncEngineTest::fewerTasksListed_deletesNothingUntilTheUserConfirms()
{
    QFETCH(int, refuseToken);
    QFETCH(int, lost);
    QFETCH(int, deleted);
    QFETCH(int, listOnly);
    QFETCH(int, held);
    QFETCH(QString, message);
    // FakeDav is used here for its switches, not the shared server.
    FakeDav dav;
    auto a = store(dav.url());
    for (int i = 0; i < 6; ++i)
        a->host.add("Task " + QByteArray::number(i));
    // The first run uploads; the token only comes with the second run's listing.
    SYNC_OK(*a);
    SYNC_OK(*a); // brings a token
    QVERIFY(!a->engine->state().syncToken.isEmpty());
    QCOMPARE(dav.count(), 6);
    const auto before = a->host.tasks;
    // Cleared so the check below sees only writes made after the changes on the server side.
    dav.writes.clear();

    // erase() leaves no tombstone, so a token listing cannot report these as deleted.
    for (int i = 0; i < lost; ++i)
        dav.items.erase(dav.items.begin());
    // remove() leaves tombstones, which a token listing reports as deleted.
    for (int i = 0; i < deleted; ++i)
        dav.remove(dav.items.keys().at(i));
    dav.refuseTokenWith = refuseToken;
    dav.listOnly = listOnly;
    const int left = dav.count();
    for (int run = 0; run < 2; ++run) { // a timed sync holds the removals every time
        if (run == 1)
            a->restart(); // after a restart too
        const SyncEngine::Result r = a->sync();
        QCOMPARE(r.outcome, SyncEngine::Result::Done);
        QCOMPARE(r.message, message);
        QCOMPARE(r.held, held);
        // When removals are held or the listing was cut short, the tasks stay exactly as they
        // were; otherwise the deleted ones are gone here too.
        if (held || listOnly >= 0)
            QCOMPARE(a->host.tasks, before);
        else
            QCOMPARE(a->host.tasks.size(), left);
    }
    QVERIFY(dav.writes.isEmpty()); // nothing went back to the server either
    QCOMPARE(dav.count(), left);
    // A complete run keeps a token for the next one.
    if (listOnly < 0 && !refuseToken)
        QVERIFY(!a->engine->state().syncToken.isEmpty());
    if (listOnly >= 0) // the next sync lists everything again
        QVERIFY(a->engine->state().syncToken.isEmpty());

    // The user presses "Sync now": what was held and told of goes, though Karvel was started
    // again since.
    a->restart();
    // userAsked stands for the user pressing Sync now; the engine must act on what it told of
    // before the restart.
    a->engine->userAsked = true;
    SYNC_OK(*a);
    // After a cut-short listing nothing was held, so all six remain; otherwise the confirmed
    // removals leave the server's count.
    QCOMPARE(a->host.tasks.size(), listOnly >= 0 ? 6 : left);
    QCOMPARE(dav.count(), left);
    // The engine clears the request once used, so a later timed sync does not delete without
    // asking again.
    QVERIFY(!a->engine->userAsked);
}

void SyncEngineTest::emptyListing_holdsTheChangesAndDeletionsMadeHereToo_data()
{
    QTest::addColumn<bool>("lost"); // the server lost the tasks; else they are listed again
    QTest::newRow("listed again later") << false;
    QTest::newRow("lost there, the user confirms") << true;
}

// A task changed or deleted here that a suspect listing leaves out waits with the removals
// the deletion guard holds: it is neither sent again as new nor forgotten.
void SyncEngineTest::emptyListing_holdsTheChangesAndDeletionsMadeHereToo()
{
    // The server either really lost the tasks or only hid them from the listing.
    QFETCH(bool, lost);
    FakeDav dav;
    auto a = store(dav.url());
    for (int i = 0; i < 6; ++i)
        a->host.add("Task " + QByteArray::number(i));
    SYNC_OK(*a);
    SYNC_OK(*a);                // brings a token
    QByteArray edited, deleted; // their resources
    // Finds the resource names of the task about to be edited here and the one about to be deleted
    // here.
    for (auto it = dav.items.cbegin(); it != dav.items.cend(); ++it) {
        if (it->ical.contains("SUMMARY:Task 0\r\n"))
            edited = it.key();
        if (it->ical.contains("SUMMARY:Task 1\r\n"))
            deleted = it.key();
    }
    QVERIFY(!edited.isEmpty() && !deleted.isEmpty());
    a->host.edit(a->host.findTitle("Task 0")->SID, [](TaskRecord &r) { r.Title = "Task 0b"; });
    a->host.remove(a->host.findTitle("Task 1")->SID);
    const QStringList here = a->host.titles();
    // Titles of the server's live items, sorted, to compare with the host.
    const auto there = [&] {
        QStringList out;
        for (const FakeDav::Item &i : std::as_const(dav.items))
            if (!i.gone)
                out << QString::fromUtf8(ReadIcalTask(i.ical).fields.title);
        out.sort();
        return out;
    };
    const QStringList before = there();

    // The token is refused and the listing that follows is empty.
    dav.refuseTokenWith = 403;
    if (lost)
        dav.items.clear();
    else
        dav.listNone = true;
    dav.writes.clear();
    // Two runs, to show a held state is not released by the next timed sync.
    for (int run = 0; run < 2; ++run) {
        const SyncEngine::Result r = a->sync();
        QCOMPARE(r.outcome, SyncEngine::Result::Done);
        QCOMPARE(r.message, QStringLiteral("The server lists none of 6 synced tasks; nothing was "
                                           "deleted. Press Sync now to delete them here too."));
        QCOMPARE(r.held, 6);
        QCOMPARE(a->host.titles(), here);
        // Neither the edit nor the deletion may reach the server while the listing is suspect.
        QVERIFY2(dav.writes.isEmpty(), dav.writes.join(", ").constData());
        QCOMPARE(there(), lost ? QStringList() : before);
    }

    dav.refuseTokenWith = 0;
    if (!lost) {
        // Listed again: the edit goes over the server's copy, the deletion reaches it.
        dav.listNone = false;
        SYNC_OK(*a);
        // One PUT for the edited resource and one DELETE for the deleted one, compared as a set
        // since their order is not fixed; the size check rules out repeats.
        QCOMPARE(QSet<QByteArray>(dav.writes.cbegin(), dav.writes.cend()),
                 (QSet<QByteArray>{"PUT " + edited, "DELETE " + deleted}));
        QCOMPARE(dav.writes.size(), 2);
        QCOMPARE(a->host.titles(), here);
        QCOMPARE(there(), here);
        return;
    }
    // The user confirms: the task changed here goes back, the others go here too.
    a->engine->userAsked = true;
    // Task 0b goes back to the server as the one task changed here; the other five go from the
    // host.
    SYNC_OK(*a);
    QCOMPARE(a->host.titles(), QStringList{"Task 0b"});
    QCOMPARE(there(), QStringList{"Task 0b"});
    // A second run changes nothing more.
    SYNC_OK(*a);
    QCOMPARE(a->host.titles(), QStringList{"Task 0b"});
}

void SyncEngineTest::unreadableServerCopy_keepsTheTaskAndIsReadAgain_data()
{
    QTest::addColumn<QByteArray>("from"); // replaced in the server's copy by `to`; empty: all
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("reason");
    // 300,000 characters, over the 256 KB (262,144 byte) limit named in the reason.
    QTest::newRow("300 KB description")
        << QByteArray("SUMMARY:") << "DESCRIPTION:" + QByteArray(300'000, 'x') + "\r\nSUMMARY:"
        << QStringLiteral("It is larger than 256 KB.");
    // As a character reference: the XML reader may keep it, or cut the text there.
    QTest::newRow("NUL") << QByteArray("SUMMARY:Mine") << QByteArray("SUMMARY:Mi\0ne", 13)
                         << QString();
    QTest::newRow("control character in the UID")
        << QByteArray("\r\nUID:") << QByteArray("\r\nUID:\x01")
        << QStringLiteral("Its UID holds a control character.");
    // An empty from makes the whole copy the HTML text.
    QTest::newRow("not iCalendar") << QByteArray() << QByteArray("<html>Gone fishing</html>")
                                   << QStringLiteral("It is not iCalendar text.");
}

// A server copy that cannot be read must not be written over or dropped, while the local edit
// waits.
void SyncEngineTest::unreadableServerCopy_keepsTheTaskAndIsReadAgain()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, reason);
    FakeDav dav;
    auto a = store(dav.url());
    const qint32 mine = a->host.add("Mine");
    a->host.add("Other");
    SYNC_OK(*a);
    // The second run brings a token, so later changes arrive through token listings.
    SYNC_OK(*a);
    QByteArray name;
    for (auto it = dav.items.cbegin(); it != dav.items.cend(); ++it)
        if (it->ical.contains("SUMMARY:Mine"))
            name = it.key();
    // The readable text is kept to put back at the end.
    const QByteArray good = dav.items.value(name).ical;
    QByteArray bad = good;
    bad = from.isEmpty() ? to : bad.replace(from, to);
    QVERIFY(bad != good);

    // Another client writes what Karvel cannot read; the task is edited here meanwhile.
    dav.put(name, bad);
    a->host.edit(mine, [](TaskRecord &r) { r.Title = "Mine, edited"; });
    dav.writes.clear();
    const QString message = QStringLiteral("1 task on the server could not be read: /cal/%1: %2")
                                .arg(QString::fromLatin1(name), reason);
    // Three runs, the last after a restart, so the unreadable copy is remembered in the saved
    // state.
    for (int run = 0; run < 3; ++run) {
        if (run == 2)
            a->restart(); // remembered across a restart
        // Only requests made by this run are scanned below.
        const int requests = int(dav.http.requests.size());
        const SyncEngine::Result r = a->sync();
        QCOMPARE(r.outcome, SyncEngine::Result::Done);
        if (reason.isEmpty())
            QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
        else
            QCOMPARE(r.message, message);
        QCOMPARE(a->host.titles(), (QStringList{"Mine, edited", "Other"}));
        QVERIFY(dav.writes.isEmpty()); // nothing written over it
        QCOMPARE(dav.items.value(name).ical, bad);
        // Read again at every sync, though the listing no longer names it as changed.
        bool fetched = false;
        // Looks for a multiget that names this resource among the run's requests.
        for (qsizetype i = requests; i < dav.http.requests.size(); ++i)
            fetched |= dav.http.requests.at(i).body.contains("calendar-multiget") &&
                       dav.http.requests.at(i).body.contains(name);
        // Later runs must fetch it again by multiget; the first run is not held to that.
        QVERIFY(fetched || run == 0);
    }

    // Mended there: the change made here goes.
    dav.put(name, good);
    // The copy is readable again, so the held edit can go.
    const SyncEngine::Result r = a->sync();
    QCOMPARE(r.outcome, SyncEngine::Result::Done);
    // No leftover message once the copy reads.
    QCOMPARE(r.message, QString());
    QCOMPARE(ReadIcalTask(dav.items.value(name).ical).fields.title, QByteArray("Mine, edited"));
    QCOMPARE(a->host.titles(), (QStringList{"Mine, edited", "Other"}));
    QCOMPARE(dav.count(), 2);
}

// One PUT keeps failing; the others go, and that one is retried only when its own backoff has
// passed.
void SyncEngineTest::oneWriteKeepsFailing_othersGoAndItRetriesOnItsOwnBackoff()
{
    FakeDav dav;
    const QDateTime t0 = QDateTime::currentDateTime();
    qint64 elapsed = 0;
    // A fake clock in whole seconds from t0, set before the store so every recorded time uses it.
    Clock::setSource([&] { return t0.addSecs(elapsed); });
    auto a = store(dav.url());
    for (int i = 0; i < 20; ++i)
        a->host.add("Task " + QByteArray::number(i));
    // Only Task 7's PUT gets 500.
    dav.failPutsOf = "SUMMARY:Task 7\r\n";
    // Counts every PUT carrying Task 7's summary, failed ones included, as the fake logs all
    // requests.
    const auto triesOf7 = [&] {
        return std::count_if(dav.http.requests.cbegin(), dav.http.requests.cend(),
                             [&](const FakeHttpServer::Request &r) {
                                 return r.method == "PUT" && r.body.contains(dav.failPutsOf);
                             });
    };
    SyncEngine::Result r = a->sync();
    QCOMPARE(r.outcome, SyncEngine::Result::Done);
    // The run still ends Done; the message names the failing resource and the server's status.
    QVERIFY2(r.message.startsWith(QStringLiteral("Writing /cal/")) &&
                 r.message.endsWith(QStringLiteral(".ics failed: The server had an error (500).")),
             qPrintable(r.message));
    // 19 of 20 uploaded.
    QCOMPARE(dav.count(), 19);
    QCOMPARE(triesOf7(), 1);

    // A change soon after goes; the failing one waits for its own next try, restart or not.
    a->host.edit(a->host.findTitle("Task 3")->SID, [](TaskRecord &t) { t.Title = "Task 3b"; });
    // Ten seconds later and after a restart, so the backoff must come from the saved state.
    elapsed = 10;
    a->restart();
    SYNC_OK(*a);
    QVERIFY(std::any_of(dav.items.cbegin(), dav.items.cend(),
                        [](const FakeDav::Item &i) { return i.ical.contains("SUMMARY:Task 3b"); }));
    // Task 3b went, but Task 7 was not tried again yet.
    QCOMPARE(triesOf7(), 1);
    elapsed = 31; // 30 seconds after the failure
    SYNC_OK(*a);
    // Its second try happens at 31.
    QCOMPARE(triesOf7(), 2);
    // Due 60 seconds after the second try at 31, i.e. at 91; at 61 it still waits.
    elapsed = 61; // the pause doubled
    SYNC_OK(*a);
    QCOMPARE(triesOf7(), 2);

    // Mended on the server: the task goes at its next try.
    dav.failPutsOf = "no such thing";
    // 92 is past 91, so the next try happens and succeeds.
    elapsed = 92;
    r = a->sync();
    QCOMPARE(r.outcome, SyncEngine::Result::Done);
    QCOMPARE(r.message, QString());
    // All 20 present.
    QCOMPARE(dav.count(), 20);
}

void SyncEngineTest::deletedElsewhereRightAfterTheUpload_goesHereToo_data()
{
    QTest::addColumn<bool>("restart"); // between the upload and the next sync
    QTest::newRow("same run") << false;
    QTest::newRow("after a restart") << true;
}

// The changes since the token taken before an upload leave out a resource made and deleted
// since (as Xandikos does): Karvel checks its own writes against them.
void SyncEngineTest::deletedElsewhereRightAfterTheUpload_goesHereToo()
{
    QFETCH(bool, restart);
    FakeDav dav;
    auto a = store(dav.url());
    a->host.add("First");
    SYNC_OK(*a);
    SYNC_OK(*a); // a token from before the next upload
    QVERIFY(!a->engine->state().syncToken.isEmpty());

    // One task made and one edited, so the upload writes both.
    const qint32 sid = a->host.add("Created here");
    const qint32 edited = a->host.tasks.first().SID;
    a->host.edit(edited, [](TaskRecord &r) { r.Title = "First, edited"; });
    SYNC_OK(*a);
    QCOMPARE(dav.count(), 2);
    // The tombstone's created generation is newer than the token, so the fake's token listing
    // leaves it out.
    for (auto it = dav.items.cbegin(); it != dav.items.cend(); ++it)
        if (it->ical.contains("SUMMARY:Created here"))
            dav.remove(it.key());
    if (restart)
        a->restart();
    SYNC_OK(*a);
    // The task made here is gone here too, found through the engine's own record of its writes.
    QCOMPARE(a->host.titles(), QStringList{"First, edited"});
    QVERIFY(!a->host.find(sid));
    SYNC_OK(*a);
    QCOMPARE(a->host.titles(), QStringList{"First, edited"});
    QCOMPARE(dav.count(), 1);
    // The record of writes is emptied once checked against the server.
    QVERIFY(a->engine->state().written.isEmpty());
}

// The address of the task list itself answers 404 for a while: the sync fails and keeps
// everything it knows; nothing is copied twice and nothing deleted here comes back.
void SyncEngineTest::taskListGoneForAWhile_keepsTheStateAndLosesNothing()
{
    // The test moves the collection's storage folder, which only RadicaleServer exposes.
    auto *radicale = dynamic_cast<RadicaleServer *>(m_server.get());
    if (!radicale)
        QSKIP("moves the task list's folder aside, which only Radicale's storage allows");
    const QUrl list = m_server->makeTaskList();
    auto a = store(list);
    const qint32 kept = a->host.add("Edited here");
    a->host.add("Deleted here");
    a->host.add("Bystander");
    // Two runs, so the state holds a token before the edits.
    SYNC_OK(*a);
    SYNC_OK(*a);
    a->host.edit(kept, [](TaskRecord &r) { r.Title = "Edited here, later"; });
    a->host.remove(a->host.findTitle("Deleted here")->SID);

    const QString folder = QDir::cleanPath(radicale->storageFolder(list));
    // Moving the folder aside makes the list's address answer 404.
    QVERIFY(QDir().rename(folder, folder + QStringLiteral(".away")));
    // Each run after a restart, to show the failed run also saves nothing that loses state.
    for (int run = 0; run < 2; ++run) {
        a->restart();
        const SyncEngine::Result r = a->sync();
        QCOMPARE(r.outcome, SyncEngine::Result::Failed);
        QCOMPARE(r.message, QStringLiteral("The address was not found on the server (404)."));
        // All three entries stay, the one deleted here included, so nothing is uploaded again or
        // brought back later.
        QCOMPARE(a->engine->state().entries.size(), 3);
        QCOMPARE(a->engine->state().collection, list.toString());
    }
    // Put back, the held edit and deletion go through.
    QVERIFY(QDir().rename(folder + QStringLiteral(".away"), folder));
    SYNC_OK(*a);
    QCOMPARE(a->host.titles(), (QStringList{"Bystander", "Edited here, later"}));
    QStringList there;
    for (const QByteArray &text : m_server->resources(list))
        there << QString::fromUtf8(ReadIcalTask(text).fields.title);
    there.sort();
    QCOMPARE(there, (QStringList{"Bystander", "Edited here, later"}));
}

// The task list, found from the server's root, moves: its tasks are found again by UID in
// the one found now.
void SyncEngineTest::taskListMoved_tasksFoundAgainByUid()
{
    // Skipped where users share one home, as the list is made in one user's home.
    if (!m_server->usersApart())
        QSKIP("every user of this server shares one home");
    const QString user = QStringLiteral("erin");
    const QUrl before = m_server->makeTaskList(user, QStringLiteral("Tasks"));
    // Started from the root, so the engine finds the list itself and can find a moved one again.
    auto a = store(m_server->root());
    a->config.user = user;
    a->restart();
    const qint32 edited = a->host.add("Edited here");
    a->host.add("Deleted here");
    a->host.add("Bystander");
    SYNC_OK(*a);
    // Discovery picked the one list in the user's home.
    QCOMPARE(a->engine->state().collection, before.toString());
    a->host.edit(edited, [](TaskRecord &r) { r.Title = "Edited here, later"; });
    a->host.remove(a->host.findTitle("Deleted here")->SID);

    // Moved by hand: the same resources under other names in another list, the first gone.
    const QUrl after = m_server->makeTaskList(user, QStringLiteral("Tasks, moved"));
    const auto resources = m_server->resources(before, user);
    // Copies each resource under "moved-" plus its last path segment, e.g. "abc.ics" becomes
    // "moved-abc.ics"; the UIDs inside stay the same.
    for (auto it = resources.cbegin(); it != resources.cend(); ++it)
        QCOMPARE(m_server->request("PUT",
                                   after.resolved(QUrl(QStringLiteral("moved-") +
                                                       it.key().section(QLatin1Char('/'), -1))),
                                   *it, {}, nullptr, nullptr, user) /
                     100,
                 2);
    // The old list is deleted, so its address now fails.
    QCOMPARE(m_server->request("DELETE", before, {}, {}, nullptr, nullptr, user) / 100, 2);

    // The engine rediscovers the new list and matches the tasks by UID, despite the new names.
    SYNC_OK(*a);
    QCOMPARE(a->engine->state().collection, after.toString());
    QCOMPARE(a->host.titles(), (QStringList{"Bystander", "Edited here, later"}));
    QStringList there;
    for (const QByteArray &text : m_server->resources(after, user))
        there << QString::fromUtf8(ReadIcalTask(text).fields.title);
    there.sort();
    QCOMPARE(there, (QStringList{"Bystander", "Edited here, later"}));
    // A further run adds nothing: still two tasks on each side.
    SYNC_OK(*a);
    QCOMPARE(a->host.tasks.size(), 2);
    QCOMPARE(m_server->resources(after, user).size(), 2);
}

void SyncEngineTest::repeatingTask_movedOnBothSides_takesTheLaterOccurrenceWithoutACopy()
{
    const QUrl list = m_server->makeTaskList();
    auto a = store(list);
    auto b = store(list);
    // A fixed 9:00 local time as a day number, so adding 1 moves it one day.
    const double monday = DateTimeToNumber(QDateTime(QDate(2030, 3, 25), QTime(9, 0)));
    const qint32 sid = a->host.add("Water the plants", {}, monday);
    // A daily rule, so moving AlarmTime on stands for marking one occurrence done.
    a->host.edit(sid, [](TaskRecord &r) { r.Repeat = "FREQ=DAILY"; });
    SYNC_OK(*a);
    SYNC_OK(*b);
    QCOMPARE(b->host.tasks.size(), 1);
    QCOMPARE(b->host.tasks.first().Repeat, QByteArray("FREQ=DAILY"));
    const qint32 bSid = b->host.tasks.first().SID;

    // Occurrences done on both sides while apart: A's series moves a day on, B's two.
    a->host.edit(sid, [&](TaskRecord &r) { r.AlarmTime = monday + 1; });
    // B moves two days, A one.
    b->host.edit(bSid, [&](TaskRecord &r) { r.AlarmTime = monday + 2; });
    SYNC_OK(*b);
    SYNC_OK(*a);
    SYNC_OK(*b);
    // The later occurrence wins, and the series stays one task, not two.
    QCOMPARE(view(a->host), view(b->host));
    QCOMPARE(a->host.tasks.size(), 1);
    QCOMPARE(DayNumberToUtc(a->host.tasks.first().AlarmTime), DayNumberToUtc(monday + 2));

    // The rule changed on one side, an occurrence done on the other: both stay.
    a->host.edit(sid, [](TaskRecord &r) { r.Repeat = "FREQ=WEEKLY"; });
    b->host.edit(bSid, [&](TaskRecord &r) { r.AlarmTime = monday + 3; });
    SYNC_OK(*a);
    SYNC_OK(*b);
    SYNC_OK(*a);
    // Both stores end with the weekly rule from A and the occurrence from B.
    for (const Store *s : {a.get(), b.get()}) {
        QCOMPARE(s->host.tasks.size(), 1);
        QCOMPARE(s->host.tasks.first().Repeat, QByteArray("FREQ=WEEKLY"));
        QCOMPARE(DayNumberToUtc(s->host.tasks.first().AlarmTime), DayNumberToUtc(monday + 3));
    }
    // Still one resource on the server.
    QCOMPARE(m_server->resources(list).size(), 1);
}

// A main without GUI classes; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(SyncEngineTest)
#include "sync_engine_test.moc"
