/*
 * Tests the mapping between Karvel's task fields and iCalendar VTODO text. WriteIcalTask builds a
 * resource from SyncFields, optionally on top of the server's existing text, and ReadIcalTask
 * parses text back into an IcalTask with kind, uid, fields, times and a problem message. FieldsOf
 * and ApplyFields carry a TaskRecord to and from SyncFields. The whole class runs with TZ set to
 * Europe/Berlin, so local times and berlin() mean that zone, and tests that check DTSTAMP pin
 * Clock's source to a fixed time. Most tests write, read back and demand equal fields, and many
 * check that another client's properties survive Karvel's writes.
 */
#include "platform/Clock.h"
#include "store/CommaText.h"
#include "store/DateTimeNumber.h"
#include "sync/SyncFields.h"
#include "sync/TaskIcal.h"

#include <QObject>
#include <QTest>

#include <ctime>

// The mapping of a task to an iCalendar VTODO and back.
class TaskIcalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void roundTrip_keepsEveryField_data();
    void roundTrip_keepsEveryField();
    void localTimes_convertThroughTheZoneWithDaylightSaving_data();
    void localTimes_convertThroughTheZoneWithDaylightSaving();
    void comment_isLinesJoinedByLineFeeds();
    void blanksAtTheEnds_areNoChange();
    void writeBack_keepsForeignPropertiesAndAlarms();
    void restore_clearsCompletionAndFullPercentage();
    void writeBack_keepsTheServersLongerTextsUnlessChangedHere_data();
    void writeBack_keepsTheServersLongerTextsUnlessChangedHere();
    void writeBack_stampsTheWriteTimeAndKeepsAnotherClientsAlarmText();
    void writeBack_ofThousandsOfRepeatedProperties_keepsTheFirst();
    void writeBack_ofAnUntidyTask_keepsValuesKarvelDoesNotKnow();
    void writeBack_ofAnUntidyTask_readsBackAsTheSameTask_data();
    void writeBack_ofAnUntidyTask_readsBackAsTheSameTask();
    void foreignForms_data();
    void foreignForms();
    void repeatingForms_data();
    void repeatingForms();
    void rules_areKeptAsTheServerWroteThemUnlessChangedHere_data();
    void rules_areKeptAsTheServerWroteThemUnlessChangedHere();
    void occurrenceDone_movesStartAndDueTogether_data();
    void occurrenceDone_movesStartAndDueTogether();
    void ruleChangedHere_replacesTheRuleAndItsExceptions();
    void ruleWithALineBreak_writesNoLineOfItsOwn();
    void writeBack_ofATaskThatNeedsTidying_keepsItTheTask();

private:
    // TZ as it was before the tests, restored in cleanupTestCase. A null value means TZ was unset.
    QByteArray m_oldTz;
};

namespace {

constexpr qint64 Jan2024 = 1704067200; // 2024-01-01 00:00:00 UTC

// Task fields with the comment given as lines. A nonzero alarm time both arms the alarm and sets
// its time; zero leaves the alarm off.
SyncFields fields(const QByteArray &title, const QList<QByteArray> &lines = {}, qint64 alarm = 0,
                  qint64 done = 0)
{
    SyncFields f;
    f.title = title;
    f.content = NormalContent(lines);
    f.alarm = alarm != 0;
    f.alarmTime = alarm;
    f.doneTime = done;
    return f;
}

// A task with a repeat rule and an alarm armed at the given time, without a comment.
SyncFields repeating(const QByteArray &title, qint64 alarm, const QByteArray &rule)
{
    SyncFields f = fields(title, {}, alarm);
    f.repeat = rule;
    return f;
}

// UTC seconds of a wall-clock time in Berlin (the tests' local zone).
qint64 berlin(int year, int month, int day, int hour, int minute = 0)
{
    // Qt::LocalTime means Berlin here only because initTestCase set TZ.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime)
        .toSecsSinceEpoch();
}

// Wraps body lines in a calendar from another client, with UID foreign-1 and a DTSTAMP at Jan2024.
QByteArray vtodo(const QByteArray &body)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Client//EN\r\n"
                      "BEGIN:VTODO\r\nUID:foreign-1\r\nDTSTAMP:20240101T000000Z\r\n" +
                      body + "END:VTODO\r\nEND:VCALENDAR\r\n";
    // Bare line feeds become CRLF. A line that already ended in CRLF turns into CR CR LF, which
    // the second replace undoes, so "a\r\n" stays "a\r\n".
    return text.replace("\n", "\r\n").replace("\r\r\n", "\r\n");
}

// The text unfolded, so that a search does not trip over a folded line.
QByteArray unfolded(QByteArray text)
{
    // Removes each CRLF followed by a space or a tab, which is how iCalendar folds long lines.
    return text.replace("\r\n ", "").replace("\r\n\t", "");
}

} // namespace

Q_DECLARE_METATYPE(SyncFields)

void TaskIcalTest::initTestCase()
{
    m_oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library take up the new TZ at once.
    tzset();
}

void TaskIcalTest::cleanupTestCase()
{
    // Releases any clock a test left pinned before TZ is restored.
    Clock::setSource({});
    if (m_oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_oldTz);
    tzset();
}

void TaskIcalTest::roundTrip_keepsEveryField_data()
{
    QTest::addColumn<SyncFields>("in");
    QTest::newRow("title only") << fields("Buy milk");
    QTest::newRow("comment of several lines")
        << fields("Call", {"first line", "second, with comma", "", "say \"hi\""});
    QTest::newRow("armed reminder") << fields("Dentist", {}, Jan2024 + 9 * 3600);
    QTest::newRow("done") << fields("Paid", {"receipt"}, 0, Jan2024 + 3600);
    QTest::newRow("done with reminder") << fields("Both", {}, Jan2024 + 60, Jan2024 + 120);
    QTest::newRow("non-ASCII") << fields("Café – Größe 😀", {"naïve", "über"});
    // 253 bytes of 'x' plus the two UTF-8 bytes of "é" make exactly 255 bytes, the longest title
    // that is kept.
    QTest::newRow("255-byte title") << fields(QByteArray(253, 'x') + "é");
    QTest::newRow("ical specials") << fields("a;b,c\\d:e", {"x;y", "back\\slash"});
    // Each rule, month-end ones included, is written on a series that starts 31 January 2024 at
    // 08:00 in Berlin.
    for (const char *rule : {"FREQ=DAILY", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", "FREQ=WEEKLY",
                             "FREQ=MONTHLY", "FREQ=YEARLY", "FREQ=MONTHLY;BYMONTHDAY=-1",
                             "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1",
                             "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1"})
        QTest::newRow(rule) << repeating("Water the plants", berlin(2024, 1, 31, 8), rule);
}

