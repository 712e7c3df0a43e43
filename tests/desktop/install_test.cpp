// What `cmake --install` and the Debian package put on a machine: every file in its place, the
// launcher and the AppStream description accepted by their validators, and the installed
// program keeping a change across a restart while its own folder is read-only.
#include "support/ProgramSandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString AppId = QStringLiteral(KARVEL_APP_ID);

struct Run {
    int exitCode = -1;
    QByteArray output;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = process.readAll();
    return result;
}

// Every file below `root`, as paths relative to it, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value of `key` in a desktop entry's main group.
QString desktopKey(const QByteArray &entry, const QByteArray &key)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

QFile::Permissions modeBits(const QString &path)
{
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

} // namespace

class InstallTest : public QObject {
    Q_OBJECT

private:
    // /tmp rather than $TMPDIR: as root the program runs as another user, who must be able
    // to reach the installed tree.
    QTemporaryDir m_root{QStringLiteral("/tmp/karvel-install-XXXXXX")};
    QString m_prefix;

    QString installed(const QString &relative) const
    {
        return m_prefix + QLatin1Char('/') + relative;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFile::setPermissions(m_root.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther | QFile::ReadGroup |
                                                         QFile::ExeGroup));
        m_prefix = m_root.filePath(QStringLiteral("prefix"));
        const Run install = run(QStringLiteral(CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(KARVEL_BUILD_DIR),
                                 QStringLiteral("--prefix"), m_prefix});
        QVERIFY2(install.exitCode == 0, install.output.constData());
    }

    void installedTree_holdsEveryFile_andPassesBothValidators()
    {
        QStringList expected = {
            QStringLiteral("bin/karvel"),
            QStringLiteral(KARVEL_MODULES_DIR "/karvel_sound.so"),
            QStringLiteral(KARVEL_MODULES_DIR "/karvel_sync.so"),
            QStringLiteral("share/applications/%1.desktop").arg(AppId),
            QStringLiteral("share/doc/karvel/copyright"),
            QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(AppId),
            QStringLiteral("share/karvel/Ding.wav"),
            QStringLiteral("share/karvel/Templet.htm"),
            QStringLiteral("share/karvel/help/help.htm"),
            QStringLiteral("share/karvel/translations/karvel_de.qm"),
            QStringLiteral("share/karvel/translations/karvel_es.qm"),
            QStringLiteral("share/karvel/translations/karvel_fr.qm"),
            QStringLiteral("share/karvel/translations/karvel_zh_CN.qm"),
            QStringLiteral("share/man/man1/karvel.1.gz"),
            QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId),
        };
        const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
        for (int size : sizes)
            expected
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
        expected.sort();
        QCOMPARE(filesBelow(m_prefix), expected);

        // The installed modules load on their own and offer what the program asks them for.
        const std::pair<const char *, QList<const char *>> modules[] = {
            {"karvel_sound.so", {"karvel_sound_player"}},
            {"karvel_sync.so",
             {"karvel_sync_build", "karvel_sync_engine", "karvel_secret_store",
              "karvel_sync_use_clock"}}};
        for (const auto &[file, entries] : modules) {
            QLibrary module(
                installed(QStringLiteral(KARVEL_MODULES_DIR "/") + QLatin1String(file)));
            QVERIFY2(module.load(), qPrintable(module.errorString()));
            for (const char *entry : entries)
                QVERIFY2(module.resolve(entry), entry);
        }

        // Each PNG is rendered at its size, with something drawn on it.
        for (int size : sizes) {
            const QImage png(installed(
                QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId)));
            QCOMPARE(png.size(), QSize(size, size));
            QVERIFY(png.pixelColor(size / 2, size / 2).alpha() > 0);
        }

        // The launcher starts the installed executable and shows the installed icon; the
        // description names the launcher.
        const QString desktopFile =
            installed(QStringLiteral("share/applications/%1.desktop").arg(AppId));
        const QByteArray entry = readAll(desktopFile);
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + desktopKey(entry, "Exec")))
                    .isExecutable());
        QCOMPARE(desktopKey(entry, "TryExec"), QStringLiteral("karvel"));
        QCOMPARE(desktopKey(entry, "Icon"), AppId);
        const QString metainfo =
            installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId));
        const QByteArray metainfoText = readAll(metainfo);
        QVERIFY(metainfoText.contains(
            QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>")
                .arg(AppId)
                .toUtf8()));

        // The licence: the project's text, named in the description, and Debian's copyright
        // file in its machine-readable form. The version is CMake's project version wherever
        // it shows.
        QFile gpl(QStringLiteral("/usr/share/common-licenses/GPL-3"));
        if (gpl.open(QIODevice::ReadOnly))
            QCOMPARE(readAll(QStringLiteral(KARVEL_SOURCE_DIR "/LICENSE")), gpl.readAll());
        for (const char *part : {"<project_license>GPL-3.0-or-later</project_license>",
                                 "<metadata_license>CC0-1.0</metadata_license>",
                                 "<developer_name>The Karvel developers</developer_name>",
                                 "<release version=\"" KARVEL_VERSION "\""})
            QVERIFY2(metainfoText.contains(part), part);
        const QByteArray copyright =
            readAll(installed(QStringLiteral("share/doc/karvel/copyright")));
        QVERIFY(copyright.startsWith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
        QVERIFY(copyright.contains("\nFiles: *\n"));
        QVERIFY(copyright.contains("\nLicense: GPL-3+\n"));
        QVERIFY(readAll(installed(QStringLiteral("share/karvel/help/help.htm")))
                    .contains("Karvel " KARVEL_VERSION "<"));
        const Run manText =
            run(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$1\""), QStringLiteral("sh"),
                 installed(QStringLiteral("share/man/man1/karvel.1.gz"))});
        QVERIFY(manText.output.startsWith(".TH KARVEL 1 \"") &&
                manText.output.left(manText.output.indexOf('\n'))
                    .contains("\"Karvel " KARVEL_VERSION "\""));

        const QString desktopValidate =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        const QString appstreamcli = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (desktopValidate.isEmpty() || appstreamcli.isEmpty())
            QSKIP("desktop-file-validate or appstreamcli is not installed (deps.sh installs "
                  "desktop-file-utils and appstream)");
        const Run launcher = run(desktopValidate, {desktopFile});
        QVERIFY2(launcher.exitCode == 0 && launcher.output.trimmed().isEmpty(),
                 launcher.output.constData());
        // --pedantic: even the hints count, so a slip shows at once.
        const Run description =
            run(appstreamcli, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                               QStringLiteral("--pedantic"), metainfo});
        QVERIFY2(description.exitCode == 0 && !description.output.contains("I:") &&
                     !description.output.contains("W:") && !description.output.contains("E:"),
                 description.output.constData());

        // The manual page formats without a warning.
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        if (groff.isEmpty())
            QSKIP("groff is not installed (deps.sh installs groff-base)");
        const Run man =
            run(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$1\" | groff -man -ww -z 2>&1"),
                 QStringLiteral("sh"), installed(QStringLiteral("share/man/man1/karvel.1.gz"))});
        QVERIFY2(man.exitCode == 0 && man.output.isEmpty(), man.output.constData());
    }

    // The installed program, started by a user who cannot write to its folder (as with any
    // installed program): its files go to the user's folders, and a change made in one run
    // is there in the next. The change is the window's roll state: the first run is rolled
    // up by its MIN argument and saves that on SIGTERM; the second, started without MIN,
    // only saves it again if it read it back from where the first run wrote it.
    void installedCopy_readOnlyFolder_keepsChangeAcrossRestart()
    {
        QStringList asUser;
        uid_t uid = ::geteuid();
        gid_t gid = ::getegid();
        if (uid == 0) {
            // Root writes through any mode bits: run as the unprivileged user "nobody", for
            // whom the folder really is read-only.
            const passwd *nobody = ::getpwnam("nobody");
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (!nobody || setpriv.isEmpty())
                QSKIP("running as root without the user nobody or setpriv (util-linux)");
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
            asUser = {setpriv, QStringLiteral("--reuid=%1").arg(uid),
                      QStringLiteral("--regid=%1").arg(gid), QStringLiteral("--clear-groups"),
                      QStringLiteral("--")};
        }
        const QString home = m_root.filePath(QStringLiteral("home"));
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        for (const QString &dir : {home, runtime}) {
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(::chown(QFile::encodeName(dir).constData(), uid, gid) == 0);
            QVERIFY(
                QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QString bin = installed(QStringLiteral("bin"));
        QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther));
        const auto restoreBin = qScopeGuard([bin] {
            QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // The folder really is read-only for the user who runs the program.
        const QStringList probe =
            asUser + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                 QStringLiteral("test -w \"$1\""), QStringLiteral("sh"), bin};
        QCOMPARE(run(probe.first(), probe.mid(1)).exitCode, 1);

        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));

        const QString settings = home + QStringLiteral("/.config/karvel/karvel.ini");
        const QString tasks = home + QStringLiteral("/.local/share/karvel/default.xml");
        const auto startAndStop = [&](const QStringList &arguments) {
            QProcess karvel;
            karvel.setProcessEnvironment(env);
            karvel.setWorkingDirectory(home);
            karvel.setProcessChannelMode(QProcess::ForwardedChannels);
            const QStringList command =
                asUser + QStringList{installed(QStringLiteral("bin/karvel"))} + arguments;
            karvel.start(command.first(), command.mid(1));
            QVERIFY(karvel.waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(catchesTermination(karvel.processId()), 20000);
            ::kill(static_cast<pid_t>(karvel.processId()), SIGTERM);
            QVERIFY(karvel.waitForFinished(10000));
            QCOMPARE(karvel.exitStatus(), QProcess::NormalExit);
            QCOMPARE(karvel.exitCode(), 0);
        };

        startAndStop({QStringLiteral("MIN")});
        QVERIFY(readAll(tasks).contains("<Todo"));
        QVERIFY(readAll(settings).contains("State=1"));
        // The per-user folders were made private; nothing was written beside the executable.
        const auto privateMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QCOMPARE(modeBits(QFileInfo(tasks).absolutePath()), privateMode);
        QCOMPARE(modeBits(QFileInfo(settings).absolutePath()), privateMode);
        QCOMPARE(QFileInfo(tasks).ownerId(), uid);
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("karvel")});

        startAndStop({});
        QVERIFY2(readAll(settings).contains("State=1"), readAll(settings).constData());
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("karvel")});
    }

    // The Debian package holds exactly the installed tree below /usr, and its dependencies
    // come from the shared libraries the executable links.
    void debianPackage_holdsInstalledTree_dependsOnSharedLibraries()
    {
        const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
        if (dpkgDeb.isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
            QSKIP("dpkg-shlibdeps is not installed (deps.sh installs dpkg-dev)");
        const QString out = m_root.filePath(QStringLiteral("package"));
        const Run cpack =
            run(QStringLiteral(CPACK_COMMAND),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 QStringLiteral(KARVEL_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
        QVERIFY2(cpack.exitCode == 0, cpack.output.constData());
        const QStringList debs = QDir(out).entryList({QStringLiteral("karvel_*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        const QString deb = QDir(out).filePath(debs.first());
        QVERIFY(debs.first().startsWith(QStringLiteral("karvel_" KARVEL_VERSION "_")));

        const Run depends = run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
        QCOMPARE(depends.exitCode, 0);
        for (const char *library : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6",
                                    "libqt6multimedia6", "libpugixml1v5", "libc6"})
            QVERIFY2(depends.output.contains(library), depends.output.constData());

        const QString unpacked = m_root.filePath(QStringLiteral("unpacked"));
        QCOMPARE(run(dpkgDeb, {QStringLiteral("-x"), deb, unpacked}).exitCode, 0);
        QCOMPARE(filesBelow(unpacked + QStringLiteral("/usr")), filesBelow(m_prefix));
        const Run version =
            run(unpacked + QStringLiteral("/usr/bin/karvel"), {QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.output, QByteArray("Karvel " KARVEL_VERSION "\n"));
        QCOMPARE(QDir(unpacked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("usr")});
        // No maintainer scripts: the modules are off the library path, so there is no ldconfig
        // to run, and a removed package leaves nothing behind (no state "rc").
        const QString control = m_root.filePath(QStringLiteral("control"));
        QCOMPARE(run(dpkgDeb, {QStringLiteral("-e"), deb, control}).exitCode, 0);
        for (const char *script : {"preinst", "postinst", "prerm", "postrm"})
            QVERIFY2(!QFile::exists(control + QLatin1Char('/') + QLatin1String(script)), script);
    }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "install_test.moc"
