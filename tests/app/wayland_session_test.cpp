// The real program in a Wayland session: a headless compositor with XWayland, started and
// stopped by the test. With an X display Karvel runs through XWayland; with the Wayland
// display alone it runs natively and never writes a place it does not know.
#include "support/ProgramSandbox.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

class WaylandSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty())
            QSKIP("weston is not installed (deps.sh installs it)");
        // XWayland puts its socket there; on a machine that never ran an X server it is
        // missing, and anyone may create it, as every X server does.
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix"))) {
            QVERIFY(QDir().mkpath(QStringLiteral("/tmp/.X11-unix")));
            ::chmod("/tmp/.X11-unix", 01777);
        }
        QVERIFY(m_runtime.isValid());
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        m_socket = QStringLiteral("karvel-test-%1").arg(QCoreApplication::applicationPid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_compositor.setProcessEnvironment(env);
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        const QString log = m_runtime.filePath(QStringLiteral("weston.log"));
        m_compositor.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                    QStringLiteral("--xwayland"), QStringLiteral("--idle-time=0"),
                                    QStringLiteral("--socket=") + m_socket,
                                    QStringLiteral("--log=") + log});
        QVERIFY(m_compositor.waitForStarted(10000));
        const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        QTRY_VERIFY_WITH_TIMEOUT(listening.match(readAll(log)).hasMatch() ||
                                     m_compositor.state() == QProcess::NotRunning,
                                 20000);
        QVERIFY2(m_compositor.state() == QProcess::Running, readAll(log).constData());
        m_xDisplay = listening.match(readAll(log)).captured(1);
    }

    void cleanupTestCase()
    {
        if (m_compositor.state() != QProcess::NotRunning) {
            m_compositor.terminate();
            if (!m_compositor.waitForFinished(10000))
                m_compositor.kill();
        }
    }

    void withXWayland_runsThroughX11()
    {
        const QByteArray output = run(true, nullptr);
        QVERIFY2(loaded(output, "libqxcb"), output.right(2000));
        QVERIFY(!loaded(output, "libqwayland"));
    }

    void waylandOnly_runsNativelyAndKeepsThePlace()
    {
        const QByteArray settings = "[Window]\nLeft=300\nTop=200\nWidth=190\nHeight=360\n";
        QByteArray saved = settings;
        const QByteArray output = run(false, &saved);
        QVERIFY2(loaded(output, "libqwayland"), output.right(2000));
        QVERIFY(!loaded(output, "libqxcb"));
        QVERIFY(saved.contains("State=0")); // written by the program on SIGTERM
        QVERIFY2(saved.startsWith(settings), saved.constData());
    }

private:
    // Whether Qt's plugin log shows a platform plugin of that name loaded (not only looked at).
    static bool loaded(const QByteArray &log, const char *plugin)
    {
        const QRegularExpression line(
            QStringLiteral("platforms/%1[^\"]*\" loaded library").arg(QLatin1String(plugin)));
        return line.match(QString::fromLocal8Bit(log)).hasMatch();
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Starts the program in the session (with or without the X display), waits until it runs,
    // ends it with SIGTERM and returns its standard error. With `settings`, karvel.ini holds
    // them at the start and is read back into them at the end.
    QByteArray run(bool withX, QByteArray *settings)
    {
        ProgramSandbox box(QStringLiteral(KARVEL_EXE));
        box.env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program chooses
        box.env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        box.env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
        if (withX)
            box.env.insert(QStringLiteral("DISPLAY"), m_xDisplay);
        else
            box.env.remove(QStringLiteral("DISPLAY"));
        box.env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        box.channelMode = QProcess::SeparateChannels;
        if (settings)
            box.writeFile(QStringLiteral("karvel.ini"), *settings);
        QProcess *p = box.start();
        if (!p)
            return "did not start";
        QDeadlineTimer deadline(20000);
        while (!catchesTermination(p->processId()) && p->state() == QProcess::Running &&
               !deadline.hasExpired())
            QTest::qWait(20);
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        p->waitForFinished(10000);
        const QByteArray output = p->readAllStandardError();
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            return "ended badly:\n" + output;
        if (settings)
            *settings = box.readFile(QStringLiteral("karvel.ini"));
        return output;
    }

    QTemporaryDir m_runtime;
    QProcess m_compositor;
    QString m_socket;
    QString m_xDisplay;
};

QTEST_GUILESS_MAIN(WaylandSessionTest)
#include "wayland_session_test.moc"