void TaskIcalTest::roundTrip_keepsEveryField()
{
    QFETCH(SyncFields, in);
    // With the clock pinned an hour after Jan2024, DTSTAMP must read 20240101T010000Z. The rewrite
    // at the end stamps the same time, so its bytes can match.
    Clock::setSource([] { return QDateTime::fromSecsSinceEpoch(Jan2024 + 3600); });
    // The created time Jan2024 becomes CREATED, and the modified time Jan2024 + 5 is read back as
    // out.modified.
    const QByteArray text = WriteIcalTask({}, "uid-1", in, Jan2024, Jan2024 + 5);
    const IcalTask out = ReadIcalTask(text);
    QCOMPARE(out.kind, IcalTask::Task);
    QCOMPARE(out.uid, QByteArray("uid-1"));
    QCOMPARE(out.fields.title, in.title);
    QCOMPARE(out.fields.content, in.content);
    // Comparing the decoded lines as well as the bytes shows which line differs when the content
    // check fails.
    QCOMPARE(DecodeCommaText(out.fields.content), DecodeCommaText(in.content));
    QCOMPARE(out.fields.alarm, in.alarm);
    QCOMPARE(out.fields.alarmTime, in.alarmTime);
    QCOMPARE(out.fields.doneTime, in.doneTime);
    QCOMPARE(out.fields, in);
    QCOMPARE(out.created, Jan2024);
    QCOMPARE(out.modified, Jan2024 + 5);
    const QByteArray flat = unfolded(text);
    QVERIFY(flat.contains("CREATED:20240101T000000Z\r\n"));
    QVERIFY(flat.contains("DTSTAMP:20240101T010000Z\r\n")); // when it was written
    // The done time decides both STATUS and whether a COMPLETED line with a 2024 time appears.
    QVERIFY(flat.contains(in.done() ? "STATUS:COMPLETED\r\n" : "STATUS:NEEDS-ACTION\r\n"));
    QCOMPARE(flat.contains("COMPLETED:2024"), in.done());
    // A DISPLAY alarm is written only for an armed alarm.
    QCOMPARE(flat.contains("ACTION:DISPLAY\r\n"), in.alarm);
    if (!in.repeat.isEmpty()) {
        // A series as other clients keep one: the rule, the start at the occurrence in the
        // local zone (described in the calendar), the alarm relative to the start.
        QVERIFY(flat.contains("\r\nRRULE:" + in.repeat + "\r\n"));
        QVERIFY(flat.contains("DTSTART;TZID=Europe/Berlin:20240131T080000\r\n"));
        QVERIFY(flat.contains("\r\nBEGIN:VTIMEZONE\r\n"));
        QVERIFY(flat.contains("\r\nTZID:Europe/Berlin\r\n"));
        QVERIFY(flat.contains("TRIGGER;RELATED=START:PT0S\r\n"));
    } else {
        QVERIFY(!flat.contains("RRULE"));
        QVERIFY(!flat.contains("DTSTART"));
    }
    // Written once more from its own text, a task stays the same text.
    QCOMPARE(WriteIcalTask(text, "uid-1", in, Jan2024, Jan2024 + 5), text);
}

void TaskIcalTest::localTimes_convertThroughTheZoneWithDaylightSaving_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QByteArray>("utc");
    // Berlin is UTC+1 in winter and UTC+2 in summer. On 31 March 2024 the clocks jump from 02:00
    // to 03:00, so 01:30 local is 00:30Z and 03:30 local is 01:30Z.
    QTest::newRow("winter, UTC+1")
        << QDateTime(QDate(2024, 1, 15), QTime(9, 0)) << QByteArray("20240115T080000Z");
    QTest::newRow("summer, UTC+2")
        << QDateTime(QDate(2024, 7, 1), QTime(12, 30, 15)) << QByteArray("20240701T103015Z");
    QTest::newRow("before the switch")
        << QDateTime(QDate(2024, 3, 31), QTime(1, 30)) << QByteArray("20240331T003000Z");
    QTest::newRow("after the switch")
        << QDateTime(QDate(2024, 3, 31), QTime(3, 30)) << QByteArray("20240331T013000Z");
    QTest::newRow("new year in UTC")
        << QDateTime(QDate(2024, 1, 1), QTime(0, 30)) << QByteArray("20231231T233000Z");
}

void TaskIcalTest::localTimes_convertThroughTheZoneWithDaylightSaving()
{
    QFETCH(QDateTime, local);
    QFETCH(QByteArray, utc);
    // DateTimeToNumber turns the local time into a day number, used here for the create, alarm and
    // done times alike.
    const double days = DateTimeToNumber(local);
    TaskRecord record;
    record.Title = "Reminder";
    record.CreateTime = days;
    record.Alarm = true;
    record.AlarmTime = days;
    record.DoneTime = days;
    const SyncFields f = FieldsOf(record);
    // DayNumberToUtc gives the created time in UTC seconds for WriteIcalTask.
    const QByteArray text = unfolded(WriteIcalTask({}, "u", f, DayNumberToUtc(days), 0));
    QVERIFY2(text.contains("TRIGGER;VALUE=DATE-TIME:" + utc + "\r\n"), text.constData());
    QVERIFY(text.contains("COMPLETED:" + utc + "\r\n"));
    QVERIFY(text.contains("CREATED:" + utc + "\r\n"));

    TaskRecord back;
    // Read back through ApplyFields with AllFields, each time must equal the original local time,
    // also right around the switch.
    ApplyFields(ReadIcalTask(text).fields, AllFields, &back);
    QCOMPARE(NumberToDateTime(back.AlarmTime), local);
    QCOMPARE(NumberToDateTime(back.DoneTime), local);
    QCOMPARE(UtcToDayNumber(ReadIcalTask(text).created), days);
}

void TaskIcalTest::blanksAtTheEnds_areNoChange()
{
    // libical drops white space at the ends of a value: a task whose title or comment has some
    // must not look changed after its way through the server.
    TaskRecord record;
    record.Title = " padded\t";
    // Only the ends of the whole comment are trimmed. The tab before "first", the blanks after
    // "last" and the empty last line go, while " mid " keeps its spaces.
    record.Content = EncodeCommaText({"\tfirst", " mid ", "last \t", ""});
    const SyncFields local = FieldsOf(record);
    QCOMPARE(local.title, QByteArray("padded"));
    QCOMPARE(DecodeCommaText(local.content), (QList<QByteArray>{"first", " mid ", "last"}));
    // Because the fields are trimmed before writing, they read back equal, so trimming by the
    // server cannot show up as a change.
    QCOMPARE(ReadIcalTask(WriteIcalTask({}, "uid-1", local, Jan2024, 0)).fields, local);
    record.Content = EncodeCommaText({" ", ""});
    // A comment of one blank line and one empty line becomes empty.
    QCOMPARE(FieldsOf(record).content, QByteArray());
}

