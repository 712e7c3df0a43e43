/*
 * Checks how SyncState stores itself in a whole file at the given path plus a small changes file
 * at changesPath. A few touched entries must rewrite only the changes file, while many must force
 * a new whole file. A stale changes file left from before such a rewrite must be ignored, damaged
 * files must load as Unreadable with nothing read, and the previous format must still load.
 * stateOf fills every field that compareStates checks, so a round trip that drops any of them
 * fails.
 */
#include "sync/SyncState.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

// The sync state's two files: a few changes rewrite only the small one, a cut between the
// two writes never mixes generations, a damaged file is reported and not half-read.
class SyncStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void fewChanges_rewriteOnlyTheChangesFile();
    void cutBetweenTheTwoWrites_readsTheNewWholeFile();
    void damagedFiles_areUnreadable_data();
    void damagedFiles_areUnreadable();
    void missingDataFolder_isMadeOnTheFirstSave();
    void stateOfTheVersionBefore_stillLoads();

private:
    // A fresh temporary folder for each test function, made in init, so no files carry over
    // between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

namespace {

// Gives each i distinct values: sid i+1, uid "uid-i", an armed alarm for odd i and a weekly rule
// for every third i. This keeps entries told apart after loading.
SyncEntry entry(int i)
{
    SyncEntry e;
    e.sid = i + 1;
    e.localCreateTime = 45000.5 + i;
    e.uid = "uid-" + QByteArray::number(i);
    e.href = QStringLiteral("/alice/tasks/uid-%1.ics").arg(i);
    e.etag = "\"" + QByteArray::number(i) + "\"";
    e.base.title = "Task " + QByteArray::number(i);
    e.base.content = "a,b";
    e.base.alarm = i % 2;
    e.base.alarmTime = e.base.alarm ? 1704067200 + i : 0;
    if (i % 3 == 0)
        e.base.repeat = "FREQ=WEEKLY";
    e.created = 1704067200;
    e.ical = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    e.localModified = 1704067200000 + i;
    return e;
}

SyncState stateOf(int count)
{
    SyncState s;
    s.server = QStringLiteral("http://127.0.0.1:5232/");
    s.user = QStringLiteral("alice");
    s.collection = QStringLiteral("http://127.0.0.1:5232/alice/tasks/");
    s.syncToken = "token-1";
    // One item in each of ignored, unreadable, written, held and backoff, so each collection is
    // saved and compared.
    s.ignored.insert(QStringLiteral("/alice/tasks/event.ics"), "\"e\"");
    s.unreadable.insert(QStringLiteral("/alice/tasks/huge.ics"),
                        QStringLiteral("It is larger than 256 KB."));
    s.written.insert(QStringLiteral("/alice/tasks/new.ics"));
    s.held.insert(QStringLiteral("/alice/tasks/uid-1.ics"));
    s.backoff.insert("uid-2", {3, 1704067200000});
    for (int i = 0; i < count; ++i)
        s.entries.append(entry(i));
    return s;
}

// A missing or unreadable file reads as empty bytes.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Aborts the run when the bytes cannot all be written, since the damage and format tests rely on
// exact contents.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void compareStates(const SyncState &a, const SyncState &b)
{
    QCOMPARE(a.server, b.server);
    QCOMPARE(a.user, b.user);
    QCOMPARE(a.collection, b.collection);
    QCOMPARE(a.syncToken, b.syncToken);
    QCOMPARE(a.ignored, b.ignored);
    QCOMPARE(a.unreadable, b.unreadable);
    QCOMPARE(a.written, b.written);
    QCOMPARE(a.held, b.held);
    QCOMPARE(a.backoff, b.backoff);
    QCOMPARE(a.entries, b.entries);
}

} // namespace

void SyncStateTest::init()
{
    // QTest runs this before every test function. Replacing the unique_ptr deletes the previous
    // folder with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("sync-state"));
}

