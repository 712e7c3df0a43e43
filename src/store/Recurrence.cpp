#include "store/Recurrence.h"

#include "store/DateTimeNumber.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

const QDate Epoch(1899, 12, 30);

// The rules the editor writes. Monthly and yearly have a form for an anchor day that some
// periods lack: the last of the listed days that the month has (BYSETPOS=-1), so the
// occurrence falls on the month's last day there and goes back to the anchor after.
constexpr QByteArrayView Daily = "FREQ=DAILY";
constexpr QByteArrayView Weekdays = "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
constexpr QByteArrayView Weekly = "FREQ=WEEKLY";
constexpr QByteArrayView Monthly = "FREQ=MONTHLY";
constexpr QByteArrayView Monthly29 = "FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1";
constexpr QByteArrayView Monthly30 = "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1";
constexpr QByteArrayView Monthly31 = "FREQ=MONTHLY;BYMONTHDAY=-1";
constexpr QByteArrayView Yearly = "FREQ=YEARLY";
constexpr QByteArrayView YearlyLeapDay = "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1";

// Beyond this a day number has no date (see NumberToDateTime).
constexpr double LastDay = 1e7;

// The day in a month for an anchor day: the anchor, or the month's last day where it is
// shorter (`clamp`); 0 where the month lacks the day and the rule skips it, as a plain RRULE
// does.
int dayIn(int year, int month, int anchor, bool clamp)
{
    const int length = QDate(year, month, 1).daysInMonth();
    if (anchor <= length)
        return anchor;
    return clamp ? length : 0;
}

} // namespace

RepeatKind RepeatKindOf(QByteArrayView rule)
{
    if (rule.isEmpty())
        return RepeatKind::Never;
    if (rule == Daily)
        return RepeatKind::Daily;
    if (rule == Weekdays)
        return RepeatKind::Weekdays;
    if (rule == Weekly)
        return RepeatKind::Weekly;
    if (rule == Monthly || rule == Monthly29 || rule == Monthly30 || rule == Monthly31)
        return RepeatKind::Monthly;
    if (rule == Yearly || rule == YearlyLeapDay)
        return RepeatKind::Yearly;
    return RepeatKind::Custom;
}

QByteArray RuleFor(RepeatKind kind, double anchor)
{
    const QDate date = NumberToDateTime(anchor).date();
    switch (kind) {
    case RepeatKind::Daily:
        return Daily.toByteArray();
    case RepeatKind::Weekdays:
        return Weekdays.toByteArray();
    case RepeatKind::Weekly:
        return Weekly.toByteArray();
    case RepeatKind::Monthly:
        switch (date.day()) {
        case 29:
            return Monthly29.toByteArray();
        case 30:
            return Monthly30.toByteArray();
        case 31:
            return Monthly31.toByteArray();
        default:
            return Monthly.toByteArray();
        }
    case RepeatKind::Yearly:
        return date.month() == 2 && date.day() == 29 ? YearlyLeapDay.toByteArray()
                                                     : Yearly.toByteArray();
    case RepeatKind::Never:
    case RepeatKind::Custom:
        break;
    }
    return QByteArray();
}

double NextOccurrence(QByteArrayView rule, double current, double after)
{
    const RepeatKind kind = RepeatKindOf(rule);
    if (kind == RepeatKind::Never || kind == RepeatKind::Custom || !std::isfinite(current) ||
        !std::isfinite(after) || current < 1 || current > LastDay || after > LastDay)
        return 0;
    // Every occurrence is at current's time of day on the wall clock: a day's number plus
    // current's fraction, which gives current itself back on its own day.
    const double startDay = std::floor(current);
    const double timeOfDay = current - startDay;
    const QDate start = Epoch.addDays(qint64(startDay));
    const double from = std::max(current, after);
    const QDate fromDate = Epoch.addDays(qint64(std::floor(std::max(from, 0.0))));
    const auto at = [&](QDate date) { return double(Epoch.daysTo(date)) + timeOfDay; };

    switch (kind) {
    case RepeatKind::Daily:
    case RepeatKind::Weekdays:
    case RepeatKind::Weekly:
        // A match lies within the week after from's day.
        for (QDate date = fromDate; date <= fromDate.addDays(8); date = date.addDays(1)) {
            const int weekday = date.dayOfWeek();
            const bool matches = kind == RepeatKind::Daily ||
                                 (kind == RepeatKind::Weekdays && weekday <= 5) ||
                                 (kind == RepeatKind::Weekly && weekday == start.dayOfWeek());
            if (matches && at(date) > from)
                return at(date);
        }
        return 0;
    case RepeatKind::Monthly: {
        const bool plain = rule == Monthly;
        const int anchor = rule == Monthly29   ? 29
                           : rule == Monthly30 ? 30
                           : rule == Monthly31 ? 31
                                               : start.day();
        // A plain rule on the 31st skips the shorter months: the next is at most two months on.
        QDate month(fromDate.year(), fromDate.month(), 1);
        for (int i = 0; i < 14; ++i, month = month.addMonths(1)) {
            const int day = dayIn(month.year(), month.month(), anchor, !plain);
            if (day > 0 && at(QDate(month.year(), month.month(), day)) > from)
                return at(QDate(month.year(), month.month(), day));
        }
        return 0;
    }
    case RepeatKind::Yearly: {
        const bool plain = rule == Yearly;
        const int month = plain ? start.month() : 2;
        const int anchor = plain ? start.day() : 29;
        // A plain rule on 29 February skips to the next leap year: at most eight years on.
        for (int year = fromDate.year(); year <= fromDate.year() + 9; ++year) {
            const int day = dayIn(year, month, anchor, !plain);
            if (day > 0 && at(QDate(year, month, day)) > from)
                return at(QDate(year, month, day));
        }
        return 0;
    }
    case RepeatKind::Never:
    case RepeatKind::Custom:
        break;
    }
    return 0;
}
