// The task commands: New, Modify, Done, Delete, Restore and Detail, and the five operations
// that change a task in the lists and in the task file.
#include "main_window/mainwin.h"

#include "item_editor/Detail.h"
#include "messages/Errors.h"
#include "store/DateTimeNumber.h"

#include <QTabWidget>

#include <algorithm>

// The record goes in with the SID it carries: it is written to a newly appended file item, listed
// through PutTaskNode, then reported to the change handler.
void TfrmMain::AddTask(const TaskRecord &record)
{
    m_taskFile.WriteItem(m_taskFile.AppendItem(), record);
    PutTaskNode(record);
    taskChanged(record.SID);
}

void TfrmMain::UpdateTask(const TaskRecord &record)
{
    // A record whose SID is not in the task file changes nothing: neither list nor file is
    // touched, and no change is reported.
    const int position = m_taskFile.FindItemIndex(record.SID);
    if (position < 0)
        return;
    PutTaskNode(record);
    m_taskFile.WriteItem(m_taskFile.ItemAt(position), record);
    taskChanged(record.SID);
}

void TfrmMain::MarkDone(qint32 sid)
{
    const int row = todoShow->firstRow(sid);
    if (row < 0)
        return;
    // The record moves with its slot from the Todo list to the end of the Done list.
    const TaskSlots::Id task = todoShow->tasks()->take(row);
    // A reference into the slots, so these edits change the very record the Done list now shows.
    TaskRecord &record = m_tasks.record(task);
    record.Alarm = false;
    record.DoneTime = Now();
    doneShow->tasks()->append(task);
    UnwatchTask(sid);
    // The list move happens whether or not the file holds the task; only a found item is
    // rewritten.
    const int position = m_taskFile.FindItemIndex(sid);
    if (position >= 0)
        m_taskFile.WriteItem(m_taskFile.ItemAt(position), record);
    taskChanged(sid);
}

void TfrmMain::DoneTask(qint32 sid)
{
    // A snooze is dropped first, so the series goes on from the stored AlarmTime, not from the
    // snooze.
    m_snoozedUntil.remove(sid);
    const TaskRecord *listed = todoShow->recordAt(todoShow->firstRow(sid));
    if (!listed)
        return;
    const double next = nextOccurrence(*listed);
    if (next <= 0) {
        MarkDone(sid);
        return;
    }
    // Made through the ordinary operations, so whoever hears of changes hears of both: one
    // new task, one changed.
    TaskRecord advanced = *listed;
    // Example: if nextOccurrence gives 104.5, the copy gets a new SID, is done at Now() with no
    // reminder and no rule, while the listed task keeps its SID and is armed for 104.5.
    TaskRecord occurrence = advanced;
    occurrence.SID = nextSid();
    occurrence.Alarm = false;
    occurrence.DoneTime = Now();
    occurrence.Repeat.clear();
    advanced.Alarm = true;
    advanced.AlarmTime = next;
    // The batch lets the added copy and the updated task be saved together.
    m_taskFile.beginBatch();
    AddTask(occurrence);
    UpdateTask(advanced);
    m_taskFile.endBatch();
    StopRinging(sid);
}

double TfrmMain::nextOccurrence(const TaskRecord &record) const
{
    // A task without a rule rings once; the clock is not read.
    if (record.Repeat.isEmpty())
        return 0;
    const double now = Now();
    // Built-in kinds use NextOccurrence; a custom rule uses the attached hook, or 0 when none is
    // set.
    const double next = RepeatKindOf(record.Repeat) != RepeatKind::Custom
                            ? NextOccurrence(record.Repeat, record.AlarmTime, now)
                        : m_customRecurrence
                            ? m_customRecurrence(record.Repeat, record.AlarmTime, now)
                            : 0;
    // A time that is not ahead would ring again at once.
    return next > now ? next : 0;
}

void TfrmMain::RestoreTask(qint32 sid)
{
    const int row = doneShow->firstRow(sid);
    if (row < 0)
        return;
    const TaskSlots::Id task = doneShow->tasks()->take(row);
    TaskRecord &record = m_tasks.record(task);
    record.Alarm = false;
    record.DoneTime = 0;
    todoShow->tasks()->append(task);
    const int position = m_taskFile.FindItemIndex(sid);
    if (position >= 0)
        m_taskFile.WriteItem(m_taskFile.ItemAt(position), record);
    taskChanged(sid);
}

void TfrmMain::DeleteTask(TaskListView *list, qint32 sid)
{
    // File item and list row are removed independently, each only if found, and the change is
    // reported even when neither was.
    m_snoozedUntil.remove(sid);
    const int position = m_taskFile.FindItemIndex(sid);
    if (position >= 0)
        m_taskFile.RemoveItem(position);
    const int row = list->firstRow(sid);
    if (row >= 0)
        m_tasks.release(list->tasks()->take(row));
    m_taskFile.SaveTaskFile();
    taskChanged(sid);
}

