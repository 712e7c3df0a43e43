// The real program run as a separate process from a temporary folder of its own, the way a
// user starts it: single instance, saving on termination signals, a broken task file.
#include "support/ProgramSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// A sandbox around the program built with the tests.
class Sandbox : public ProgramSandbox {
public:
    Sandbox() : ProgramSandbox(QStringLiteral(KARVEL_EXE)) {}
};

} // namespace

class ExecutableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runningCopy_refusesSecond_savesAndExitsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void runningCopy_refusesSecond_savesAndExitsOnSignal()
    {
        QFETCH(int, signal);
        Sandbox box;
        QProcess *first = box.start();
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(catchesTermination(first->processId()), 20000);
        // A first start writes nothing until it closes.
        const QString tasksPath = box.data.filePath(QStringLiteral("karvel/default.xml"));
        const QString settingsPath = box.config.filePath(QStringLiteral("karvel/karvel.ini"));
        QVERIFY(QDir(box.data.path()).isEmpty());
        QVERIFY(QDir(box.config.path()).isEmpty());

        QProcess *second = box.start();
        QVERIFY(second);
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        ::kill(static_cast<pid_t>(first->processId()), signal);
        QVERIFY(first->waitForFinished(10000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        // Nothing stood beside the executable, so the files went to the per-user folders.
        QFile tasks(tasksPath);
        QVERIFY(tasks.open(QIODevice::ReadOnly));
        QVERIFY(tasks.readAll().contains("<Todo"));
        QFile settings(settingsPath);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("[Window]"));
        QCOMPARE(QDir(box.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("karvel")});
    }

    // The start shows the parser's message and waits for it to be read; the file is left as
    // it is for the user to mend.
    void brokenTaskFile_waitsWithMessage_leavesFileAlone()
    {
        Sandbox box;
        const QByteArray broken = "<Todo><TODOItem><SID>1</SID></TODOItem>\n<Todo>";
        {
            QFile f(box.path(QStringLiteral("default.xml")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(broken);
        }
        QProcess *p = box.start();
        QVERIFY(p);
        QVERIFY(!p->waitForFinished(1000));
        p->kill();
        QVERIFY(p->waitForFinished(5000));
        QFile f(box.path(QStringLiteral("default.xml")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), broken);
        QVERIFY(!QFile::exists(box.path(QStringLiteral("karvel.ini"))));
    }
};

QTEST_GUILESS_MAIN(ExecutableTest)
#include "executable_test.moc"
