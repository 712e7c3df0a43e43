// The real main window with the sync: off, it leaves every file as a program without it
// would; on, tasks from the server land like any new task and ring, and the window's own
// changes reach the server.
#include "MainWindowFixture.h"

#include "RadicaleServer.h"

#include "main_window/TaskListView.h"
#include "sync/SyncController.h"
#include "sync/TaskIcal.h"

#include <QSignalSpy>

namespace {

constexpr double OneMinute = 1.0 / 1440.0;

// The same few minutes of use: new tasks, one done, one restored, one deleted, then quit.
QByteArray session(MainWindowFixture &f)
{
    TfrmMain *m = f.start();
    m->AddTask(MainWindowFixture::task(1, "Buy milk", true, DateTimeToNumber(f.now) + OneMinute));
    m->AddTask(MainWindowFixture::task(2, "Call Anna"));
    m->AddTask(MainWindowFixture::task(3, "Water plants"));
    QTest::qWait(50);
    f.advance(60'000);
    m->MarkDone(2);
    m->RestoreTask(2);
    m->MarkDone(3);
    m->DeleteTask(ui(m).todoShow, 1);
    QTest::qWait(300);
    m->FormCloseQuery();
    return f.readFile(QStringLiteral("default.xml")) + "\n--\n" +
           f.readFile(QStringLiteral("karvel.ini"));
}

} // namespace

class MainwinSyncTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() { MainWindowFixture::closeModals(); }
    void syncOff_filesAreThoseOfAProgramWithoutIt();
    void syncOn_serverTasksLandAndRing_localChangesReachTheServer();
};

void MainwinSyncTest::syncOff_filesAreThoseOfAProgramWithoutIt()
{
    MainWindowFixture without;
    without.withSync = false;
    const QByteArray expected = session(without);
    QVERIFY(!without.main->findChild<SyncController *>());

    MainWindowFixture with;
    const QByteArray got = session(with);
    QCOMPARE(got, expected);
    auto *sync = with.main->findChild<SyncController *>();
    QVERIFY(sync);
    QVERIFY(!sync->hasThread());
    QCOMPARE(with.secrets.reads, 0);
    QCOMPARE(QDir(with.dir.path()).entryList(QDir::Files),
             QDir(without.dir.path()).entryList(QDir::Files));
}

void MainwinSyncTest::syncOn_serverTasksLandAndRing_localChangesReachTheServer()
{
    if (!RadicaleServer::available())
        QSKIP("radicale is not installed (deps.sh installs it)");
    RadicaleServer server;
    QVERIFY(server.start());
    const QUrl list = server.makeTaskList();

    MainWindowFixture f;
    f.writeFile(QStringLiteral("karvel.ini"),
                "[Remind]\nPopupWindow=F\n[Sync]\nServer=" + list.toEncoded() + "\nUser=alice\n");
    f.secrets.secrets.insert(QStringLiteral("alice@") + list.toString(),
                             RadicaleServer::password());
    TfrmMain *m = f.start();
    // The task here holds the largest SID: the one from the server must not overflow past it.
    m->AddTask(MainWindowFixture::task(2147483647, "Here already"));
    auto *sync = m->findChild<SyncController *>();
    sync->coalesceMs = 50;
    QSignalSpy finished(sync, &SyncController::finished);
    QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 1 && !sync->running(), 20'000);
    QTRY_COMPARE_WITH_TIMEOUT(server.resources(list).size(), 1, 20'000);

    // Another client adds a task with a reminder two minutes from now.
    SyncFields fields;
    fields.title = "From the phone";
    fields.alarm = true;
    fields.alarmTime = f.now.toSecsSinceEpoch() + 120;
    QUrl url = list;
    url.setPath(list.path() + QStringLiteral("phone.ics"));
    QCOMPARE(
        server.request("PUT", url, WriteIcalTask({}, "phone-1", fields, fields.alarmTime - 600, 0)),
        201);
    const int before = int(finished.size());
    sync->syncNow();
    QTRY_VERIFY_WITH_TIMEOUT(finished.size() > before && !sync->running(), 20'000);
    TaskListView *todo = ui(m).todoShow;
    QCOMPARE(todo->count(), 2);
    const TaskRecord arrived = *todo->recordAt(1);
    QCOMPARE(arrived.Title, QByteArray("From the phone"));
    QCOMPARE(arrived.SID, 1);
    QVERIFY(m->watchedIds().contains(1));
    QCOMPARE(f.readFile(QStringLiteral("default.xml")).count("<TODOItem>"), 2);

    // It rings at its time, like any reminder.
    f.advance(121'000);
    fire(ui(m).tmAlarm);
    QVERIFY(m->IsRinging(1));

    // Ticked done here: completed there.
    m->MarkDone(1);
    QTRY_VERIFY_WITH_TIMEOUT(server.resources(list).value(url.path()).contains("STATUS:COMPLETED"),
                             20'000);
}

QTEST_MAIN(MainwinSyncTest)
#include "mainwin_sync_test.moc"
