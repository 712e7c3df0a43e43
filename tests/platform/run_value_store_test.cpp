/*
 * Tests the store that keeps a start-at-login value as a desktop entry in an autostart folder; the
 * value is a quoted program path, possibly followed by "MIN". A value given to write must come
 * back unchanged from read. The Exec line must also hand a launcher the same program and
 * arguments, which launcherArgv below checks by imitating a launcher's parsing. Further tests
 * cover the free function parseRunValue, the choice of default folder, deleting the entry on an
 * empty value, and the status codes when a file or folder stands in the way.
 */
#include "platform/RunValueStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// An unreadable file gives an empty string, so launcherArgv then finds no Exec line and yields no
// arguments.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The Exec key of a desktop entry turned into argv, as a launcher does it: key-file unescaping
// first, then splitting at blanks, with double-quoted arguments taking '\' escapes, then "%%"
// as a percent sign. Returns {"<bad>"} for anything a launcher would reject.
QStringList launcherArgv(const QString &entry)
{
    // Only a line starting with "Exec=" counts; if there are several, the last one wins whatever
    // group it sits in.
    QString exec;
    for (const QString &line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
    }
    // Any character after a backslash other than s, n, t, r or a backslash makes the entry
    // invalid.
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] != u'\\') {
            unescaped += exec[i];
            continue;
        }
        const QChar c = exec.at(++i);
        if (c == u's')
            unescaped += u' ';
        else if (c == u'n')
            unescaped += u'\n';
        else if (c == u't')
            unescaped += u'\t';
        else if (c == u'r')
            unescaped += u'\r';
        else if (c == u'\\')
            unescaped += u'\\';
        else
            return {QStringLiteral("<bad>")};
    }

    // inArgument lets an empty quoted argument count and lets text right after a closing quote
    // join the same argument.
    QStringList argv;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (c == u' ') {
            if (inArgument)
                argv << current;
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            inArgument = true;
            // Inside quotes a backslash may only come before ", `, $ or a backslash; the backslash
            // is dropped and that character kept, so "a\$b" gives a$b.
            for (++i; i < unescaped.size() && unescaped[i] != u'"'; ++i) {
                if (unescaped[i] == u'\\') {
                    const QChar next = unescaped.at(++i);
                    if (!QStringLiteral("\"`$\\").contains(next))
                        return {QStringLiteral("<bad>")};
                }
                current += unescaped[i];
            }
            // Reaching the end without a closing quote makes the entry invalid.
            if (i == unescaped.size())
                return {QStringLiteral("<bad>")};
        } else {
            // Outside quotes only plain characters may stand.
            if (QStringLiteral("\t\n\"'\\><~|&;$*?#()`").contains(c))
                return {QStringLiteral("<bad>")};
            inArgument = true;
            current += c;
        }
    }
    // The last argument has no blank after it to close it.
    if (inArgument)
        argv << current;
    for (QString &argument : argv) {
        QString plain;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // "%%" gives one percent sign; a "%" followed by anything else, or at the end, is a
            // field code the launcher would expand, so it is rejected: "50%%" becomes "50%", while
            // "%f" is bad.
            if (argument[i] == u'%' && (i + 1 == argument.size() || argument[++i] != u'%'))
                return {QStringLiteral("<bad>")}; // a field code
            plain += argument[i];
        }
        argument = plain;
    }
    return argv;
}
} // namespace

class RunValueStoreTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString m_dir;

