/*
 * Runs SyncController end to end against a Radicale server started once for all cases, with
 * MemoryHost as the task store and FakeSecrets as the password store. Each case writes its
 * settings file or calls configure(), calls start(), and waits on the finished signal, whose first
 * argument is the SyncEngine result; it then checks statusText() and the server's resources. init
 * gives every case a fresh directory for the settings and state files, a clean host, an empty
 * secret store and a task list from makeTaskList. controller() shortens the coalescing and
 * back-off delays so that the timed behaviour fits in seconds.
 */
#include "MemoryHost.h"
#include "RadicaleServer.h"

#include "platform/Clock.h"
#include "store/DateTimeNumber.h"
#include "support/Fakes.h"
#include "sync/LoadedSync.h"
#include "sync/SyncController.h"
#include "sync/SyncEngine.h"
#include "sync/TaskIcal.h"

#include <QFile>
#include <QObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// When and where the sync runs, what the status line says, and the password's ways.
class SyncControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void syncOff_createsNothing();
    void start_syncsOnItsOwnThreadAndAppliesOnTheUiThread();
    void localChanges_areCoalescedIntoOneSync();
    void openDialog_holdsTheServersChangesBackUntilClosed();
    void wrongPassword_saysSoAndDoesNotRetryOnItsOwn();
    void serverDown_backsOffThenRecovers();
    void noSecretStore_keepsThePasswordForTheSession();
    void missingModule_saysSoAndLosesNothing();
    void cancelAndDestroyMidUpload_endPromptlyAndLoseNothing();
    void serverEmptied_timedSyncHoldsTheRemovalsAndSyncNowConfirms();
    void quitSoonAfterAnEdit_theEditKeepsItsTimeAndStillWins();

private:
    void writeSettings(const QByteArray &text);
    std::unique_ptr<SyncController> controller();
    void configureAlice(SyncController &c);

    // Started in initTestCase and kept for all cases; a case may stop it, and cleanup starts it
    // again.
    std::unique_ptr<RadicaleServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Where the controller reads and writes its settings file and its sync state; both lie in
    // m_dir.
    SyncController::Paths m_paths;
    MemoryHost m_host;
    FakeSecrets m_secrets;
    // Passwords are stored under "alice@" followed by this URL.
    QUrl m_list;
};

void SyncControllerTest::initTestCase()
{
    // Without radicale the whole test class is skipped.
    if (!RadicaleServer::available())
        QSKIP("radicale is not installed (deps.sh installs it)");
    m_server = std::make_unique<RadicaleServer>();
    QVERIFY(m_server->start());
}

void SyncControllerTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_paths.settings = m_dir->filePath(QStringLiteral("karvel.ini"));
    m_paths.state = m_dir->filePath(QStringLiteral("sync-state"));
    m_host = MemoryHost();
    m_secrets = FakeSecrets();
    m_list = m_server->makeTaskList();
}

void SyncControllerTest::cleanup()
{
    // Restarted on the same port, so the URLs the next case builds still reach it.
    if (m_server && !m_server->running())
        QVERIFY(m_server->start(m_server->port())); // a test may have stopped it
}

