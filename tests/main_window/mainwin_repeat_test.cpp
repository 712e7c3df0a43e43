// Repeating reminders in the real main window: each answer to a repeating task, the Done
// command, missed occurrences, rules the program does not know, and how a repeating task's
// row describes itself. The task file is checked after each.
#include "MainWindowFixture.h"

#include "main_window/TaskDescription.h"
#include "main_window/TaskListView.h"
#include "store/Recurrence.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

namespace {

const QByteArray Weekdays = "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";

// A wall-clock time as a day number. 2 March 2026 is a Monday.
double at(int month, int day, int hour, int minute = 0)
{
    return DateTimeToNumber(QDateTime(QDate(2026, month, day), QTime(hour, minute)));
}

// A task that repeats by the rule, armed at the time.
TaskRecord repeating(qint32 sid, const char *title, double alarmTime, const QByteArray &rule)
{
    TaskRecord r = MainWindowFixture::task(sid, title, true, alarmTime);
    r.Content = "notes";
    r.Repeat = rule;
    return r;
}

// The task file as the program writes it, holding the records.
QByteArray taskFile(const QList<TaskRecord> &records, const QString &path)
{
    TaskFile file;
    file.OpenTaskFile(path);
    for (const TaskRecord &r : records)
        file.WriteItem(file.AppendItem(), r);
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

QList<qint32> sidsOf(const TaskListView *list)
{
    QList<qint32> sids;
    for (int row = 0; row < list->count(); ++row)
        sids.append(list->recordAt(row)->SID);
    return sids;
}

// Rings whatever is due and answers the reminder dialog with the button.
void ringAndAnswer(TfrmMain *main, const char *button)
{
    Modal::answerAs<TfrmDetail>(
        [button](TfrmDetail *d) { d->findChild<QPushButton *>(button)->click(); });
    fire(ui(main).tmAlarm);
}

} // namespace

class MainwinRepeatTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { MainWindowFixture::closeModals(); }

    void answers_onARepeatingTask_data();
    void answers_onARepeatingTask();
    void remindAgain_ringsAgainAndTheSeriesKeepsItsTime();
    void wateringThePlants_everyWeekdayAt8();
    void missedOccurrences_ringOnceAtStart();
    void unknownRule_keptShownAsCustomAndRingsOnce_data();
    void unknownRule_keptShownAsCustomAndRingsOnce();
    void fileWithoutRepeat_writtenByteForByte();
    void repeatingRow_saysSoEverywhere();
};

void MainwinRepeatTest::answers_onARepeatingTask_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("doneCopy");
    QTest::addColumn<double>("alarmTime");
    // Rung at 08:00 on Monday, answered at 10:00.
    QTest::newRow("have done it") << "bDone" << true << true << at(3, 3, 8);
    QTest::newRow("keep it") << "bKeep" << true << false << at(3, 3, 8);
    QTest::newRow("delete it") << "bDelete" << false << false << 0.0;
    // The series stays where it was: this occurrence rings again (see below).
    QTest::newRow("remind me again") << "bRemind" << true << false << at(3, 2, 8);
}

void MainwinRepeatTest::answers_onARepeatingTask()
{
    QFETCH(QString, button);
    QFETCH(bool, stays);
    QFETCH(bool, doneCopy);
    QFETCH(double, alarmTime);
    MainWindowFixture f; // Monday 2 March 2026, 10:00
    TfrmMain *m = f.start();
    const TaskRecord task = repeating(1, "water the plants", at(3, 2, 8), Weekdays);
    m->AddTask(task);
    QList<qint32> changed;
    m->setTaskChangedHandler([&changed](qint32 sid) { changed.append(sid); });

    ringAndAnswer(m, button.toLatin1().constData());

    QVERIFY(m->ringingIds().isEmpty());
    QCOMPARE(sidsOf(ui(m).todoShow), stays ? QList<qint32>{1} : QList<qint32>{});
    if (stays)
        QVERIFY(m->watchedIds().contains(1));
    const TaskRecord stored = storedTask(f, 1);
    if (stays) {
        // Still the same repeating task, armed at its next time.
        TaskRecord expected = task;
        const TaskRecord &listed = *ui(m).todoShow->recordAt(0);
        QCOMPARE(listed.AlarmTime, alarmTime);
        expected.AlarmTime = listed.AlarmTime;
        QCOMPARE(listed, expected);
        // The file holds times to 15 digits.
        QCOMPARE(stored.AlarmTime, alarmTime);
        expected.AlarmTime = stored.AlarmTime;
        QCOMPARE(stored, expected);
    } else {
        QCOMPARE(stored.SID, 0);
    }
    if (doneCopy) {
        // This occurrence, done now, as a task of its own: one new task, one changed.
        QCOMPARE(sidsOf(ui(m).doneShow), QList<qint32>{2});
        TaskRecord copy = task;
        copy.SID = 2;
        copy.Alarm = false;
        copy.Repeat.clear();
        const TaskRecord storedCopy = storedTask(f, 2);
        QCOMPARE(storedCopy.DoneTime, DateTimeToNumber(f.now));
        copy.DoneTime = storedCopy.DoneTime;
        copy.AlarmTime = storedCopy.AlarmTime;
        QCOMPARE(storedCopy, copy);
        QCOMPARE(changed, (QList<qint32>{2, 1}));
    } else {
        QCOMPARE(ui(m).doneShow->count(), 0);
        QCOMPARE(changed, button == u"bRemind" ? QList<qint32>{} : QList<qint32>{1});
    }
}