void TaskIcalTest::comment_isLinesJoinedByLineFeeds()
{
    const QList<QByteArray> lines{"a, b", "say \"hi\"", "", "last"};
    const SyncFields f = fields("Note", lines);
    const QByteArray text = unfolded(WriteIcalTask({}, "u", f, Jan2024, 0));
    // Lines are joined by an escaped \n and a comma is escaped as \,. The empty line shows as two
    // \n in a row.
    QVERIFY2(text.contains("DESCRIPTION:a\\, b\\nsay \"hi\"\\n\\nlast\r\n"), text.constData());

    // Another client's line breaks, CRLF or CR, read as the same lines.
    const IcalTask crlf = ReadIcalTask(vtodo("DESCRIPTION:a\\, b\\r\\nsay \"hi\"\\r\\n\\rlast\n"));
    // "\r\n" and a lone "\r" each end a line, so the CR before "last" gives the empty third line.
    QCOMPARE(DecodeCommaText(crlf.fields.content), lines);
    // No comment: no DESCRIPTION at all.
    QVERIFY(!WriteIcalTask({}, "u", fields("x"), Jan2024, 0).contains("DESCRIPTION"));
}

void TaskIcalTest::writeBack_keepsForeignPropertiesAndAlarms()
{
    const QByteArray base = vtodo("SUMMARY;LANGUAGE=en:Old title\n"
                                  "PRIORITY:3\n"
                                  "CATEGORIES:Home,Errands\n"
                                  "DUE;VALUE=DATE:20240301\n"
                                  "X-OTHER-CLIENT-FLAG:kept\n"
                                  "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:-PT15M\nEND:VALARM\n"
                                  "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Old title\n"
                                  "TRIGGER;VALUE=DATE-TIME:20240201T090000Z\nEND:VALARM\n");
    // The DISPLAY alarm's fixed trigger, 09:00Z on 1 February 2024, is read as the alarm time,
    // 1706778000 seconds.
    QCOMPARE(ReadIcalTask(base).fields.alarmTime, qint64(1706778000));

    // The new alarm, an hour later, must land in the same VALARM as 10:00Z, while the AUDIO alarm
    // with its relative trigger stays untouched.
    const QByteArray moved =
        unfolded(WriteIcalTask(base, "foreign-1", fields("New title", {}, 1706781600), 0, 0));
    // libical writes a list of categories as one property per category: the same to readers.
    for (const char *kept :
         {"PRIORITY:3\r\n", "CATEGORIES:Home\r\n", "CATEGORIES:Errands\r\n",
          "DUE;VALUE=DATE:20240301\r\n", "X-OTHER-CLIENT-FLAG:kept\r\n", "TRIGGER:-PT15M\r\n",
          "ACTION:AUDIO\r\n", "SUMMARY;LANGUAGE=en:", "PRODID:-//Other//Client//EN\r\n"})
        QVERIFY2(moved.contains(kept), kept);
    QVERIFY(moved.contains("SUMMARY;LANGUAGE=en:New title\r\n"));
    QVERIFY(moved.contains("TRIGGER;VALUE=DATE-TIME:20240201T100000Z\r\n"));
    // Still two alarms and one SUMMARY: the old property is rewritten, not joined by a second one.
    QCOMPARE(moved.count("BEGIN:VALARM"), 2);
    QCOMPARE(moved.count("SUMMARY"), 1);

    // Disarmed: only Karvel's alarm goes.
    const QByteArray disarmed =
        unfolded(WriteIcalTask(moved, "foreign-1", fields("New title"), 0, 0));
    QCOMPARE(disarmed.count("BEGIN:VALARM"), 1);
    QVERIFY(disarmed.contains("TRIGGER:-PT15M\r\n"));
    QVERIFY(!disarmed.contains("DATE-TIME:20240201"));
    QVERIFY(disarmed.contains("PRIORITY:3\r\n"));
}

void TaskIcalTest::restore_clearsCompletionAndFullPercentage()
{
    const QByteArray done = vtodo("SUMMARY:x\nSTATUS:COMPLETED\nCOMPLETED:20240105T100000Z\n"
                                  "PERCENT-COMPLETE:100\n");
    // 20240105T100000Z is read as the done time, 1704448800 seconds.
    QCOMPARE(ReadIcalTask(done).fields.doneTime, qint64(1704448800));
    // Fields without a done time make this write a restore: STATUS goes back to NEEDS-ACTION, and
    // COMPLETED and PERCENT-COMPLETE are removed.
    const QByteArray pending = WriteIcalTask(done, "foreign-1", fields("x"), 0, 0);
    QVERIFY(pending.contains("STATUS:NEEDS-ACTION"));
    QVERIFY(!pending.contains("COMPLETED:"));
    QVERIFY(!pending.contains("PERCENT-COMPLETE"));
    QVERIFY(!ReadIcalTask(pending).fields.done());

    // Another client's "in process" stays while Karvel writes a pending task.
    const QByteArray inProcess = vtodo("SUMMARY:y\nSTATUS:IN-PROCESS\nPERCENT-COMPLETE:40\n");
    const QByteArray renamed = WriteIcalTask(inProcess, "foreign-1", fields("z"), 0, 0);
    QVERIFY(renamed.contains("STATUS:IN-PROCESS"));
    QVERIFY(renamed.contains("PERCENT-COMPLETE:40"));
}

void TaskIcalTest::writeBack_keepsTheServersLongerTextsUnlessChangedHere_data()
{
    QTest::addColumn<int>("changed"); // the groups changed in Karvel
    QTest::newRow("ticked done") << int(DoneField);
    QTest::newRow("reminder set") << int(AlarmField);
    QTest::newRow("renamed") << int(TitleField);
    QTest::newRow("comment edited") << int(ContentField);
    QTest::newRow("both texts edited") << int(TitleField | ContentField);
}

