#pragma once

#include "sync/DavClient.h"
#include "sync/LocalChange.h"
#include "sync/SyncState.h"
#include "sync/TaskIcal.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Two-way sync of the tasks with one CalDAV collection. Plain code without widgets: run()
// does one whole sync and returns; it waits for the network in local event loops of the
// calling thread (the sync's worker thread, or a test), and reaches the tasks only through
// the snapshot it is given and the apply function.
//
// One sync: find the collection (once); fetch what changed on the server (sync-collection
// from the last token, else an ETag listing and a multiget); decide task by task against the
// last-synced values (three-way), let the local side apply its changes, record the state,
// then write the server's changes (conditional PUT and DELETE; a 412 fetches, merges and
// retries).
class SyncEngine : public SyncRunner {
public:
    using Config = SyncConfig;
    using Collection = SyncCollection;
    using Result = SyncResult;

    explicit SyncEngine(Config config);
    ~SyncEngine() override;
    SyncEngine(const SyncEngine &) = delete;
    SyncEngine &operator=(const SyncEngine &) = delete;

    Result run(const QList<TaskRecord> &tasks, const QHash<qint32, qint64> &changedAt,
               const ApplyFunction &apply) override;
    void cancel() override;

    // Tests: runs before each conditional write, with the resource's path.
    std::function<void(const QString &path)> beforeWrite;

    const SyncState &state() const { return m_state; }
    // Requests sent by this engine so far.
    int requestCount() const;

private:
    struct Remote {
        QByteArray etag;
        QByteArray ical;
        IcalTask task;
        bool read = false; // task holds what ical says
    };
    struct Delta {
        bool full = false;              // every resource was listed
        bool truncated = false;         // the server cut its listing short (507)
        QHash<QString, Remote> changed; // path -> resource whose ETag differs from the state's
        QSet<QString> removed;          // paths gone from the server
        QSet<QString> listed;           // paths the listing named as there
        QByteArray token;               // the token after this listing
    };
    struct Write {
        enum Kind { Create, Update, Remove };
        Kind kind = Update;
        QByteArray uid; // finds the entry after apply (indices move)
        SyncFields fields;
        QByteArray ifMatch;
    };
    struct Plan {
        QList<LocalChange> local;
        QList<Write> writes;
        bool held = false; // removals were held back: the listing is to be seen again
    };
    enum class Step { Ok, Failed, AuthFailed, Cancelled, NeedsChoice };

    Step fail(const DavResponse &response);
    Step fail(const QString &message);
    Step ensureCollection();
    Step discover();
    Step fetchDelta(Delta *delta);
    Step fetchData(const QStringList &paths, Delta *delta);
    void readTasks(Delta *delta);
    Step push(QList<Write> writes, QStringList *conflicts, Result *result);
    Plan reconcile(const QList<TaskRecord> &tasks, const Delta &delta, Result *result);
    void afterApply(const ApplyResult &applied);
    void saveState();
    void touch(const QByteArray &uid);
    void rebase();
    Step findCollection();
    const SyncFields &fieldsOf(const TaskRecord &record);

    DavResponse send(DavRequest request);
    QUrl urlOf(const QString &path) const;
    QString memberPath(const QString &href) const;
    QString collectionPath() const;

    Config m_config;
    QUrl m_server;
    SyncState m_state;
    bool m_stateLoaded = false;
    QString m_stateNote;
    std::unique_ptr<DavClient> m_client;
    std::atomic<bool> m_cancelled{false};
    bool m_collectionChecked = false;
    bool m_made = false; // discover() made the task list
    bool m_syncCollection = false;
    QString m_error;
    QList<Collection> m_choices;
    QHash<qint32, qint64> m_changedAt;
    bool m_dirty = false; // the state differs from its files
    bool m_clean = false; // the last sync left nothing undone
    QList<TaskRecord> m_lastTasks;
    QStringList m_notes;         // for the status line, beside m_error
    QSet<QString> m_confirmable; // what the last run held and told of (SyncState::held)
    bool m_userAsked = false;    // this run follows the user's "Sync now"
    bool m_deferred = false;     // a write waits for its next try
    QHash<qint32, std::pair<TaskRecord, SyncFields>> m_fields;
};

// The engine itself, for a SyncRunnerFactory where it is linked in (the module, tests).
std::unique_ptr<SyncRunner> MakeSyncEngine(const SyncConfig &config, QString *why);
