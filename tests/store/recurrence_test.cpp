/*
 * Tests the repeat rules: RuleFor turns an editor kind and an anchor day number into
 * iCalendar-style rule text, RepeatKindOf reads back only exactly those texts as their kind, and
 * NextOccurrence finds the next time of a series after a given moment. Times are day numbers
 * counted from 30 December 1899 with the time of day as a fraction, built by wall without going
 * through the local zone. The whole class runs with TZ set to Europe/Berlin so the daylight-saving
 * changes of 2026 are crossed; initTestCase sets it and cleanupTestCase puts back the earlier
 * value, each followed by tzset.
 */
#include "store/DateTimeNumber.h"
#include "store/Recurrence.h"

#include <QObject>
#include <QTest>

#include <ctime>

// Repeating reminders: the rules the editor writes and the next occurrence of each.
class RecurrenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls these once, before the first and after the last test function of the class.
    void initTestCase();
    void cleanupTestCase();
    void ruleFor_writesPlainValuesAndKeepsShortMonthAnchors_data();
    void ruleFor_writesPlainValuesAndKeepsShortMonthAnchors();
    void kindOf_knowsOnlyTheEditorsRules_data();
    void kindOf_knowsOnlyTheEditorsRules();
    void nextOccurrence_data();
    void nextOccurrence();
    // The spring gap gets its own test, because there the day number and the QDateTime it converts
    // to show different times.
    void summerTimeGap_ringsAtTheFirstMinuteAfterAndTheSeriesKeepsItsTime();

private:
    // TZ as it was before the class ran; a null array means it was unset, and cleanupTestCase then
    // unsets it rather than setting it empty.
    QByteArray m_oldZone;
};

namespace {

// The day number of a wall-clock time, made without QDateTime, so a time in a
// daylight-saving gap stays what it says.
double wall(int y, int mo, int d, int h = 0, int mi = 0)
{
    // daysTo from 30 December 1899 gives the whole days, and minutes over 1440 give the fraction,
    // so wall(2026, 5, 4, 9) is 4 May's day number plus 540/1440 = 0.375.
    return double(QDate(1899, 12, 30).daysTo(QDate(y, mo, d))) + (h * 60 + mi) / 1440.0;
}

} // namespace

void RecurrenceTest::initTestCase()
{
    // A zone with daylight saving: the last Sundays of March and October 2026 change it.
    m_oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C runtime reread TZ; without it, local-time conversions would keep the zone
    // the process started with.
    tzset();
}

void RecurrenceTest::cleanupTestCase()
{
    if (m_oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_oldZone);
    // Reread after restoring, so later tests in the same process see the original zone again.
    tzset();
}