void TaskIcalTest::writeBack_keepsTheServersLongerTextsUnlessChangedHere()
{
    // Another client's texts, longer than the 255 bytes Karvel keeps of them.
    QByteArray summary;
    // The summary is "Long title " repeated and cut to 311 bytes. The description gathers numbered
    // lines with escaped line breaks until it is at least 10,099 bytes long.
    while (summary.size() < 311)
        summary += "Long title ";
    summary = summary.left(311);
    QByteArray description;
    for (int i = 0; description.size() < 10'099; ++i)
        description += "Line " + QByteArray::number(i) + " of a long note\\n";
    const QByteArray base = vtodo("SUMMARY:" + summary + "\nDESCRIPTION:" + description + "\n");
    const IcalTask read = ReadIcalTask(base);
    // Karvel keeps 255 bytes of the title and at most 255 of the comment.
    QCOMPARE(read.fields.title.size(), 255);
    QVERIFY(read.fields.content.size() <= 255);

    QFETCH(int, changed);
    SyncFields next = read.fields;
    // Only the groups named in changed get new values; the rest keep what was read, already cut
    // short.
    if (changed & DoneField)
        next.doneTime = Jan2024 + 60;
    if (changed & AlarmField) {
        next.alarm = true;
        next.alarmTime = Jan2024 + 120;
    }
    if (changed & TitleField)
        next.title = "Typed here";
    if (changed & ContentField)
        next.content = NormalContent({"typed", "here"});
    const QByteArray written = WriteIcalTask(base, "foreign-1", next, Jan2024, Jan2024 + 5);
    const QByteArray flat = unfolded(written);
    // A text Karvel did not change is written back as the server's full text, and one it changed
    // replaces it.
    QCOMPARE(flat.contains("SUMMARY:" + summary + "\r\n"), !(changed & TitleField));
    QCOMPARE(flat.contains("DESCRIPTION:" + description + "\r\n"), !(changed & ContentField));
    // Either way, reading the result gives exactly the fields Karvel wrote.
    QCOMPARE(ReadIcalTask(written).fields, next);
    if (changed & TitleField)
        QVERIFY(flat.contains("SUMMARY:Typed here\r\n"));
    if (changed & ContentField)
        QVERIFY(flat.contains("DESCRIPTION:typed\\nhere\r\n"));
}

void TaskIcalTest::writeBack_stampsTheWriteTimeAndKeepsAnotherClientsAlarmText()
{
    // A clock pinned one day after Jan2024 gives the DTSTAMP 20240102T000000Z checked below.
    Clock::setSource([] { return QDateTime::fromSecsSinceEpoch(Jan2024 + 86400); });
    const QByteArray base = vtodo("SUMMARY:Pills\nCREATED:20231201T000000Z\n"
                                  "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Take two with water\n"
                                  "TRIGGER;VALUE=DATE-TIME:20240201T090000Z\nEND:VALARM\n");
    SyncFields next = ReadIcalTask(base).fields;
    QVERIFY(next.alarm);
    next.title = "Pills, morning";
    next.alarmTime += 3600;
    // 1701388800 matches the base's CREATED of 1 December 2023, which must be kept as it was.
    const QByteArray flat =
        unfolded(WriteIcalTask(base, "foreign-1", next, 1701388800, Jan2024 + 86400));
    QVERIFY(flat.contains("DTSTAMP:20240102T000000Z\r\n"));
    QVERIFY(flat.contains("CREATED:20231201T000000Z\r\n"));
    // The other client's alarm text stays in place of the new title, and the alarm moves an hour,
    // to 10:00Z.
    QVERIFY(flat.contains("DESCRIPTION:Take two with water\r\n"));
    QVERIFY(flat.contains("TRIGGER;VALUE=DATE-TIME:20240201T100000Z\r\n"));
    // Only the alarm's DESCRIPTION appears, since the task itself has no comment.
    QCOMPARE(flat.count("DESCRIPTION"), 1);
    Clock::setSource({});
}

void TaskIcalTest::writeBack_ofThousandsOfRepeatedProperties_keepsTheFirst()
{
    // About 256 KB of SUMMARY lines, with errors and a second STATUS between them.
    QByteArray body;
    // Builds fifteen thousand SUMMARY lines, then two conflicting STATUS lines, an unknown X-KEEP
    // and a DTSTART that is no time.
    for (int i = 0; i < 15'000; ++i)
        body += "SUMMARY:s" + QByteArray::number(i) + "\n";
    body += "STATUS:NEEDS-ACTION\nSTATUS:COMPLETED\nX-KEEP:1\nDTSTART:notatime\n";
    const QByteArray base = vtodo(body);
    // The resource must stay within MaxResourceBytes; larger text reads as Malformed, as
    // foreignForms shows.
    QVERIFY(base.size() <= MaxResourceBytes);
    const IcalTask read = ReadIcalTask(base);
    QCOMPARE(read.kind, IcalTask::Task);
    // Of the repeated properties the first is read, so the title is "s0".
    QCOMPARE(read.fields.title, QByteArray("s0"));
    SyncFields next = read.fields;
    next.content = NormalContent({"note"});
    const QByteArray written = WriteIcalTask(base, "foreign-1", next, Jan2024, Jan2024 + 5);
    // The write keeps one SUMMARY, one STATUS and X-KEEP, and drops the bad DTSTART without
    // leaving libical's X-LIC-ERROR behind.
    QCOMPARE(written.count("SUMMARY"), 1);
    QCOMPARE(written.count("STATUS"), 1);
    QVERIFY(written.contains("SUMMARY:s0\r\n"));
    QVERIFY(written.contains("X-KEEP:1\r\n"));
    QVERIFY(!written.contains("X-LIC-ERROR"));
    QCOMPARE(ReadIcalTask(written).fields, next);
}

// A task with a parse error or a repeated property is copied without them; the copy keeps the
// values of other programs that libical does not know.
void TaskIcalTest::writeBack_ofAnUntidyTask_keepsValuesKarvelDoesNotKnow()
{
    const QByteArray base = vtodo("SUMMARY:Paused\nSUMMARY:Twice\nSTATUS:PAUSED\n"
                                  "COMPLETED:20240101T100000Z\nCLASS:X-SECRET\n"
                                  "BEGIN:VALARM\nACTION:X-VIBRATE\nTRIGGER:-PT5M\nEND:VALARM\n");
    // The repeated SUMMARY and the non-standard PAUSED status still read as a task.
    const IcalTask read = ReadIcalTask(base);
    QCOMPARE(read.kind, IcalTask::Task);
    // COMPLETED is present, yet the PAUSED status keeps the task pending, unlike the COMPLETED
    // without any STATUS in foreignForms.
    QVERIFY(!read.fields.done());
    SyncFields next = read.fields;
    next.title = "Paused, renamed";
    const QByteArray written = unfolded(WriteIcalTask(base, "foreign-1", next, Jan2024, Jan2024));
    // The unknown status, class and alarm action all survive in the copy that lacks the second
    // SUMMARY.
    for (const char *kept : {"STATUS:PAUSED\r\n", "CLASS:X-SECRET\r\n", "ACTION:X-VIBRATE\r\n"})
        QVERIFY2(written.contains(kept), written.constData());
    QCOMPARE(written.count("SUMMARY"), 1);
    QCOMPARE(ReadIcalTask(written).fields, next);
    // And once more, from what was written.
    QCOMPARE(ReadIcalTask(WriteIcalTask(written, "foreign-1", next, Jan2024, Jan2024)).fields,
             next);
}

void TaskIcalTest::writeBack_ofAnUntidyTask_readsBackAsTheSameTask_data()
{
    QTest::addColumn<QByteArray>("base");
    // The first VTODO repeats SUMMARY, and a second VTODO follows it.
    QTest::newRow("a second task after it")
        << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VTODO\r\nUID:first\r\n"
                      "SUMMARY:One\r\nSUMMARY:Again\r\nEND:VTODO\r\nBEGIN:VTODO\r\nUID:second\r\n"
                      "SUMMARY:Two\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    // The first alarm has two DESCRIPTIONs and a later alarm follows it; after tidying, the first
    // must still supply the alarm time.
    QTest::newRow("a second alarm at a time after its own")
        << vtodo("SUMMARY:Alarms\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:a\nDESCRIPTION:b\n"
                 "TRIGGER;VALUE=DATE-TIME:20240201T090000Z\nEND:VALARM\nBEGIN:VALARM\n"
                 "ACTION:DISPLAY\nDESCRIPTION:c\nTRIGGER;VALUE=DATE-TIME:20240301T090000Z\n"
                 "END:VALARM\n");
}

// The task or alarm that is tidied stays first of its kind, so it is still the one read.
void TaskIcalTest::writeBack_ofAnUntidyTask_readsBackAsTheSameTask()
{
    QFETCH(QByteArray, base);
    const IcalTask read = ReadIcalTask(base);
    QCOMPARE(read.kind, IcalTask::Task);
    SyncFields next = read.fields;
    next.content = NormalContent({"note"});
    // read.uid comes from the first VTODO, so the written text must keep that task first.
    const IcalTask again = ReadIcalTask(WriteIcalTask(base, read.uid, next, Jan2024, Jan2024));
    QCOMPARE(again.uid, read.uid);
    QCOMPARE(again.fields, next);
}

void TaskIcalTest::foreignForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("alarm");
    QTest::addColumn<qint64>("created");

    const int task = IcalTask::Task;
    // Without a COMPLETED time, a completed task is done at its LAST-MODIFIED, here Jan2024 +
    // 86400. Without CREATED, the created time is vtodo's DTSTAMP, Jan2024.
    QTest::newRow("completed without time: last change")
        << vtodo("SUMMARY:a\nSTATUS:COMPLETED\nLAST-MODIFIED:20240102T000000Z\n") << task
        << QByteArray("a") << qint64(Jan2024 + 86400) << qint64(0) << Jan2024;
    // A COMPLETED time alone, with no STATUS, makes the task done at that time.
    QTest::newRow("completed time only")
        << vtodo("SUMMARY:b\nCOMPLETED:20240101T010000Z\n") << task << QByteArray("b")
        << Jan2024 + 3600 << qint64(0) << Jan2024;
    // A COMPLETED in month 62 is no time, so LAST-MODIFIED is used again.
    QTest::newRow("month 62 is no time")
        << vtodo("SUMMARY:b\nSTATUS:COMPLETED\nCOMPLETED:12026203T100000Z\n"
                 "LAST-MODIFIED:20240102T000000Z\n")
        << task << QByteArray("b") << qint64(Jan2024 + 86400) << qint64(0) << Jan2024;
    QTest::newRow("cancelled is pending") << vtodo("SUMMARY:c\nSTATUS:CANCELLED\n") << task
                                          << QByteArray("c") << qint64(0) << qint64(0) << Jan2024;
    // 07:00 in New York in January is 12:00Z, so the done time is Jan2024 plus twelve hours.
    QTest::newRow("completed with TZID")
        << vtodo("SUMMARY:d\nSTATUS:COMPLETED\nCOMPLETED;TZID=America/New_York:20240101T070000\n")
        << task << QByteArray("d") << Jan2024 + 12 * 3600 << qint64(0) << Jan2024;
    // A time with neither Z nor TZID is read in the local zone: 12:00 in Berlin in January is
    // 11:00Z.
    QTest::newRow("floating time is local")
        << vtodo("SUMMARY:e\nCREATED:20240101T120000\n") << task << QByteArray("e") << qint64(0)
        << qint64(0) << Jan2024 + 11 * 3600;
    QTest::newRow("relative alarm is not Karvel's")
        << vtodo("SUMMARY:f\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:f\nTRIGGER:-PT5M\n"
                 "END:VALARM\n")
        << task << QByteArray("f") << qint64(0) << qint64(0) << Jan2024;
    QTest::newRow("email alarm is not Karvel's")
        << vtodo("SUMMARY:g\nBEGIN:VALARM\nACTION:EMAIL\n"
                 "TRIGGER;VALUE=DATE-TIME:20240101T000000Z\nEND:VALARM\n")
        << task << QByteArray("g") << qint64(0) << qint64(0) << Jan2024;
    // The alarm with an impossible date is skipped, and the second one, at 01:00Z, gives the alarm
    // time.
    QTest::newRow("alarm at no real time is not Karvel's")
        << vtodo("SUMMARY:h\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:h\n"
                 "TRIGGER;VALUE=DATE-TIME:20247907T070000Z\nEND:VALARM\n"
                 "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:h\n"
                 "TRIGGER;VALUE=DATE-TIME:20240101T010000Z\nEND:VALARM\n")
        << task << QByteArray("h") << qint64(0) << Jan2024 + 3600 << Jan2024;
    QTest::newRow("no summary") << vtodo("PRIORITY:1\n") << task << QByteArray() << qint64(0)
                                << qint64(0) << Jan2024;
    // A 300-byte summary is cut to 255 bytes.
    QTest::newRow("300-byte title is cut")
        << vtodo("SUMMARY:" + QByteArray(300, 'y') + "\n") << task << QByteArray(255, 'y')
        << qint64(0) << qint64(0) << Jan2024;
    // An event is NotATask; the rows after it, from no UID to too large, are Malformed.
    QTest::newRow("event") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
                                         "UID:e1\r\nDTSTAMP:20240101T000000Z\r\nEND:VEVENT\r\n"
                                         "END:VCALENDAR\r\n")
                           << int(IcalTask::NotATask) << QByteArray() << qint64(0) << qint64(0)
                           << qint64(0);
    QTest::newRow("no UID") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:x\r\n"
                                          "END:VTODO\r\nEND:VCALENDAR\r\n")
                            << int(IcalTask::Malformed) << QByteArray() << qint64(0) << qint64(0)
                            << qint64(0);
    QTest::newRow("lone CR in the UID")
        << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:a\rb\r\n"
                      "SUMMARY:x\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
        << int(IcalTask::Malformed) << QByteArray() << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("not iCalendar") << QByteArray("<html>oops</html>") << int(IcalTask::Malformed)
                                   << QByteArray() << qint64(0) << qint64(0) << qint64(0);
    // The explicit length keeps the NUL, where a C string would end.
    QTest::newRow("NUL") << vtodo(QByteArray("SUMMARY:a\0b\n", 12)) << int(IcalTask::Malformed)
                         << QByteArray() << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("empty") << QByteArray() << int(IcalTask::Malformed) << QByteArray() << qint64(0)
                           << qint64(0) << qint64(0);
    QTest::newRow("too large") << vtodo("SUMMARY:" + QByteArray(MaxResourceBytes, 'z') + "\n")
                               << int(IcalTask::Malformed) << QByteArray() << qint64(0) << qint64(0)
                               << qint64(0);
}

