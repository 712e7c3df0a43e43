// The real program run as a separate process from a temporary folder of its own, the way a
// user starts it: single instance, saving on termination signals, a broken task file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// Whether the process has its handlers for SIGTERM, SIGHUP and SIGINT in place, which it
// does once its window and tray icon are up.
bool catchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
        const auto bit = [](int signal) { return 1ULL << (signal - 1); };
        const qulonglong wanted = bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT);
        return ok && (caught & wanted) == wanted;
    }
    return false;
}

// A folder holding a copy of the program, with private runtime and configuration folders.
class Sandbox {
public:
    Sandbox()
    {
        QVERIFY(QFile::copy(QStringLiteral(KARVEL_EXE), exe()));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    }
    ~Sandbox()
    {
        for (auto &p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    QString exe() const { return dir.filePath(QStringLiteral("karvel")); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QProcess *start()
    {
        auto *p = processes.emplace_back(std::make_unique<QProcess>()).get();
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(QDir::tempPath());
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(exe(), {});
        return p->waitForStarted(10000) ? p : nullptr;
    }

    QTemporaryDir dir, runtime, config;
    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> processes;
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
        QVERIFY(!QFile::exists(box.path(QStringLiteral("default.xml"))));
        QVERIFY(!QFile::exists(box.path(QStringLiteral("karvel.ini"))));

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
        QFile tasks(box.path(QStringLiteral("default.xml")));
        QVERIFY(tasks.open(QIODevice::ReadOnly));
        QVERIFY(tasks.readAll().contains("<Todo"));
        QFile settings(box.path(QStringLiteral("karvel.ini")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("[Window]"));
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
