// The real program on a display of its own, driven through the accessibility bus alone, the
// way a screen reader user's assistive technology reaches it: with the keyboard Ctrl+N, a
// title, Enter, then Enter to modify it (the keyboard stays on the task) and Ctrl+D; then
// Restore, Delete, the Sync page's names, and quit. The test starts the X server, the session
// bus, the accessibility bus and the program itself, and stops them all again.
#include "support/ProgramSandbox.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

QString findTool(const QString &name, const QStringList &folders = {})
{
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() && !folders.isEmpty() ? QStandardPaths::findExecutable(name, folders)
                                                  : onPath;
}

// The Debian interpreter first: it is the one python3-pyatspi installs into.
QString pythonWithAtspi()
{
    for (const QString &python :
         {QStringLiteral("/usr/bin/python3"), findTool(QStringLiteral("python3"))}) {
        if (python.isEmpty() || !QFile::exists(python))
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return python;
    }
    return QString();
}

// The services a test starts (display, buses), each in a process group of its own so that
// whatever it starts in turn (the accessibility bus's own daemons) ends with it. Stopped in
// reverse order.
class Services {
public:
    ~Services()
    {
        for (auto it = m_started.rbegin(); it != m_started.rend(); ++it)
            stop(it->get());
    }

    QProcess *start(const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &env)
    {
        auto *p = m_started.emplace_back(std::make_unique<QProcess>()).get();
        p->setProcessEnvironment(env);
        p->setChildProcessModifier([] { ::setsid(); });
        p->start(program, arguments);
        return p->waitForStarted(10000) ? p : nullptr;
    }

    static void stop(QProcess *p)
    {
        if (p->state() == QProcess::NotRunning)
            return;
        const auto group = -static_cast<pid_t>(p->processId());
        ::kill(group, SIGTERM);
        if (!p->waitForFinished(5000)) {
            ::kill(group, SIGKILL);
            p->waitForFinished(5000);
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_started;
};

// The first line a process writes, once it has written one (empty if it ends or takes too
// long first).
QString firstLine(QProcess *p, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains('\n') && clock.elapsed() < timeoutMs && p->state() == QProcess::Running) {
        p->waitForReadyRead(200);
        out += p->readAllStandardOutput();
    }
    return out.contains('\n') ? QString::fromLocal8Bit(out.left(out.indexOf('\n'))).trimmed()
                              : QString();
}

} // namespace

class AccessibilityBusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyboardFlowAndNames_throughTheBusAlone()
    {
        const QString xvfb = findTool(QStringLiteral("Xvfb"));
        const QString dbusDaemon = findTool(QStringLiteral("dbus-daemon"));
        const QString launcher =
            findTool(QStringLiteral("at-spi-bus-launcher"),
                     {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core")});
        const QString python = pythonWithAtspi();
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed (Debian package xvfb)");
        if (dbusDaemon.isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        if (launcher.isEmpty())
            QSKIP("at-spi-bus-launcher is not installed (Debian package at-spi2-core)");
        if (python.isEmpty())
            QSKIP("python3 with pyatspi is not installed (Debian package python3-pyatspi)");

        ProgramSandbox box{QStringLiteral(KARVEL_EXE)};
        QTemporaryDir home;
        QVERIFY(QFile::setPermissions(box.runtime.path(), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner));
        QProcessEnvironment env = box.env;
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        Services services;

        // A display: Xvfb picks a free one and names it on the descriptor given.
        QProcess *x = services.start(xvfb,
                                     {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                      QStringLiteral("-screen"), QStringLiteral("0"),
                                      QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp")},
                                     env);
        QVERIFY(x);
        const QString display = firstLine(x, 20000);
        QVERIFY2(!display.isEmpty(), "Xvfb named no display");
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);

        // A session bus, then the accessibility bus, registered on it as org.a11y.Bus.
        QProcess *bus = services.start(dbusDaemon,
                                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                        QStringLiteral("--print-address=1")},
                                       env);
        QVERIFY(bus);
        const QString address = firstLine(bus, 20000);
        QVERIFY2(!address.isEmpty(), "dbus-daemon gave no address");
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        QVERIFY(services.start(launcher, {QStringLiteral("--launch-immediately")}, env));
        {
            QDBusConnection session =
                QDBusConnection::connectToBus(address, QStringLiteral("accessibility_bus_test"));
            QVERIFY(session.isConnected());
            QTRY_VERIFY_WITH_TIMEOUT(
                session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")), 20000);
            QDBusInterface a11y(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                QStringLiteral("org.a11y.Bus"), session);
            const QDBusReply<QString> a11yAddress = a11y.call(QStringLiteral("GetAddress"));
            QVERIFY2(a11yAddress.isValid() && !a11yAddress.value().isEmpty(),
                     "the accessibility bus has no address");
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("accessibility_bus_test"));

        // The program, on the display and on the bus; the driver works through the bus only.
        box.env = env;
        box.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        box.env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        QProcess *karvel = box.start();
        QVERIFY(karvel);

        QProcess driver;
        driver.setProcessEnvironment(env);
        driver.setProcessChannelMode(QProcess::MergedChannels);
        driver.start(python, {QStringLiteral(ATSPI_DRIVER)});
        QVERIFY(driver.waitForStarted(10000));
        const bool finished = driver.waitForFinished(300000);
        const QString said = QString::fromLocal8Bit(driver.readAll());
        if (!finished)
            Services::stop(&driver);
        // The whole account first: a failure message is cut short.
        if (!finished || driver.exitCode() != 0)
            qWarning().noquote() << said;
        QVERIFY2(finished && driver.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("OK\n")), qPrintable(said));

        // Quit through the bus: the program saved and ended by itself.
        QVERIFY(karvel->waitForFinished(20000));
        QCOMPARE(karvel->exitStatus(), QProcess::NormalExit);
        QCOMPARE(karvel->exitCode(), 0);
        // Wherever the program keeps its task file, there is one, and it holds no task.
        QStringList taskFiles;
        for (const QString &folder : {box.dir.path(), box.data.path(), home.path()}) {
            QDirIterator it(folder, {QStringLiteral("default.xml")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                taskFiles.append(it.next());
        }
        QCOMPARE(taskFiles.size(), 1);
        QFile tasks(taskFiles.first());
        QVERIFY(tasks.open(QIODevice::ReadOnly));
        const QByteArray saved = tasks.readAll();
        QVERIFY2(saved.contains("<Todo") && !saved.contains("TODOItem"), saved.constData());
    }
};

QTEST_GUILESS_MAIN(AccessibilityBusTest)
#include "accessibility_bus_test.moc"
