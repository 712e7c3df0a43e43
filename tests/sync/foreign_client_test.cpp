/*
 * Integration test of SyncEngine against a real CalDAV server, with python3-caldav as the second
 * client on the same task list. initTestCase starts the server, makes one task list and a
 * SyncEngine whose local side is a MemoryHost. Each sync runs the engine on the host's tasks and
 * applies the local changes it returns through ApplyLocalChanges. The other client is a Python
 * script run once per action (add, add_repeating, complete, delete, dump); its output is a UID or
 * a JSON dump of the list. The test slots share the server, the list and the host and run in their
 * declared order, so each starts from the state the previous one left.
 */
#include "MemoryHost.h"
#include "TestServer.h"

#include "store/CommaText.h"
#include "store/DateTimeNumber.h"
#include "sync/SyncApply.h"
#include "sync/SyncEngine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

// Karvel and another CalDAV client (python3-caldav) on the same task list.
class ForeignClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void foreignTask_roundTripsThroughKarvelKeepingForeignProperties();
    void karvelTask_readsCorrectlyThere();
    void repeatingTask_doneHere_movesOnThereWithItsRuleIntact();
    void repeatingTaskFromKarvel_repeatsThereAtTheSameWallClockTime();

private:
    QByteArray foreign(const QStringList &args);
    QList<QByteArray> dump();
    SyncEngine::Result sync();
    QByteArray unfoldedTask(const QByteArray &uid);

    std::unique_ptr<TestServer> m_server;
    QTemporaryDir m_dir;
    QUrl m_list;
    MemoryHost m_host;
    std::unique_ptr<SyncEngine> m_engine;
};

void ForeignClientTest::initTestCase()
{
    // The server named by KARVEL_SYNC_SERVER: CTest runs this test once with each.
    const TestServer::Kind kind = TestServer::kindFromEnvironment();
    QString why;
    if (!TestServer::available(kind, &why))
        QSKIP(qPrintable(why));
    // The other client needs the caldav module; if importing it exits non-zero, the whole suite is
    // skipped.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import caldav")}) != 0)
        QSKIP("python3-caldav is not installed (deps.sh installs it)");
    // Repeating tasks repeat on the wall clock: the tests' is Berlin's, with daylight saving.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library reread the TZ just set, so local-time conversions in this process
    // follow that zone from here on.
    tzset();
    m_server = TestServer::make(kind);
    QVERIFY(m_server->start());
    m_list = m_server->makeTaskList();
    SyncEngine::Config config;
    config.server = m_list.toString();
    config.user = QStringLiteral("alice");
    config.password = TestServer::password();
    // The sync state lives in this test's temporary folder, so each run starts without earlier
    // state.
    config.statePath = m_dir.filePath(QStringLiteral("sync-state"));
    m_engine = std::make_unique<SyncEngine>(config);
}

QByteArray ForeignClientTest::foreign(const QStringList &args)
{
    // Runs the script with the server root, user alice, the shared password and the list address
    // ahead of the action's arguments. On a timeout after 60 s or a non-zero exit, it prints the
    // script's stderr as a warning and returns an empty array, which callers check as a failed
    // UID.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(KARVEL_FOREIGN_CLIENT), m_server->root().toString(),
                        QStringLiteral("alice"), TestServer::password(), m_list.toString()} +
                args);
    if (!p.waitForFinished(60'000) || p.exitCode() != 0) {
        qWarning("foreign client failed: %s", p.readAllStandardError().constData());
        return {};
    }
    return p.readAllStandardOutput().trimmed();
}

QList<QByteArray> ForeignClientTest::dump()
{
    QList<QByteArray> out;
    // The dump is a JSON array of objects whose data field holds each item's iCalendar text.
    for (const QJsonValue &v : QJsonDocument::fromJson(foreign({QStringLiteral("dump")})).array())
        out << v.toObject().value(QLatin1String("data")).toString().toUtf8();
    return out;
}