void SyncStateTest::fewChanges_rewriteOnlyTheChangesFile()
{
    SyncState s = stateOf(3000);
    QVERIFY(s.save(m_path).isEmpty());
    const QByteArray whole = bytesOf(m_path);

    // touch marks a uid as changed. Entry 20 is removed first, so the changes also record a
    // removal, and entry 5000 adds a new one.
    s.entries[10].etag = "\"changed\"";
    s.touch(s.entries[10].uid);
    s.touch(s.entries.takeAt(20).uid);
    s.entries.append(entry(5000));
    s.touch(s.entries.last().uid);
    s.syncToken = "token-2";
    s.held.insert(QStringLiteral("/alice/tasks/uid-7.ics"));
    s.backoff["uid-2"].failures = 4;
    s.backoff.insert("uid-8", {1, 1704067300000});
    QVERIFY(s.save(m_path).isEmpty());
    // The whole file must stay byte for byte the same, with everything else going to a changes
    // file under 2000 bytes.
    QCOMPARE(bytesOf(m_path), whole);
    QVERIFY(bytesOf(SyncState::changesPath(m_path)).size() < 2000);

    SyncState read;
    QCOMPARE(read.load(m_path), SyncState::Load::Loaded);
    QCOMPARE(read.entries.size(), s.entries.size());
    // Order aside, the same entries.
    auto sorted = [](QList<SyncEntry> list) {
        std::sort(list.begin(), list.end(),
                  [](const SyncEntry &a, const SyncEntry &b) { return a.uid < b.uid; });
        return list;
    };
    read.entries = sorted(read.entries);
    s.entries = sorted(s.entries);
    compareStates(read, s);

    // Changes that pile up past an eighth of the entries rewrite the whole file.
    for (int i = 0; i < 400; ++i) {
        s.entries[i].etag = "\"again\"";
        s.touch(s.entries[i].uid);
    }
    QVERIFY(s.save(m_path).isEmpty());
    QVERIFY(bytesOf(m_path) != whole);
    QVERIFY(bytesOf(SyncState::changesPath(m_path)).size() < 2000);
    // read is loaded over its earlier contents, so the comparison also shows that load replaces
    // rather than adds.
    QCOMPARE(read.load(m_path), SyncState::Load::Loaded);
    read.entries = sorted(read.entries);
    compareStates(read, s);
}

void SyncStateTest::cutBetweenTheTwoWrites_readsTheNewWholeFile()
{
    SyncState s = stateOf(10);
    QVERIFY(s.save(m_path).isEmpty());
    s.entries[0].base.title = "Old change";
    s.touch(s.entries[0].uid);
    // This second save leaves a changes file that holds "Old change".
    QVERIFY(s.save(m_path).isEmpty());
    const QByteArray oldChanges = bytesOf(SyncState::changesPath(m_path));

    // Enough changes to write the whole file anew; the program dies before the changes file.
    s.entries[0].base.title = "Newest";
    // 300 new entries on top of 10 far exceed an eighth, so this save writes a new whole file in
    // which entry 0 is "Newest".
    for (int i = 0; i < 300; ++i) {
        s.entries.append(entry(100 + i));
        s.touch(s.entries.last().uid);
    }
    QVERIFY(s.save(m_path).isEmpty());
    // Writing back the old changes file leaves what a program dying before its second write would
    // leave. load must not apply it, so all 310 entries load and the title stays "Newest".
    writeBytes(SyncState::changesPath(m_path), oldChanges);

    SyncState read;
    QCOMPARE(read.load(m_path), SyncState::Load::Loaded);
    QCOMPARE(read.entries.size(), 310);
    QCOMPARE(read.entries.first().base.title, QByteArray("Newest"));
}

