#pragma once

#include <QByteArrayView>

// The next occurrence of a repeating reminder under any iCalendar rule (an RRULE value), with
// libical's recurrence iterator. Times are day numbers (days since 30 December 1899) on the
// local wall clock: the rule repeats the reminder's time of day whatever daylight-saving time
// does. The series starts at `current` (the reminder as it stands, which other clients move on
// as occurrences are done), so a COUNT counts from there. Returns the first occurrence
// strictly after `after`, or 0 when the series has none (it ended by COUNT or UNTIL), the
// rule cannot be read, or `current` is not set.
double IcalNextOccurrence(QByteArrayView rule, double current, double after);
