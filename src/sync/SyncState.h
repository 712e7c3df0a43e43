#pragma once

#include "sync/SyncFields.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// What the sync remembers about one task between runs.
struct SyncEntry {
    qint32 sid = 0;             // the local task
    double localCreateTime = 0; // its CreateTime: tells a SID given out again after a restart apart
    QByteArray uid;
    QString href;             // the resource's path on the server, decoded
    QByteArray etag;          // empty: created here, not yet confirmed by the server
    SyncFields base;          // the values both sides held at the last sync
    qint64 created = 0;       // CREATED, UTC seconds
    QByteArray ical;          // the text last seen on the server (or sent to it)
    qint64 localModified = 0; // last local change, ms since 1970 UTC; 0 when unknown

    friend bool operator==(const SyncEntry &, const SyncEntry &) = default;
};

// A write the server failed on: it waits until notBefore for its next try.
struct SyncBackoff {
    qint32 failures = 0;
    qint64 notBefore = 0; // ms since 1970 UTC

    friend bool operator==(const SyncBackoff &, const SyncBackoff &) = default;
};

// The sync state: which server and collection it belongs to, the collection's sync token and
// one entry per synced task. Kept in two files beside the task file, both binary, versioned
// and always written whole through AtomicFile: "sync-state" holds every entry as of its last
// full write, "sync-state.changes" the entries changed since then and the current token. A
// sync that changes a few tasks rewrites only the small second file; when it has grown to an
// eighth of the entries, the first is written anew. A generation number ties the two, so a
// cut between the two writes never mixes an old second file into a new first one.
struct SyncState {
    QString server; // the Server setting the state was made for
    QString user;
    QString collection; // the task collection's full address
    QByteArray syncToken;
    QList<SyncEntry> entries;
    // Resources of the collection that hold no task (events, say), with their ETags, so they
    // are not fetched again.
    QHash<QString, QByteArray> ignored;
    // Resources Karvel could not read, with the reason: fetched again at every sync, and
    // neither taken as a deletion nor written over.
    QHash<QString, QString> unreadable;
    // Resources Karvel wrote after the sync token was taken: the changes since the token must
    // name each of them, or it was deleted since.
    QSet<QString> written;
    // Resources whose absence a sync held back and told of: "Sync now" confirms them.
    QSet<QString> held;
    // Writes the server failed on, by UID.
    QHash<QByteArray, SyncBackoff> backoff;

    // Marks the entry with that UID (present or removed) as changed since the last full write.
    void touch(const QByteArray &uid) { m_touched.insert(uid); }
    // The next save writes the first file whole (after a change of collection, say).
    void touchAll() { m_wholeWritten = false; }

    enum class Load { Missing, Loaded, Unreadable };
    // Replaces this state with the files'; an unreadable file leaves an empty state.
    Load load(const QString &path);
    // Writes the files; returns the failure's text, or an empty text.
    QString save(const QString &path);

    // The whole state in the format of the first file.
    QByteArray serialize() const;
    bool deserialize(const QByteArray &bytes);

    static QString changesPath(const QString &path) { return path + QStringLiteral(".changes"); }

private:
    QByteArray serializeChanges() const;
    bool applyChanges(const QByteArray &bytes);

    quint64 m_generation = 0;
    bool m_wholeWritten = false; // the first file holds this state's generation
    QSet<QByteArray> m_touched;
};