QByteArray ForeignClientTest::unfoldedTask(const QByteArray &uid)
{
    for (QByteArray text : dump()) {
        // Unfolds iCalendar lines, where a line break followed by a space continues the line, then
        // turns CRLF into LF. A property can then be searched whole, and the end of a line matched
        // with \n.
        text.replace("\r\n ", "").replace("\n ", "").replace("\r\n", "\n");
        if (text.contains("UID:" + uid))
            return text;
    }
    return {};
}

SyncEngine::Result ForeignClientTest::sync()
{
    // Local changes the engine decides on are applied to m_host through the callback, so
    // m_host.tasks shows the result of each sync.
    return m_engine->run(m_host.tasks, {}, [this](const QList<LocalChange> &c) {
        return ApplyLocalChanges(m_host, c);
    });
}

void ForeignClientTest::foreignTask_roundTripsThroughKarvelKeepingForeignProperties()
{
    // Created there: appears here with its comment and its reminder.
    const QByteArray uid = foreign({QStringLiteral("add"), QStringLiteral("Buy bread"),
                                    QStringLiteral("wholemeal, not white\n\"fresh\" please"),
                                    QStringLiteral("20300101T090000Z")});
    // The add action takes a summary, a description and a UTC alarm time, and prints the new UID.
    QVERIFY(!uid.isEmpty());
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    QCOMPARE(m_host.tasks.size(), 1);
    TaskRecord task = m_host.tasks.first();
    QCOMPARE(task.Title, QByteArray("Buy bread"));
    // The two-line description becomes two items of comma text, with the comma and the quotes
    // inside them kept.
    QCOMPARE(DecodeCommaText(task.Content),
             (QList<QByteArray>{"wholemeal, not white", "\"fresh\" please"}));
    QVERIFY(task.Alarm);
    QCOMPARE(NumberToDateTime(task.AlarmTime).toUTC(),
             QDateTime(QDate(2030, 1, 1), QTime(9, 0), Qt::UTC));
    QCOMPARE(DayNumberToUtc(task.CreateTime), qint64(1704441600)); // its CREATED
    QCOMPARE(task.DoneTime, 0.0);

    // Changed and ticked done here: so it reads there, the other client's properties kept.
    m_host.edit(task.SID, [](TaskRecord &r) {
        r.Title = "Buy bread and milk";
        r.Alarm = false;
        r.DoneTime = Now();
    });
    // Karvel changes the title, drops its alarm and marks the task done. The expected list below
    // shows that the script's PRIORITY, CATEGORIES, DUE, X- property and its own relative alarm
    // survive the upload.
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    QByteArray there = unfoldedTask(uid);
    for (const char *expected :
         {"SUMMARY:Buy bread and milk", "STATUS:COMPLETED", "COMPLETED:", "PRIORITY:2",
          "CATEGORIES:Errands", "DUE:20300102T170000Z", "X-FOREIGN-FLAG:kept", "ACTION:AUDIO",
          "TRIGGER;RELATED=END:-PT30M", "DESCRIPTION:wholemeal\\, not white\\n\"fresh\" please"})
        QVERIFY2(there.contains(expected), expected);
    QVERIFY(!there.contains("TRIGGER;VALUE=DATE-TIME")); // Karvel's reminder went with done
    // The item still holds a single VTODO after the upload.
    QCOMPARE(there.count("BEGIN:VTODO"), 1);

    // Restored here, completed there.
    m_host.edit(task.SID, [](TaskRecord &r) { r.DoneTime = 0; });
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    QVERIFY(unfoldedTask(uid).contains("STATUS:NEEDS-ACTION"));
    foreign({QStringLiteral("complete"), QString::fromLatin1(uid)});
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    // DoneTime > 0.5 only requires that some done time is set; completion by the other client
    // arrived here.
    QVERIFY(m_host.find(task.SID)->DoneTime > 0.5);
    // Completing there must not create a second local task.
    QCOMPARE(m_host.tasks.size(), 1);

    // Deleted there: gone here.
    foreign({QStringLiteral("delete"), QString::fromLatin1(uid)});
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    QVERIFY(m_host.tasks.isEmpty());
}

