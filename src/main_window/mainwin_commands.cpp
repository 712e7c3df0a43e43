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
    TaskNode *node = todoShow->firstNode(sid);
    if (!node)
        return;
    TaskNode *moved = doneShow->appendNode(todoShow->removeNode(node));
    moved->record().Alarm = false;
    moved->record().DoneTime = Now();
    doneShow->refresh(moved);
    UnwatchTask(sid);
    const int position = m_taskFile.FindItemIndex(sid);
    if (position >= 0)
        m_taskFile.WriteItem(m_taskFile.ItemAt(position), moved->record());
    taskChanged(sid);
}

void TfrmMain::RestoreTask(qint32 sid)
{
    TaskNode *node = doneShow->firstNode(sid);
    if (!node)
        return;
    TaskNode *moved = todoShow->appendNode(doneShow->removeNode(node));
    moved->record().Alarm = false;
    moved->record().DoneTime = 0;
    todoShow->refresh(moved);
    const int position = m_taskFile.FindItemIndex(sid);
    if (position >= 0)
        m_taskFile.WriteItem(m_taskFile.ItemAt(position), moved->record());
    taskChanged(sid);
}

void TfrmMain::DeleteTask(TaskListView *list, qint32 sid)
{
    const int position = m_taskFile.FindItemIndex(sid);
    if (position >= 0)
        m_taskFile.RemoveItem(position);
    if (TaskNode *node = list->firstNode(sid))
        list->removeNode(node);
    m_taskFile.SaveTaskFile();
    taskChanged(sid);
}

void TfrmMain::spAddClick()
{
    frmDetail->OpenMode = TfrmDetail::ModeCreate;
    if (frmDetail->exec() == TfrmDetail::ResultOk)
        AddTask(frmDetail->EditedTask);
}

void TfrmMain::spModifyClick()
{
    const TaskNode *node = todoShow->selectedNode();
    if (!node)
        return;
    if (IsRinging(node->record().SID)) {
        ShowReminder(todoShow->indexOf(node));
        return;
    }
    frmDetail->EditedTask = node->record();
    frmDetail->OpenMode = TfrmDetail::ModeModify;
    if (frmDetail->exec() == TfrmDetail::ResultOk)
        UpdateTask(frmDetail->EditedTask);
}

void TfrmMain::spDoneClick()
{
    if (const TaskNode *node = todoShow->selectedNode())
        MarkDone(node->record().SID);
}

void TfrmMain::spDeleteClick()
{
    const TaskNode *node = todoShow->selectedNode();
    if (!node)
        return;
    const qint32 sid = node->record().SID;
    if (!AskYesNo(QLatin1String(Msg::DeleteQuestion)))
        return;
    if (IsRinging(sid))
        StopRinging(sid);
    DeleteTask(todoShow, sid);
}

void TfrmMain::spUndoClick()
{
    if (const TaskNode *node = doneShow->selectedNode())
        RestoreTask(node->record().SID);
}

void TfrmMain::spShowClick()
{
    const TaskNode *node = doneShow->selectedNode();
    if (!node)
        return;
    frmDetail->EditedTask = node->record();
    frmDetail->OpenMode = TfrmDetail::ModeViewDone;
    frmDetail->exec();
}

void TfrmMain::spDelDoneClick()
{
    const TaskNode *node = doneShow->selectedNode();
    if (!node)
        return;
    const qint32 sid = node->record().SID;
    if (AskYesNo(QLatin1String(Msg::DeleteQuestion)))
        DeleteTask(doneShow, sid);
}