void TaskIcalTest::foreignForms()
{
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    QFETCH(QByteArray, title);
    QFETCH(qint64, done);
    QFETCH(qint64, alarm);
    QFETCH(qint64, created);
    const IcalTask task = ReadIcalTask(text);
    QCOMPARE(int(task.kind), kind);
    // An unreadable resource says why, for the status line.
    QCOMPARE(task.problem.isEmpty(), task.kind != IcalTask::Malformed);
    if (task.kind != IcalTask::Task)
        return;
    QCOMPARE(task.fields.title, title);
    QCOMPARE(task.fields.doneTime, done);
    QCOMPARE(task.fields.alarmTime, alarm);
    QCOMPARE(task.created, created);
}

void TaskIcalTest::repeatingForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<qint64>("alarm");
    // 25 March 2030 is before that year's switch to summer time, so 09:00 in Berlin is 08:00Z, the
    // time the UTC rows below use.
    const qint64 start = berlin(2030, 3, 25, 9);
    const qint64 due = berlin(2030, 3, 25, 10);
    // For a series, the alarm time is worked out from the series: here the start minus 15 minutes,
    // 900 seconds.
    QTest::newRow("start and an alarm before it")
        << vtodo("DTSTART;TZID=Europe/Berlin:20300325T090000\nRRULE:FREQ=WEEKLY\n"
                 "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM\n")
        << QByteArray("FREQ=WEEKLY") << start - 900;
    QTest::newRow("start in summer time")
        << vtodo("DTSTART;TZID=Europe/Berlin:20300401T090000\nRRULE:FREQ=DAILY\n")
        << QByteArray("FREQ=DAILY") << berlin(2030, 4, 1, 9);
    QTest::newRow("start in another zone")
        << vtodo("DTSTART;TZID=America/New_York:20300325T090000\nRRULE:FREQ=DAILY\n")
        << QByteArray("FREQ=DAILY") << qint64(1900674000);
    // A trigger related to the end counts from DUE: one hour before 09:00Z.
    QTest::newRow("due only, alarm before the due time")
        << vtodo("DUE:20300325T090000Z\nRRULE:FREQ=WEEKLY\nBEGIN:VALARM\nACTION:DISPLAY\n"
                 "TRIGGER;RELATED=END:-PT1H\nEND:VALARM\n")
        << QByteArray("FREQ=WEEKLY") << qint64(1900659600 - 3600);
    QTest::newRow("alarm related to the due time of a task with both")
        << vtodo("DTSTART;TZID=Europe/Berlin:20300325T090000\n"
                 "DUE;TZID=Europe/Berlin:20300325T100000\nRRULE:FREQ=WEEKLY\n"
                 "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER;RELATED=END:PT0S\nEND:VALARM\n")
        << QByteArray("FREQ=WEEKLY") << due;
    // With no alarm, a series reminds at its start, or at its due time when it has no start. An
    // all-day due date means local midnight.
    QTest::newRow("no alarm: the start")
        << vtodo("DTSTART:20300325T080000Z\nDUE:20300325T090000Z\nRRULE:FREQ=WEEKLY\n")
        << QByteArray("FREQ=WEEKLY") << start;
    QTest::newRow("no alarm, due only: the due time")
        << vtodo("DUE;TZID=Europe/Berlin:20300325T100000\nRRULE:FREQ=WEEKLY\n")
        << QByteArray("FREQ=WEEKLY") << due;
    QTest::newRow("all-day: local midnight")
        << vtodo("DUE;VALUE=DATE:20300325\nRRULE:FREQ=YEARLY\n") << QByteArray("FREQ=YEARLY")
        << berlin(2030, 3, 25, 0);
    QTest::newRow("alarm at a fixed time")
        << vtodo("DTSTART:20300325T080000Z\nRRULE:FREQ=WEEKLY\nBEGIN:VALARM\nACTION:DISPLAY\n"
                 "TRIGGER;VALUE=DATE-TIME:20300324T180000Z\nEND:VALARM\n")
        << QByteArray("FREQ=WEEKLY") << qint64(1900605600);
    // Only DISPLAY alarms count, so the EMAIL alarm leaves the start as the reminder.
    QTest::newRow("an email alarm is none")
        << vtodo("DTSTART:20300325T080000Z\nRRULE:FREQ=WEEKLY\nBEGIN:VALARM\nACTION:EMAIL\n"
                 "TRIGGER:-P1D\nEND:VALARM\n")
        << QByteArray("FREQ=WEEKLY") << start;
    // With neither start nor due, nothing anchors the relative alarm, so there is no reminder and
    // alarm stays off.
    QTest::newRow("neither start nor due: no reminder")
        << vtodo("RRULE:FREQ=WEEKLY\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT5M\nEND:VALARM\n")
        << QByteArray("FREQ=WEEKLY") << qint64(0);
    // A rule that libical cannot parse is still kept as its text.
    QTest::newRow("a rule libical cannot read")
        << vtodo("DTSTART:20300325T080000Z\nRRULE:FREQ=FORTNIGHTLY;X=1\n")
        << QByteArray("FREQ=FORTNIGHTLY;X=1") << start;
    // The VTODO with RECURRENCE-ID is one changed occurrence and is passed over. The series' rule
    // is found even though its name is written "Rrule".
    QTest::newRow("the rule of the series, not of a changed occurrence")
        << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:s\r\nRECURRENCE-ID:20300401T080000Z"
                      "\r\nRRULE:FREQ=HOURLY\r\nEND:VTODO\r\nBEGIN:VTODO\r\nUID:s\r\n"
                      "DTSTART:20300325T080000Z\r\nRrule:FREQ=WEEKLY;BYDAY=MO\r\nEND:VTODO\r\n"
                      "END:VCALENDAR\r\n")
        << QByteArray("FREQ=WEEKLY;BYDAY=MO") << start;
    // A VTIMEZONE named Europe/Berlin with a single fixed offset, used twice below with +0300 and
    // +0500.
    const auto zone = [](const char *offset) {
        return QByteArray("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\n"
                          "DTSTART:19700101T000000\r\nTZOFFSETFROM:") +
               offset + "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    };
    // Neither description's offset is used; the start is read as 09:00 in the real Berlin zone.
    QTest::newRow("a zone described twice: the zone of that name")
        << vtodo("DTSTART;TZID=Europe/Berlin:20300325T090000\nRRULE:FREQ=WEEKLY\n")
               .replace("BEGIN:VTODO", zone("+0300") + zone("+0500") + "BEGIN:VTODO")
        << QByteArray("FREQ=WEEKLY") << start;
    // The RRULE inside the VTIMEZONE is not the task's, so the task does not repeat and has no
    // reminder.
    QTest::newRow("a time zone's rules are no task's")
        << vtodo("DTSTART:20300325T080000Z\n")
               .replace("BEGIN:VTODO",
                        "BEGIN:VTIMEZONE\r\nTZID:X\r\nBEGIN:STANDARD\r\nDTSTART:19700101T"
                        "000000\r\nRRULE:FREQ=YEARLY\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:"
                        "+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VTODO")
        << QByteArray() << qint64(0);
}