void RecurrenceTest::ruleFor_writesPlainValuesAndKeepsShortMonthAnchors_data()
{
    QTest::addColumn<RepeatKind>("kind");
    QTest::addColumn<double>("anchor");
    QTest::addColumn<QByteArray>("rule");
    // One anchor serves the kinds whose rule does not depend on the day of the month.
    const double may4 = wall(2026, 5, 4, 8);
    // Never and Custom write no rule at all: the expected text is empty.
    QTest::newRow("never") << RepeatKind::Never << may4 << QByteArray();
    QTest::newRow("custom") << RepeatKind::Custom << may4 << QByteArray();
    QTest::newRow("daily") << RepeatKind::Daily << may4 << QByteArray("FREQ=DAILY");
    QTest::newRow("weekdays") << RepeatKind::Weekdays << may4
                              << QByteArray("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
    QTest::newRow("weekly") << RepeatKind::Weekly << may4 << QByteArray("FREQ=WEEKLY");
    // The 28th exists in every month, so the plain monthly rule is enough.
    QTest::newRow("monthly 28th") << RepeatKind::Monthly << wall(2026, 2, 28, 8)
                                  << QByteArray("FREQ=MONTHLY");
    // From the 29th on, the rule lists the days from 28 up to the anchor, and BYSETPOS=-1 picks
    // the last of them each month has, so a series on the 29th falls on 28 February in a common
    // year.
    QTest::newRow("monthly 29th") << RepeatKind::Monthly << wall(2026, 1, 29, 8)
                                  << QByteArray("FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1");
    QTest::newRow("monthly 30th") << RepeatKind::Monthly << wall(2026, 4, 30, 8)
                                  << QByteArray("FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1");
    // The 31st becomes the last day of every month.
    QTest::newRow("monthly 31st") << RepeatKind::Monthly << wall(2026, 1, 31, 8)
                                  << QByteArray("FREQ=MONTHLY;BYMONTHDAY=-1");
    QTest::newRow("yearly") << RepeatKind::Yearly << wall(2026, 2, 28, 8)
                            << QByteArray("FREQ=YEARLY");
    // 29 February becomes the last of 28 and 29 in February, so common years ring on the 28th.
    QTest::newRow("yearly 29 February")
        << RepeatKind::Yearly << wall(2028, 2, 29, 8)
        << QByteArray("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1");
}

void RecurrenceTest::ruleFor_writesPlainValuesAndKeepsShortMonthAnchors()
{
    QFETCH(RepeatKind, kind);
    QFETCH(double, anchor);
    QFETCH(QByteArray, rule);
    // RuleFor picks the monthly form from the anchor's day of the month, so in these rows the date
    // matters and the hour does not.
    QCOMPARE(RuleFor(kind, anchor), rule);
    // Every rule written reads back as its kind.
    if (!rule.isEmpty())
        QCOMPARE(RepeatKindOf(rule), kind);
}

void RecurrenceTest::kindOf_knowsOnlyTheEditorsRules_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<RepeatKind>("kind");
    // Only the exact texts RuleFor writes count as a kind. Empty is Never; anything else is
    // Custom, even a change of letter case or a trailing semicolon.
    QTest::newRow("empty") << QByteArray() << RepeatKind::Never;
    QTest::newRow("interval") << QByteArray("FREQ=WEEKLY;INTERVAL=2") << RepeatKind::Custom;
    QTest::newRow("count") << QByteArray("FREQ=DAILY;COUNT=5") << RepeatKind::Custom;
    QTest::newRow("other days") << QByteArray("FREQ=WEEKLY;BYDAY=MO,WE") << RepeatKind::Custom;
    QTest::newRow("lower case") << QByteArray("freq=daily") << RepeatKind::Custom;
    QTest::newRow("garbage") << QByteArray("every now and then") << RepeatKind::Custom;
    QTest::newRow("prefix") << QByteArray("FREQ=DAILY;") << RepeatKind::Custom;
}

void RecurrenceTest::kindOf_knowsOnlyTheEditorsRules()
{
    QFETCH(QByteArray, rule);
    QFETCH(RepeatKind, kind);
    QCOMPARE(RepeatKindOf(rule), kind);
}