// "Remind me again" rings this occurrence again after the interval; the series goes on from
// the occurrence, not from the time it was put off to.
void MainwinRepeatTest::remindAgain_ringsAgainAndTheSeriesKeepsItsTime()
{
    MainWindowFixture f; // Monday 2 March 2026, 10:00
    TfrmMain *m = f.start();
    m->AddTask(repeating(1, "stretch", at(3, 2, 9), "FREQ=DAILY"));
    ringAndAnswer(m, "bRemind"); // a minute
    int dialogs = 0;
    Modal::answerAs<TfrmDetail>([&dialogs](TfrmDetail *d) {
        ++dialogs;
        ui(d).bDone->click();
    });
    fire(ui(m).tmAlarm);
    QCOMPARE(dialogs, 0);
    f.advance(61 * 1000);
    fire(ui(m).tmAlarm);
    QCOMPARE(dialogs, 1);
    QCOMPARE(storedTask(f, 1).AlarmTime, at(3, 3, 9));
    QVERIFY(storedTask(f, 1).Alarm);
    QCOMPARE(ui(m).doneShow->count(), 1);
}

// Made in the editor on Monday morning, done on Monday, armed for Tuesday; missed from
// Tuesday to Friday, done with the Done command on Friday, armed for Monday.
void MainwinRepeatTest::wateringThePlants_everyWeekdayAt8()
{
    MainWindowFixture f;
    f.setNow(QDateTime(QDate(2026, 3, 2), QTime(7, 0)));
    TfrmMain *m = f.start();
    Modal::answerAs<TfrmDetail>([](TfrmDetail *d) {
        ui(d).Title->setText(QStringLiteral("water the plants"));
        ui(d).Alarm->click();
        ui(d).AlarmDate->setDate(QDate(2026, 3, 2));
        ui(d).AlarmTime->setTime(QTime(8, 0));
        ui(d).cbRepeat->setCurrentIndex(
            ui(d).cbRepeat->findText(QStringLiteral("Every weekday (Mon\u2013Fri)")));
        ui(d).bOk->click();
    });
    ui(m).spAdd->click();
    const qint32 sid = ui(m).todoShow->recordAt(0)->SID;
    QCOMPARE(storedTask(f, sid).Repeat, Weekdays);

    f.setNow(QDateTime(QDate(2026, 3, 2), QTime(8, 0, 1)));
    ringAndAnswer(m, "bDone");
    QCOMPARE(storedTask(f, sid).AlarmTime, at(3, 3, 8));
    QVERIFY(storedTask(f, sid).Alarm);
    QCOMPARE(ui(m).doneShow->count(), 1);

    f.setNow(QDateTime(QDate(2026, 3, 6), QTime(8, 30)));
    ui(m).PageControl1->setCurrentIndex(0);
    ui(m).todoShow->selectRow(0);
    ui(m).spDone->click();
    QCOMPARE(storedTask(f, sid).AlarmTime, at(3, 9, 8));
    QCOMPARE(sidsOf(ui(m).todoShow), QList<qint32>{sid});
    QCOMPARE(ui(m).doneShow->count(), 2);
    QVERIFY(m->watchedIds().contains(sid));
}

void MainwinRepeatTest::missedOccurrences_ringOnceAtStart()
{
    MainWindowFixture f; // Monday 2 March 2026, 10:00: the reminders of four days were missed
    f.writeFile(QStringLiteral("default.xml"),
                taskFile({repeating(1, "stretch", at(2, 26, 9), "FREQ=DAILY")},
                         f.path(QStringLiteral("default.xml"))));
    TfrmMain *m = f.start();
    int dialogs = 0;
    Modal::answerAs<TfrmDetail>([&dialogs](TfrmDetail *d) {
        ++dialogs;
        ui(d).bKeep->click();
    });
    fire(ui(m).tmAlarm);
    fire(ui(m).tmAlarm);
    QCOMPARE(dialogs, 1);
    QVERIFY(m->ringingIds().isEmpty());
    QCOMPARE(storedTask(f, 1).AlarmTime, at(3, 3, 9));
    QVERIFY(storedTask(f, 1).Alarm);
}

