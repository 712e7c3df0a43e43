/*
 * Builds the texts shown about a task besides its title: the context menu's lines, a screen
 * reader's row description, and the repeat sentence that both of these and the list rows use. Each
 * text is translated under the "TaskDescription" context. RepeatText picks a fixed sentence by the
 * kind that RepeatKindOf finds in the rule.
 */
#include "main_window/TaskDescription.h"

#include "store/CommaText.h"
#include "store/DateTimeNumber.h"
#include "store/Recurrence.h"

#include <QCoreApplication>

QStringList DescriptionLines(const TaskRecord &record)
{
    QStringList lines;
    if (record.Alarm)
        lines.append(
            QCoreApplication::translate("TaskDescription", "==== Reminder Time at: %1 ====")
                .arg(DateTimeText(record.AlarmTime)));
    if (!record.Repeat.isEmpty())
        lines.append(RepeatText(record.Repeat));
    lines.append(QCoreApplication::translate("TaskDescription", "==== Description ===="));
    // The comment is stored as comma text; each decoded line becomes one menu line, after the
    // heading.
    for (const QByteArray &line : DecodeCommaText(record.Content))
        lines.append(FromAnsi(line));
    return lines;
}

QString RowDescription(const TaskRecord &record, bool ringing)
{
    QString reminder;
    if (ringing)
        reminder = QCoreApplication::translate("TaskDescription", "ringing");
    else if (record.Alarm)
        reminder = QCoreApplication::translate("TaskDescription", "reminder at %1")
                       .arg(DateTimeText(record.AlarmTime));
    // RepeatText is empty for a task that rings once, which the join below relies on.
    const QString repeat = RepeatText(record.Repeat);
    // The separator is added only when both parts are present. With one part empty the other is
    // returned alone; with both empty the result is empty.
    if (repeat.isEmpty() || reminder.isEmpty())
        return reminder + repeat;
    // Example: "ringing; Repeats every day".
    return QCoreApplication::translate("TaskDescription", "%1; %2").arg(reminder, repeat);
}

QString RepeatText(QByteArrayView rule)
{
    switch (RepeatKindOf(rule)) {
    case RepeatKind::Never:
        return QString();
    case RepeatKind::Daily:
        return QCoreApplication::translate("TaskDescription", "Repeats every day");
    case RepeatKind::Weekdays:
        return QCoreApplication::translate("TaskDescription", "Repeats every weekday (Mon–Fri)");
    case RepeatKind::Weekly:
        return QCoreApplication::translate("TaskDescription", "Repeats every week");
    case RepeatKind::Monthly:
        return QCoreApplication::translate("TaskDescription", "Repeats every month");
    case RepeatKind::Yearly:
        return QCoreApplication::translate("TaskDescription", "Repeats every year");
    case RepeatKind::Custom:
        break;
    }
    // Custom breaks out of the switch to reach this line, as would any kind the switch does not
    // list.
    return QCoreApplication::translate("TaskDescription", "Repeats (custom)");
}
