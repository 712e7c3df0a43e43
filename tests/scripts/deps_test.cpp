// deps.sh for a user who cannot install packages: the exact apt-get line, and a failure.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

class DepsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userWithoutSudo_getsAptLineAndFailure()
    {
        // Stays empty for an ordinary user; as root it becomes a setpriv prefix that reruns the
        // script as nobody.
        QStringList asUser;
        if (::geteuid() == 0) {
            // As root the script would install; the case is that of an ordinary user.
            const passwd *nobody = ::getpwnam("nobody");
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (!nobody || setpriv.isEmpty())
                QSKIP("running as root without the user nobody or setpriv (util-linux)");
            // Sets the real and effective user and group to nobody and drops all supplementary
            // groups; "--" ends setpriv's own options.
            asUser = {setpriv, QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                      QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                      QStringLiteral("--clear-groups"), QStringLiteral("--")};
        }
        // A PATH holding only what the script needs to look at packages: no sudo, even where
        // the machine has it.
        QTemporaryDir bin(QStringLiteral("/tmp/karvel-deps-XXXXXX"));
        // Others get read and execute on the folder so that the script, run as nobody, can still
        // reach the linked tools.
        QVERIFY(QFile::setPermissions(bin.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
        // Only these three tools are linked. Any other command the script calls fails to be found,
        // which the "not found" check below catches.
        for (const char *tool : {"dpkg", "dpkg-query", "id"}) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(tool));
            QVERIFY2(!path.isEmpty(), tool);
            QVERIFY(QFile::link(path, bin.filePath(QLatin1String(tool))));
        }
        // Looked up on the test's own PATH, since the script's PATH will hold only the linked
        // tools.
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));

        QProcess script;
        // A default QProcessEnvironment is empty, so PATH is the only variable the script sees.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), bin.path());
        script.setProcessEnvironment(env);
        script.setWorkingDirectory(QStringLiteral(KARVEL_SOURCE_DIR));
        const QStringList command = asUser + QStringList{bash, QStringLiteral("deps.sh"),
                                                         QStringLiteral("karvel-no-such-package")};
        script.start(command.first(), command.mid(1));
        QVERIFY(script.waitForFinished(60000));
        const QString out = QString::fromUtf8(script.readAllStandardOutput());
        const QString err = QString::fromUtf8(script.readAllStandardError());
        QCOMPARE(script.exitStatus(), QProcess::NormalExit);
        // Exit code 1 is the failure the user gets after being shown the line to run.
        QCOMPARE(script.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral(
                     "    apt-get update && apt-get install -y --no-install-recommends ")),
                 qPrintable(err));
        // The printed line ends with the missing package's name.
        QVERIFY2(err.trimmed().endsWith(QStringLiteral(" karvel-no-such-package")),
                 qPrintable(err));
        // If any command outside the linked tools had been used, the shell's "not found" would
        // show here.
        QVERIFY2(!err.contains(QStringLiteral("not found")), qPrintable(err));
        QVERIFY2(out.isEmpty(), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(DepsTest)
#include "deps_test.moc"
