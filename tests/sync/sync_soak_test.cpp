/*
 * Runs a long randomized sync soak. Each round, Karvel's SyncStore and a Python CalDAV client
 * working on the same list make random changes, and a FaultProxy between Karvel and the server
 * adds random faults to Karvel's sync. On every tenth round and on the last one, a clean sync is
 * followed by a comparison of both sides. The ids that either side made or deleted, kept in m_made
 * and m_deleted, tell problems() which tasks must still exist. m_log records every step, so a
 * failure can print the whole run along with its seed. The foreign client talks to the server
 * directly, so only Karvel's requests meet faults.
 */
#include "FaultProxy.h"
#include "SyncStore.h"
#include "TestServer.h"

#include "store/CommaText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Rule = FaultProxy::Rule;
using Fault = FaultProxy::Fault;

// Another CalDAV client (python3-caldav) kept running, one command a line.
class ForeignClient {
public:
    // Launches the script named by KARVEL_FOREIGN_CLIENT with the server, the user alice, the test
    // server's password, the list and the mode "serve". It returns true once the process has
    // started within ten seconds, which does not show that the script reached the server.
    bool start(const QUrl &server, const QUrl &list)
    {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(KARVEL_FOREIGN_CLIENT), server.toString(),
                         QStringLiteral("alice"), TestServer::password(), list.toString(),
                         QStringLiteral("serve")});
        return m_process.waitForStarted(10'000);
    }
    // Closing stdin lets the script see the end of its input. A client still running after ten
    // seconds is killed, so a hung script cannot hold up the test.
    ~ForeignClient()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10'000))
            m_process.kill();
    }
    // Runs one command; false (with the error in `error`) when the client reports a failure.
    bool run(const QStringList &command, QJsonValue *out = nullptr, QString *error = nullptr)
    {
        // Each command is one compact JSON array of strings on its own line. Each answer is read
        // as one JSON object per line, so commands and answers pair up strictly in order.
        m_process.write(
            QJsonDocument(QJsonArray::fromStringList(command)).toJson(QJsonDocument::Compact) +
            '\n');
        // Waits up to a minute for each new chunk of output until a whole line has arrived; a
        // silent minute counts as a failure.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60'000)) {
                if (error)
                    *error = QStringLiteral("no answer from the foreign client");
                return false;
            }
        // A line that is not a JSON object gives an empty object, so "ok" reads false and the call
        // fails with an empty error.
        const QJsonObject answer = QJsonDocument::fromJson(m_process.readLine()).object();
        if (out)
            *out = answer.value(QLatin1String("out"));
        // The error text is copied whether or not the command succeeded.
        if (error)
            *error = answer.value(QLatin1String("error")).toString();
        return answer.value(QLatin1String("ok")).toBool();
    }

private:
    QProcess m_process;
};

// Reads an integer environment variable. An unset, empty or non-numeric value gives the fallback,
// so KARVEL_SOAK_ROUNDS=abc runs the default 40 rounds.
qint64 environmentNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// The identity of a task across edits: the first word of its title ("k12", "f3").
QString idOf(const QByteArray &title)
{
    // Both sides write titles as the id, a space and a version ("k12 v0", "k12 k407", "f3 f88"),
    // so the first word survives every rename on either side.
    return QString::fromUtf8(title.left(title.indexOf(' ')));
}

} // namespace

// A soak: Karvel's engine and another CalDAV client make random creates, edits, completes and
// deletes on one task list, with random faults from a proxy during Karvel's syncs. After each
// clean sync both sides must hold the same tasks with the same fields, once each, and no task
// a user did not delete may be gone.
//
// KARVEL_SOAK_SEED replays a run (each run prints its seed); KARVEL_SOAK_ROUNDS sets the
// number of rounds (40 by default); KARVEL_SYNC_SERVER=xandikos runs it against Xandikos.
class SyncSoakTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void randomChangesAndFaults_converge();

private:
    void karvelChanges(SyncStore &karvel, QRandomGenerator &random);
    bool foreignChanges(ForeignClient &foreign, QRandomGenerator &random, QString *error);
    Rule randomFault(QRandomGenerator &random);
    QStringList problems(SyncStore &karvel, const QUrl &list);

    // The server under test, made once in initTestCase and used by the whole run.
    std::unique_ptr<TestServer> m_server;
    // Holds Karvel's local files for the whole run, including across restarts.
    QTemporaryDir m_dir;
    // One counter serves both sides, so a "k" id and an "f" id never share a number and each id is
    // made only once.
    int m_ids = 0;
    // Every id either side created. Together with m_deleted it decides which tasks must still be
    // on the server.
    QSet<QString> m_made;
    // Ids deleted by either side. A task listed here may be missing without counting as lost.
    QSet<QString> m_deleted;
    QStringList m_log; // what each round did, to tell when a check fails
};

