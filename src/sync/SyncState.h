#pragma once

#include "sync/SyncFields.h"

#include <QByteArray>
#include <QHash>
#include <QList>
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

// The sync state file "sync-state" beside the task file: which server and collection it
// belongs to, the collection's sync token and one entry per synced task. Binary, versioned,
// always written whole through AtomicFile.
struct SyncState {
    QString server; // the Server setting the state was made for
    QString user;
    QString collection; // the task collection's full address
    QByteArray syncToken;
    QList<SyncEntry> entries;
    // Resources of the collection that hold no task (events, say), with their ETags, so they
    // are not fetched again.
    QHash<QString, QByteArray> ignored;

    enum class Load { Missing, Loaded, Unreadable };
    // Replaces this state with the file's; an unreadable file leaves an empty state.
    Load load(const QString &path);
    // Writes the file; returns the failure's text, or an empty text.
    QString save(const QString &path) const;

    QByteArray serialize() const;
    bool deserialize(const QByteArray &bytes);

    friend bool operator==(const SyncState &, const SyncState &) = default;
};
