// Saving the task file in the background: the file follows every change, quitting waits for
// the last write, and a write that fails ends the program with its message and leaves the old
// file whole. Runs under the application object, whose fatal-error handler it needs.
#include "MainWindowFixture.h"

#include "app/KarvelApplication.h"
#include "store/TaskFile.h"
#include "support/FileSizeLimit.h"
#include "support/HeldWrites.h"

#include <QDir>
#include <QThread>

namespace {

// Thrown by the test's exitProcess, so that the fatal-error handler never returns.
struct ProcessEnded {
    int code;
};

// A task file as Karvel writes it, of `count` pending tasks with SIDs 1 to count.
QByteArray tasks(int count)
{
    QByteArray xml = "<?xml version=\"1.0\"?><Todo>";
    xml.reserve(count * 330 + 64);
    for (int i = 1; i <= count; ++i) {
        xml += "<TODOItem><SID>" + QByteArray::number(i) +
               "</SID><PID>0</PID><Priority>0</Priority><CreateTime>46000.5</CreateTime><Title>"
               "Call the supplier about order " +
               QByteArray::number(i) +
               "</Title><Content>\"Bring the invoice, signed\"</Content><Alarm>FALSE</Alarm>"
               "<AlarmTime>0</AlarmTime><DoneTime>0</DoneTime><DeleteTime>0</DeleteTime>"
               "</TODOItem>";
    }
    return xml + "</Todo>";
}

// The file as it is on the disk now, without waiting for a save.
QByteArray onDisk(const MainWindowFixture &fx)
{
    QFile file(fx.path(QStringLiteral("default.xml")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<TaskRecord> saved(const MainWindowFixture &fx)
{
    fx.waitForSaves();
    TaskFile file;
    file.OpenTaskFile(fx.path(QStringLiteral("default.xml")));
    QList<TaskRecord> records;
    for (int i = 0; i < file.ItemCount(); ++i)
        records.append(file.ReadItem(i));
    return records;
}

void markFirstDone(TfrmMain *main)
{
    ui(main).todoShow->selectRow(0);
    ui(main).spDone->click();
}

} // namespace

class MainwinSavingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { MainWindowFixture::closeModals(); }

    void quitRightAfterAChange_keepsIt_data();
    void quitRightAfterAChange_keepsIt();
    void changesDuringAWrite_endInAFileHoldingAll();
    // Last: the fatal-error handler ends the process once.
    void failedWrite_showsItsMessageAndLeavesTheOldFile();
};

void MainwinSavingTest::quitRightAfterAChange_keepsIt_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("quit confirmed") << true;
    QTest::newRow("termination signal or session end") << false;
}

// At 100,000 tasks a write takes long enough that a quit right after the click would find
// the old file if it did not wait.
void MainwinSavingTest::quitRightAfterAChange_keepsIt()
{
    QFETCH(bool, confirmed);
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), tasks(100000));
    TfrmMain *main = fx.start();
    const QByteArray done = "<DoneTime>" + FormatFloat(Now()).toUtf8() + "</DoneTime>";

    markFirstDone(main);
    QByteArray atQuit;
    if (confirmed) {
        QObject::connect(main, &TfrmMain::quitConfirmed, [&] { atQuit = onDisk(fx); });
        MainWindowFixture::answerMessageBox(QMessageBox::Yes);
        ui(main).SpeedButton2->click();
    } else {
        // What SIGTERM, SIGHUP, SIGINT and the session's end run before the process ends.
        main->FormCloseQuery();
        atQuit = onDisk(fx);
    }

    QVERIFY(atQuit.startsWith("<?xml version=\"1.0\"?><Todo><TODOItem><SID>1</SID>"));
    QCOMPARE(atQuit.count(done), 1);
    QVERIFY(atQuit.endsWith("</Todo>"));
}

void MainwinSavingTest::changesDuringAWrite_endInAFileHoldingAll()
{
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), tasks(3));
    HeldWrites held;
    fx.writeTaskFile = held.function();
    TfrmMain *main = fx.start();

    markFirstDone(main); // task 1
    held.waitUntilWriting();
    markFirstDone(main); // task 2
    main->AddTask(MainWindowFixture::task(4, "added"));
    held.release();

    const QList<TaskRecord> records = saved(fx);
    QCOMPARE(held.written().size(), 2);
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[0].DoneTime, Now());
    QCOMPARE(records[1].DoneTime, Now());
    QCOMPARE(records[2].DoneTime, 0.0);
    QCOMPARE(records[3].Title, QByteArray("added"));
}

void MainwinSavingTest::failedWrite_showsItsMessageAndLeavesTheOldFile()
{
    auto *app = qobject_cast<KarvelApplication *>(qApp);
    QVERIFY(app);
    MainWindowFixture fx;
    const QByteArray before = tasks(3);
    fx.writeFile(QStringLiteral("default.xml"), before);
    TfrmMain *main = fx.start();
    // As the program sets it up.
    app->beforeExit = [main] {
        main->RemoveTrayIcon();
        main->taskFile().WaitForSaves();
    };
    app->exitProcess = [](int code) { throw ProcessEnded{code}; };
    QString message;
    Modal::answerAs<QMessageBox>([&message](QMessageBox *box) {
        message = box->text();
        box->button(QMessageBox::Ok)->click();
    });

    std::optional<int> exitCode;
    {
        const FileSizeLimit limit(before.size() / 2);
        markFirstDone(main);
        // The failure comes back through the event loop of the window's thread; its events
        // are delivered here by hand, so that the handler's end of the process is caught.
        for (int turn = 0; turn < 1000 && !exitCode; ++turn) {
            try {
                QCoreApplication::sendPostedEvents();
            } catch (const ProcessEnded &ended) {
                exitCode = ended.code;
            }
            if (!exitCode)
                QThread::msleep(10);
        }
    }

    QCOMPARE(exitCode, std::optional<int>(0));
    QCOMPARE(message, QStringLiteral("Unable to write to ") +
                          fx.path(QStringLiteral("default.xml")) +
                          QStringLiteral(": File too large"));
    QVERIFY(!ui(main).trayIcon->isVisible());
    QCOMPARE(onDisk(fx), before);
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("default.xml")});
}

int main(int argc, char **argv)
{
    KarvelApplication app(argc, argv);
    MainwinSavingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mainwin_saving_test.moc"
