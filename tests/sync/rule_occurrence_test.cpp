/*
 * Checks IcalNextOccurrence, which takes a recurrence rule, the reminder's current time and a
 * moment, and returns the first occurrence after that moment as a day number, or 0.0 when there is
 * none. A data table feeds nextOccurrence one row per case, and the checks allow half a second of
 * difference. A second test asks the same questions through LoadedSync's recurrence(), which loads
 * the module only on its first call and answers 0.0 when the module file is absent.
 */
#include "sync/LoadedSync.h"
#include "sync/RuleOccurrence.h"

#include <QDateTime>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

// The next occurrence under any rule, with libical's recurrence iterator, and the same through
// the module as the program loads it.
class RuleOccurrenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextOccurrence_data();
    void nextOccurrence();
    void throughTheModule_asTheProgramLoadsIt();
};

namespace {

// A wall-clock time as a day number.
double day(int year, int month, int dayOfMonth, int hour = 9, int minute = 0)
{
    // Counts days from 30 December 1899 and adds the time as a fraction of a day: 9:00 adds
    // 540/1440 = 0.375.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, dayOfMonth))) +
           double(hour * 60 + minute) / (24 * 60);
}

} // namespace

void RuleOccurrenceTest::nextOccurrence_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("expected");
    // Monday 25 March 2030 at 9:00, the reminder time most rows share.
    const double monday = day(2030, 3, 25);
    QTest::newRow("every day") << QByteArray("FREQ=DAILY") << monday << monday << day(2030, 3, 26);
    QTest::newRow("days missed: the first after now")
        << QByteArray("FREQ=DAILY") << day(2030, 3, 1) << day(2030, 3, 25, 12) << day(2030, 3, 26);
    // Day numbers count wall-clock time, so the expected answer is exactly one day on, 31 March at
    // 9:00, whatever the clock change does to the hours between.
    QTest::newRow("into summer time: the same wall-clock time")
        << QByteArray("FREQ=DAILY") << day(2030, 3, 30) << day(2030, 3, 30) << day(2030, 3, 31);
    QTest::newRow("every second week")
        << QByteArray("FREQ=WEEKLY;INTERVAL=2") << monday << monday << day(2030, 4, 8);
    // Occurrences fall on 25 March, 8 April and 22 April; 9 April is past the second, so the third
    // is expected.
    QTest::newRow("every second week, one missed")
        << QByteArray("FREQ=WEEKLY;INTERVAL=2") << monday << day(2030, 4, 9) << day(2030, 4, 22);
    // 31 March 2030 is a Sunday, so Friday 29 March is March's last weekday; April's is Tuesday 30
    // April.
    QTest::newRow("last weekday of the month")
        << QByteArray("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1") << day(2030, 3, 29)
        << day(2030, 3, 29) << day(2030, 4, 30);
    QTest::newRow("first Monday of the month")
        << QByteArray("FREQ=MONTHLY;BYDAY=1MO") << day(2030, 4, 1) << day(2030, 4, 1)
        << day(2030, 5, 6);
    QTest::newRow("month's end") << QByteArray("FREQ=MONTHLY;BYMONTHDAY=-1") << day(2030, 1, 31)
                                 << day(2030, 1, 31) << day(2030, 2, 28);
    // BYSETPOS=-1 takes the later of 28 and 29 February where it exists: 29 in 2028, only 28 in
    // 2029.
    QTest::newRow("29 February in other years")
        << QByteArray("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1") << day(2028, 2, 29)
        << day(2028, 2, 29) << day(2029, 2, 28);
    // COUNT=3 from 25 March allows 25, 26 and 27 March; after noon on the 26th only the 27th is
    // left.
    QTest::newRow("count: one left")
        << QByteArray("FREQ=DAILY;COUNT=3") << monday << day(2030, 3, 26, 12) << day(2030, 3, 27);
    // The moment equals the last occurrence, 27 March at 9:00, and the answer is none: an
    // occurrence at the moment itself is not after it.
    QTest::newRow("count: ended") << QByteArray("FREQ=DAILY;COUNT=3") << monday << day(2030, 3, 27)
                                  << 0.0;
    QTest::newRow("until: one left")
        << QByteArray("FREQ=WEEKLY;UNTIL=20300402T000000Z") << monday << monday << day(2030, 4, 1);
    QTest::newRow("until: ended") << QByteArray("FREQ=WEEKLY;UNTIL=20300401T000000Z") << monday
                                  << monday << 0.0;
    // The moment lies before the reminder's own time, so the reminder itself is the next
    // occurrence.
    QTest::newRow("not yet due: the reminder itself")
        << QByteArray("FREQ=WEEKLY") << monday << day(2030, 3, 20) << monday;
    // A rule that cannot be read, an empty rule and a current time of 0.0 all give 0.0, the value
    // meaning no next occurrence.
    QTest::newRow("unreadable") << QByteArray("FREQ=FORTNIGHTLY") << monday << monday << 0.0;
    QTest::newRow("empty") << QByteArray() << monday << monday << 0.0;
    QTest::newRow("no reminder time") << QByteArray("FREQ=DAILY") << 0.0 << monday << 0.0;
    // 400,000,000 seconds reach about 12.7 years past 2030, beyond 1 January 2040, yet the
    // expected answer is none: the search does not step that far.
    QTest::newRow("every second, ten years on")
        << QByteArray("FREQ=SECONDLY;COUNT=400000000") << monday << day(2040, 1, 1) << 0.0;
    // A day no year has, stepped to by the hour or finer: libical searched for years.
    for (const char *rule :
         {"FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30", "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30",
          "FREQ=SECONDLY;BYMONTHDAY=31;BYMONTH=4", "FREQ=HOURLY;BYYEARDAY=366;BYWEEKNO=53"})
        QTest::newRow(rule) << QByteArray(rule) << monday << monday << 0.0;
    // Two hours are 2/24 of a day, so 9:00 gives 11:00.
    QTest::newRow("every second hour")
        << QByteArray("FREQ=HOURLY;INTERVAL=2") << monday << monday << monday + 2.0 / 24;
}