void RecurrenceTest::nextOccurrence_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("next");
    // These strings are byte for byte what RuleFor writes; the custom row below shows that other
    // text gives no occurrence.
    const QByteArray daily = "FREQ=DAILY";
    const QByteArray weekdays = "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
    const QByteArray weekly = "FREQ=WEEKLY";
    const QByteArray monthly = "FREQ=MONTHLY";
    const QByteArray lastDay = "FREQ=MONTHLY;BYMONTHDAY=-1";
    const QByteArray day30 = "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1";
    const QByteArray day29 = "FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1";
    const QByteArray yearly = "FREQ=YEARLY";
    const QByteArray leapDay = "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1";

    // 4 May 2026 is a Monday.
    QTest::newRow("daily, answered an hour late")
        << daily << wall(2026, 5, 4, 9) << wall(2026, 5, 4, 10) << wall(2026, 5, 5, 9);
    // The next occurrence lies after both the series' current time and the given moment: answered
    // at 07:00 before the 09:00 rang, it still moves on to the next day.
    QTest::newRow("daily, answered before it rang")
        << daily << wall(2026, 5, 4, 9) << wall(2026, 5, 4, 7) << wall(2026, 5, 5, 9);
    // Missed occurrences are not caught up one by one: from 4 May with now at 12:00 on 11 May,
    // that day's 09:00 has passed, so the answer is 12 May 09:00.
    QTest::newRow("daily, a week missed: the next after now, not each")
        << daily << wall(2026, 5, 4, 9) << wall(2026, 5, 11, 12) << wall(2026, 5, 12, 9);
    // At 08:00 on 11 May, that day's 09:00 is still ahead and is the answer.
    QTest::newRow("daily, missed, later today still to come")
        << daily << wall(2026, 5, 4, 9) << wall(2026, 5, 11, 8) << wall(2026, 5, 11, 9);
    QTest::newRow("weekdays, Monday to Tuesday")
        << weekdays << wall(2026, 5, 4, 8) << wall(2026, 5, 4, 8, 5) << wall(2026, 5, 5, 8);
    // After Friday the weekday rule skips Saturday and Sunday, three days on to Monday.
    QTest::newRow("weekdays, Friday to Monday")
        << weekdays << wall(2026, 5, 8, 8) << wall(2026, 5, 8, 8, 5) << wall(2026, 5, 11, 8);
    QTest::newRow("weekdays, missed over the weekend")
        << weekdays << wall(2026, 5, 8, 8) << wall(2026, 5, 10, 20) << wall(2026, 5, 11, 8);
    QTest::newRow("weekly") << weekly << wall(2026, 5, 6, 18) << wall(2026, 5, 6, 19)
                            << wall(2026, 5, 13, 18);
    // 6 May is a Wednesday; by 28 May the Wednesday of 27 May has passed, so the answer is 3 June.
    QTest::newRow("weekly, three weeks missed")
        << weekly << wall(2026, 5, 6, 18) << wall(2026, 5, 28, 9) << wall(2026, 6, 3, 18);
    QTest::newRow("monthly") << monthly << wall(2026, 1, 15, 7) << wall(2026, 1, 15, 8)
                             << wall(2026, 2, 15, 7);
    QTest::newRow("monthly, over the year's end")
        << monthly << wall(2026, 12, 15, 7) << wall(2026, 12, 20) << wall(2027, 1, 15, 7);
    // The last-day rule lands on February's last day and then returns to 31 March, not to the
    // 28th.
    QTest::newRow("31st to February's end")
        << lastDay << wall(2026, 1, 31, 7) << wall(2026, 1, 31, 8) << wall(2026, 2, 28, 7);
    QTest::newRow("back to the 31st after February")
        << lastDay << wall(2026, 2, 28, 7) << wall(2026, 2, 28, 8) << wall(2026, 3, 31, 7);
    QTest::newRow("31st to a leap February")
        << lastDay << wall(2028, 1, 31, 7) << wall(2028, 1, 31, 8) << wall(2028, 2, 29, 7);
    // With days 28 to 30 and BYSETPOS=-1, February gives its 28th and March its 30th.
    QTest::newRow("30th to February's end")
        << day30 << wall(2026, 1, 30, 7) << wall(2026, 1, 30, 8) << wall(2026, 2, 28, 7);
    QTest::newRow("back to the 30th after February")
        << day30 << wall(2026, 2, 28, 7) << wall(2026, 2, 28, 8) << wall(2026, 3, 30, 7);
    QTest::newRow("29th to February's end")
        << day29 << wall(2027, 1, 29, 7) << wall(2027, 1, 29, 8) << wall(2027, 2, 28, 7);
    QTest::newRow("29th to a leap February's 29th")
        << day29 << wall(2028, 1, 29, 7) << wall(2028, 1, 29, 8) << wall(2028, 2, 29, 7);
    // Without BYMONTHDAY, a monthly rule on the 31st falls only in months that have one: April has
    // 30 days, so 31 March is followed by 31 May.
    QTest::newRow("plain monthly on the 31st skips shorter months, as other clients do")
        << monthly << wall(2026, 3, 31, 7) << wall(2026, 3, 31, 8) << wall(2026, 5, 31, 7);
    QTest::newRow("yearly") << yearly << wall(2026, 5, 4, 9) << wall(2026, 5, 4, 10)
                            << wall(2027, 5, 4, 9);
    QTest::newRow("29 February to 28 February")
        << leapDay << wall(2028, 2, 29, 9) << wall(2028, 2, 29, 10) << wall(2029, 2, 28, 9);
    QTest::newRow("back to 29 February in a leap year")
        << leapDay << wall(2031, 2, 28, 9) << wall(2031, 2, 28, 10) << wall(2032, 2, 29, 9);
    // A plain yearly rule on 29 February skips the common years 2029 to 2031 and falls on 29
    // February 2032.
    QTest::newRow("plain yearly on 29 February waits for a leap year")
        << yearly << wall(2028, 2, 29, 9) << wall(2028, 2, 29, 10) << wall(2032, 2, 29, 9);
    // Berlin's clocks go forward at 02:00 on 29 March 2026 and back at 03:00 on 25 October.
    QTest::newRow("daily 09:00 across the spring change")
        << daily << wall(2026, 3, 28, 9) << wall(2026, 3, 28, 10) << wall(2026, 3, 29, 9);
    // The wall-clock time stays 09:00 across either change; only the number of elapsed hours
    // differs.
    QTest::newRow("daily 09:00 across the autumn change")
        << daily << wall(2026, 10, 24, 9) << wall(2026, 10, 24, 10) << wall(2026, 10, 25, 9);
    // 02:30 on 29 March does not exist in Berlin; the expected number still says 02:30, and only
    // converting it to a QDateTime moves it.
    QTest::newRow("daily in the hour the spring change skips")
        << daily << wall(2026, 3, 28, 2, 30) << wall(2026, 3, 28, 3) << wall(2026, 3, 29, 2, 30);
    // 02:30 on 25 October happens twice; the number names the wall time, not one of the two
    // instants.
    QTest::newRow("daily in the hour the autumn change repeats")
        << daily << wall(2026, 10, 24, 2, 30) << wall(2026, 10, 24, 3) << wall(2026, 10, 25, 2, 30);
    QTest::newRow("weekly across the spring change")
        << weekly << wall(2026, 3, 25, 9) << wall(2026, 3, 25, 10) << wall(2026, 4, 1, 9);
    // No rule gives no occurrence, which the expected 0.0 stands for.
    QTest::newRow("never") << QByteArray() << wall(2026, 5, 4, 9) << wall(2026, 5, 4, 10) << 0.0;
    // A rule the editor does not write gives no occurrence either.
    QTest::newRow("custom") << QByteArray("FREQ=DAILY;INTERVAL=2") << wall(2026, 5, 4, 9)
                            << wall(2026, 5, 4, 10) << 0.0;
    // A current time of 0, a moment that is not a number, and times past any date a QDate holds
    // all give 0.
    QTest::newRow("no reminder time") << daily << 0.0 << wall(2026, 5, 4, 10) << 0.0;
    QTest::newRow("time not a number") << daily << wall(2026, 5, 4, 9) << qQNaN() << 0.0;
    QTest::newRow("beyond any date") << daily << 1e300 << 1e300 << 0.0;
}