void SyncControllerTest::writeSettings(const QByteArray &text)
{
    QFile f(m_paths.settings);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

std::unique_ptr<SyncController> SyncControllerTest::controller()
{
    auto c = std::make_unique<SyncController>(m_host, m_secrets, m_paths, MakeSyncEngine);
    // 200 ms coalescing and a 100 ms first back-off; the waits in the cases are measured against
    // these.
    c->coalesceMs = 200;
    c->firstBackoffMs = 100;
    return c;
}

// The Sync page's OK with alice on the test's task list.
void SyncControllerTest::configureAlice(SyncController &c)
{
    SyncSettings s;
    s.server = m_list.toString();
    s.user = QStringLiteral("alice");
    // Passes the password beside the settings, as the Sync page's OK does; whether it reaches the
    // secret store depends on the case.
    c.configure(s, RadicaleServer::password());
}

void SyncControllerTest::syncOff_createsNothing()
{
    // CRLF line ends and no Sync section: the file must come back byte for byte, so nothing was
    // rewritten.
    const QByteArray ini = "[Window]\r\nLeft=3\r\n";
    writeSettings(ini);
    auto c = controller();
    c->start();
    m_host.add("Local only");
    // Longer than the 200 ms coalescing, so a sync set off by the added task would have had time
    // to create a thread.
    QTest::qWait(400);
    QVERIFY(!c->hasThread());
    QCOMPARE(c->statusText(), QStringLiteral("Sync is off."));
    // With no sync configured, the password store is never read.
    QCOMPARE(m_secrets.reads, 0);
    QVERIFY(!QFile::exists(m_paths.state));
    QFile f(m_paths.settings);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), ini);
    // The page's OK with the fields left empty writes nothing either.
    c->configure(SyncSettings(), QString());
    QVERIFY(f.seek(0));
    QCOMPARE(f.readAll(), ini);
    QVERIFY(!c->hasThread());
}

void SyncControllerTest::start_syncsOnItsOwnThreadAndAppliesOnTheUiThread()
{
    writeSettings("[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    // The password is stored under alice@ followed by the list URL.
    m_secrets.secrets.insert(QStringLiteral("alice@") + m_list.toString(),
                             RadicaleServer::password());
    m_host.add("Here first");
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    // The first sync runs on start and uploads Here first.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);
    QCOMPARE(finished.first().first().toInt(), int(SyncEngine::Result::Done));
    QVERIFY(c->hasThread());
    QVERIFY(c->statusText().startsWith(QStringLiteral("Last sync: ")));
    QCOMPARE(m_server->resources(m_list).size(), 1);

    // A task added by another client arrives through the UI thread.
    const QByteArray text = WriteIcalTask(
        {}, "from-elsewhere",
        [] {
            SyncFields f;
            f.title = "From elsewhere";
            return f;
        }(),
        1704067200, 1704067200);
    QUrl url = m_list;
    url.setPath(m_list.path() + QStringLiteral("elsewhere.ics"));
    // The task is put straight onto the server, as another client would put it.
    QCOMPARE(m_server->request("PUT", url, text), 201);
    c->syncNow();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20'000);
    QVERIFY(m_host.findTitle("From elsewhere"));
    // MemoryHost records the thread that applied the change; it must be this test's thread, the UI
    // thread.
    QCOMPARE(m_host.applyThread, QThread::currentThread());
}

void SyncControllerTest::localChanges_areCoalescedIntoOneSync()
{
    writeSettings("[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    m_secrets.secrets.insert(QStringLiteral("alice@") + m_list.toString(),
                             RadicaleServer::password());
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);
    // Three changes inside the 200 ms coalescing window must all go out in one sync.
    m_host.add("One");
    m_host.add("Two");
    m_host.edit(m_host.findTitle("One")->SID, [](TaskRecord &r) { r.Title = "One, edited"; });
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20'000);
    // Well past the coalescing window, and still no third sync.
    QTest::qWait(600);
    QCOMPARE(finished.size(), 2);
    // Two resources, not three: the edit changed One rather than adding a task.
    QCOMPARE(m_server->resources(m_list).size(), 2);
}

void SyncControllerTest::openDialog_holdsTheServersChangesBackUntilClosed()
{
    writeSettings("[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    m_secrets.secrets.insert(QStringLiteral("alice@") + m_list.toString(),
                             RadicaleServer::password());
    m_host.add("Being edited");
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);

    // Changed elsewhere while the user has the item editor open here.
    const QString path = m_server->resources(m_list).firstKey();
    QUrl url = m_list;
    url.setPath(path);
    QByteArray text;
    QCOMPARE(m_server->request("GET", url, {}, {}, &text), 200);
    // Any 2xx status passes, since integer division by 100 gives 2.
    QCOMPARE(
        m_server->request("PUT", url, text.replace("SUMMARY:Being edited", "SUMMARY:Renamed")) /
            100,
        2);
    // While editing is set, the sync is still running 800 ms after syncNow and the rename has not
    // arrived; clearing the flag lets it finish.
    m_host.editing = true;
    c->syncNow();
    QTest::qWait(800);
    QVERIFY(c->running());
    QCOMPARE(m_host.tasks.first().Title, QByteArray("Being edited"));
    m_host.editing = false;
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20'000);
    QCOMPARE(m_host.tasks.first().Title, QByteArray("Renamed"));
}

