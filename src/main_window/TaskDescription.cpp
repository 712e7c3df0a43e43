#include "main_window/TaskDescription.h"

#include "store/CommaText.h"
#include "store/DateTimeNumber.h"

#include <QCoreApplication>

QStringList DescriptionLines(const TaskRecord &record)
{
    QStringList lines;
    if (record.Alarm)
        lines.append(
            QCoreApplication::translate("TaskDescription", "==== Reminder Time at: %1 ====")
                .arg(DateTimeText(record.AlarmTime)));
    lines.append(QCoreApplication::translate("TaskDescription", "==== Description ===="));
    for (const QByteArray &line : DecodeCommaText(record.Content))
        lines.append(FromAnsi(line));
    return lines;
}

QString RowDescription(const TaskRecord &record, bool ringing)
{
    if (ringing)
        return QCoreApplication::translate("TaskDescription", "ringing");
    if (record.Alarm)
        return QCoreApplication::translate("TaskDescription", "reminder at %1")
            .arg(DateTimeText(record.AlarmTime));
    return QString();
}