void RecurrenceTest::nextOccurrence()
{
    QFETCH(QByteArray, rule);
    QFETCH(double, current);
    QFETCH(double, after);
    QFETCH(double, next);
    const double found = NextOccurrence(rule, current, after);
    // Compared first as QDateTime, so a failure prints readable times; the check below then
    // demands the exact number.
    QCOMPARE(NumberToDateTime(found), NumberToDateTime(next));
    // Exactly the day's number plus the time of day, so it shows as the time it was set to.
    QVERIFY(std::abs(found - next) < 1e-9);
}

// A daily reminder at 02:30 falls into the hour the change to summer time skips: that night
// it is the first minute after the gap, a time that exists (rings, travels, shows in the
// editor), and the series goes on at 02:30.
void RecurrenceTest::summerTimeGap_ringsAtTheFirstMinuteAfterAndTheSeriesKeepsItsTime()
{
    // The numeric result keeps 02:30 on 29 March although that minute does not exist locally.
    const double inGap =
        NextOccurrence("FREQ=DAILY", wall(2026, 3, 28, 2, 30), wall(2026, 3, 28, 10));
    QCOMPARE(inGap, wall(2026, 3, 29, 2, 30));
    // Converting to a QDateTime moves the gap time forward to 03:00.
    const QDateTime at = NumberToDateTime(inGap);
    QVERIFY(at.isValid());
    QCOMPARE(at, QDateTime(QDate(2026, 3, 29), QTime(3, 0)));
    // With the time it rang given as now, the series goes on from the stored 02:30 and gives 30
    // March 02:30, not 03:00.
    QCOMPARE(NextOccurrence("FREQ=DAILY", inGap, DateTimeToNumber(at)), wall(2026, 3, 30, 2, 30));
    // A time just before the gap and one after it are what they say.
    QCOMPARE(NumberToDateTime(wall(2026, 3, 29, 1, 59)),
             QDateTime(QDate(2026, 3, 29), QTime(1, 59)));
    // 01:59 and 03:01 on the change day convert unchanged, so only the skipped hour is moved.
    QCOMPARE(NumberToDateTime(wall(2026, 3, 29, 3, 1)), QDateTime(QDate(2026, 3, 29), QTime(3, 1)));
}

// Builds a main function that runs this class without a GUI application.
QTEST_GUILESS_MAIN(RecurrenceTest)
#include "recurrence_test.moc"
