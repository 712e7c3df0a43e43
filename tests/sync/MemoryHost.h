/*
 * Stands in for the program's task store behind the SyncHost interface: the sync engine reads
 * `tasks` through syncTasks and writes through applyTaskChanges, while a test plays the user
 * through add, edit and remove. Only the user's side calls report, so the handler set by
 * setTaskChangedHandler hears of the user's changes but not of those the sync applies. SIDs come
 * from maxSid, which only grows, so a deleted SID is never handed out again.
 */
#pragma once

#include "store/DateTimeNumber.h"
#include "sync/SyncHost.h"

#include <QList>
#include <QThread>

#include <algorithm>

// The tasks of one Karvel, in memory, with the main window's rules: a new task gets the next
// free SID and goes to the end; done and restore disarm the reminder. The user's operations
// report the change as the window does.
class MemoryHost : public SyncHost {
public:
    QList<TaskRecord> tasks;
    qint32 maxSid = 0;
    int applyCalls = 0;
    QThread *applyThread = nullptr; // the thread of the last applyTaskChanges
    std::function<void(qint32)> changed;

    QList<TaskRecord> syncTasks() const override { return tasks; }

    QList<qint32> applyTaskChanges(const QList<TaskChange> &changes) override
    {
        ++applyCalls;
        applyThread = QThread::currentThread();
        QList<qint32> sids;
        for (const TaskChange &c : changes) {
            switch (c.op) {
            // Add ignores the SID in the record and takes ++maxSid; the returned list holds these
            // new SIDs in the order of the Add changes, e.g. two Adds with maxSid 4 return {5, 6}.
            case TaskChange::Add: {
                TaskRecord r = c.record;
                r.SID = ++maxSid;
                tasks.append(r);
                sids.append(r.SID);
                break;
            }
            // Update, MarkDone and Restore do nothing when no task has the SID; Update replaces
            // the whole record, times and alarm included.
            case TaskChange::Update:
                if (TaskRecord *r = find(c.record.SID))
                    *r = c.record;
                break;
            case TaskChange::MarkDone:
                if (TaskRecord *r = find(c.record.SID)) {
                    r->Alarm = false;
                    r->DoneTime = Now();
                }
                break;
            case TaskChange::Restore:
                if (TaskRecord *r = find(c.record.SID)) {
                    r->Alarm = false;
                    r->DoneTime = 0;
                }
                break;
            // Removes every task with that SID, and nothing when there is none.
            case TaskChange::Delete:
                tasks.removeIf([&](const TaskRecord &r) { return r.SID == c.record.SID; });
                break;
            }
        }
        return sids;
    }

    bool userIsEditing() const override { return editing; }
    bool editing = false;

    void setTaskChangedHandler(std::function<void(qint32)> handler) override
    {
        changed = std::move(handler);
    }

    // --- the user's side ---
    qint32 add(const QByteArray &title, const QByteArray &content = {}, double alarmTime = 0)
    {
        TaskRecord r;
        // Numbered as an Add from the sync is: with tasks 1 and 2 and task 2 removed, maxSid stays
        // 2 and the next task gets 3.
        r.SID = ++maxSid;
        r.CreateTime = Now();
        r.Title = title;
        r.Content = content;
        // A reminder is armed only for a positive alarm time.
        r.Alarm = alarmTime > 0;
        r.AlarmTime = alarmTime;
        tasks.append(r);
        report(r.SID);
        return r.SID;
    }
    void edit(qint32 sid, const std::function<void(TaskRecord &)> &change)
    {
        if (TaskRecord *r = find(sid)) {
            change(*r);
            report(sid);
        }
    }
    void remove(qint32 sid)
    {
        // Reports the SID even when no task had it, unlike edit, which reports only a task it
        // found.
        tasks.removeIf([&](const TaskRecord &r) { return r.SID == sid; });
        report(sid);
    }

    // The pointer points into `tasks`; an add or a remove may move the list's storage, so use it
    // before the next change.
    TaskRecord *find(qint32 sid)
    {
        const auto it = std::find_if(tasks.begin(), tasks.end(),
                                     [&](const TaskRecord &r) { return r.SID == sid; });
        return it == tasks.end() ? nullptr : &*it;
    }
    TaskRecord *findTitle(const QByteArray &title)
    {
        const auto it = std::find_if(tasks.begin(), tasks.end(),
                                     [&](const TaskRecord &r) { return r.Title == title; });
        return it == tasks.end() ? nullptr : &*it;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const TaskRecord &r : tasks)
            out << QString::fromUtf8(r.Title);
        // Sorted, so a test can compare titles whatever order the tasks were added in.
        out.sort();
        return out;
    }

private:
    void report(qint32 sid)
    {
        if (changed)
            changed(sid);
    }
};