void SyncControllerTest::wrongPassword_saysSoAndDoesNotRetryOnItsOwn()
{
    writeSettings("[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    // A wrong password is stored for alice, so the server refuses it.
    m_secrets.secrets.insert(QStringLiteral("alice@") + m_list.toString(), QStringLiteral("nope"));
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);
    QCOMPARE(finished.first().first().toInt(), int(SyncEngine::Result::AuthFailed));
    QCOMPARE(c->statusText(),
             QStringLiteral("The server did not accept the user name or password. Check the "
                            "user name and password, then press Sync now."));
    // Neither time nor local changes bring another try with the same password.
    m_host.add("Waits");
    // Ten times the first back-off, with a local change made, and still only one finished signal.
    QTest::qWait(1000);
    QCOMPARE(finished.size(), 1);
    // A corrected password syncs at once.
    SyncSettings s = c->settings();
    // Same settings with the right password: the sync starts at once, and the stored password is
    // replaced.
    c->configure(s, RadicaleServer::password());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20'000);
    QCOMPARE(finished.last().first().toInt(), int(SyncEngine::Result::Done));
    QCOMPARE(m_secrets.secrets.value(QStringLiteral("alice@") + m_list.toString()),
             RadicaleServer::password());
    QCOMPARE(m_server->resources(m_list).size(), 1);
}

void SyncControllerTest::serverDown_backsOffThenRecovers()
{
    writeSettings("[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    m_secrets.secrets.insert(QStringLiteral("alice@") + m_list.toString(),
                             RadicaleServer::password());
    m_host.add("Survives");
    // Stopped before start, so every try fails to connect.
    m_server->stop();
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);
    QCOMPARE(c->statusText(), QStringLiteral("Could not reach the server. Next try in 1 second."));
    // 100, 200, 400, 800 ms: a handful of tries in 1.6 s, not a storm.
    QTest::qWait(1600);
    // Back-offs of 100, 200, 400 and 800 ms end 1.5 s in; any count from three to six is accepted.
    QVERIFY2(finished.size() >= 3 && finished.size() <= 6,
             qPrintable(QString::number(finished.size())));
    // Same port, so m_list still points at it; the back-off timer brings the next try without a
    // syncNow.
    QVERIFY(m_server->start(m_server->port()));
    QTRY_VERIFY_WITH_TIMEOUT(c->statusText().startsWith(QStringLiteral("Last sync: ")), 20'000);
    QCOMPARE(m_server->resources(m_list).size(), 1);
    QCOMPARE(m_host.tasks.size(), 1);
}

