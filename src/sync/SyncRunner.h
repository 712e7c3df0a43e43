#pragma once

#include "sync/LocalChange.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// What the sync's controller knows of the engine that talks to the server: its settings, its
// result and one abstract call to run it. Nothing here needs the network or iCalendar, so
// that the program links neither: the engine comes from the module karvel_sync, loaded with
// the first sync (LoadedSync), or is linked directly where a test wants it (MakeSyncEngine).

struct DavLimits {
    qint64 maxBytes = 128 * 1024 * 1024; // default size limit of an answer
    // No byte for this long ends a request: long enough for a big collection's first listing
    // on a busy server.
    int idleTimeoutMs = 120'000;
    int totalTimeoutMs = 10 * 60'000; // nor may any request take longer than this
};

struct SyncConfig {
    QString server; // a collection, or a root to discover it from
    QString user;
    QString password;
    QString statePath;  // the sync-state file
    QString collection; // the user's choice when the server offers several task lists
    DavLimits limits;
    bool useSyncCollection = true; // false: ETag comparison even where the server offers it
};

struct SyncCollection {
    QString url;
    QString name;
    friend bool operator==(const SyncCollection &, const SyncCollection &) = default;
};

struct SyncResult {
    enum Outcome { Done, NeedsChoice, Failed, AuthFailed, Cancelled };
    Outcome outcome = Failed;
    QString message;               // plain words for the status line; empty when all went well
    QList<SyncCollection> choices; // NeedsChoice: the task lists to choose from
    int downloaded = 0;            // tasks added or changed here
    int uploaded = 0;              // tasks written to or deleted on the server
    int conflicts = 0;             // conflict copies made
    int held = 0;                  // removals from the server held until the user confirms
};

// One sync engine for one configuration; its calls are made on one thread (the sync's worker)
// but cancel(), which may come from any.
class SyncRunner {
public:
    using ApplyFunction = std::function<ApplyResult(const QList<LocalChange> &)>;

    virtual ~SyncRunner() = default;

    // One sync. `tasks` are the local tasks now; `changedAt` the times (ms since 1970 UTC) of
    // local changes reported since the last sync, by SID.
    virtual SyncResult run(const QList<TaskRecord> &tasks, const QHash<qint32, qint64> &changedAt,
                           const ApplyFunction &apply) = 0;

    // From any thread: the sync under way stops as soon as it can, keeping what it finished.
    virtual void cancel() = 0;

    // Called during uploads with the number of writes done and planned.
    std::function<void(int done, int total)> onProgress;
    // The next run() was asked for by the user ("Sync now"): it carries out the removals the
    // last run held back and told of. Set before run(), on the worker thread.
    bool userAsked = false;
};

// Makes the engine for a configuration; null when there is none to be had (the module is
// missing), `why` then says so in plain words.
using SyncRunnerFactory =
    std::function<std::unique_ptr<SyncRunner>(const SyncConfig &config, QString *why)>;
