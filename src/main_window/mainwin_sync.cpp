// The window as the sync sees it: all tasks, the ordinary task operations in one save, and a
// call after every change.
#include "main_window/mainwin.h"

#include <QApplication>

QList<TaskRecord> TfrmMain::syncTasks() const
{
    QList<TaskRecord> tasks;
    tasks.reserve(todoShow->count() + doneShow->count());
    for (const TaskListView *list : {todoShow, doneShow})
        for (int i = 0; i < list->count(); ++i)
            tasks.append(*list->recordAt(i));
    return tasks;
}

QList<qint32> TfrmMain::applyTaskChanges(const QList<TaskChange> &changes)
{
    QList<qint32> added;
    m_taskFile.beginBatch();
    for (const TaskChange &change : changes) {
        const qint32 sid = change.record.SID;
        switch (change.op) {
        case TaskChange::Add: {
            TaskRecord record = change.record;
            record.SID = nextSid();
            AddTask(record);
            added.append(record.SID);
            break;
        }
        case TaskChange::Update:
            UpdateTask(change.record);
            break;
        case TaskChange::MarkDone:
            MarkDone(sid);
            break;
        case TaskChange::Restore:
            RestoreTask(sid);
            break;
        case TaskChange::Delete:
            // As the Delete command does: a ringing task stops ringing first.
            if (IsRinging(sid))
                StopRinging(sid);
            DeleteTask(todoShow->firstRow(sid) >= 0 ? todoShow : doneShow, sid);
            break;
        }
    }
    // A failure to save ends the program through the fatal-error handler, batch or not.
    m_taskFile.endBatch();
    return added;
}

bool TfrmMain::userIsEditing() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void TfrmMain::setTaskChangedHandler(std::function<void(qint32 sid)> handler)
{
    m_taskChanged = std::move(handler);
}

void TfrmMain::taskChanged(qint32 sid)
{
    if (m_taskChanged)
        m_taskChanged(sid);
}