// A program installed without its sync module: no secret store, and a sync says why it
// cannot run instead of failing silently; the tasks stay as they were. Once the module is
// there, the next sync uses it.
void SyncControllerTest::missingModule_saysSoAndLosesNothing()
{
    // Points at a module file not yet in m_dir; the same LoadedSync serves as both the secret
    // store and the engine factory.
    LoadedSync missing({m_dir->filePath(QStringLiteral("karvel_sync.so"))});
    auto c = std::make_unique<SyncController>(m_host, missing, m_paths, missing.engines());
    // A minute-long back-off keeps the failed sync from retrying on its own, so the second run
    // below comes only from syncNow.
    c->firstBackoffMs = 60'000;
    m_host.add("Stays here");
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    // Configured after start; the configuration itself brings the first sync.
    configureAlice(*c);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);
    QCOMPARE(finished.first().first().toInt(), int(SyncEngine::Result::Failed));
    QVERIFY2(c->statusText().startsWith(QStringLiteral("The sync is not installed: ")),
             qPrintable(c->statusText()));
    QVERIFY(!c->secretStoreAvailable());
    QVERIFY(!missing.loaded());
    QCOMPARE(m_host.tasks.size(), 1);
    QVERIFY(m_server->resources(m_list).isEmpty());

    // Installed since: the next sync finds it, without a restart.
    QVERIFY(QFile::copy(QStringLiteral(KARVEL_SYNC_MODULE),
                        m_dir->filePath(QStringLiteral("karvel_sync.so"))));
    // After the copy the module is at the path LoadedSync was given, and this sync loads it.
    c->syncNow();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20'000);
    QVERIFY2(c->statusText().startsWith(QStringLiteral("Last sync: ")),
             qPrintable(c->statusText()));
    QVERIFY(missing.loaded());
    QCOMPARE(m_server->resources(m_list).size(), 1);
}

void SyncControllerTest::noSecretStore_keepsThePasswordForTheSession()
{
    // The secret store reports itself unavailable.
    m_secrets.available = false;
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    configureAlice(*c);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);
    QCOMPARE(finished.first().first().toInt(), int(SyncEngine::Result::Done));
    QVERIFY(!c->secretStoreAvailable());
    // The controller still holds the password for this session.
    QCOMPARE(c->password(), RadicaleServer::password());
    // Only the address and user went to the settings file.
    QFile f(m_paths.settings);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    QCOMPARE(ini, "[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    QVERIFY(!ini.contains(RadicaleServer::password().toUtf8()));
    const QDir dir(m_dir->path());
    // No file in the case's directory, the state file included, holds the password.
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(RadicaleServer::password().toUtf8()), qPrintable(name));
    }
}

void SyncControllerTest::cancelAndDestroyMidUpload_endPromptlyAndLoseNothing()
{
    writeSettings("[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    m_secrets.secrets.insert(QStringLiteral("alice@") + m_list.toString(),
                             RadicaleServer::password());
    // 150 tasks, so that cancel() arrives while uploads are still under way.
    for (int i = 0; i < 150; ++i)
        m_host.add("Task " + QByteArray::number(i));
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    // Cancelled once ten uploads are done; progressTotal counts all 150.
    QTRY_VERIFY_WITH_TIMEOUT(c->progressDone() >= 10, 20'000);
    QCOMPARE(c->progressTotal(), 150);
    c->cancel();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5'000);
    QCOMPARE(finished.first().first().toInt(), int(SyncEngine::Result::Cancelled));
    // Part of the upload reached the server before the cancel.
    QVERIFY(m_server->resources(m_list).size() < 150);

    // Again, and the program ends in the middle: it ends at once.
    c->syncNow();
    QTRY_VERIFY_WITH_TIMEOUT(c->running() && c->progressDone() >= 1, 20'000);
    QElapsedTimer t;
    t.start();
    // Destroying the controller in the middle of a sync must return within 3 seconds.
    c.reset();
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));

    // The next run finishes the upload without a second copy of anything.
    c = controller();
    QSignalSpy done(c.get(), &SyncController::finished);
    c->start();
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30'000);
    QCOMPARE(done.first().first().toInt(), int(SyncEngine::Result::Done));
    QCOMPARE(m_server->resources(m_list).size(), 150);
    QCOMPARE(m_host.tasks.size(), 150);
}