void MainwinRepeatTest::unknownRule_keptShownAsCustomAndRingsOnce_data()
{
    QTest::addColumn<bool>("computed");
    QTest::newRow("nothing computes it") << false;
    QTest::newRow("computed elsewhere") << true;
}

// A rule from a hand-edited file (or another program) that the editor does not offer.
void MainwinRepeatTest::unknownRule_keptShownAsCustomAndRingsOnce()
{
    QFETCH(bool, computed);
    MainWindowFixture f;
    const QByteArray rule = "FREQ=HOURLY;X-WHY=<&>";
    const QByteArray file =
        taskFile({repeating(1, "odd", at(3, 2, 9), rule)}, f.path(QStringLiteral("default.xml")));
    QVERIFY(file.contains("<Repeat>FREQ=HOURLY;X-WHY=&lt;&amp;&gt;</Repeat>"));
    f.writeFile(QStringLiteral("default.xml"), file);
    TfrmMain *m = f.start();
    QList<QByteArray> asked;
    if (computed)
        m->setCustomRecurrence([&asked](QByteArrayView r, double current, double after) {
            asked.append(r.toByteArray());
            return std::max(current, after) + 1.0 / 24;
        });
    const QString row = ui(m).todoShow->model()->index(0, 0).data().toString();
    QCOMPARE(row, QStringLiteral("odd \u2013 Repeats (custom)"));

    ringAndAnswer(m, "bDone");

    if (computed) {
        QCOMPARE(asked, QList<QByteArray>{rule});
        QCOMPARE(sidsOf(ui(m).todoShow), QList<qint32>{1});
        QCOMPARE(storedTask(f, 1).AlarmTime, at(3, 2, 11));
        QCOMPARE(storedTask(f, 1).Repeat, rule);
    } else {
        // Done as a single reminder, the rule kept as it was.
        QCOMPARE(sidsOf(ui(m).doneShow), QList<qint32>{1});
        QCOMPARE(ui(m).todoShow->count(), 0);
        QVERIFY(f.readFile(QStringLiteral("default.xml"))
                    .contains("<Repeat>FREQ=HOURLY;X-WHY=&lt;&amp;&gt;</Repeat>"));
        QCOMPARE(storedTask(f, 1).Repeat, rule);
    }
}

void MainwinRepeatTest::fileWithoutRepeat_writtenByteForByte()
{
    MainWindowFixture f;
    TaskRecord done = MainWindowFixture::task(2, "done", false, 0, at(3, 1, 12));
    const QByteArray file = taskFile({MainWindowFixture::task(1, "armed", true, at(3, 5, 9)), done},
                                     f.path(QStringLiteral("default.xml")));
    f.writeFile(QStringLiteral("default.xml"), file);
    TfrmMain *m = f.start();
    // A change made and undone saves the file twice; it ends as it was.
    m->AddTask(MainWindowFixture::task(3, "passing"));
    m->DeleteTask(ui(m).todoShow, 3);
    m->FormCloseQuery();
    QCOMPARE(f.readFile(QStringLiteral("default.xml")), file);
}

void MainwinRepeatTest::repeatingRow_saysSoEverywhere()
{
    MainWindowFixture f;
    TfrmMain *m = f.start();
    const double time = at(3, 4, 18);
    m->AddTask(repeating(1, "choir", time, "FREQ=WEEKLY"));
    m->AddTask(MainWindowFixture::task(2, "once", true, time));
    m->resize(300, 400);
    m->show();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    TaskListView *list = ui(m).todoShow;
    list->doItemsLayout();

    const QModelIndex first = list->model()->index(0, 0);
    QCOMPARE(first.data().toString(), QStringLiteral("choir \u2013 Repeats every week"));
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("once"));

    // The tooltip, though the title shows whole.
    const QPoint inRow = list->rowRect(0).center();
    QHelpEvent tip(QEvent::ToolTip, inRow, list->viewport()->mapToGlobal(inRow));
    QApplication::sendEvent(list->viewport(), &tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Repeats every week"));
    QToolTip::hideText();

    // The context menu.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, inRow);
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, inRow);
    QCOMPARE(menuTail(ui(m).pmRight, 5),
             QStringList({QStringLiteral("==== Reminder Time at: ") + DateTimeText(time) +
                              QStringLiteral(" ===="),
                          QStringLiteral("Repeats every week"),
                          QStringLiteral("==== Description ===="), QStringLiteral("notes")}));

    // What a screen reader hears of the row.
    QAccessibleInterface *cell =
        QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(0, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("reminder at ") +
                                                       DateTimeText(time) +
                                                       QStringLiteral("; Repeats every week"));
}

QTEST_MAIN(MainwinRepeatTest)
#include "mainwin_repeat_test.moc"