void TaskIcalTest::repeatingForms()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, rule);
    QFETCH(qint64, alarm);
    const IcalTask task = ReadIcalTask(text);
    QCOMPARE(int(task.kind), int(IcalTask::Task));
    QCOMPARE(task.fields.repeat, rule);
    QCOMPARE(task.fields.alarmTime, alarm);
    QCOMPARE(task.fields.alarm, alarm != 0);
    QCOMPARE(task.fields.done(), false);
    // Written back unchanged, it reads the same.
    QCOMPARE(ReadIcalTask(WriteIcalTask(text, task.uid, task.fields, 0, 0)).fields, task.fields);
}

void TaskIcalTest::rules_areKeptAsTheServerWroteThemUnlessChangedHere_data()
{
    QTest::addColumn<QByteArray>("line");
    // Each row must survive byte for byte: parts in any order, COUNT, UNTIL, lower case,
    // unreadable rules, parameters, and a rule longer than one line.
    QTest::newRow("parts in another order")
        << QByteArray("RRULE:FREQ=MONTHLY;BYSETPOS=1;BYDAY=MO;INTERVAL=2");
    QTest::newRow("count") << QByteArray("RRULE:FREQ=WEEKLY;COUNT=5;WKST=SU");
    QTest::newRow("until") << QByteArray("RRULE:FREQ=DAILY;UNTIL=20301231T230000Z");
    QTest::newRow("lower case") << QByteArray("RRULE:freq=weekly");
    QTest::newRow("unreadable") << QByteArray("RRULE:FREQ=FORTNIGHTLY;X=1");
    QTest::newRow("with a parameter") << QByteArray("RRULE;X-ORIGIN=phone:FREQ=YEARLY");
    QTest::newRow("longer than a line")
        << QByteArray("RRULE:FREQ=YEARLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12;BYMONTHDAY=1,2,3,4,"
                      "5,6,7,8,9,10,11,12,13,14,15;BYHOUR=9,10,11,12;BYMINUTE=0,15,30,45");
}

