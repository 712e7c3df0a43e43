#include "main_window/TaskDescription.h"

#include "store/CommaText.h"
#include "store/DateTimeNumber.h"

QStringList DescriptionLines(const TaskRecord &record)
{
    QStringList lines;
    if (record.Alarm)
        lines.append(QStringLiteral("==== Reminder Time at: ") + DateTimeText(record.AlarmTime) +
                     QStringLiteral(" ===="));
    lines.append(QStringLiteral("==== Description ===="));
    for (const QByteArray &line : DecodeCommaText(record.Content))
        lines.append(FromAnsi(line));
    return lines;
}

QString RowDescription(const TaskRecord &record, bool ringing)
{
    if (ringing)
        return QStringLiteral("ringing");
    if (record.Alarm)
        return QStringLiteral("reminder at ") + DateTimeText(record.AlarmTime);
    return QString();
}