void RuleOccurrenceTest::nextOccurrence()
{
    QFETCH(QByteArray, rule);
    QFETCH(double, current);
    QFETCH(double, after);
    QFETCH(double, expected);
    const double next = IcalNextOccurrence(rule, current, after);
    // To the second: day numbers carry the time of day as a fraction.
    QVERIFY2(std::abs(next - expected) < 0.5 / 86400,
             qPrintable(
                 QStringLiteral("%1 instead of %2").arg(next, 0, 'f', 6).arg(expected, 0, 'f', 6)));
}

void RuleOccurrenceTest::throughTheModule_asTheProgramLoadsIt()
{
    // KARVEL_SYNC_MODULE is the built module's path, the only path this LoadedSync is given.
    LoadedSync sync{QStringList{QStringLiteral(KARVEL_SYNC_MODULE)}};
    const auto next = sync.recurrence();
    QVERIFY(!sync.loaded()); // loaded with the first use
    const double monday = day(2030, 3, 25);
    QCOMPARE(next("FREQ=WEEKLY;INTERVAL=2", monday, monday), day(2030, 4, 8));
    QVERIFY(sync.loaded());
    // COUNT=1 leaves only the reminder itself, which is not after the moment, so none.
    QCOMPARE(next("FREQ=DAILY;COUNT=1", monday, monday), 0.0);

    // Without the module the reminder rings once.
    QTemporaryDir empty;
    // A path inside an empty temporary directory, so no module file exists there.
    LoadedSync missing{QStringList{empty.filePath(QStringLiteral("karvel_sync.so"))}};
    QCOMPARE(missing.recurrence()("FREQ=DAILY", monday, monday), 0.0);
}

QTEST_GUILESS_MAIN(RuleOccurrenceTest)
#include "rule_occurrence_test.moc"
