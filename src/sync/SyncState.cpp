#include "sync/SyncState.h"

#include "platform/AtomicFile.h"

#include <QDataStream>
#include <QFile>

namespace {
constexpr char Magic[] = "KARVEL-SYNC-STATE";
constexpr quint32 Version = 1;
// Far more than any real state; a larger count is a damaged file, not a reason to allocate.
constexpr quint32 MaxEntries = 10'000'000;
} // namespace

QByteArray SyncState::serialize() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out.writeRawData(Magic, sizeof Magic);
    out << Version << server << user << collection << syncToken;
    out << quint32(entries.size());
    for (const SyncEntry &e : entries) {
        out << e.sid << e.localCreateTime << e.uid << e.href << e.etag;
        out << e.base.title << e.base.content << e.base.alarm << e.base.alarmTime
            << e.base.doneTime;
        out << e.created << e.ical << e.localModified;
    }
    out << quint32(ignored.size());
    for (auto it = ignored.cbegin(); it != ignored.cend(); ++it)
        out << it.key() << it.value();
    return bytes;
}

bool SyncState::deserialize(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    char magic[sizeof Magic] = {};
    if (in.readRawData(magic, sizeof magic) != int(sizeof magic) ||
        QByteArray(magic, sizeof magic) != QByteArray(Magic, sizeof Magic))
        return false;
    quint32 version = 0;
    in >> version;
    if (version != Version)
        return false;
    SyncState s;
    quint32 count = 0;
    in >> s.server >> s.user >> s.collection >> s.syncToken >> count;
    if (in.status() != QDataStream::Ok || count > MaxEntries)
        return false;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        SyncEntry e;
        in >> e.sid >> e.localCreateTime >> e.uid >> e.href >> e.etag;
        in >> e.base.title >> e.base.content >> e.base.alarm >> e.base.alarmTime >> e.base.doneTime;
        in >> e.created >> e.ical >> e.localModified;
        s.entries.append(std::move(e));
    }
    in >> count;
    if (in.status() != QDataStream::Ok || count > MaxEntries)
        return false;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString href;
        QByteArray etag;
        in >> href >> etag;
        s.ignored.insert(href, etag);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    *this = std::move(s);
    return true;
}

SyncState::Load SyncState::load(const QString &path)
{
    *this = SyncState();
    QFile file(path);
    if (!file.exists())
        return Load::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Load::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || !deserialize(bytes)) {
        *this = SyncState();
        return Load::Unreadable;
    }
    return Load::Loaded;
}

QString SyncState::save(const QString &path) const
{
    return AtomicFile::tryWrite(path, serialize());
}
