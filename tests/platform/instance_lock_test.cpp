#include "platform/InstanceLock.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class InstanceLockTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_runtimeDir;

    // Starts a holder process for `name` and returns once it has reported its result.
    static QString startHolder(QProcess &holder, const QString &name)
    {
        holder.start(QStringLiteral(HOLDER_PATH), {name});
        if (!holder.waitForStarted() || !holder.waitForReadyRead(10000))
            return {};
        return QString::fromLatin1(holder.readLine()).trimmed();
    }

private Q_SLOTS:
    void init() { qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toLocal8Bit()); }

    void lockFilePath_isSafeNameInRuntimeDir()
    {
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("Karvel by Oren Talvi")),
                 m_runtimeDir.filePath(QStringLiteral("Karvel_by_Oren_Talvi.lock")));
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("../a/b")),
                 m_runtimeDir.filePath(QStringLiteral(".._a_b.lock")));
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("..")),
                 m_runtimeDir.filePath(QStringLiteral("_...lock")));
    }

    void lockFilePath_withoutRuntimeDir_usesPerUserTmpName()
    {
        const QString expected =
            QStringLiteral("/tmp/Karvel-%1.lock").arg(QString::number(getuid()));
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("Karvel")), expected);
        qputenv("XDG_RUNTIME_DIR", "relative/dir");
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("Karvel")), expected);
    }

    void otherProcessHoldingLock_givesAlreadyRunning_untilItDies()
    {
        const QString name = QStringLiteral("Karvel by Oren Talvi");
        QProcess holder;
        QCOMPARE(startHolder(holder, name), QStringLiteral("Acquired"));
        QVERIFY(QFileInfo::exists(InstanceLock::lockFilePath(name)));

        QCOMPARE(InstanceLock::acquire(name), InstanceLock::Result::AlreadyRunning);

        // The lock goes with the process however it ends; SIGKILL leaves no chance to clean up.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(InstanceLock::acquire(name), InstanceLock::Result::Acquired);
        QCOMPARE(InstanceLock::acquire(name), InstanceLock::Result::Acquired);

        // Now this process holds it: a further process is turned away.
        QProcess second;
        QCOMPARE(startHolder(second, name), QStringLiteral("AlreadyRunning"));
        second.closeWriteChannel();
        QVERIFY(second.waitForFinished());
    }

    void differentNames_doNotBlockEachOther()
    {
        QProcess holder;
        QCOMPARE(startHolder(holder, QStringLiteral("first")), QStringLiteral("Acquired"));
        QCOMPARE(InstanceLock::acquire(QStringLiteral("second")), InstanceLock::Result::Acquired);
        holder.kill();
        holder.waitForFinished();
    }

    void lockFileCannotBeCreated_givesUnavailable()
    {
        qputenv("XDG_RUNTIME_DIR", m_runtimeDir.filePath(QStringLiteral("missing")).toLocal8Bit());
        QCOMPARE(InstanceLock::acquire(QStringLiteral("Karvel")),
                 InstanceLock::Result::Unavailable);
    }
};

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "instance_lock_test.moc"