void TaskIcalTest::rules_areKeptAsTheServerWroteThemUnlessChangedHere()
{
    QFETCH(QByteArray, line);
    const QByteArray base =
        vtodo("SUMMARY:Series\nDTSTART:20300325T080000Z\n" + line +
              "\nEXDATE:20300401T080000Z\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT10M\n"
              "END:VALARM\n");
    const IcalTask read = ReadIcalTask(base);
    // The repeat field is the line's text after the first colon, without parameters.
    QCOMPARE(read.fields.repeat, line.mid(line.indexOf(':') + 1));

    // Renamed here, and an occurrence done here (the reminder a week on): the rule stays
    // byte for byte, its exceptions with it, and the start moves with the reminder.
    SyncFields changed = read.fields;
    changed.title = "Series renamed";
    changed.alarmTime += 7 * 86400;
    const QByteArray written = WriteIcalTask(base, read.uid, changed, 0, 0);
    const QByteArray flat = unfolded(written);
    QCOMPARE(flat.count("RRULE"), 1);
    QVERIFY(flat.contains("\r\n" + line + "\r\n"));
    QVERIFY(flat.contains("EXDATE:20300401T080000Z\r\n"));
    QVERIFY(flat.contains("DTSTART:20300401T080000Z\r\n"));
    QVERIFY(flat.contains("TRIGGER:-PT10M\r\n"));
    QVERIFY(!flat.contains("COMPLETED"));
    // The written text is split on LF, so each line with its CR must be at most 76 bytes.
    for (const QByteArray &l : written.split('\n'))
        QVERIFY2(l.size() <= 76, l.constData()); // folded: 75 octets and the CR
    QCOMPARE(ReadIcalTask(written).fields, changed);
}

void TaskIcalTest::occurrenceDone_movesStartAndDueTogether_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<QByteArray>>("after");
    // Across either switch the wall clock stays at 09:00, and the all-day row moves its one-day
    // span 31 days.
    QTest::newRow("Berlin time, into summer time")
        << QByteArray("DTSTART;TZID=Europe/Berlin:20300325T090000\n"
                      "DUE;TZID=Europe/Berlin:20300325T100000\n"
                      "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM\n")
        << 7
        << QList<QByteArray>{"DTSTART;TZID=Europe/Berlin:20300401T090000",
                             "DUE;TZID=Europe/Berlin:20300401T100000", "TRIGGER:-PT15M"};
    QTest::newRow("Berlin time, out of summer time")
        << QByteArray("DTSTART;TZID=Europe/Berlin:20301021T090000\n") << 7
        << QList<QByteArray>{"DTSTART;TZID=Europe/Berlin:20301028T090000"};
    QTest::newRow("UTC due only, alarm before it")
        << QByteArray("DUE:20300325T170000Z\n"
                      "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER;RELATED=END:-PT1H\nEND:VALARM\n")
        << 1 << QList<QByteArray>{"DUE:20300326T170000Z", "TRIGGER;RELATED=END:-PT1H"};
    QTest::newRow("all-day") << QByteArray("DTSTART;VALUE=DATE:20300325\nDUE;VALUE=DATE:20300326\n")
                             << 31
                             << QList<QByteArray>{"DTSTART;VALUE=DATE:20300425",
                                                  "DUE;VALUE=DATE:20300426"};
    QTest::newRow("floating") << QByteArray("DTSTART:20300325T090000\n") << 7
                              << QList<QByteArray>{"DTSTART:20300401T090000"};
    // A fixed trigger at 07:30Z, half an hour before an 08:00Z start, becomes -PT30M. A week on,
    // 09:00 winter time becomes 09:00 summer time, so the start reads 07:00Z.
    QTest::newRow("alarm at a fixed time becomes relative")
        << QByteArray("DTSTART:20300325T080000Z\n"
                      "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER;VALUE=DATE-TIME:20300325T073000Z\n"
                      "END:VALARM\n")
        << 7 << QList<QByteArray>{"DTSTART:20300401T070000Z", "TRIGGER;RELATED=START:-PT30M"};
}

