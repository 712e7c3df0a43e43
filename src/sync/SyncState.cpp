/*
 * Keeps the sync state as two QDataStream formats: a whole snapshot (magic, version, generation,
 * header, every entry) and a change record (its own magic, the same version and generation,
 * header, changed entries, removed UIDs). load() reads the snapshot and then replays the change
 * record over it. save() rewrites the snapshot only when it is missing or too many UIDs were
 * touched, and always writes the change record afterwards. m_touched gathers UIDs between full
 * writes. m_generation ties a change record to the snapshot it was made against.
 */
#include "sync/SyncState.h"

#include "platform/AtomicFile.h"

#include <QDataStream>
#include <QFile>

namespace {
constexpr char Magic[] = "KARVEL-SYNC-STATE";
constexpr char ChangesMagic[] = "KARVEL-SYNC-CHANGES";
// 2: the unreadable and the written resources after the ignored ones. 3: each entry's rule
// after its done time, and the held resources and the back-offs after the written ones.
// Versions 1 and 2 are still read.
constexpr quint32 Version = 3;
// Far more than any real state; a larger count is a damaged file, not a reason to allocate.
constexpr quint32 MaxEntries = 10'000'000;
// A full rewrite happens once more UIDs are touched than the larger of this and an eighth of the
// entries: 4000 entries give a threshold of 500, and 1000 entries give 256.
constexpr qsizetype MinRewrite = 256;

void writeMagic(QDataStream &out, const char *magic, int size)
{
    out.writeRawData(magic, size);
}

bool readMagic(QDataStream &in, const char *magic, int size)
{
    QByteArray found(size, '\0');
    // The size passed in is sizeof the array, so the terminating NUL is written and compared as
    // part of the magic.
    return in.readRawData(found.data(), size) == size && found == QByteArray(magic, size);
}

void writeEntry(QDataStream &out, const SyncEntry &e)
{
    out << e.sid << e.localCreateTime << e.uid << e.href << e.etag;
    out << e.base.title << e.base.content << e.base.alarm << e.base.alarmTime << e.base.doneTime;
    out << e.base.repeat;
    out << e.created << e.ical << e.localModified;
}

void readEntry(QDataStream &in, quint32 version, SyncEntry *e)
{
    in >> e->sid >> e->localCreateTime >> e->uid >> e->href >> e->etag;
    in >> e->base.title >> e->base.content >> e->base.alarm >> e->base.alarmTime >>
        e->base.doneTime;
    // Entries of versions 1 and 2 have no rule, so their repeat keeps its default.
    if (version >= 3)
        in >> e->base.repeat;
    in >> e->created >> e->ical >> e->localModified;
}

template <typename Value> void writeHash(QDataStream &out, const QHash<QString, Value> &hash)
{
    out << quint32(hash.size());
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        out << it.key() << it.value();
}

template <typename Value> bool readHash(QDataStream &in, QHash<QString, Value> *hash)
{
    quint32 count = 0;
    in >> count;
    // An oversized count fails before the hash is cleared or anything is allocated.
    if (in.status() != QDataStream::Ok || count > MaxEntries)
        return false;
    hash->clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        Value value;
        in >> key >> value;
        // A key repeated in the stream keeps its last value.
        hash->insert(key, value);
    }
    return in.status() == QDataStream::Ok;
}

bool readSet(QDataStream &in, QSet<QString> *set)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > MaxEntries)
        return false;
    set->clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString path;
        in >> path;
        set->insert(path);
    }
    return in.status() == QDataStream::Ok;
}

void writeHeader(QDataStream &out, const SyncState &s)
{
    out << s.server << s.user << s.collection << s.syncToken;
    writeHash(out, s.ignored);
    writeHash(out, s.unreadable);
    out << s.written << s.held;
    // Written by hand because writeHash only takes QString keys, and these keys are UIDs.
    out << quint32(s.backoff.size());
    for (auto it = s.backoff.cbegin(); it != s.backoff.cend(); ++it)
        out << it.key() << it->failures << it->notBefore;
}

bool readHeader(QDataStream &in, quint32 version, SyncState *s)
{
    in >> s->server >> s->user >> s->collection >> s->syncToken;
    // These have no data in older versions. Clearing them means a version 1 or 2 stream leaves
    // them empty instead of keeping what *s held.
    s->unreadable.clear();
    s->written.clear();
    s->held.clear();
    s->backoff.clear();
    if (!readHash(in, &s->ignored))
        return false;
    if (version >= 2 && (!readHash(in, &s->unreadable) || !readSet(in, &s->written)))
        return false;
    if (version >= 3) {
        if (!readSet(in, &s->held))
            return false;
        quint32 count = 0;
        in >> count;
        if (in.status() != QDataStream::Ok || count > MaxEntries)
            return false;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QByteArray uid;
            SyncBackoff b;
            in >> uid >> b.failures >> b.notBefore;
            s->backoff.insert(uid, b);
        }
    }
    return in.status() == QDataStream::Ok;
}

bool knownVersion(quint32 version)
{
    return version >= 1 && version <= Version;
}

QByteArray readFile(const QString &path, bool *exists)
{
    QFile file(path);
    *exists = file.exists();
    if (!*exists || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A read error gives empty bytes, which fail the magic check, so load() reports Unreadable
    // rather than Missing.
    return file.error() == QFileDevice::NoError ? bytes : QByteArray();
}

} // namespace