private Q_SLOTS:
    void init()
    {
        // The autostart folder lies two levels down in the temporary home, and a non-empty write
        // creates it when it is missing.
        m_dir = m_home.filePath(QStringLiteral("config/autostart"));
        // Removes config whether a folder or a plain file was left there, so every test starts
        // without it.
        QDir(m_home.filePath(QStringLiteral("config"))).removeRecursively();
        QFile::remove(m_home.filePath(QStringLiteral("config")));
    }

    void parseRunValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expectedPath");
        QTest::addColumn<QString>("expectedArgs");
        // Text within quotes forms the path; outside them, blanks are dropped and everything else
        // joins into args.
        QTest::newRow("quoted path") << "\"/opt/k/karvel\""
                                     << "/opt/k/karvel"
                                     << "";
        QTest::newRow("min lower case") << "\"/p\" min"
                                        << "/p"
                                        << "min";
        // "M I N" loses its blanks and becomes "MIN".
        QTest::newRow("M I N spaced") << "\"/p\" M I N"
                                      << "/p"
                                      << "MIN";
        QTest::newRow("slash MIN") << "\"/p\" /MIN"
                                   << "/p"
                                   << "/MIN";
        QTest::newRow("MIN2") << "\"/p\" MIN2"
                              << "/p"
                              << "MIN2";
        // With no quotes, the path stays empty and every non-blank character goes to args.
        QTest::newRow("unquoted path") << "/opt/k/karvel MIN"
                                       << ""
                                       << "/opt/k/karvelMIN";
        QTest::newRow("blanks inside quotes kept") << "\"/my dir/k\""
                                                   << "/my dir/k"
                                                   << "";
        // Quoted parts join, so "/a" and "b" give "/ab", with MIN as args.
        QTest::newRow("second quoted part joins path") << "\"/a\" \"b\" MIN"
                                                       << "/ab"
                                                       << "MIN";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void parseRunValue()
    {
        QFETCH(QString, value);
        // Non-empty starting values show that both outputs are overwritten, even with empty
        // results.
        QString path = QStringLiteral("junk");
        QString args = QStringLiteral("junk");
        ::parseRunValue(value, &path, &args);
        QTEST(path, "expectedPath");
        QTEST(args, "expectedArgs");
    }

    void defaultDir_followsAnAbsoluteXdgConfigHomeOnly()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/somewhere/cfg");
        // An absolute XDG_CONFIG_HOME gets "/autostart" appended.
        QCOMPARE(RunValueStore::defaultDir(), QStringLiteral("/somewhere/cfg/autostart"));
        // Empty and relative values are ignored.
        for (const char *value : {"", "cfg", "./cfg", "../cfg"}) {
            qputenv("XDG_CONFIG_HOME", value);
            QCOMPARE(RunValueStore::defaultDir(),
                     QDir::homePath() + QStringLiteral("/.config/autostart"));
        }
        // Restores the variable for later tests.
        qputenv("XDG_CONFIG_HOME", saved);
    }

    void roundTrip_awkwardPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("min");
        QTest::newRow("plain") << "/opt/karvel/karvel" << false;
        QTest::newRow("plain MIN") << "/opt/karvel/karvel" << true;
        QTest::newRow("blanks") << " /my programs/karvel " << true;
        QTest::newRow("double quotes") << "/a\"b/\" MIN \"/karvel" << true;
        QTest::newRow("dollar") << "/home/$HOME/${X}/karvel" << false;
        QTest::newRow("backquotes") << "/x/`rm -rf ~`/karvel" << true;
        QTest::newRow("backslashes") << "/x\\y\\\\z\\s\\n/karvel\\" << true;
        QTest::newRow("percent") << "/x/%f %u %%/karvel%" << true;
        QTest::newRow("newline and tab") << "/x\nExec=evil\n[Other]\t\r/karvel" << false;
        QTest::newRow("shell characters") << "/x;y|z&w>v<u'#*?()~/karvel" << true;
        QTest::newRow("non-ascii") << QStringLiteral("/home/J\u00F6rg/\u7A0B\u5E8F/karvel") << true;
    }

    void roundTrip_awkwardPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, min);
        const QString value =
            QLatin1Char('"') + path + QLatin1Char('"') + (min ? QStringLiteral(" MIN") : QString());

        RunValueStore store(m_dir);
        QCOMPARE(store.write(value), RunValueStore::WriteStatus::Ok);
        QString back;
        QCOMPARE(store.read(&back), RunValueStore::ReadStatus::Ok);
        // read returns exactly the string given to write.
        QCOMPARE(back, value);

        // A launcher starts exactly the program with at most "MIN" after it.
        const QString entry = readText(store.entryPath());
        // The launcher must see the whole path as one argument, with its quotes, dollars,
        // backquotes, backslashes, percent signs and line breaks all literal.
        QStringList expected{path};
        if (min)
            expected << QStringLiteral("MIN");
        QCOMPARE(launcherArgv(entry), expected);
        // The path cannot start lines of its own in the entry.
        const QStringList lines = entry.split(QLatin1Char('\n'));
        // Exactly one line starts with Exec and one with "[", so the line breaks in the "newline
        // and tab" row do not turn "Exec=evil" or "[Other]" into lines of their own.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec"))).size(), 1);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\["))).size(), 1);
    }

    void roundTrip_otherValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("argv");
        // After the closing quote the launcher splits the rest at blanks, so M I N gives three
        // arguments even though parseRunValue joins them.
        QTest::newRow("M I N spaced") << "\"/p\" M I N" << QStringList{"/p", "M", "I", "N"};
        // Two blanks in a row make no empty argument, yet read still returns the double blank.
        QTest::newRow("two blanks min") << "\"/p\"  min" << QStringList{"/p", "min"};
        QTest::newRow("slash MIN") << "\"/p\" /MIN" << QStringList{"/p", "/MIN"};
        QTest::newRow("trailing blank") << "\"/p\" " << QStringList{"/p"};
        // An unquoted value also runs, with the launcher splitting it at the blank.
        QTest::newRow("unquoted path") << "/opt/karvel MIN" << QStringList{"/opt/karvel", "MIN"};
        // Shell characters after the path reach the program as literal arguments, not shell
        // syntax.
        QTest::newRow("shell text after path")
            << "\"/p\" ;rm $HOME `x` y|z" << QStringList{"/p", ";rm", "$HOME", "`x`", "y|z"};
        // The path runs to the last double quote, so later quotes cannot split it.
        QTest::newRow("quotes after path")
            << "\"/p\" \"y z\" MIN" << QStringList{"/p\" \"y z", "MIN"};
    }

    void roundTrip_otherValues()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, argv);
        RunValueStore store(m_dir);
        QCOMPARE(store.write(value), RunValueStore::WriteStatus::Ok);
        QString back;
        QCOMPARE(store.read(&back), RunValueStore::ReadStatus::Ok);
        QCOMPARE(back, value);
        QCOMPARE(launcherArgv(readText(store.entryPath())), argv);
    }

    void write_makesValidDesktopEntry()
    {
        RunValueStore store(m_dir);
        QCOMPARE(store.write(QStringLiteral("\"/opt/karvel/karvel\" MIN")),
                 RunValueStore::WriteStatus::Ok);
        // The entry has a fixed file name inside the given folder.
        QCOMPARE(store.entryPath(), m_dir + QStringLiteral("/Karvel.desktop"));
        const QStringList lines = readText(store.entryPath()).split(QLatin1Char('\n'));
        // The group header must be the first line.
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        // TryExec holds the bare path without quotes or arguments, and the Icon line is built from
        // the application id macro.
        for (const char *line :
             {"Type=Application", "Name=Karvel", "Exec=\"/opt/karvel/karvel\" MIN",
              "TryExec=/opt/karvel/karvel", "Icon=" KARVEL_APP_ID, "Terminal=false",
              "X-GNOME-Autostart-enabled=true"})
            QVERIFY2(lines.contains(QLatin1String(line)), line);
    }

    // What a session reads must pass the desktop entry validator, awkward paths included.
    void writtenEntry_passesDesktopFileValidate()
    {
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (deps.sh installs desktop-file-utils)");
        RunValueStore store(m_dir);
        for (const char *value :
             {"\"/usr/bin/karvel\"", "\"/home/a b/it's \\ \"%x\"/karvel\" MIN"}) {
            QCOMPARE(store.write(QString::fromUtf8(value)), RunValueStore::WriteStatus::Ok);
            QProcess check;
            // Channels are merged, so any warning text fails the check, not only a nonzero exit
            // code.
            check.setProcessChannelMode(QProcess::MergedChannels);
            check.start(validator, {store.entryPath()});
            QVERIFY(check.waitForFinished(20000));
            QVERIFY2(check.exitCode() == 0 && check.readAll().trimmed().isEmpty(), value);
        }
    }

    void emptyValue_deletesEntry_andMissingEntryIsNoError()
    {
        RunValueStore store(m_dir);
        QCOMPARE(store.write(QStringLiteral("\"/p\"")), RunValueStore::WriteStatus::Ok);
        QVERIFY(QFile::exists(store.entryPath()));
        // An empty value deletes the entry file.
        QCOMPARE(store.write(QString()), RunValueStore::WriteStatus::Ok);
        QVERIFY(!QFile::exists(store.entryPath()));
        // Deleting again when no entry exists is still Ok.
        QCOMPARE(store.write(QString()), RunValueStore::WriteStatus::Ok);

        QString value = QStringLiteral("junk");
        // A missing entry reads as Ok with an empty value, replacing "junk".
        QCOMPARE(store.read(&value), RunValueStore::ReadStatus::Ok);
        QCOMPARE(value, QString());
    }

    void missingFolder_readsEmpty_andWriteCreatesIt()
    {
        RunValueStore store(m_dir);
        QString value = QStringLiteral("junk");
        QCOMPARE(store.read(&value), RunValueStore::ReadStatus::Ok);
        QCOMPARE(value, QString());
        // Reading did not create the folder.
        QVERIFY(!QFileInfo::exists(m_dir));
        QCOMPARE(store.write(QString()), RunValueStore::WriteStatus::Ok);
        // A non-empty write creates the missing folder.
        QCOMPARE(store.write(QStringLiteral("\"/p\"")), RunValueStore::WriteStatus::Ok);
        QVERIFY(QFileInfo(m_dir).isDir());
    }

    void entryWithoutExec_readsEmpty()
    {
        QVERIFY(QDir().mkpath(m_dir));
        QFile file(m_dir + QStringLiteral("/Karvel.desktop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The only Exec line sits under an action group, not under [Desktop Entry], so read finds
        // no value.
        file.write("[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/other\n");
        file.close();
        QString value = QStringLiteral("junk");
        QCOMPARE(RunValueStore(m_dir).read(&value), RunValueStore::ReadStatus::Ok);
        QCOMPARE(value, QString());
    }

    void fileInPlaceOfFolder_failsBothWays()
    {
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config"))));
        // A plain file takes the autostart folder's place.
        QFile blocker(m_dir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        RunValueStore store(m_dir);
        QString value = QStringLiteral("junk");
        // A file in place of the folder makes read report Unreadable and clear the value, unlike a
        // missing folder, which reads as empty.
        QCOMPARE(store.read(&value), RunValueStore::ReadStatus::Unreadable);
        QCOMPARE(value, QString());
        QCOMPARE(store.write(QStringLiteral("\"/p\"")), RunValueStore::WriteStatus::FolderFailed);
        // Even an empty value, which only deletes, reports FolderFailed.
        QCOMPARE(store.write(QString()), RunValueStore::WriteStatus::FolderFailed);

        // A folder that cannot be created because a file stands in its path.
        RunValueStore below(m_dir + QStringLiteral("/deeper"));
        // A folder below a plain file cannot be created either.
        QCOMPARE(below.write(QStringLiteral("\"/p\"")), RunValueStore::WriteStatus::FolderFailed);
    }

    void directoryInPlaceOfEntry_failsBothWays()
    {
        RunValueStore store(m_dir);
        // A folder with a child at the entry path cannot be removed or replaced like a file.
        QVERIFY(QDir().mkpath(store.entryPath() + QStringLiteral("/inside")));
        QString value = QStringLiteral("junk");
        QCOMPARE(store.read(&value), RunValueStore::ReadStatus::Unreadable);
        QCOMPARE(value, QString());
        // The folder is fine here, so both writing and deleting report EntryFailed instead.
        QCOMPARE(store.write(QStringLiteral("\"/p\"")), RunValueStore::WriteStatus::EntryFailed);
        QCOMPARE(store.write(QString()), RunValueStore::WriteStatus::EntryFailed);
        // The folder and its child survive both failed writes.
        QVERIFY(QFileInfo(store.entryPath() + QStringLiteral("/inside")).isDir());
    }
};

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(RunValueStoreTest)
#include "run_value_store_test.moc"
