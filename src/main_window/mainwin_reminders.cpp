// Reminders: watching armed tasks, ringing when they fall due, flashing, and the reminder
// dialog's answers.
#include "main_window/mainwin.h"

#include "item_editor/Detail.h"
#include "main_window/DueReminders.h"
#include "messages/Errors.h"
#include "platform/SoundPlayer.h"
#include "store/DateTimeNumber.h"

#include <QTimer>

#include <vector>

namespace {
// Switching on a running timer leaves its rhythm alone.
void enable(QTimer *timer)
{
    if (!timer->isActive())
        timer->start();
}
} // namespace

void TfrmMain::WatchTask(qint32 sid)
{
    if (m_loadingTasks) {
        m_loadedWatches.push_back(sid);
        return;
    }
    if (m_watchedIds.insert(sid))
        enable(tmAlarm);
}

void TfrmMain::UnwatchTask(qint32 sid)
{
    if (m_watchedIds.remove(sid))
        StopRinging(sid);
    if (m_watchedIds.isEmpty())
        tmAlarm->stop();
}

void TfrmMain::tmAlarmTimer()
{
    // One pass walks the watched SIDs in their order and rings each whose task, as its node
    // in the Todo list holds it now, is armed with a time before now. Only armed nodes with a
    // past time can ring, and the list keeps those by time, so the pass looks at just them
    // and takes them in watched order. A ring that opens the reminder dialog runs an event
    // loop that may change anything; the pass then goes on at the next watched position, as
    // a walk by position would, with "now" read again.
    int nextPosition = 0;
    for (;;) {
        std::vector<qint32> armed;
        todoShow->forEachArmedBefore(Now(), [&](const TaskNode *node) {
            const qint32 sid = node->record().SID;
            if (todoShow->firstNode(sid) == node)
                armed.push_back(sid);
            return true;
        });
        const std::vector<DueReminder> due =
            SelectDueReminders(armed, m_watchedIds, m_ringingIds, nextPosition);
        bool dialogShown = false;
        for (const DueReminder &d : due) {
            nextPosition = d.position + 1;
            const int dialogsBefore = m_reminderDialogs;
            StartRinging(d.sid);
            if (m_reminderDialogs != dialogsBefore) {
                dialogShown = true;
                break;
            }
        }
        if (!dialogShown)
            return;
    }
}

void TfrmMain::StartRinging(qint32 sid)
{
    if (!m_ringingIds.insert(sid))
        return;
    enable(tmTodoItemFlash);
    if (m_playSound && m_services.sound)
        m_services.sound->play(m_soundFile);
    SetBarText(QLatin1String(Msg::SomethingToDo));
    if (m_popupWindow)
        ShowReminder(FindNodeIndex(todoShow, sid));
}

void TfrmMain::StopRinging(qint32 sid)
{
    if (m_ringingIds.remove(sid)) {
        if (TaskNode *node = todoShow->firstNode(sid))
            todoShow->refresh(node);
    }
    if (m_ringingIds.isEmpty()) {
        tmTodoItemFlash->stop();
        SetBarText(AppName());
        setBarTextColor(m_titleColor);
    }
}

bool TfrmMain::IsRinging(qint32 sid) const
{
    return m_ringingIds.contains(sid);
}

void TfrmMain::tmTodoItemFlashTimer()
{
    const int count = m_ringingIds.size();
    for (int i = 0; i < count && i < m_ringingIds.size(); ++i) {
        TaskNode *node = todoShow->firstNode(m_ringingIds.sidAt(i));
        if (!node)
            continue;
        if (m_flashPhase == 1)
            todoShow->refresh(node);
        else
            todoShow->setNodePicture(node, ListPicture::Blank);
    }
    m_flashPhase = m_flashPhase == 1 ? 0 : 1;
    if (m_flashTitle)
        setBarTextColor(m_barTextColor == m_titleBackground ? m_titleColor : m_titleBackground);
}

void TfrmMain::ShowReminder(int position)
{
    if (!frmDetail || frmDetail->isVisible())
        return;
    const TaskNode *node = todoShow->nodeAt(position);
    if (!node)
        return;
    frmDetail->EditedTask = node->record();
    frmDetail->OpenMode = TfrmDetail::ModeRemind;
    tmAlarm->stop();
    ++m_reminderDialogs;
    const int result = frmDetail->exec();
    const qint32 sid = frmDetail->EditedTask.SID;
    switch (result) {
    case TfrmDetail::ResultDone:
        MarkDone(sid);
        break;
    case TfrmDetail::ResultKeep: {
        TaskRecord kept = frmDetail->EditedTask;
        kept.Alarm = false;
        UpdateTask(kept);
        StopRinging(sid);
        break;
    }
    case TfrmDetail::ResultDelete:
        StopRinging(sid);
        DeleteTask(todoShow, sid);
        break;
    case TfrmDetail::ResultRemindAgain:
        UpdateTask(frmDetail->EditedTask);
        StopRinging(sid);
        break;
    default:
        break;
    }
    enable(tmAlarm);
}