void SyncControllerTest::serverEmptied_timedSyncHoldsTheRemovalsAndSyncNowConfirms()
{
    writeSettings("[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    m_secrets.secrets.insert(QStringLiteral("alice@") + m_list.toString(),
                             RadicaleServer::password());
    for (int i = 0; i < 5; ++i)
        m_host.add("Task " + QByteArray::number(i));
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);
    QCOMPARE(m_server->resources(m_list).size(), 5);

    // Every task goes from the server; a local change brings a sync of its own.
    for (const QString &path : m_server->resources(m_list).keys()) {
        QUrl url = m_list;
        url.setPath(path);
        // Deleted directly on the server, with no sync involved.
        QCOMPARE(m_server->request("DELETE", url) / 100, 2);
    }
    m_host.add("New here");
    // The sync brought by New here uploads it but deletes none of the five local tasks, and the
    // status says so.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20'000);
    QVERIFY2(c->statusText().endsWith(QStringLiteral(
                 "The server lists none of 5 synced tasks; nothing was deleted. Press Sync now "
                 "to delete them here too.")),
             qPrintable(c->statusText()));
    // Six tasks here, the five held back plus New here; the server holds only New here.
    QCOMPARE(m_host.tasks.size(), 6);
    QCOMPARE(m_server->resources(m_list).size(), 1);
    // Another change: still held.
    m_host.edit(m_host.findTitle("New here")->SID, [](TaskRecord &r) { r.Title = "Renamed"; });
    // The third sync, set off by the edit, still holds the removals back.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 20'000);
    QCOMPARE(m_host.tasks.size(), 6);

    // The user's press confirms.
    c->syncNow();
    // syncNow confirms the removals, leaving only the renamed task.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 4, 20'000);
    QCOMPARE(m_host.titles(), QStringList{"Renamed"});
    QVERIFY2(c->statusText().startsWith(QStringLiteral("Last sync: ")) &&
                 !c->statusText().contains(QStringLiteral("nothing was deleted")),
             qPrintable(c->statusText()));
}

void SyncControllerTest::quitSoonAfterAnEdit_theEditKeepsItsTimeAndStillWins()
{
    writeSettings("[Sync]\nServer=" + m_list.toEncoded() + "\nUser=alice\n");
    m_secrets.secrets.insert(QStringLiteral("alice@") + m_list.toString(),
                             RadicaleServer::password());
    // The sid of the task that is edited below.
    const qint32 sid = m_host.add("Shared");
    auto c = controller();
    QSignalSpy finished(c.get(), &SyncController::finished);
    c->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);

    // Edited elsewhere five minutes from now, here ten minutes from now; the program ends
    // before the change is synced.
    const QDateTime t0 = QDateTime::currentDateTime();
    const QString path = m_server->resources(m_list).firstKey();
    QUrl url = m_list;
    url.setPath(path);
    // Reads the server's copy back so the rewrite keeps its uid, its fields and its creation time.
    const IcalTask there = ReadIcalTask(m_server->resources(m_list).first());
    SyncFields fields = there.fields;
    fields.title = "From there";
    // The server's version is stamped as modified five minutes after t0.
    const QByteArray text = WriteIcalTask(m_server->resources(m_list).first(), there.uid, fields,
                                          there.created, t0.addSecs(300).toSecsSinceEpoch());
    QCOMPARE(m_server->request("PUT", url, text) / 100, 2);
    // The clock reads ten minutes after t0 only for the edit, so the local change is stamped later
    // than the server's.
    Clock::setSource([&] { return t0.addSecs(600); });
    m_host.edit(sid, [](TaskRecord &r) { r.Title = "From here"; });
    Clock::setSource({});
    // Destroyed right after the edit, before a coalesced sync can send it; the edit must reach the
    // next run with its time.
    c.reset();

    c = controller();
    QSignalSpy again(c.get(), &SyncController::finished);
    c->start();
    QTRY_COMPARE_WITH_TIMEOUT(again.size(), 1, 20'000);
    QCOMPARE(again.first().first().toInt(), int(SyncEngine::Result::Done));
    // The later edit wins: the local title stays, and the server's version is kept as a second
    // task marked (conflict).
    QCOMPARE(m_host.titles(), (QStringList{"From here", "From there (conflict)"}));
    // Once the run completes, no file named as the state path with .times appended exists.
    QVERIFY(!QFile::exists(m_paths.state + QStringLiteral(".times")));
}

QTEST_GUILESS_MAIN(SyncControllerTest)
#include "sync_controller_test.moc"
