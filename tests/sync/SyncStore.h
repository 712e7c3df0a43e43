#pragma once

#include "MemoryHost.h"
#include "TestServer.h"

#include "platform/Clock.h"
#include "store/DateTimeNumber.h"
#include "sync/SyncApply.h"
#include "sync/SyncEngine.h"
#include "sync/SyncFields.h"
#include "sync/TaskIcal.h"

#include <QHash>
#include <QStringList>

#include <memory>

// One Karvel for the tests: its tasks in memory, its sync-state file and its engine. Local
// changes are timed as the controller times them.
struct SyncStore {
    MemoryHost host;
    SyncEngine::Config config;
    std::unique_ptr<SyncEngine> engine;
    QHash<qint32, qint64> changedAt;

    SyncStore(const QString &folder, const QUrl &server)
    {
        config.server = server.toString();
        config.user = QStringLiteral("alice");
        config.password = TestServer::password();
        config.statePath = folder + QStringLiteral("/sync-state");
        host.setTaskChangedHandler(
            [this](qint32 sid) { changedAt[sid] = Clock::now().toMSecsSinceEpoch(); });
        restart();
    }
    // A new engine on the same files, as after a restart of the program.
    void restart() { engine = std::make_unique<SyncEngine>(config); }
    // One sync, handed the changes since the last one as the controller hands them.
    SyncEngine::Result sync()
    {
        return engine->run(
            host.tasks, std::exchange(changedAt, {}),
            [this](const QList<LocalChange> &c) { return ApplyLocalChanges(host, c); });
    }
};

// What a user sees of one task: the synced fields in plain words.
inline QString ViewOf(const SyncFields &f)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QString::fromUtf8(f.title), QString::fromUtf8(f.content))
        .arg(f.done() ? "done" : "todo")
        .arg(f.alarm ? QString::number(f.alarmTime) : QString());
}

// The tasks of a store as the user sees them, sorted.
inline QStringList ViewOf(const MemoryHost &host)
{
    QStringList out;
    for (const TaskRecord &r : host.tasks)
        out << ViewOf(FieldsOf(r));
    out.sort();
    return out;
}

// The tasks of a collection as they read on the server, sorted; `uids` gets the number of
// resources per UID.
inline QStringList ViewOnServer(TestServer &server, const QUrl &list,
                                QHash<QByteArray, int> *uids = nullptr)
{
    QStringList out;
    for (const QByteArray &text : server.resources(list)) {
        const IcalTask task = ReadIcalTask(text);
        out << ViewOf(task.fields);
        if (uids)
            ++(*uids)[task.uid];
    }
    out.sort();
    return out;
}
