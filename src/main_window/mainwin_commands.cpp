// The task commands: New, Modify, Done, Delete, Restore and Detail, and the five operations
// that change a task in the lists and in the task file.
#include "main_window/mainwin.h"

#include "item_editor/Detail.h"
#include "messages/Errors.h"
#include "store/DateTimeNumber.h"

void TfrmMain::AddTask(const TaskRecord &record)
{
    m_taskFile.WriteItem(m_taskFile.AppendItem(), record);
    PutTaskNode(record);
    taskChanged(record.SID);
}

void TfrmMain::UpdateTask(const TaskRecord &record)
{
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
    TaskRecord &record = m_tasks.record(task);
    record.Alarm = false;
    record.DoneTime = Now();
    doneShow->tasks()->append(task);
    UnwatchTask(sid);
    const int position = m_taskFile.FindItemIndex(sid);
    if (position >= 0)
        m_taskFile.WriteItem(m_taskFile.ItemAt(position), record);
    taskChanged(sid);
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
    const int position = m_taskFile.FindItemIndex(sid);
    if (position >= 0)
        m_taskFile.RemoveItem(position);
    const int row = list->firstRow(sid);
    if (row >= 0)
        m_tasks.release(list->tasks()->take(row));
    m_taskFile.SaveTaskFile();
    taskChanged(sid);
}

void TfrmMain::spAddClick()
{
    TfrmDetail *editor = detailDialog();
    if (!editor)
        return;
    editor->OpenMode = TfrmDetail::ModeCreate;
    if (editor->exec() == TfrmDetail::ResultOk)
        AddTask(editor->EditedTask);
}

void TfrmMain::spModifyClick()
{
    const int row = todoShow->selectedRow();
    if (row < 0)
        return;
    if (IsRinging(todoShow->recordAt(row)->SID)) {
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
}

void TfrmMain::spDoneClick()
{
    if (const TaskRecord *record = todoShow->recordAt(todoShow->selectedRow()))
        MarkDone(record->SID);
}

void TfrmMain::spDeleteClick()
{
    const TaskRecord *record = todoShow->recordAt(todoShow->selectedRow());
    if (!record)
        return;
    const qint32 sid = record->SID;
    if (!AskYesNo(MsgText(Msg::DeleteQuestion)))
        return;
    if (IsRinging(sid))
        StopRinging(sid);
    DeleteTask(todoShow, sid);
}

void TfrmMain::spUndoClick()
{
    if (const TaskRecord *record = doneShow->recordAt(doneShow->selectedRow()))
        RestoreTask(record->SID);
}

void TfrmMain::spShowClick()
{
    const TaskRecord *record = doneShow->recordAt(doneShow->selectedRow());
    if (!record)
        return;
    TfrmDetail *editor = detailDialog();
    if (!editor)
        return;
    editor->EditedTask = *record;
    editor->OpenMode = TfrmDetail::ModeViewDone;
    editor->exec();
}

void TfrmMain::spDelDoneClick()
{
    const TaskRecord *record = doneShow->recordAt(doneShow->selectedRow());
    if (!record)
        return;
    const qint32 sid = record->SID;
    if (AskYesNo(MsgText(Msg::DeleteQuestion)))
        DeleteTask(doneShow, sid);
}