void SyncSoakTest::initTestCase()
{
    // The kind of server follows the environment. Without such a server, or without the caldav
    // Python module, the test is skipped rather than failed.
    const TestServer::Kind kind = TestServer::kindFromEnvironment();
    QString why;
    if (!TestServer::available(kind, &why))
        QSKIP(qPrintable(why));
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import caldav")}) != 0)
        QSKIP("python3-caldav is not installed (deps.sh installs it)");
    m_server = TestServer::make(kind);
    QVERIFY(m_server->start());
}

void SyncSoakTest::karvelChanges(SyncStore &karvel, QRandomGenerator &random)
{
    // Makes zero to three changes per call. The candidate list is rebuilt before each change
    // because the previous one may have removed a task.
    for (int n = random.bounded(4); n > 0; --n) {
        QList<qint32> sids;
        // Tasks whose title holds "(conflict)" are never picked, here or on the other side.
        for (const TaskRecord &r : std::as_const(karvel.host.tasks))
            if (!r.Title.contains("(conflict)"))
                sids << r.SID;
        // When there is no task to change, the only choice is to add one. Otherwise add, rename,
        // edit comment, tick done, restore and delete each have a one-in-six chance.
        const int op = sids.isEmpty() ? 0 : random.bounded(6);
        if (op == 0) {
            const QString id = QStringLiteral("k%1").arg(++m_ids);
            // Half of the new tasks get an alarm a little after Now() and the others none. The
            // comment also carries the id's number.
            karvel.host.add((id + QStringLiteral(" v0")).toUtf8(),
                            EncodeCommaText({"made here", QByteArray::number(m_ids)}),
                            random.bounded(2) ? Now() + 3 : 0);
            m_made << id;
            m_log << QStringLiteral("Karvel adds %1").arg(id);
            continue;
        }
        const qint32 sid = sids.at(random.bounded(int(sids.size())));
        // The id is read back from the current title, so a task renamed by the other client is
        // still tracked under the same id.
        const QString id = idOf(karvel.host.find(sid)->Title);
        const int version = random.bounded(1000);
        switch (op) {
        case 1:
            karvel.host.edit(sid, [&](TaskRecord &r) {
                r.Title = (id + QStringLiteral(" k%1").arg(version)).toUtf8();
            });
            m_log << QStringLiteral("Karvel renames %1").arg(id);
            break;
        case 2:
            karvel.host.edit(sid, [&](TaskRecord &r) {
                r.Content = EncodeCommaText({"edited here", QByteArray::number(version)});
            });
            m_log << QStringLiteral("Karvel edits the comment of %1").arg(id);
            break;
        case 3:
            // Ticking a task done also clears its Alarm flag.
            karvel.host.edit(sid, [](TaskRecord &r) {
                r.DoneTime = Now();
                r.Alarm = false;
            });
            m_log << QStringLiteral("Karvel ticks %1 done").arg(id);
            break;
        case 4:
            karvel.host.edit(sid, [](TaskRecord &r) { r.DoneTime = 0; });
            m_log << QStringLiteral("Karvel restores %1").arg(id);
            break;
        default:
            // The id goes into m_deleted, so its absence later is not reported as a loss.
            karvel.host.remove(sid);
            m_deleted << id;
            m_log << QStringLiteral("Karvel deletes %1").arg(id);
            break;
        }
    }
}