void SyncStateTest::damagedFiles_areUnreadable_data()
{
    QTest::addColumn<bool>("changesFile");
    QTest::addColumn<int>("cut");
    // The second column is how many bytes of the file to keep. -1 replaces the whole file with
    // 5000 bytes of 0x7f.
    QTest::newRow("whole file cut short") << false << 100;
    QTest::newRow("changes file cut short") << true << 30;
    QTest::newRow("whole file of garbage") << false << -1;
}

void SyncStateTest::damagedFiles_areUnreadable()
{
    QFETCH(bool, changesFile);
    QFETCH(int, cut);
    SyncState s = stateOf(5);
    QVERIFY(s.save(m_path).isEmpty());
    // The touch and the second save make sure a changes file exists to damage.
    s.touch(s.entries[0].uid);
    QVERIFY(s.save(m_path).isEmpty());
    const QString damaged = changesFile ? SyncState::changesPath(m_path) : m_path;
    writeBytes(damaged, cut < 0 ? QByteArray(5000, '\x7f') : bytesOf(damaged).left(cut));
    SyncState read;
    // An Unreadable result leaves read empty: no entries and no collection, nothing half-read.
    QCOMPARE(read.load(m_path), SyncState::Load::Unreadable);
    QVERIFY(read.entries.isEmpty());
    QVERIFY(read.collection.isEmpty());
}

void SyncStateTest::missingDataFolder_isMadeOnTheFirstSave()
{
    // The task file's folder appears with its first save; sync may come first.
    const QString path = m_dir->filePath(QStringLiteral("data/karvel/sync-state"));
    SyncState s = stateOf(2);
    QVERIFY(s.save(path).isEmpty());
    SyncState read;
    QCOMPARE(read.load(path), SyncState::Load::Loaded);
    QCOMPARE(read.entries.size(), 2);
    // The folder made for the state must be unreadable to group and others.
    QCOMPARE(QFileInfo(m_dir->filePath(QStringLiteral("data/karvel"))).permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void SyncStateTest::stateOfTheVersionBefore_stillLoads()
{
    // As the build before wrote it: version 2, without a rule after an entry's done time, the
    // held resources and the back-offs.
    const SyncState s = stateOf(1);
    const SyncEntry &e = s.entries.first();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    // sizeof counts the string's terminating NUL, so the written magic is 18 bytes, NUL included.
    out.writeRawData("KARVEL-SYNC-STATE", sizeof "KARVEL-SYNC-STATE");
    // A version-2 header, then a quint64, the state's fields and collections, and an entry count
    // of one, all in Qt 6.4 stream format.
    out << quint32(2) << quint64(1) << s.server << s.user << s.collection << s.syncToken
        << s.ignored << s.unreadable << s.written << quint32(1);
    // The entry has no repeat rule field, so its rule must load empty.
    out << e.sid << e.localCreateTime << e.uid << e.href << e.etag << e.base.title << e.base.content
        << e.base.alarm << e.base.alarmTime << e.base.doneTime << e.created << e.ical
        << e.localModified;
    writeBytes(m_path, bytes);

    SyncState read;
    QCOMPARE(read.load(m_path), SyncState::Load::Loaded);
    // Whatever version 2 cannot hold is cleared from the expected state: held, backoff and every
    // entry's rule.
    SyncState expected = s;
    expected.held.clear();
    expected.backoff.clear();
    for (SyncEntry &entry : expected.entries)
        entry.base.repeat.clear();
    compareStates(read, expected);

    // Saved again, it is of the current version and keeps a rule.
    read.entries[0].base.repeat = "FREQ=DAILY";
    // touchAll marks every entry changed, so this save writes them all in the current format.
    read.touchAll();
    QVERIFY(read.save(m_path).isEmpty());
    SyncState again;
    QCOMPARE(again.load(m_path), SyncState::Load::Loaded);
    QCOMPARE(again.entries.first().base.repeat, QByteArray("FREQ=DAILY"));
}

QTEST_GUILESS_MAIN(SyncStateTest)
#include "sync_state_test.moc"