void TaskIcalTest::occurrenceDone_movesStartAndDueTogether()
{
    QFETCH(QByteArray, before);
    QFETCH(int, days);
    QFETCH(QList<QByteArray>, after);
    const QByteArray base = vtodo("SUMMARY:Series\nRRULE:FREQ=DAILY\n" + before);
    const IcalTask read = ReadIcalTask(base);
    QVERIFY(read.fields.alarm);
    // "Have done it" moves the reminder to a later occurrence on the local wall clock.
    SyncFields moved = read.fields;
    // Adding whole days to the local day number keeps the wall-clock time, so across a switch the
    // UTC time shifts by an hour.
    moved.alarmTime = DayNumberToUtc(UtcToDayNumber(read.fields.alarmTime) + days);
    const QByteArray written = unfolded(WriteIcalTask(base, read.uid, moved, 0, 0));
    for (const QByteArray &line : after)
        QVERIFY2(written.contains(line + "\r\n"), line.constData());
    QVERIFY(written.contains("RRULE:FREQ=DAILY\r\n"));
    QVERIFY(written.contains("STATUS:NEEDS-ACTION\r\n"));
    QVERIFY(!written.contains("COMPLETED"));
    // Moving the occurrence neither adds nor removes an alarm.
    QCOMPARE(written.count("BEGIN:VALARM"), before.count("BEGIN:VALARM"));
    QCOMPARE(ReadIcalTask(written).fields, moved);
}

void TaskIcalTest::ruleChangedHere_replacesTheRuleAndItsExceptions()
{
    const QByteArray base =
        vtodo("SUMMARY:Series\nDTSTART:20300325T080000Z\nRRULE:FREQ=WEEKLY;COUNT=9\n"
              "EXDATE:20300401T080000Z\nRDATE:20300403T080000Z\n"
              "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT10M\nEND:VALARM\n");
    SyncFields f = ReadIcalTask(base).fields;

    // A rule set here replaces the server's. COUNT goes with the old rule, and so do EXDATE and
    // RDATE.
    f.repeat = "FREQ=DAILY";
    QByteArray written = unfolded(WriteIcalTask(base, "foreign-1", f, 0, 0));
    QVERIFY(written.contains("\r\nRRULE:FREQ=DAILY\r\n"));
    QVERIFY(!written.contains("COUNT"));
    QVERIFY(!written.contains("EXDATE"));
    QVERIFY(!written.contains("RDATE"));
    QCOMPARE(ReadIcalTask(written).fields, f);

    // No longer repeating: a plain task whose alarm rings at the fixed time it would ring next.
    f.repeat.clear();
    // The old series would next ring at the 08:00Z start minus 10 minutes, so the plain task gets
    // a fixed trigger at 07:50Z.
    written = unfolded(WriteIcalTask(written, "foreign-1", f, 0, 0));
    QVERIFY(!written.contains("RRULE"));
    QVERIFY(written.contains("TRIGGER;VALUE=DATE-TIME:20300325T075000Z\r\n"));
    QCOMPARE(ReadIcalTask(written).fields, f);
}

void TaskIcalTest::ruleWithALineBreak_writesNoLineOfItsOwn()
{
    // A hand-edited rule holding a line break would add properties of its own to the task.
    TaskRecord record;
    record.Title = "Series";
    record.Alarm = true;
    // AlarmTime is a day number, like the record times in the daylight-saving test.
    record.AlarmTime = 47000.5;
    record.Repeat = "FREQ=DAILY\r\nSTATUS:COMPLETED\r\nCOMPLETED:20260101T000000Z";
    // FieldsOf drops a rule that holds a line break, so the STATUS and COMPLETED lines inside it
    // never reach the server.
    const SyncFields fields = FieldsOf(record);
    QVERIFY(fields.repeat.isEmpty()); // the task travels as one that rings once
    record.Repeat = "FREQ=DAILY";
    QCOMPARE(FieldsOf(record).repeat, QByteArray("FREQ=DAILY"));

    SyncFields forced = fields;
    // Even when given a rule with a bare LF directly, WriteIcalTask writes neither the smuggled
    // status nor that rule.
    forced.repeat = "FREQ=DAILY\nSTATUS:COMPLETED";
    const QByteArray written = unfolded(WriteIcalTask(QByteArray(), "k-1", forced, 0, 0));
    QVERIFY(!written.contains("STATUS:COMPLETED"));
    QVERIFY(!written.contains("RRULE:FREQ=DAILY")); // the zone's own rules stay
    QVERIFY(!ReadIcalTask(written).fields.done());
}

void TaskIcalTest::writeBack_ofATaskThatNeedsTidying_keepsItTheTask()
{
    // The task has a second SUMMARY, so its copy without it is written; another client's
    // second VTODO follows it. The task stays the first: read back, it is the same task.
    const QByteArray base = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:task\r\nSUMMARY:a\r\n"
                            "SUMMARY:b\r\nEND:VTODO\r\nBEGIN:VTODO\r\nUID:other\r\n"
                            "SUMMARY:other\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    const IcalTask read = ReadIcalTask(base);
    // ReadIcalTask takes the first VTODO, "task", not the "other" that follows it.
    QCOMPARE(read.uid, QByteArray("task"));
    const IcalTask again = ReadIcalTask(WriteIcalTask(base, read.uid, read.fields, 0, 0));
    QCOMPARE(again.uid, QByteArray("task"));
    QCOMPARE(again.fields, read.fields);
}

QTEST_GUILESS_MAIN(TaskIcalTest)
#include "task_ical_test.moc"
