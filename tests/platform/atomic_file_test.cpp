/*
 * Exercises AtomicFile, which replaces a file's whole contents so that a reader sees either the
 * old bytes or the new ones. The tests cover the mode a replaced file keeps, writes through a
 * symbolic link, lists of parts, failures and their messages, private folder creation, a size
 * limit hit midway, and the removal of leftover temporaries. Each test works in a fresh
 * QTemporaryDir made by init(). After most tests, entries() must list only the expected names,
 * which proves no temporary file was left beside the target.
 */
#include "messages/Failure.h"
#include "platform/AtomicFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

// An unreadable or missing file yields an empty array, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns a thrown Failure into its message so a test can compare it; an empty string means the
// write succeeded, and exceptions of any other type pass through.
QString failureOf(const QString &path, const QByteArray &bytes)
{
    try {
        AtomicFile::write(path, bytes);
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

} // namespace

class AtomicFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before every test function and every data row, so each run starts in an
    // empty folder; replacing the unique_ptr destroys the previous QTemporaryDir and its contents.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void write_replacesWholeFileAndKeepsItsPermissions()
    {
        const QString path = m_dir->filePath(QStringLiteral("default.xml"));
        AtomicFile::write(path, "first");
        QCOMPARE(readAll(path), QByteArray("first"));
        // Mode 0600 is set between the writes so the second write has to carry it over to the
        // replacement file.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        AtomicFile::write(path, "second, longer");
        QCOMPARE(readAll(path), QByteArray("second, longer"));
        // The 0x7777 mask keeps the owner, user, group and other bits; the User flags mirror Owner
        // because the test's own user owns the file.
        QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(entries(), QStringList{QStringLiteral("default.xml")});
    }

    void write_throughLink_replacesTargetAndKeepsLink()
    {
        const QString target = m_dir->filePath(QStringLiteral("real.ini"));
        const QString link = m_dir->filePath(QStringLiteral("karvel.ini"));
        AtomicFile::write(target, "old");
        QVERIFY(QFile::link(target, link));
        // Writing by the link's name must change the target and leave the link itself a link
        // rather than a regular file.
        AtomicFile::write(link, "new");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), QByteArray("new"));
    }

    // Parts are written one after the other, as if joined, whatever their number and sizes.
    void write_parts_holdTheirBytesInOrder_data()
    {
        QTest::addColumn<QByteArrayList>("parts");
        QTest::newRow("none") << QByteArrayList{};
        QTest::newRow("empty ones among others")
            << QByteArrayList{"", "<Todo>", "", "", "<TODOItem/>", "</Todo>", ""};
        // More than one system call takes at once (1,024), of many sizes.
        QByteArrayList many;
        for (int i = 0; i < 3000; ++i)
            many.append(QByteArray(i % 7 == 0 ? 0 : i % 300, char('a' + i % 26)));
        QTest::newRow("thousands of parts") << many;
    }

    void write_parts_holdTheirBytesInOrder()
    {
        QFETCH(QByteArrayList, parts);
        const QString path = m_dir->filePath(QStringLiteral("default.xml"));
        AtomicFile::write(path, "old");
        // tryWrite reports failure as a returned message instead of throwing; an empty string
        // means success.
        QCOMPARE(AtomicFile::tryWrite(path, parts), QString());
        QCOMPARE(readAll(path), parts.join());
        QCOMPARE(entries(), QStringList{QStringLiteral("default.xml")});
    }

    void failure_namesPathAndReasonAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing")
            << QStringLiteral("missing/default.xml") << QStringLiteral("No such file or directory");
        QTest::newRow("directory in place of the file")
            << QStringLiteral("folder") << QStringLiteral("Is a directory");
    }

    void failure_namesPathAndReasonAndLeavesNothing()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, reason);
        // The folder exists in both rows: in one the path goes through a missing "missing" folder,
        // and in the other the path names "folder" itself.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        const QString path = m_dir->filePath(relativePath);
        QCOMPARE(failureOf(path, "bytes"),
                 QStringLiteral("Unable to write to %1: %2").arg(path, reason));
        // Only the folder may remain, so a failed write must leave no temporary behind.
        QCOMPARE(entries(), QStringList{QStringLiteral("folder")});
    }

    // The per-user folders appear with the first save, private to the user, parents included;
    // a folder that exists keeps its mode.
    void write_createPrivate_makesMissingFoldersWithMode0700()
    {
        const QString path = m_dir->filePath(QStringLiteral("share/karvel/default.xml"));
        AtomicFile::write(path, "tasks", AtomicFile::MissingFolder::CreatePrivate);
        QCOMPARE(readAll(path), QByteArray("tasks"));
        const auto mode = [](const QString &dir) {
            // Only the nine rwx bits are kept, leaving out the User flags, so the result can be
            // compared with plain owner-only modes.
            return QFileInfo(dir).permissions() &
                   (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                    QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                    QFile::ExeOther);
        };
        const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QCOMPARE(mode(m_dir->filePath(QStringLiteral("share"))), owner);
        QCOMPARE(mode(m_dir->filePath(QStringLiteral("share/karvel"))), owner);

        QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("share/karvel")),
                                      owner | QFile::ReadGroup | QFile::ExeGroup));
        // The second save finds share/karvel already present; its group bits must survive, so
        // CreatePrivate only sets the mode on folders it creates.
        AtomicFile::write(path, "again", AtomicFile::MissingFolder::CreatePrivate);
        QCOMPARE(mode(m_dir->filePath(QStringLiteral("share/karvel"))),
                 owner | QFile::ReadGroup | QFile::ExeGroup);

        // A file standing where a folder must go is a failure like any other.
        AtomicFile::write(m_dir->filePath(QStringLiteral("plain")), "x");
        const QString blocked = m_dir->filePath(QStringLiteral("plain/karvel/default.xml"));
        // "plain" is a file, so creating plain/karvel fails, and the message is the same "Unable
        // to write to" form used for other failures.
        QCOMPARE(AtomicFile::tryWrite(blocked, "x", AtomicFile::MissingFolder::CreatePrivate),
                 QStringLiteral("Unable to write to %1: Not a directory").arg(blocked));
    }

    void failedWrite_keepsOldFileWhole()
    {
        const QString path = m_dir->filePath(QStringLiteral("default.xml"));
        AtomicFile::write(path, "old contents");
        QString message;
        {
            // The limit lives only inside these braces, so the old file is read back and listed
            // after the limit is gone.
            const FileSizeLimit limit(16);
            message = failureOf(path, QByteArray(100, 'x'));
        }
        QCOMPARE(message, QStringLiteral("Unable to write to %1: File too large").arg(path));
        QCOMPARE(readAll(path), QByteArray("old contents"));
        QCOMPARE(entries(), QStringList{QStringLiteral("default.xml")});

        // Parts: the limit falls inside one, after a first call wrote part of the bytes.
        {
            const FileSizeLimit limit(16);
            // Ten parts of ten bytes make 100 bytes in all; the first part fits under 16, and the
            // second part crosses the limit at byte 16.
            message = AtomicFile::tryWrite(path, QByteArrayList(10, QByteArray(10, 'y')));
        }
        QCOMPARE(message, QStringLiteral("Unable to write to %1: File too large").arg(path));
        QCOMPARE(readAll(path), QByteArray("old contents"));
        QCOMPARE(entries(), QStringList{QStringLiteral("default.xml")});
    }

    // A kill between creating the temporary file and the rename leaves it behind; the next
    // start removes it, and only it.
    void removeStrayTemporaries_removesOnlyItsOwnPattern()
    {
        const QString path = m_dir->filePath(QStringLiteral("default.xml"));
        AtomicFile::write(path, "tasks");
        // Names left by write() end in one or more lowercase letters or digits after
        // ".karvel-tmp-", as these two do.
        const QStringList stray = {u"default.xml.karvel-tmp-0"_qs,
                                   u"default.xml.karvel-tmp-3w5e11264sgsf"_qs};
        const QStringList kept = {
            u"default.xml"_qs,
            u"default.xml.karvel-tmp-"_qs,    // nothing after the prefix
            u"default.xml.karvel-tmp-ABC"_qs, // not what write() makes
            u"default.xml.karvel-tmp-a.b"_qs, // not what write() makes
            u"default.xml.karvel-tmp-dir"_qs, // a folder
            u"default.xml.karvel-tmp-lnk"_qs, // a link
            u"karvel.ini.karvel-tmp-abc"_qs,  // another file's
            u"notes.txt"_qs,
        };
        // Each name's suffix decides whether to make a folder, a link to the real file, or a small
        // file; default.xml already exists.
        for (const QString &name : stray + kept) {
            if (name.endsWith(u"-dir"_qs))
                QVERIFY(QDir(m_dir->path()).mkdir(name));
            else if (name.endsWith(u"-lnk"_qs))
                QVERIFY(QFile::link(path, m_dir->filePath(name)));
            else if (name != u"default.xml"_qs)
                AtomicFile::write(m_dir->filePath(name), "x");
        }
        // Both lists are sorted next, so the comparison does not depend on the order of the
        // directory listing.
        AtomicFile::removeStrayTemporaries(path);
        QStringList left = entries();
        QStringList expected = kept;
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(readAll(path), QByteArray("tasks"));

        // Through a link, beside the link's target.
        QVERIFY(QDir(m_dir->path()).mkdir(u"real"_qs));
        const QString target = m_dir->filePath(u"real/karvel.ini"_qs);
        AtomicFile::write(target, "settings");
        AtomicFile::write(target + u".karvel-tmp-x1"_qs, "partial");
        const QString link = m_dir->filePath(u"karvel.ini"_qs);
        QVERIFY(QFile::link(target, link));
        // Given the link, the clean-up looks beside the target in real/, where the "x1" temporary
        // sits, and not beside the link.
        AtomicFile::removeStrayTemporaries(link);
        QCOMPARE(QDir(m_dir->filePath(u"real"_qs)).entryList(QDir::Files),
                 QStringList{u"karvel.ini"_qs});

        // Several files at once, each with its own pattern, in its own folder.
        AtomicFile::write(path + u".karvel-tmp-z9"_qs, "partial");
        AtomicFile::write(target + u".karvel-tmp-y8"_qs, "partial");
        // The list overload cleans each path's own folder and pattern in one call.
        AtomicFile::removeStrayTemporaries(QStringList{path, link});
        QCOMPARE(QDir(m_dir->filePath(u"real"_qs)).entryList(QDir::Files),
                 QStringList{u"karvel.ini"_qs});
        left = entries();
        // Removing the real/ folder and the link leaves the same names as before, so "z9" must be
        // gone while every kept name remains.
        left.removeOne(u"real"_qs);
        left.removeOne(u"karvel.ini"_qs);
        left.sort();
        QCOMPARE(left, expected);

        // Names are bytes: another file's temporary whose name is no valid UTF-8 is not taken
        // for the temporary of a name that reads the same once decoded.
        const QByteArray foreign = QFile::encodeName(m_dir->path()) + "/a\xfe.xml.karvel-tmp-abc";
        // O_EXCL makes the open fail if the name already exists, so the file checked afterwards is
        // surely this new one.
        const int fd = ::open(foreign.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        // The QString holds U+FFFD, the replacement character, in place of the invalid byte; the
        // foreign file must still exist after the clean-up.
        AtomicFile::removeStrayTemporaries(m_dir->filePath(QStringLiteral("a\uFFFD.xml")));
        QVERIFY(::access(foreign.constData(), F_OK) == 0);
        ::unlink(foreign.constData()); // a name the folder's clean-up could not spell
    }

private:
    // Hidden entries and folders are listed too, so a leftover temporary or stray folder of any
    // kind shows up; "." and ".." are left out.
    QStringList entries() const
    {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(AtomicFileTest)
#include "atomic_file_test.moc"
