// The real program run as a separate process from a temporary folder of its own, the way a
// user starts it: single instance, saving on termination signals, a broken task file.
#include "support/ProgramSandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A sandbox around the program built with the tests.
class Sandbox : public ProgramSandbox {
public:
    Sandbox() : ProgramSandbox(QStringLiteral(KARVEL_EXE)) {}

    // Every file in the four folders, as "<folder>/<relative path>".
    QStringList files() const
    {
        QStringList all;
        const std::pair<const char *, const QTemporaryDir *> folders[] = {
            {"dir", &dir}, {"runtime", &runtime}, {"config", &config}, {"data", &data}};
        for (const auto &[name, folder] : folders) {
            QDirIterator it(folder->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                all << QLatin1String(name) + QLatin1Char('/') +
                           QDir(folder->path()).relativeFilePath(it.next());
        }
        all.sort();
        return all;
    }
};

// Starts Xvfb on a free display; the display's name (":N"), or empty when it did not start.
QString startXvfb(std::unique_ptr<QProcess> &server)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QString();
    server = std::make_unique<QProcess>();
    server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server->waitForStarted(10000))
        return QString();
    QByteArray out;
    while (!out.contains('\n') && server->waitForReadyRead(20000))
        out += server->readAllStandardOutput();
    return out.contains('\n') ? QLatin1Char(':') + QString::fromLatin1(out.trimmed()) : QString();
}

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
        // The multimedia libraries come with the first sound, the network, iCalendar and the
        // secret store with the first sync, Qt SVG with the first picture drawn from its SVG;
        // none with the start.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(first->processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Widgets"));
        for (const char *later :
             {"libQt6Multimedia", "libQt6Network", "libical", "keychain", "libQt6Svg"})
            QVERIFY2(!mapped.contains(later), later);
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

    // --help and --version print and end: no window (they work without a display), no
    // single-instance lock (they answer while a copy runs), no file anywhere.
    void helpAndVersion_printWithoutLockDisplayOrFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("printed");
        QTest::newRow("--version")
            << QStringList{QStringLiteral("--version")} << "Karvel " KARVEL_VERSION "\n";
        QTest::newRow("-v after MIN") << QStringList{QStringLiteral("MIN"), QStringLiteral("-v")}
                                      << "Karvel " KARVEL_VERSION "\n";
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << "Usage: karvel";
        QTest::newRow("-h among Qt's options")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QStringLiteral("-h")}
            << "Usage: karvel";
    }
    void helpAndVersion_printWithoutLockDisplayOrFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, printed);
        Sandbox box;
        const QStringList before = box.files();
        QCOMPARE(before, QStringList{QStringLiteral("dir/karvel")});
        box.env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        box.env.remove(QStringLiteral("DISPLAY"));
        box.env.remove(QStringLiteral("WAYLAND_DISPLAY"));

        const auto run = [&box, &arguments] {
            QProcess *p = box.start(arguments);
            if (!p || !p->waitForFinished(10000) || p->exitStatus() != QProcess::NormalExit ||
                p->exitCode() != 0)
                return QString();
            return QString::fromLocal8Bit(p->readAllStandardOutput());
        };
        const QString alone = run();
        QVERIFY2(alone.startsWith(printed), qPrintable(alone));
        QCOMPARE(box.files(), before);
        if (arguments.contains(QStringLiteral("--help"))) {
            // The rule for the files, and where this copy keeps them.
            QVERIFY(alone.contains(QStringLiteral("MIN")));
            QVERIFY(alone.contains(QStringLiteral("Portable mode")));
            QVERIFY(alone.contains(box.data.filePath(QStringLiteral("karvel/default.xml"))));
            QVERIFY(alone.contains(box.config.filePath(QStringLiteral("karvel/karvel.ini"))));
        }

        // The same while a copy of the program runs and holds the lock.
        box.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess *first = box.start();
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(catchesTermination(first->processId()), 20000);
        QCOMPARE(run(), alone);
        QCOMPARE(first->state(), QProcess::Running);
    }

    // Without a display the program says so and ends with status 1 before it takes its lock
    // or touches a file; Qt used to abort it (status 134) after the lock was taken.
    void noDisplay_saysSoAndEndsBeforeTheLock_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("QT_QPA_PLATFORM unset") << QString();
        QTest::newRow("xcb") << QStringLiteral("xcb");
    }
    void noDisplay_saysSoAndEndsBeforeTheLock()
    {
        QFETCH(QString, platform);
        Sandbox box;
        const QStringList before = box.files();
        box.env.remove(QStringLiteral("DISPLAY"));
        box.env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (platform.isEmpty())
            box.env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        else
            box.env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        box.channelMode = QProcess::SeparateChannels;
        QProcess *p = box.start();
        QVERIFY(p);
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 1);
        QCOMPARE(p->readAllStandardError(),
                 QByteArray("Karvel needs a graphical session (no display found).\n"));
        QCOMPARE(box.files(), before);
    }

    // A task file that does not parse: the start shows the parser's message, and once the user
    // presses OK the program ends with status 0 (the window that failed to open is gone by
    // then, and the fatal-error handler holds nothing of it). The file is left as it is for the
    // user to mend; no settings are written.
    void brokenTaskFile_messageThenOk_exitsZeroLeavesFile_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("offscreen") << QStringLiteral("offscreen");
        QTest::newRow("xcb under Xvfb") << QStringLiteral("xcb");
    }
    void brokenTaskFile_messageThenOk_exitsZeroLeavesFile()
    {
        QFETCH(QString, platform);
        Sandbox box;
        std::unique_ptr<QProcess> xvfb;
        if (platform == QLatin1String("xcb")) {
            const QString display = startXvfb(xvfb);
            if (display.isEmpty())
                QSKIP("Xvfb could not be started (Debian package xvfb)");
            box.env.insert(QStringLiteral("DISPLAY"), display);
            box.env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        box.env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        box.env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PRESS_OK));
        const QString messages = box.dir.filePath(QStringLiteral("messages.txt"));
        box.env.insert(QStringLiteral("KARVEL_TEST_MESSAGES"), messages);
        const QByteArray broken = "<Todo><TODOItem><SID>1</SID></Todo>\n";
        box.writeFile(QStringLiteral("default.xml"), broken);

        QProcess *p = box.start();
        QVERIFY(p);
        QVERIFY(p->waitForFinished(20000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QFile shown(messages);
        QVERIFY(shown.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = shown.readAll().split('\n');
        QCOMPARE(lines.size(), 2); // one message, then the end of its line
        QVERIFY2(lines.at(0).contains("Line: 1"), lines.at(0).constData());
        QCOMPARE(box.readFile(QStringLiteral("default.xml")), broken);
        QVERIFY(!QFile::exists(box.path(QStringLiteral("karvel.ini"))));
        if (xvfb) {
            xvfb->terminate();
            xvfb->waitForFinished(5000);
        }
    }

    // A save killed before its rename leaves its temporary file; the next start removes it,
    // beside the task file, the settings and the autostart entry, and nothing else.
    void start_removesStrayTemporaries()
    {
        Sandbox box;
        const QString tasks = box.data.filePath(QStringLiteral("karvel"));
        const QString settings = box.config.filePath(QStringLiteral("karvel"));
        const QString autostart = box.config.filePath(QStringLiteral("autostart"));
        for (const QString &folder : {tasks, settings, autostart})
            QVERIFY(QDir().mkpath(folder));
        const QStringList stray = {
            tasks + u"/default.xml.karvel-tmp-k3j2"_qs, settings + u"/karvel.ini.karvel-tmp-0"_qs,
            autostart + u"/Karvel.desktop.karvel-tmp-9"_qs, tasks + u"/sync-state.karvel-tmp-a1"_qs,
            tasks + u"/sync-state.changes.karvel-tmp-b2"_qs};
        const QStringList kept = {tasks + u"/default.xml.karvel-tmp-KEEP"_qs,
                                  tasks + u"/notes.karvel-tmp-1"_qs};
        for (const QString &file : stray + kept) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QProcess *p = box.start();
        QVERIFY(p);
        QTRY_VERIFY_WITH_TIMEOUT(catchesTermination(p->processId()), 20000);
        for (const QString &file : stray)
            QVERIFY2(!QFile::exists(file), qPrintable(file));
        for (const QString &file : kept)
            QVERIFY2(QFile::exists(file), qPrintable(file));
    }

    // A lock folder another user could control is refused: the program says why and waits
    // for the message to be read, starting nothing; it neither ends silently nor runs.
    void untrustedLock_showsWhyAndStartsNothing()
    {
        Sandbox box;
        QTemporaryDir temp;
        QVERIFY(QFile::link(box.config.path(), temp.filePath(u"karvel-%1"_qs.arg(getuid()))));
        box.env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        box.env.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess *p = box.start();
        QVERIFY(p);
        QVERIFY(!p->waitForFinished(2000));
        QVERIFY(!catchesTermination(p->processId()));
        p->kill();
        QVERIFY(p->waitForFinished(5000));
    }

    // Under a file-size limit the save fails with its message instead of the process being
    // killed by SIGXFSZ; the old file stays whole and no temporary file is left.
    void saveOverFileSizeLimit_showsMessageAndKeepsFile()
    {
        Sandbox box;
        const QByteArray tasks = "<?xml version=\"1.0\"?><Todo><TODOItem><SID>1</SID><PID>0</PID>"
                                 "<Priority>0</Priority><CreateTime>46000</CreateTime>"
                                 "<Title>Kept</Title><Content></Content><Alarm>FALSE</Alarm>"
                                 "<AlarmTime>0</AlarmTime><DoneTime>0</DoneTime>"
                                 "<DeleteTime>0</DeleteTime></TODOItem></Todo>";
        box.writeFile(QStringLiteral("default.xml"), tasks);
        box.childSetup = [] {
            rlimit limit = {64, 64};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        QProcess *p = box.start();
        QVERIFY(p);
        QTRY_VERIFY_WITH_TIMEOUT(catchesTermination(p->processId()), 20000);
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        // The failed save's message waits to be read.
        QVERIFY(!p->waitForFinished(2000));
        QCOMPARE(p->state(), QProcess::Running);
        p->kill();
        QVERIFY(p->waitForFinished(5000));
        QCOMPARE(box.readFile(QStringLiteral("default.xml")), tasks);
        QCOMPARE(QDir(box.dir.path()).entryList({u"*.karvel-tmp-*"_qs}, QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(ExecutableTest)
#include "executable_test.moc"
