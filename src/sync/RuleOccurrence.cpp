#include "sync/RuleOccurrence.h"

#include <QByteArray>
#include <QDate>

#include <libical/ical.h>

#include <cmath>

namespace {

constexpr qint64 SecondsPerDay = 86400;
// Beyond this many occurrences without passing `after` the rule counts as having none: a
// rule that repeats every second for years is no reminder.
constexpr int MaxSteps = 100'000;

qint64 epochDay()
{
    return QDate(1899, 12, 30).toJulianDay();
}

// Whole seconds since the epoch day's midnight, on the wall clock.
icaltimetype wallTime(double days)
{
    const qint64 seconds = qint64(std::llround(days * double(SecondsPerDay)));
    const QDate date = QDate::fromJulianDay(epochDay() + seconds / SecondsPerDay);
    const qint64 time = seconds % SecondsPerDay;
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = int(time / 3600);
    t.minute = int(time / 60 % 60);
    t.second = int(time % 60);
    return t;
}

double dayNumber(icaltimetype t)
{
    const double day = double(QDate(t.year, t.month, t.day).toJulianDay() - epochDay());
    return t.is_date ? day : day + double(t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
}

struct Iterator {
    icalrecur_iterator *it;
    ~Iterator() { icalrecur_iterator_free(it); }
};

} // namespace

double IcalNextOccurrence(QByteArrayView rule, double current, double after)
{
    // Day numbers before 1900 or beyond 9999 are no reminders.
    constexpr double LastDay = 2958465; // 31 December 9999
    if (rule.isEmpty() || rule.size() > 4096 || !(current > 1) || !(current < LastDay) ||
        !(after < LastDay) || rule.contains('\0'))
        return 0;
    const QByteArray text = rule.toByteArray();
    const icalrecurrencetype recurrence = icalrecurrencetype_from_string(text.constData());
    icalerror_clear_errno();
    if (recurrence.freq == ICAL_NO_RECURRENCE)
        return 0;
    // A rule stepping by the hour or finer that is held to certain months or days can name a
    // day no year has (30 February): libical then searches for years inside one step, far
    // beyond any time a reminder may take. Such a rule rings once.
    const bool subDaily = recurrence.freq == ICAL_SECONDLY_RECURRENCE ||
                          recurrence.freq == ICAL_MINUTELY_RECURRENCE ||
                          recurrence.freq == ICAL_HOURLY_RECURRENCE;
    if (subDaily && (recurrence.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                     recurrence.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                     recurrence.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                     recurrence.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX))
        return 0;
    const icaltimetype start = wallTime(current);
    Iterator iterator{icalrecur_iterator_new(recurrence, start)};
    if (!iterator.it) {
        icalerror_clear_errno();
        return 0;
    }
    const icaltimetype from = wallTime(std::max(after, current));
    // A series without COUNT can start at `after` rather than step there from the start.
    if (recurrence.count == 0 && after > current)
        icalrecur_iterator_set_start(iterator.it, from);
    for (int step = 0; step < MaxSteps; ++step) {
        const icaltimetype next = icalrecur_iterator_next(iterator.it);
        if (icaltime_is_null_time(next))
            return 0;
        if (icaltime_compare(next, from) > 0 ||
            (after < current && icaltime_compare(next, start) >= 0))
            return dayNumber(next);
    }
    return 0;
}
