// Reminders: watching armed tasks, ringing when they fall due, flashing, the reminder
// dialog's answers, and the desktop notification that stands in for a dialog nobody sees.
#include "main_window/mainwin.h"

#include "item_editor/Detail.h"
#include "main_window/DueReminders.h"
#include "messages/Errors.h"
#include "platform/Notifier.h"
#include "platform/SoundPlayer.h"
#include "store/CommaText.h"
#include "store/DateTimeNumber.h"

#include <QTimer>

#include <vector>

namespace {
// The notification's two actions: the reminder dialog's "Have done it!" and its "Remind me
// again in" with "5 Minutes" chosen.
const QString DoneAction = QStringLiteral("done");
const QString RemindAction = QStringLiteral("remind-5");
constexpr int NotificationSnoozeMinutes = 5;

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
        const double now = Now();
        todoShow->tasks()->forEachArmedBefore(now, [this, now, &armed](qint32 sid) {
            const auto snoozed = m_snoozedUntil.constFind(sid);
            if (snoozed == m_snoozedUntil.cend() || *snoozed <= now)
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
    // The ringing task comes into view, and its row says it rings.
    if (const int row = FindNodeIndex(todoShow, sid); row >= 0) {
        todoShow->tasks()->setRinging(row, true);
        todoShow->scrollToRow(row);
    }
    enable(tmTodoItemFlash);
    if (m_playSound && m_services.sound)
        m_services.sound->play(m_soundFile);
    SetBarText(MsgText(Msg::SomethingToDo));
    // Without a dialog, or with one the user cannot see (rolled up, the bar hidden), the
    // desktop shows the reminder too.
    if (!m_popupWindow || (m_rolledUp && !m_keepBar))
        notifyReminder(sid);
    if (m_popupWindow)
        ShowReminder(FindNodeIndex(todoShow, sid));
}

void TfrmMain::StopRinging(qint32 sid)
{
    if (m_ringingIds.remove(sid)) {
        const int row = FindNodeIndex(todoShow, sid);
        todoShow->tasks()->setRinging(row, false);
        RefreshNode(todoShow, row);
        if (m_services.notifier)
            m_services.notifier->withdraw(QString::number(sid));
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
        const int row = FindNodeIndex(todoShow, m_ringingIds.sidAt(i));
        if (row < 0)
            continue;
        if (m_flashPhase == 1)
            RefreshNode(todoShow, row);
        else
            todoShow->tasks()->setPicture(row, ListPicture::Blank);
    }
    m_flashPhase = m_flashPhase == 1 ? 0 : 1;
    if (m_flashTitle)
        setBarTextColor(m_barTextColor == m_titleBackground ? m_titleColor : m_titleBackground);
}

void TfrmMain::ShowReminder(int position)
{
    if (frmDetail && frmDetail->isVisible())
        return;
    const TaskRecord *record = todoShow->recordAt(position);
    if (!record)
        return;
    TfrmDetail *dialog = detailDialog();
    if (!dialog)
        return;
    dialog->EditedTask = *record;
    dialog->OpenMode = TfrmDetail::ModeRemind;
    tmAlarm->stop();
    ++m_reminderDialogs;
    m_reminderDialogSid = dialog->EditedTask.SID;
    const int result = dialog->exec();
    m_reminderDialogSid = 0;
    applyReminderAnswer(dialog->EditedTask, result);
    enable(tmAlarm);
}

void TfrmMain::applyReminderAnswer(const TaskRecord &task, int result)
{
    const qint32 sid = task.SID;
    m_snoozedUntil.remove(sid);
    switch (result) {
    case TfrmDetail::ResultDone:
        DoneTask(sid);
        break;
    case TfrmDetail::ResultKeep: {
        // A repeating task keeps its reminder, moved to the next occurrence.
        TaskRecord kept = task;
        const double next = nextOccurrence(task);
        kept.Alarm = next > 0;
        if (next > 0)
            kept.AlarmTime = next;
        UpdateTask(kept);
        StopRinging(sid);
        break;
    }
    case TfrmDetail::ResultDelete:
        StopRinging(sid);
        DeleteTask(todoShow, sid);
        break;
    case TfrmDetail::ResultRemindAgain: {
        // This occurrence rings again; a repeating task's series stays where it was.
        const TaskRecord *listed = todoShow->recordAt(todoShow->firstRow(sid));
        if (listed && nextOccurrence(*listed) > 0) {
            m_snoozedUntil.insert(sid, task.AlarmTime);
            TaskRecord kept = task;
            kept.AlarmTime = listed->AlarmTime;
            if (!(kept == *listed))
                UpdateTask(kept);
        } else {
            UpdateTask(task);
        }
        StopRinging(sid);
        break;
    }
    default:
        break;
    }
}

void TfrmMain::notifyReminder(qint32 sid)
{
    const TaskRecord *record = todoShow->recordAt(todoShow->firstRow(sid));
    if (!m_services.notifier || !record)
        return;
    const TaskRecord &task = *record;
    const QList<QByteArray> lines = DecodeCommaText(task.Content);
    m_services.notifier->show(
        QString::number(sid), FromAnsi(task.Title),
        lines.isEmpty() ? QString() : FromAnsi(lines.first()),
        {{DoneAction, tr("Have done it!")}, {RemindAction, tr("Remind me again in 5 Minutes")}});
}

void TfrmMain::notificationAction(const QString &tag, const QString &key)
{
    bool isSid = false;
    const qint32 sid = tag.toInt(&isSid);
    const int result = key == DoneAction     ? TfrmDetail::ResultDone
                       : key == RemindAction ? TfrmDetail::ResultRemindAgain
                                             : 0;
    if (!isSid || !result)
        return;
    if (m_reminderDialogSid == sid && frmDetail) {
        // The reminder dialog asks about this task just now: answer it there, as its own
        // buttons would, so that its caller applies the answer.
        if (result == TfrmDetail::ResultRemindAgain)
            frmDetail->EditedTask.AlarmTime = RemindAgainTime(NotificationSnoozeMinutes);
        frmDetail->done(result);
        return;
    }
    // A task that no longer rings was answered already. While the editor is open for
    // anything but a reminder it may hold this very task: the task rings on, to be answered
    // in the window the user is working in.
    const TaskRecord *record = todoShow->recordAt(todoShow->firstRow(sid));
    if (!record || !IsRinging(sid) ||
        (frmDetail && frmDetail->isVisible() && m_reminderDialogSid == 0))
        return;
    TaskRecord task = *record;
    if (result == TfrmDetail::ResultRemindAgain)
        task.AlarmTime = RemindAgainTime(NotificationSnoozeMinutes);
    applyReminderAnswer(task, result);
}
