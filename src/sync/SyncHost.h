#pragma once

#include "store/TaskRecord.h"

#include <QList>

#include <functional>

// One of the main window's ordinary task operations, as the sync asks for it.
struct TaskChange {
    enum Op {
        Add,      // record complete but for its SID, which the host gives (the next free one)
        Update,   // record replaces the task with record.SID
        MarkDone, // record.SID
        Restore,  // record.SID
        Delete,   // record.SID
    };
    Op op = Update;
    TaskRecord record;
};

// What the sync needs from the window that owns the tasks. The sync knows nothing else of
// it, and the window nothing of the sync beyond this.
class SyncHost {
public:
    virtual ~SyncHost() = default;

    // Every task, pending and done, as the lists hold them now.
    virtual QList<TaskRecord> syncTasks() const = 0;

    // Performs the operations in order, exactly as the user's commands do (the task file is
    // saved, lists and reminders follow; a new task lands at the end of its list), saving the
    // task file at least once at the end. Returns the SIDs given to the added tasks, in order.
    virtual QList<qint32> applyTaskChanges(const QList<TaskChange> &changes) = 0;

    // True while the user has a dialog of the window open (the item editor, a reminder, a
    // question): the sync's changes wait until it is closed, so that an editor never writes
    // back a copy of a task the sync changed or deleted meanwhile.
    virtual bool userIsEditing() const = 0;

    // The host calls `handler` with the SID after every change it makes to a task (new,
    // modify, done, restore, delete, a reminder's answer); the sync ignores the calls made
    // while it applies its own changes.
    virtual void setTaskChangedHandler(std::function<void(qint32 sid)> handler) = 0;
};
