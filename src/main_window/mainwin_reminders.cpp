// Reminders: watching armed tasks, ringing when they fall due, flashing, and the reminder
// dialog's answers.
#include "mainwin.h"

#include "DateTimeNumber.h"
#include "Detail.h"
#include "Errors.h"
#include "SoundPlayer.h"

#include <QLabel>
#include <QTimer>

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
    // "Now" is read once per pass, and again after anything that may have run a dialog.
    double now = Now();
    for (int position = 0; position < WatchedIds.size(); ++position) {
        const qint32 sid = WatchedIds.sidAt(position);
        const TaskNode *node = todoShow->firstNode(sid);
        if (!node)
            continue;
        const TaskRecord &record = node->record();
        if (record.Alarm && now > record.AlarmTime && !RingingIds.contains(sid)) {
            StartRinging(record.SID);
            now = Now();
        }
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
    if (RingingIds.remove(sid))
        RefreshNode(todoShow, FindNodeIndex(todoShow, sid));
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
