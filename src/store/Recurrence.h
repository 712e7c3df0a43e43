#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Repeating reminders. A task's rule is an iCalendar RRULE value, held in TaskRecord::Repeat;
// the task's AlarmTime is its current occurrence. The rules the editor offers are recognised
// here and their next occurrence is computed on the local wall clock (day numbers, see
// store/DateTimeNumber.h), so a reminder every day at 09:00 stays at 09:00 across
// daylight-saving changes. Any other rule is Custom: kept as it is and left to a
// CustomRecurrence, when there is one.

enum class RepeatKind { Never, Daily, Weekdays, Weekly, Monthly, Yearly, Custom };

// The kind of a rule: Never for an empty rule, Custom for any rule the editor does not
// write (see RuleFor), byte for byte.
RepeatKind RepeatKindOf(QByteArrayView rule);

// The rule written for a kind anchored at the day number (the task's reminder time): the plain
// value ("FREQ=MONTHLY") where the anchor day falls in every period, else a form that keeps
// the day without it: every month on the 29th, 30th or 31st falls on the last day of shorter
// months, every year on 29 February on 28 February in other years. Empty for Never and
// Custom.
QByteArray RuleFor(RepeatKind kind, double anchor);

// The first occurrence strictly after both `current` (the occurrence the reminder is at) and
// `after`, of the rule's occurrences at current's time of day; one step, however many were
// missed in between. 0 when the rule is empty or Custom, or `current` is not set.
double NextOccurrence(QByteArrayView rule, double current, double after);

// The next occurrence of a Custom rule, computed elsewhere (as NextOccurrence: 0 for none).
using CustomRecurrence = std::function<double(QByteArrayView rule, double current, double after)>;
