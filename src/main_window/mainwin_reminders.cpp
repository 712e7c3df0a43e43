// Reminders: watching armed tasks, ringing when they fall due, flashing, and the reminder
// dialog's answers.
#include "main_window/mainwin.h"

#include "item_editor/Detail.h"
#include "messages/Errors.h"
#include "platform/SoundPlayer.h"
#include "store/DateTimeNumber.h"

#include <QTimer>

#include <algorithm>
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
    if (WatchedIds.insert(sid))
        enable(tmAlarm);
}

void TfrmMain::UnwatchTask(qint32 sid)
{
    if (WatchedIds.remove(sid))
        StopRinging(sid);
    if (WatchedIds.isEmpty())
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
        struct Due {
            int position;
            qint32 sid;
        };
        std::vector<Due> due;
        todoShow->forEachArmedBefore(Now(), [&](const TaskNode *node) {
            const qint32 sid = node->record().SID;
            if (todoShow->firstNode(sid) != node || RingingIds.contains(sid))
                return true;
            const int position = WatchedIds.position(sid);
            if (position >= nextPosition && position < WatchedIds.size() &&
                WatchedIds.sidAt(position) == sid)
                due.push_back({position, sid});
            return true;
        });
        if (due.empty())
            return;
        std::sort(due.begin(), due.end(),
                  [](const Due &a, const Due &b) { return a.position < b.position; });
        bool dialogShown = false;
        for (const Due &d : due) {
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
    if (!RingingIds.insert(sid))
        return;
    enable(tmTodoItemFlash);
    if (PlaySound && m_services.sound)
        m_services.sound->play(SoundFile);
    SetBarText(QLatin1String(Msg::SomethingToDo));
    if (PopupWindow)
        ShowReminder(FindNodeIndex(todoShow, sid));
}

void TfrmMain::StopRinging(qint32 sid)
{
    if (RingingIds.remove(sid)) {
        if (TaskNode *node = todoShow->firstNode(sid))
            todoShow->refresh(node);
    }
    if (RingingIds.isEmpty()) {
        tmTodoItemFlash->stop();
        SetBarText(AppName());
        setBarTextColor(TitleColor);
    }
}

bool TfrmMain::IsRinging(qint32 sid) const
{
    return RingingIds.contains(sid);
}

void TfrmMain::tmTodoItemFlashTimer()
{
    const int count = RingingIds.size();
    for (int i = 0; i < count && i < RingingIds.size(); ++i) {
        TaskNode *node = todoShow->firstNode(RingingIds.sidAt(i));
        if (!node)
            continue;
        if (FlashPhase == 1)
            todoShow->refresh(node);
        else
            todoShow->setNodeImage(node, 2);
    }
    FlashPhase = FlashPhase == 1 ? 0 : 1;
    if (FlashTitle)
        setBarTextColor(m_barTextColor == TitleBackground ? TitleColor : TitleBackground);
}

void TfrmMain::ShowReminder(int position)
{
    if (!frmDetail || frmDetail->isVisible())
        return;
    const TaskNode *node = todoShow->nodeAt(position);
    if (!node)
        return;
    frmDetail->EditedTask = node->record();
    frmDetail->OpenMode = 5;
    tmAlarm->stop();
    ++m_reminderDialogs;
    const int result = frmDetail->exec();
    const qint32 sid = frmDetail->EditedTask.SID;
    switch (result) {
    case 3:
        MarkDone(sid);
        break;
    case 4: {
        TaskRecord kept = frmDetail->EditedTask;
        kept.Alarm = false;
        UpdateTask(kept);
        StopRinging(sid);
        break;
    }
    case 5:
        StopRinging(sid);
        DeleteTask(todoShow, sid);
        break;
    case 6:
        UpdateTask(frmDetail->EditedTask);
        StopRinging(sid);
        break;
    default:
        break;
    }
    enable(tmAlarm);
}
