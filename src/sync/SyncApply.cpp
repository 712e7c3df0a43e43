/*
 * Carries out the sync's wanted changes on the host's tasks in one batch. Each change is checked
 * against a by-SID snapshot of the current tasks and turned into TaskChange operations; a change
 * whose task is gone or was edited by the user is dropped or narrowed. The whole list goes to
 * applyTaskChanges once. Each Add's uid is paired with the returned SID at the same position, and
 * the tasks are read again.
 */
#include "sync/SyncApply.h"

#include <QHash>

ApplyResult ApplyLocalChanges(SyncHost &host, const QList<LocalChange> &changes)
{
    ApplyResult result;
    if (changes.isEmpty()) {
        // With nothing to apply the host is still asked, so tasks always holds every task.
        result.tasks = host.syncTasks();
        return result;
    }
    QHash<qint32, TaskRecord> current;
    {
        const QList<TaskRecord> tasks = host.syncTasks();
        current.reserve(tasks.size());
        for (const TaskRecord &t : tasks)
            current.insert(t.SID, t);
    }

    QList<TaskChange> ops;
    QList<QByteArray> addedUids;
    for (const LocalChange &c : changes) {
        switch (c.kind) {
        case LocalChange::Add: {
            TaskRecord r;
            r.CreateTime = c.createTime;
            ApplyFields(c.fields, AllFields, &r);
            ops.append({TaskChange::Add, r});
            addedUids.append(c.uid);
            break;
        }
        case LocalChange::Update: {
            auto it = current.find(c.sid);
            if (it == current.end())
                break;
            const SyncFields now = FieldsOf(*it);
            const SyncFields seen = FieldsOf(c.expected);
            // Groups the user changed since the sync looked keep the user's values.
            const unsigned mask = c.mask & ~DifferingFields(now, seen);
            TaskRecord updated = *it;
            ApplyFields(c.fields, mask, &updated);
            if (updated == *it)
                break;
            const bool wasDone = it->DoneTime > 0.5;
            const bool isDone = updated.DoneTime > 0.5;
            TaskRecord sidOnly;
            sidOnly.SID = c.sid;
            // A change of done state goes in as MarkDone or Restore ahead of the Update.
            if (!wasDone && isDone)
                ops.append({TaskChange::MarkDone, sidOnly});
            else if (wasDone && !isDone)
                ops.append({TaskChange::Restore, sidOnly});
            ops.append({TaskChange::Update, updated});
            *it = updated;
            break;
        }
        case LocalChange::Delete: {
            auto it = current.find(c.sid);
            // A task edited by the user since the sync looked is kept, not deleted.
            if (it == current.end() || FieldsOf(*it) != FieldsOf(c.expected))
                break;
            TaskRecord sidOnly;
            sidOnly.SID = c.sid;
            ops.append({TaskChange::Delete, sidOnly});
            current.erase(it);
            break;
        }
        }
    }
    if (!ops.isEmpty()) {
        const QList<qint32> sids = host.applyTaskChanges(ops);
        // The i-th returned SID is taken as the i-th Add's; extra SIDs or uids are left unpaired.
        for (qsizetype i = 0; i < addedUids.size() && i < sids.size(); ++i)
            result.added.insert(addedUids.at(i), sids.at(i));
    }
    result.tasks = host.syncTasks();
    return result;
}