bool SyncSoakTest::foreignChanges(ForeignClient &foreign, QRandomGenerator &random, QString *error)
{
    // Each change starts with a fresh dump of the list, since the previous change may have altered
    // it. Any failing command ends this round's changes and returns false with the client's
    // message.
    for (int n = random.bounded(4); n > 0; --n) {
        QJsonValue dump;
        if (!foreign.run({QStringLiteral("dump")}, &dump, error))
            return false;
        QList<std::pair<QString, QString>> tasks; // UID, id
        for (const QJsonValue &v : dump.toArray()) {
            // Each dumped item's "data" holds the resource's iCalendar text, which ReadIcalTask
            // turns into a title and a UID.
            const IcalTask t =
                ReadIcalTask(v.toObject().value(QLatin1String("data")).toString().toUtf8());
            if (!t.fields.title.contains("(conflict)"))
                tasks.append({QString::fromUtf8(t.uid), idOf(t.fields.title)});
        }
        // Adds when the list is empty. Otherwise add, edit, complete and delete each have a
        // one-in-four chance.
        const int op = tasks.isEmpty() ? 0 : random.bounded(4);
        if (op == 0) {
            const QString id = QStringLiteral("f%1").arg(++m_ids);
            // The new task's comment has two lines, the text and the id's number. The last
            // argument is a fixed 2030 time handed to the script.
            if (!foreign.run({QStringLiteral("add"), id + QStringLiteral(" v0"),
                              QStringLiteral("made there\n%1").arg(m_ids),
                              QStringLiteral("20300101T090000Z")},
                             nullptr, error))
                return false;
            m_made << id;
            m_log << QStringLiteral("the other client adds %1").arg(id);
            continue;
        }
        // The UID tells the script which resource to touch; the id serves only m_deleted and the
        // log.
        const auto &[uid, id] = tasks.at(random.bounded(int(tasks.size())));
        bool ok = true;
        switch (op) {
        case 1:
            ok = foreign.run({QStringLiteral("edit"), uid,
                              id + QStringLiteral(" f%1").arg(random.bounded(1000)),
                              QStringLiteral("edited there\n%1").arg(random.bounded(1000))},
                             nullptr, error);
            m_log << QStringLiteral("the other client edits %1").arg(id);
            break;
        case 2:
            ok = foreign.run({QStringLiteral("complete"), uid}, nullptr, error);
            m_log << QStringLiteral("the other client completes %1").arg(id);
            break;
        default:
            ok = foreign.run({QStringLiteral("delete"), uid}, nullptr, error);
            // The id counts as deleted before the outcome is checked. A failed delete still ends
            // the round through the false return below.
            m_deleted << id;
            m_log << QStringLiteral("the other client deletes %1").arg(id);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

Rule SyncSoakTest::randomFault(QRandomGenerator &random)
{
    Rule rule;
    rule.skip = random.bounded(4);
    // Picks one of nine fault kinds with equal chance. The DELETE drop and the drip are built
    // field by field; the rest come from FaultProxy's helpers.
    switch (random.bounded(9)) {
    case 0:
        rule = FaultProxy::cut("PUT", true);
        break;
    case 1:
        rule = FaultProxy::cut("PUT", false);
        break;
    case 2:
        rule = FaultProxy::cut("REPORT", true);
        break;
    case 3:
        rule.method = "DELETE";
        rule.fault = Fault::Drop;
        rule.upstreamFirst = true;
        break;
    case 4:
        rule = FaultProxy::status("PUT", 500);
        break;
    case 5:
        rule = FaultProxy::status({}, 503, 2, "60");
        break;
    case 6:
        rule = FaultProxy::status("PUT", 507);
        break;
    case 7:
        rule = FaultProxy::status("PUT", 412, 3);
        break;
    default:
        // Every response is dripped 512 bytes at a time, 1 ms apart, with times set to -1.
        rule.fault = Fault::Drip;
        rule.times = -1;
        rule.dripBytes = 512;
        rule.dripMs = 1;
        break;
    }
    // A random skip of 0 to 3 is set last, so that it applies to every kind and is not lost to the
    // assignments of the cases above.
    rule.skip = random.bounded(4);
    return rule;
}

QStringList SyncSoakTest::problems(SyncStore &karvel, const QUrl &list)
{
    QStringList out;
    QHash<QByteArray, int> uids;
    // Both sides are turned into string lists, the server's through ViewOnServer, which also
    // counts each UID into uids.
    const QStringList there = ViewOnServer(*m_server, list, &uids);
    const QStringList here = ViewOf(karvel.host);
    // Only a mismatch is spelled out, as the lines found on one side but not on the other.
    if (there != here) {
        QStringList onlyHere, onlyThere;
        for (const QString &t : here)
            if (!there.contains(t))
                onlyHere << t;
        for (const QString &t : there)
            if (!here.contains(t))
                onlyThere << t;
        out << QStringLiteral("only in Karvel: [%1]; only on the server: [%2]")
                   .arg(onlyHere.join(QLatin1String(", ")), onlyThere.join(QLatin1String(", ")));
    }
    // A UID stored more than once is reported even when the two views agree.
    for (auto it = uids.cbegin(); it != uids.cend(); ++it)
        if (it.value() > 1)
            out << QStringLiteral("UID %1 is on the server %2 times")
                       .arg(QString::fromUtf8(it.key()))
                       .arg(it.value());
    QSet<QString> present;
    // The first word of each server line is taken as the task's id, the same way idOf reads
    // titles.
    for (const QString &line : there)
        present << line.section(QLatin1Char(' '), 0, 0);
    QStringList lost;
    // An id that was made, never deleted, and is not on the server counts as lost. Sorting keeps
    // the message the same between replays of one seed.
    for (const QString &id : std::as_const(m_made))
        if (!m_deleted.contains(id) && !present.contains(id))
            lost << id;
    lost.sort();
    if (!lost.isEmpty())
        out << QStringLiteral("gone though no one deleted them: ") + lost.join(QLatin1String(", "));
    return out;
}

void SyncSoakTest::randomChangesAndFaults_converge()
{
    // The seed comes from KARVEL_SOAK_SEED or, when that is unset, from the global generator below
    // 1,000,000. Every later random choice draws from this one generator, so a printed seed
    // replays the run exactly.
    const quint32 seed = quint32(
        environmentNumber("KARVEL_SOAK_SEED", QRandomGenerator::global()->bounded(1'000'000)));
    const int rounds = int(environmentNumber("KARVEL_SOAK_ROUNDS", 40));
    qInfo("soak on %s: seed %u (KARVEL_SOAK_SEED), %d rounds (KARVEL_SOAK_ROUNDS)",
          qPrintable(TestServer::nameOf(m_server->kind())), seed, rounds);
    QRandomGenerator random(seed);

    // Karvel reaches the list through the proxy's translated URL, while the foreign client gets
    // the server's own root, so only Karvel meets faults.
    const QUrl list = m_server->makeTaskList();
    FaultProxy proxy(m_server->root());
    QVERIFY(proxy.start());
    ForeignClient foreign;
    QVERIFY(foreign.start(m_server->root(), list));
    SyncStore karvel(m_dir.path(), proxy.translate(list));

    int faults = 0;
    for (int round = 1; round <= rounds; ++round) {
        m_log << QStringLiteral("-- round %1").arg(round);
        karvelChanges(karvel, random);
        QString error;
        QVERIFY2(foreignChanges(foreign, random, &error), qPrintable(error));
        // On average one round in ten restarts Karvel before its sync.
        if (random.bounded(10) == 0) {
            karvel.restart();
            m_log << QStringLiteral("Karvel starts again");
        }
        // Adds zero to two fault rules per round, counted for the final report.
        for (int n = random.bounded(3); n > 0; --n) {
            proxy.addRule(randomFault(random));
            ++faults;
        }
        // Slicing the request list from the count before the sync keeps only this sync's requests
        // in the log.
        const qsizetype before = proxy.requests().size();
        const SyncEngine::Result r = karvel.sync();
        m_log << QStringLiteral("Karvel syncs: %1")
                     .arg(r.message.isEmpty() ? QStringLiteral("done") : r.message)
              << FaultProxy::describe(proxy.requests().mid(before));
        // Rules are cleared so that none left unused reaches the next round or the clean sync.
        proxy.clearRules();

        // Checks run on rounds 10, 20, 30 and so on, and on the last round. With 25 rounds, that
        // means rounds 10, 20 and 25.
        if (round % 10 != 0 && round != rounds)
            continue;
        // A clean sync (two when the first one had work left: a conflict copy to send), once
        // the back-off of a write the server failed on (half an hour at most) has lapsed.
        Clock::setSource([] { return QDateTime::currentDateTime().addSecs(60 * 60); });
        SyncEngine::Result clean;
        // Tries at most three times and stops at the first Done.
        for (int i = 0; i < 3 && clean.outcome != SyncEngine::Result::Done; ++i)
            clean = karvel.sync();
        Clock::setSource({});
        QStringList found = problems(karvel, list);
        if (clean.outcome != SyncEngine::Result::Done)
            found.prepend(QStringLiteral("the clean sync failed: ") + clean.message);
        QString why;
        if (!proxy.credentialsStayedHome(&why))
            found << why;
        // The failure message gives the seed, the round, every problem found and the full log of
        // all rounds so far.
        if (!found.isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("seed %1, round %2: %3\nwhat happened:\n%4")
                    .arg(seed)
                    .arg(round)
                    .arg(found.join(QLatin1String("; ")), m_log.join(QLatin1Char('\n')))));
    }
    qInfo("%d rounds, %d faults, %d tasks made, %d deleted, %d on the list at the end", rounds,
          faults, int(m_made.size()), int(m_deleted.size()), int(karvel.host.tasks.size()));
}

QTEST_GUILESS_MAIN(SyncSoakTest)
#include "sync_soak_test.moc"