TaskListView *TfrmMain::shownList() const
{
    return PageControl1->currentWidget() == TabSheet3 ? doneShow : todoShow;
}

qint32 TfrmMain::selectedSid(TaskListView *list) const
{
    return NodeSid(list, list->selectedRow());
}

void TfrmMain::focusRow(TaskListView *list, int row)
{
    PageControl1->setCurrentWidget(list == doneShow ? TabSheet3 : TabSheet1);
    // Past the end falls back to the last row. Example: deleting row 2 of 3 leaves count 2, so row
    // 1 is selected; an empty list gives -1, and only the list takes the focus.
    row = std::min(row, list->count() - 1);
    if (row >= 0) {
        list->selectRow(row);
        list->scrollToRow(row);
    }
    list->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::focusTask(TaskListView *list, qint32 sid)
{
    // An unlisted SID gives row -1, so only the list is focused.
    focusRow(list, list->firstRow(sid));
}

// After each command the keyboard is back on the list, on the task the command was about or,
// when that task left the list, on the row that took its place (else the row before it).

void TfrmMain::spAddClick()
{
    TfrmDetail *editor = detailDialog();
    if (!editor)
        return;
    TaskListView *list = shownList();
    // Read before the dialog so a cancel can put the keyboard back on this task.
    const qint32 before = selectedSid(list);
    editor->OpenMode = TfrmDetail::ModeCreate;
    if (editor->exec() == TfrmDetail::ResultOk) {
        AddTask(editor->EditedTask);
        focusTask(todoShow, editor->EditedTask.SID);
    } else {
        focusTask(list, before);
    }
}

void TfrmMain::spModifyClick()
{
    const int row = todoShow->selectedRow();
    if (row < 0)
        return;
    const qint32 sid = todoShow->recordAt(row)->SID;
    // A ringing task opens its reminder instead of the editor.
    if (IsRinging(sid)) {
        ShowReminder(row);
        return;
    }
    TfrmDetail *editor = detailDialog();
    if (!editor)
        return;
    editor->EditedTask = *todoShow->recordAt(row);
    editor->OpenMode = TfrmDetail::ModeModify;
    if (editor->exec() == TfrmDetail::ResultOk)
        UpdateTask(editor->EditedTask);
    focusTask(todoShow, sid);
}

void TfrmMain::spDoneClick()
{
    const TaskRecord *record = todoShow->recordAt(todoShow->selectedRow());
    if (!record)
        return;
    const qint32 sid = record->SID;
    // Taken before DoneTask, so focus lands on the row that replaces a task gone to the Done list,
    // or stays on a repeating task that remains.
    const int row = todoShow->firstRow(sid);
    DoneTask(sid);
    focusRow(todoShow, row);
}

void TfrmMain::spDeleteClick()
{
    const TaskRecord *record = todoShow->recordAt(todoShow->selectedRow());
    if (!record)
        return;
    const qint32 sid = record->SID;
    if (!AskYesNo(MsgText(Msg::DeleteQuestion))) {
        focusTask(todoShow, sid);
        return;
    }
    // Its ringing stops before the task is deleted.
    if (IsRinging(sid))
        StopRinging(sid);
    const int row = todoShow->firstRow(sid);
    DeleteTask(todoShow, sid);
    focusRow(todoShow, row);
}

void TfrmMain::spUndoClick()
{
    const TaskRecord *record = doneShow->recordAt(doneShow->selectedRow());
    if (!record)
        return;
    const qint32 sid = record->SID;
    const int row = doneShow->firstRow(sid);
    RestoreTask(sid);
    focusRow(doneShow, row);
}

void TfrmMain::spShowClick()
{
    const TaskRecord *record = doneShow->recordAt(doneShow->selectedRow());
    if (!record)
        return;
    TfrmDetail *editor = detailDialog();
    if (!editor)
        return;
    const qint32 sid = record->SID;
    editor->EditedTask = *record;
    editor->OpenMode = TfrmDetail::ModeViewDone;
    // A viewing dialog; its result changes nothing.
    editor->exec();
    focusTask(doneShow, sid);
}

void TfrmMain::spDelDoneClick()
{
    const TaskRecord *record = doneShow->recordAt(doneShow->selectedRow());
    if (!record)
        return;
    const qint32 sid = record->SID;
    if (!AskYesNo(MsgText(Msg::DeleteQuestion))) {
        focusTask(doneShow, sid);
        return;
    }
    // Taken before the deletion, so focus falls on the row that takes its place.
    const int row = doneShow->firstRow(sid);
    DeleteTask(doneShow, sid);
    focusRow(doneShow, row);
}