void ForeignClientTest::karvelTask_readsCorrectlyThere()
{
    // The alarm is fixed in UTC so the expected trigger is exact: 08:15 UTC on 2031-06-01 gives
    // 20310601T081500Z.
    const double alarm = DateTimeToNumber(QDateTime(QDate(2031, 6, 1), QTime(8, 15), Qt::UTC));
    m_host.add("From Karvel", EncodeCommaText({"line 1", "line, 2"}), alarm);
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    const QList<QByteArray> there = dump();
    // The previous test deleted its task, so the list holds only this one.
    QCOMPARE(there.size(), 1);
    QByteArray text = there.first();
    // Only unfolding is needed here; none of the expected strings contains a line end.
    text.replace("\r\n ", "").replace("\n ", "");
    for (const char *expected :
         {"SUMMARY:From Karvel", "DESCRIPTION:line 1\\nline\\, 2", "STATUS:NEEDS-ACTION",
          "ACTION:DISPLAY", "TRIGGER;VALUE=DATE-TIME:20310601T081500Z"})
        QVERIFY2(text.contains(expected), expected);
}

void ForeignClientTest::repeatingTask_doneHere_movesOnThereWithItsRuleIntact()
{
    // Made there: every week from Monday 25 March 2030, 09:00 Berlin time (winter time), due
    // an hour later, the alarm 15 minutes before the start.
    const QByteArray uid =
        foreign({QStringLiteral("add_repeating"), QStringLiteral("Water the plants"),
                 QStringLiteral("FREQ=WEEKLY"), QStringLiteral("20300325T090000")});
    // The add_repeating action takes a summary, an RRULE and a start in local time. 09:00 Berlin
    // winter time is 08:00 UTC, so a reminder 15 minutes earlier is the 07:45 UTC checked below.
    QVERIFY(!uid.isEmpty());
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    TaskRecord *series = m_host.findTitle("Water the plants");
    QVERIFY(series);
    QCOMPARE(series->Repeat, QByteArray("FREQ=WEEKLY"));
    QVERIFY(series->Alarm);
    QCOMPARE(NumberToDateTime(series->AlarmTime).toUTC(),
             QDateTime(QDate(2030, 3, 25), QTime(7, 45), Qt::UTC));
    QCOMPARE(series->DoneTime, 0.0);

    // "Have done it!" as the window hands it over: the series' reminder a week on (on the wall
    // clock: summer time by then) and a done copy without reminder or rule.
    const qint32 sid = series->SID;
    // Adding 7 to AlarmTime is the week on. Karvel must carry it to the series' DTSTART as 09:00
    // on the wall clock, and summer time begins between the two dates.
    m_host.edit(sid, [](TaskRecord &r) { r.AlarmTime += 7; });
    // The done copy is a new, separate task, so it must upload as its own completed item without
    // an RRULE.
    const qint32 copy = m_host.add("Water the plants");
    m_host.edit(copy, [](TaskRecord &r) { r.DoneTime = Now(); });
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);

    const QByteArray there = unfoldedTask(uid);
    for (const char *expected :
         {"RRULE:FREQ=WEEKLY\n", "DTSTART;TZID=Europe/Berlin:20300401T090000",
          "DUE;TZID=Europe/Berlin:20300401T100000", "STATUS:NEEDS-ACTION", "TRIGGER:-PT15M",
          "DESCRIPTION:reminder"})
        QVERIFY2(there.contains(expected), expected);
    // The series item stays open: being done belongs to the copy only.
    QVERIFY(!there.contains("COMPLETED"));
    int done = 0;
    for (const QByteArray &task : dump()) {
        // Skips the series by its UID and any item with another summary, so done counts only the
        // completed copies.
        if (!task.contains("SUMMARY:Water the plants") || task.contains("UID:" + uid))
            continue;
        QVERIFY(task.contains("STATUS:COMPLETED"));
        QVERIFY(!task.contains("RRULE"));
        ++done;
    }
    QCOMPARE(done, 1);

    // What Karvel wrote reads back as it is: the next sync changes nothing.
    const SyncEngine::Result again = sync();
    QCOMPARE(again.outcome, SyncEngine::Result::Done);
    // Nothing moves in either direction, which shows the uploaded items read back to the same
    // local records.
    QCOMPARE(again.downloaded + again.uploaded, 0);
    QCOMPARE(m_host.find(sid)->Alarm, true);

    // Completed there as a whole: the series has ended here too.
    foreign({QStringLiteral("complete"), QString::fromLatin1(uid)});
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    // Completing the whole series there ends it here: the done time is set and the rule stays.
    QVERIFY(m_host.find(sid)->DoneTime > 0.5);
    QCOMPARE(m_host.find(sid)->Repeat, QByteArray("FREQ=WEEKLY"));
}

