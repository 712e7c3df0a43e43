// Where the task file, the settings and the read-only resources are looked for.
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Creates any missing parent folders, then an empty file. A failing QVERIFY returns from this
// helper only, but it still fails the test.
void touch(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class AppPathsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Restores owner write permission on bin, since rows with readOnly set remove it and that
    // would block deleting the temporary folder. The override is cleared so that later tests see
    // the real executable folder.
    void cleanup()
    {
        AppPaths::setAppDirOverride(QString());
        QFile::setPermissions(m_root->filePath(QStringLiteral("bin")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_root.reset();
    }
    void init() { m_root = std::make_unique<QTemporaryDir>(); }

    // Folders in the expected columns: "bin" is the executable's, "home" the home folder,
    // "xdg-data" and "xdg-config" what the two variables name.
    void decide_data()
    {
        // beside lists files created in bin. dataHome and configHome may contain "<root>", which
        // is replaced by the temporary path. data and config are the expected folders relative to
        // that root.
        QTest::addColumn<QStringList>("beside");
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("config");

        const QStringList none;
        const QString xdgData = QStringLiteral("<root>/xdg-data");
        const QString xdgConfig = QStringLiteral("<root>/xdg-config");
        QTest::newRow("nothing beside: the XDG folders")
            << none << xdgData << xdgConfig << false << "xdg-data/karvel/"
            << "xdg-config/karvel/";
        QTest::newRow("XDG variables unset: below the home folder")
            << none << QString() << QString() << false << "home/.local/share/karvel/"
            << "home/.config/karvel/";
        // Relative values are treated as if unset, so the folders fall back to those below home.
        QTest::newRow("XDG variables relative: ignored")
            << none << "xdg-data"
            << "./xdg-config" << false << "home/.local/share/karvel/"
            << "home/.config/karvel/";
        QTest::newRow("read-only executable folder, nothing beside")
            << none << xdgData << xdgConfig << true << "xdg-data/karvel/"
            << "xdg-config/karvel/";
        // A marker file, an existing task file or a settings file beside the executable makes bin
        // both the data and the config folder. Check 776 then expects portable to be true.
        QTest::newRow("portable marker")
            << QStringList{QStringLiteral("portable")} << xdgData << xdgConfig << false << "bin/"
            << "bin/";
        QTest::newRow("task file beside (an existing copy)")
            << QStringList{QStringLiteral("default.xml")} << xdgData << xdgConfig << false << "bin/"
            << "bin/";
        // An existing settings file keeps bin as the choice even though the folder cannot be
        // written.
        QTest::newRow("settings file beside, folder read-only")
            << QStringList{QStringLiteral("karvel.ini")} << xdgData << xdgConfig << true << "bin/"
            << "bin/";
        // File names are matched with their exact case: "Portable" and "Default.xml" do not count.
        QTest::newRow("names in another letter case do not count")
            << QStringList{QStringLiteral("Portable"), QStringLiteral("Default.xml")} << xdgData
            << xdgConfig << false << "xdg-data/karvel/"
            << "xdg-config/karvel/";
        // An unrelated file changes nothing. Each variable is handled on its own: data falls back
        // to home while config follows its variable.
        QTest::newRow("other files beside")
            << QStringList{QStringLiteral("Templet.htm")} << QString() << xdgConfig << false
            << "home/.local/share/karvel/"
            << "xdg-config/karvel/";
    }

    void decide()
    {
        QFETCH(QStringList, beside);
        QFETCH(QString, dataHome);
        QFETCH(QString, configHome);
        QFETCH(bool, readOnly);
        const QString root = m_root->path();
        const QString bin = m_root->filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        for (const QString &name : beside)
            touch(bin + QLatin1Char('/') + name);
        if (readOnly)
            QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));

        AppPaths::Inputs in;
        in.executableDir = bin;
        // The copy is needed because QString::replace changes its object in place and the fetched
        // value is const data.
        in.dataHome = QString(dataHome).replace(QStringLiteral("<root>"), root);
        in.configHome = QString(configHome).replace(QStringLiteral("<root>"), root);
        in.home = m_root->filePath(QStringLiteral("home"));
        const AppPaths::Locations where = AppPaths::decide(in);

        const QString prefix = root + QLatin1Char('/');
        QFETCH(QString, data);
        QFETCH(QString, config);
        // Expected values end in a slash, so every decided folder is reported with a trailing "/".
        QCOMPARE(where.dataDir, prefix + data);
        QCOMPARE(where.configDir, prefix + config);
        QCOMPARE(where.portable, data == QLatin1String("bin/"));
        QCOMPARE(where.executableDir, bin + QLatin1Char('/'));
        // Deciding never creates anything.
        QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("xdg-data"))));
        QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("home"))));
    }

    // Read-only resources: beside the executable first, then the installed data folder; the
    // path beside the executable when neither has the file.
    void findResource_besideThenInstalled_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("found");
        QTest::newRow("both") << true << true << "beside";
        QTest::newRow("installed only") << false << true << "installed";
        QTest::newRow("beside only") << true << false << "beside";
        QTest::newRow("neither") << false << false << "beside";
    }

    void findResource_besideThenInstalled()
    {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, found);
        const QString bin = m_root->filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        // The override makes current() treat the temporary bin as the executable's folder.
        AppPaths::setAppDirOverride(bin);
        const AppPaths::Locations where = AppPaths::current();
        // The installed folder lies below the prefix the executable's folder belongs to.
        QVERIFY(!where.installedDataDir.startsWith(where.executableDir));
        QVERIFY(where.installedDataDir.endsWith(QStringLiteral("/karvel/")));
        QCOMPARE(AppPaths::resourceDirs(),
                 QStringList({where.executableDir, where.installedDataDir}));

        const QStringList names = {QStringLiteral("help/help.htm"), QStringLiteral("Ding.wav"),
                                   QStringLiteral("Templet.htm")};
        // "help/help.htm" sits in a subfolder, which touch creates.
        for (const QString &name : names) {
            if (beside)
                touch(where.executableDir + name);
            if (installed)
                touch(where.installedDataDir + name);
            const QString expected =
                (found == QLatin1String("beside") ? where.executableDir : where.installedDataDir) +
                name;
            // With no user copy in the data folder, both lookups give the same path.
            QCOMPARE(AppPaths::findResource(name), expected);
            QCOMPARE(AppPaths::findUserResource(name), expected);
        }
    }

    // Run the real rule on this test's own executable: nothing of ours stands beside it, so
    // the XDG folders are used, and a user's own template there wins.
    void current_followsEnvironment_userTemplateWins()
    {
        // qgetenv returns a null array for an unset variable, and restore uses that to unset it
        // again instead of setting it to empty.
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString xdgData = m_root->filePath(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdgData));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("config"))));

        QVERIFY(!AppPaths::current().portable);
        QCOMPARE(AppPaths::dataDir(), xdgData + QStringLiteral("/karvel/"));
        QCOMPARE(AppPaths::configDir(), m_root->filePath(QStringLiteral("config/karvel/")));
        const QString template_ = QStringLiteral("Templet.htm");
        // Before the user's copy exists, the lookup falls back to the path beside the executable.
        QCOMPARE(AppPaths::findUserResource(template_), AppPaths::appDir() + template_);
        touch(AppPaths::dataDir() + template_);
        // Once the file exists in the data folder, findUserResource prefers it, while findResource
        // keeps looking only beside the executable and in the installed folder.
        QCOMPARE(AppPaths::findUserResource(template_), AppPaths::dataDir() + template_);
        QCOMPARE(AppPaths::findResource(template_), AppPaths::appDir() + template_);

        const auto restore = [](const char *name, const QByteArray &old) {
            if (old.isNull())
                qunsetenv(name);
            else
                qputenv(name, old);
        };
        restore("XDG_DATA_HOME", oldData);
        restore("XDG_CONFIG_HOME", oldConfig);
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(AppPathsTest)
#include "app_paths_test.moc"