QByteArray SyncState::serialize() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    writeMagic(out, Magic, sizeof Magic);
    out << Version << m_generation;
    writeHeader(out, *this);
    out << quint32(entries.size());
    for (const SyncEntry &e : entries)
        writeEntry(out, e);
    return bytes;
}

bool SyncState::deserialize(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 version = 0;
    // Everything is parsed into a local state, so a damaged stream leaves *this as it was. The
    // move at the end also resets m_touched and m_wholeWritten to their defaults.
    SyncState s;
    if (!readMagic(in, Magic, sizeof Magic))
        return false;
    in >> version >> s.m_generation;
    if (!knownVersion(version) || !readHeader(in, version, &s))
        return false;
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > MaxEntries)
        return false;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        SyncEntry e;
        readEntry(in, version, &e);
        s.entries.append(std::move(e));
    }
    // Trailing bytes after the last entry mean a damaged file.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    *this = std::move(s);
    return true;
}

QByteArray SyncState::serializeChanges() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    writeMagic(out, ChangesMagic, sizeof ChangesMagic);
    out << Version << m_generation;
    writeHeader(out, *this);
    // Starts with every touched UID. Each one still present among the entries is taken out and
    // written as changed; what is left is written as removed. For example, touched {a, b} with
    // only a present writes a as changed and b as removed.
    QSet<QByteArray> removed = m_touched;
    QList<const SyncEntry *> changed;
    for (const SyncEntry &e : entries) {
        if (removed.remove(e.uid))
            changed.append(&e);
    }
    out << quint32(changed.size());
    for (const SyncEntry *e : std::as_const(changed))
        writeEntry(out, *e);
    out << quint32(removed.size());
    for (const QByteArray &uid : std::as_const(removed))
        out << uid;
    return bytes;
}

bool SyncState::applyChanges(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 version = 0;
    quint64 generation = 0;
    if (!readMagic(in, ChangesMagic, sizeof ChangesMagic))
        return false;
    in >> version >> generation;
    if (in.status() != QDataStream::Ok || !knownVersion(version))
        return false;
    // Changes made against another generation of the first file are already in it.
    if (generation != m_generation)
        return true;
    SyncState header;
    if (!readHeader(in, version, &header))
        return false;
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > MaxEntries)
        return false;
    // Maps UID to position. A new UID is appended and indexed, so a repeat later in the same
    // stream replaces the appended entry.
    QHash<QByteArray, qsizetype> index;
    for (qsizetype i = 0; i < entries.size(); ++i)
        index.insert(entries.at(i).uid, i);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        SyncEntry e;
        readEntry(in, version, &e);
        // Touched again, so the next change record still carries this change while the snapshot
        // does not hold it yet.
        m_touched.insert(e.uid);
        const auto it = index.constFind(e.uid);
        if (it != index.constEnd()) {
            entries[*it] = std::move(e);
        } else {
            index.insert(e.uid, entries.size());
            entries.append(std::move(e));
        }
    }
    in >> count;
    if (in.status() != QDataStream::Ok || count > MaxEntries)
        return false;
    QSet<QByteArray> removed;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QByteArray uid;
        in >> uid;
        removed.insert(uid);
        m_touched.insert(uid);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    // Removals are applied only after the whole stream is read and found to end where it should.
    entries.removeIf([&](const SyncEntry &e) { return removed.contains(e.uid); });
    // The header of the change record is newer than the snapshot's, so it replaces every header
    // field.
    server = header.server;
    user = header.user;
    collection = header.collection;
    syncToken = header.syncToken;
    ignored = header.ignored;
    unreadable = header.unreadable;
    written = header.written;
    held = header.held;
    backoff = header.backoff;
    return true;
}

SyncState::Load SyncState::load(const QString &path)
{
    *this = SyncState();
    bool exists = false;
    const QByteArray whole = readFile(path, &exists);
    if (!exists)
        return Load::Missing;
    bool changesExist = false;
    const QByteArray changes = readFile(changesPath(path), &changesExist);
    // A missing change record is not an error: the snapshot alone is then the state.
    if (!deserialize(whole) || (changesExist && !applyChanges(changes))) {
        *this = SyncState();
        return Load::Unreadable;
    }
    // The snapshot matches this generation, so the next save may write only the change record.
    m_wholeWritten = true;
    return Load::Loaded;
}

QString SyncState::save(const QString &path)
{
    if (!m_wholeWritten || m_touched.size() > std::max(MinRewrite, entries.size() / 8)) {
        // Bumped before writing, so the new snapshot and the change record written next share a
        // generation. An older change record left on disk no longer matches and is skipped by
        // applyChanges.
        ++m_generation;
        // The data folder appears with the first save, the task file's or this one.
        QString failure =
            AtomicFile::tryWrite(path, serialize(), AtomicFile::MissingFolder::CreatePrivate);
        if (!failure.isEmpty()) {
            // Restored so the existing change record still matches the snapshot on disk.
            --m_generation;
            return failure;
        }
        m_wholeWritten = true;
        // Cleared only once the snapshot is safely written.
        m_touched.clear();
    }
    // Written after every save, even right after a full write, so the change record on disk always
    // carries the current header and generation.
    return AtomicFile::tryWrite(changesPath(path), serializeChanges(),
                                AtomicFile::MissingFolder::CreatePrivate);
}
