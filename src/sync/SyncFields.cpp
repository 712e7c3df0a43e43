#include "sync/SyncFields.h"

#include "store/CommaText.h"
#include "store/DateTimeNumber.h"

#include <algorithm>
#include <cmath>
#include <ctime>

qint64 DayNumberToUtc(double days)
{
    if (!(days > 0.5))
        return 0;
    const QDateTime local = NumberToDateTime(days);
    if (!local.isValid())
        return 0;
    // Whole seconds, rounded: the file keeps 15 digits, the server whole seconds.
    return qint64(std::floor((double(local.toMSecsSinceEpoch()) + 500.0) / 1000.0));
}

double UtcToDayNumber(qint64 utcSeconds)
{
    if (utcSeconds == 0)
        return 0;
    // The C library's local time, as Qt's own local time uses on this platform, without the
    // cost of a QDateTime: a first sync converts tens of thousands of times.
    const time_t t = time_t(utcSeconds);
    tm local{};
    if (!localtime_r(&t, &local))
        return DateTimeToNumber(QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC).toLocalTime());
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    const double day =
        double(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).toJulianDay() - epoch);
    const double fraction =
        double(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    // As DateTimeToNumber: before the epoch the whole part counts back, the fraction forward.
    return day < 0 ? day - fraction : day + fraction;
}

QByteArray NormalContent(const QList<QByteArray> &lines)
{
    // A cut can leave a text that decodes differently (a quoted line loses its end): encode
    // what the cut text decodes to, once more, until it is stable.
    // One empty line is no comment to the server (an empty DESCRIPTION is dropped on
    // reading), so it is none here either.
    // libical drops the white space at both ends of a text value, so the comment is compared
    // without it: blanks and empty lines at its ends are no change on either side.
    QByteArray joined = lines.join('\n');
    joined.replace("\r\n", "\n").replace('\r', '\n');
    joined = joined.trimmed();
    if (joined.isEmpty())
        return {};
    QByteArray text = CutBytes(EncodeCommaText(joined.split('\n')));
    for (int round = 0; round < 4; ++round) {
        const QByteArray again = CutBytes(EncodeCommaText(DecodeCommaText(text)));
        if (again == text)
            break;
        text = again;
    }
    return text;
}

QByteArray NormalTitle(const QByteArray &title)
{
    return CutBytes(title).trimmed();
}

SyncFields FieldsOf(const TaskRecord &record)
{
    SyncFields f;
    f.title = NormalTitle(record.Title);
    f.content = NormalContent(DecodeCommaText(record.Content));
    f.alarm = record.Alarm;
    f.alarmTime = record.Alarm ? DayNumberToUtc(record.AlarmTime) : 0;
    if (f.alarm && f.alarmTime == 0)
        f.alarm = false; // an armed reminder without a time cannot ring anywhere
    f.doneTime = DayNumberToUtc(record.DoneTime);
    f.repeat = IsRuleText(record.Repeat) ? record.Repeat : QByteArray();
    return f;
}

bool IsRuleText(QByteArrayView rule)
{
    return std::all_of(rule.begin(), rule.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

unsigned DifferingFields(const SyncFields &a, const SyncFields &b)
{
    unsigned mask = 0;
    if (a.title != b.title)
        mask |= TitleField;
    if (a.content != b.content)
        mask |= ContentField;
    if (a.alarm != b.alarm || a.alarmTime != b.alarmTime)
        mask |= AlarmField;
    if (a.doneTime != b.doneTime)
        mask |= DoneField;
    if (a.repeat != b.repeat)
        mask |= RepeatField;
    return mask;
}

void CopyFields(const SyncFields &from, unsigned mask, SyncFields *to)
{
    if (mask & TitleField)
        to->title = from.title;
    if (mask & ContentField)
        to->content = from.content;
    if (mask & AlarmField) {
        to->alarm = from.alarm;
        to->alarmTime = from.alarmTime;
    }
    if (mask & DoneField)
        to->doneTime = from.doneTime;
    if (mask & RepeatField)
        to->repeat = from.repeat;
}

void ApplyFields(const SyncFields &fields, unsigned mask, TaskRecord *record)
{
    if (mask & TitleField)
        record->Title = fields.title;
    if (mask & ContentField)
        record->Content = fields.content;
    if (mask & AlarmField) {
        record->Alarm = fields.alarm;
        if (fields.alarm)
            record->AlarmTime = UtcToDayNumber(fields.alarmTime);
    }
    if (mask & DoneField)
        record->DoneTime = UtcToDayNumber(fields.doneTime);
    if (mask & RepeatField)
        record->Repeat = fields.repeat;
}
