/*
 * Checks the single-instance lock by running a helper process that takes a lock by name and keeps
 * it while this process tries the same name. Each test points TMPDIR and XDG_RUNTIME_DIR at
 * temporary folders, and the helper inherits them, so both processes agree on one lock file path.
 * The tests cover how the path is built from a name and the private fallback folder used when
 * there is no runtime folder. They also cover refusal of folders and files this user does not own
 * alone, release when the holder is killed, and a lock file that cannot be created.
 */
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class InstanceLockTest : public QObject {
    Q_OBJECT

private:
    // Serves as XDG_RUNTIME_DIR for every test; init does not empty it, unlike m_tempDir.
    QTemporaryDir m_runtimeDir;
    QTemporaryDir m_tempDir; // the temporary folder (TMPDIR) of each test

    // Starts a holder process for `name` and returns once it has reported its result.
    static QString startHolder(QProcess &holder, const QString &name)
    {
        holder.start(QStringLiteral(HOLDER_PATH), {name});
        // An empty string comes back if the helper fails to start or prints nothing within ten
        // seconds, so the caller's comparison fails on an empty value instead of hanging.
        if (!holder.waitForStarted() || !holder.waitForReadyRead(10000))
            return {};
        // The helper prints one word and a line break; trimming drops the break.
        return QString::fromLatin1(holder.readLine()).trimmed();
    }

private Q_SLOTS:
    void init()
    {
        // Removing and recreating the folder leaves TMPDIR empty at the start of each test, so a
        // private fallback folder made by an earlier test never carries over.
        m_tempDir.remove();
        QVERIFY(QDir().mkpath(m_tempDir.path()));
        // Set before any helper starts, since QProcess passes this process's environment on to the
        // child.
        qputenv("TMPDIR", m_tempDir.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toLocal8Bit());
    }

    void lockFilePath_isSafeNameInRuntimeDir()
    {
        // Characters unfit for a file name become underscores: each blank here turns into "_", and
        // ".lock" is appended.
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("Karvel by Oren Talvi")),
                 m_runtimeDir.filePath(QStringLiteral("Karvel_by_Oren_Talvi.lock")));
        // Slashes become underscores while dots stay, so "../a/b" yields ".._a_b.lock" and cannot
        // climb out of the runtime folder.
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("../a/b")),
                 m_runtimeDir.filePath(QStringLiteral(".._a_b.lock")));
        // A name of only dots gets a leading underscore: ".." gives "_.." and then "_...lock", so
        // the result is not the parent folder's name.
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("..")),
                 m_runtimeDir.filePath(QStringLiteral("_...lock")));
    }

    void lockFilePath_withoutRuntimeDir_usesPerUserFolder()
    {
        // The fallback is a folder inside TMPDIR named with the user id, holding the name plus
        // ".lock".
        const QString expected =
            m_tempDir.filePath(QStringLiteral("karvel-%1/Karvel.lock").arg(getuid()));
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("Karvel")), expected);
        // A relative runtime folder is treated like an unset one and gives the same fallback path.
        qputenv("XDG_RUNTIME_DIR", "relative/dir");
        QCOMPARE(InstanceLock::lockFilePath(QStringLiteral("Karvel")), expected);
    }

    // Without a runtime folder the lock goes into a folder of this user's alone, made on the
    // first start; a second process finds it there.
    void withoutRuntimeDir_locksInPrivateFolder()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        const QString name = QStringLiteral("fallback");
        QProcess holder;
        QCOMPARE(startHolder(holder, name), QStringLiteral("Acquired"));
        const QString folder = QFileInfo(InstanceLock::lockFilePath(name)).absolutePath();
        struct stat st = {};
        // lstat rather than stat, so a link in place of the folder would fail the S_ISDIR check
        // instead of reporting on its target.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        // Only the owner may read, write or enter the folder, and the owner is the user running
        // the test.
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(st.st_uid, getuid());
        // This process computes the same path and finds the name held by the helper.
        QCOMPARE(InstanceLock::acquire(name), InstanceLock::Result::AlreadyRunning);
        // Killing the helper frees the name for later tests.
        holder.kill();
        QVERIFY(holder.waitForFinished());
    }

    // A lock file or folder this user does not own alone is never used: the start is refused
    // with a sentence that names it.
    void untrustedPlaces_areRefused_data()
    {
        QTest::addColumn<QString>("setup");
        // Handing a file or folder to another user takes root, so these rows are skipped for
        // anyone else.
        QTest::addColumn<bool>("needsRoot");
        // A fragment that the refusal message must contain.
        QTest::addColumn<QString>("reason");
        QTest::newRow("private folder is a link") << "folder link" << false << "is not a folder";
        QTest::newRow("private folder open to others")
            << "folder 0755" << false << "is open to other users";
        QTest::newRow("private folder of another user")
            << "folder owner" << true << "belongs to another user";
        QTest::newRow("lock file is a link") << "file link" << false << "is not a plain file";
        QTest::newRow("lock file of another user") << "file owner" << true << "the lock file";
        QTest::newRow("runtime folder of another user")
            << "runtime owner" << true << "belongs to another user";
    }

    void untrustedPlaces_areRefused()
    {
        QFETCH(QString, setup);
        QFETCH(bool, needsRoot);
        QFETCH(QString, reason);
        if (needsRoot && geteuid() != 0)
            QSKIP("Making a file another user's takes root");
        // A user id other than the test's own, used as the new owner.
        const uid_t otherUser = 65534;
        const QString name = QStringLiteral("Karvel");
        QTemporaryDir scratch;
        // Rows about the lock file or the runtime folder use a fresh scratch runtime folder, so
        // changing its owner cannot spoil m_runtimeDir for later tests; folder rows unset the
        // variable so the lock goes into the private folder under TMPDIR.
        if (setup.startsWith(u"runtime"_qs) || setup.startsWith(u"file"_qs)) {
            qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
            // A real folder for the link rows to point at.
            QVERIFY(QDir(m_tempDir.path()).mkdir(u"elsewhere"_qs));
        }
        // For folder rows this is the private fallback folder, which does not exist yet because
        // init emptied TMPDIR; the setup below creates it in the wrong form.
        const QString path = InstanceLock::lockFilePath(name);
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        const QByteArray file = QFile::encodeName(path);
        if (setup == u"folder link")
            QVERIFY(
                QFile::link(m_tempDir.filePath(u"elsewhere"_qs), QString::fromLocal8Bit(folder)));
        if (setup == u"folder 0755" || setup == u"folder owner") {
            // mkdir's mode is narrowed by the umask, so the chmod in the else branch makes the
            // mode exactly 0755.
            QCOMPARE(::mkdir(folder.constData(), 0755), 0);
            if (setup == u"folder owner")
                QCOMPARE(::chown(folder.constData(), otherUser, otherUser), 0);
            else
                QCOMPARE(::chmod(folder.constData(), 0755), 0);
        }
        // The lock path becomes a link to a folder, so it is not a plain file.
        if (setup == u"file link")
            QVERIFY(QFile::link(m_tempDir.filePath(u"elsewhere"_qs), path));
        if (setup == u"file owner") {
            QFile lock(path);
            // The file has to exist before its owner can be changed.
            QVERIFY(lock.open(QIODevice::WriteOnly));
            QCOMPARE(::chown(file.constData(), otherUser, otherUser), 0);
        }
        if (setup == u"runtime owner")
            QCOMPARE(::chown(folder.constData(), otherUser, otherUser), 0);

        QString why;
        // The why pointer receives the message; a Refused result must come with one that names the
        // cause.
        QCOMPARE(InstanceLock::acquire(name, &why), InstanceLock::Result::Refused);
        QVERIFY2(why.startsWith(u"Karvel cannot start: "_qs) && why.contains(reason),
                 qPrintable(why));
        // File rows must name the lock file, and the other rows the folder.
        QVERIFY2(why.contains(QString::fromLocal8Bit(setup.startsWith(u"file"_qs) ? file : folder)),
                 qPrintable(why));
        // Another process is turned away the same way, never silently.
        QProcess holder;
        QCOMPARE(startHolder(holder, name), QStringLiteral("Refused"));
        // The helper prints its result and then reads until end of input; closing its input lets
        // it exit on its own.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
    }

    void otherProcessHoldingLock_givesAlreadyRunning_untilItDies()
    {
        const QString name = QStringLiteral("Karvel by Oren Talvi");
        QProcess holder;
        QCOMPARE(startHolder(holder, name), QStringLiteral("Acquired"));
        QVERIFY(QFileInfo::exists(InstanceLock::lockFilePath(name)));

        // While the helper lives, this process is turned away.
        QCOMPARE(InstanceLock::acquire(name), InstanceLock::Result::AlreadyRunning);

        // The lock goes with the process however it ends; SIGKILL leaves no chance to clean up.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        // With the helper dead, this process takes the name.
        QCOMPARE(InstanceLock::acquire(name), InstanceLock::Result::Acquired);
        // A second acquire by the process that already holds the lock still reports Acquired.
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
        // Locks are per name: "first" held elsewhere does not stop "second" here.
        QCOMPARE(InstanceLock::acquire(QStringLiteral("second")), InstanceLock::Result::Acquired);
        holder.kill();
        holder.waitForFinished();
    }

    void lockFileCannotBeCreated_givesUnavailable()
    {
        // An absolute runtime folder that does not exist is still used rather than replaced by the
        // fallback; with no folder for the file, the result is Unavailable, not Refused.
        qputenv("XDG_RUNTIME_DIR", m_runtimeDir.filePath(QStringLiteral("missing")).toLocal8Bit());
        QCOMPARE(InstanceLock::acquire(QStringLiteral("Karvel")),
                 InstanceLock::Result::Unavailable);
    }
};

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(InstanceLockTest)
#include "instance_lock_test.moc"