void ForeignClientTest::repeatingTaskFromKarvel_repeatsThereAtTheSameWallClockTime()
{
    // Every day at 08:00 Berlin time from a day in winter time.
    const qint32 sid =
        m_host.add("Take the pills", {},
                   DateTimeToNumber(QDateTime(QDate(2031, 3, 29), QTime(8, 0), Qt::LocalTime)));
    // Setting Repeat after adding makes the task a daily series.
    m_host.edit(sid, [](TaskRecord &r) { r.Repeat = "FREQ=DAILY"; });
    QCOMPARE(sync().outcome, SyncEngine::Result::Done);
    QByteArray there;
    for (QByteArray task : dump()) {
        // Keeps the matching item unfolded and with LF line ends, so the RRULE line can be matched
        // up to its end.
        if (task.contains("SUMMARY:Take the pills"))
            there = task.replace("\r\n ", "").replace("\n ", "").replace("\r\n", "\n");
    }
    // The other client's own reading of it: the third day falls in summer time (UTC+2), still
    // at 08:00 there.
    for (const char *expected :
         {"RRULE:FREQ=DAILY\n", "DTSTART;TZID=Europe/Berlin:20310329T080000", "BEGIN:VTIMEZONE",
          "TRIGGER;RELATED=START:PT0S", "STATUS:NEEDS-ACTION"})
        QVERIFY2(there.contains(expected), expected);
    QProcess p;
    // The script reads the uploaded text from stdin and takes DTSTART's TZID. It expands the RRULE
    // from the start without its zone, picks the occurrence at index 2 (the third day), attaches
    // the zone and prints that time in UTC.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, datetime, zoneinfo, icalendar, dateutil.rrule as r\n"
                            "t = icalendar.Calendar.from_ical(sys.stdin.read()).walk('VTODO')[0]\n"
                            "start = t['DTSTART']\n"
                            "zone = zoneinfo.ZoneInfo(str(start.params['TZID']))\n"
                            "rule = t['RRULE'].to_ical().decode()\n"
                            "d = r.rrulestr(rule, dtstart=start.dt.replace(tzinfo=None))[2]\n"
                            "print(d.replace(tzinfo=zone).astimezone(datetime.timezone.utc)"
                            ".strftime('%Y%m%dT%H%M%SZ'))\n")});
    p.write(there);
    // Closing the write channel ends stdin, so the script's read returns.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60'000));
    // 08:00 in summer time (UTC+2) is 06:00 UTC, so 20310331T060000Z shows the series kept its
    // wall-clock hour across the change. A fixed winter offset of UTC+1 would give 07:00.
    QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("20310331T060000Z"));
}

QTEST_GUILESS_MAIN(ForeignClientTest)
#include "foreign_client_test.moc"
