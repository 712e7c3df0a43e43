#pragma once

#include "store/TaskRecord.h"

#include <QByteArray>
#include <QtGlobal>

// The values of a task that travel between Karvel and the server, in one normal form on both
// sides, so that "changed since the last sync" is a plain comparison: texts as Karvel stores
// them (at most 255 bytes, the comment as a normalised comma text), times as whole seconds
// since 1970 in UTC (0 when not set).
struct SyncFields {
    QByteArray title;
    QByteArray content;
    bool alarm = false;
    qint64 alarmTime = 0; // 0 whenever alarm is off: only an armed reminder travels
    qint64 doneTime = 0;  // 0 while pending
    QByteArray repeat;    // the rule of a repeating reminder (an RRULE value), empty for none

    bool done() const { return doneTime != 0; }
    friend bool operator==(const SyncFields &, const SyncFields &) = default;
};

// Local day numbers (days since 30 December 1899, local time) and UTC seconds, through the
// local time zone with its daylight-saving rules. Times up to noon of the epoch day count as
// "not set" (0), as everywhere in Karvel.
qint64 DayNumberToUtc(double days);
double UtcToDayNumber(qint64 utcSeconds);

// The synced values of a record. A rule that is no RRULE text (see IsRuleText) does not
// travel: the task goes to the server as one that rings once, and its rule stays here.
SyncFields FieldsOf(const TaskRecord &record);

// Whether a rule is made of visible ASCII characters only, as every RRULE value is: anything
// else (a line break from a hand-edited file) would write lines of its own into the task's
// iCalendar text.
bool IsRuleText(QByteArrayView rule);

// The title as it travels: cut to 255 bytes, without white space at its ends (libical drops
// it from a text value).
QByteArray NormalTitle(const QByteArray &title);

// The comma text of `lines` as Karvel stores it: without white space at the ends of the whole
// comment, encoded, then cut to 255 bytes and brought back to the form a decode and encode
// gives, so that equal comments compare equal.
QByteArray NormalContent(const QList<QByteArray> &lines);

// The groups of values that merge and apply one by one.
enum SyncField : unsigned {
    TitleField = 1,
    ContentField = 2,
    AlarmField = 4, // armed flag and time together
    DoneField = 8,
    RepeatField = 16,
    AllFields = 31,
};

// The groups in which a and b differ.
unsigned DifferingFields(const SyncFields &a, const SyncFields &b);

// Copies the groups in `mask` from `from` into `to`.
void CopyFields(const SyncFields &from, unsigned mask, SyncFields *to);

// Writes the groups in `mask` into `record`; an unarmed reminder keeps the record's AlarmTime.
void ApplyFields(const SyncFields &fields, unsigned mask, TaskRecord *record);
