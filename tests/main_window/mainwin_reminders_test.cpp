// Reminders of the real main window: the watched and ringing lists, the two timers, ringing
// and flashing, and what each answer of the reminder dialog does to the lists and the file.
// The fixture presses message-box buttons.
#include <QAbstractButton>

#include "MainWindowFixture.h"

#include "main_window/SidList.h"
#include "main_window/TaskListView.h"
#include "store/TaskFile.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Dates here are day numbers, as DateTimeToNumber gives them, so one millisecond is one day
// divided by 86,400,000 and a minute is 1/1440; OneMs is also the tolerance every stored time is
// compared with.
constexpr double OneMs = 1.0 / 86400000.0;
// Title colour and bar colour set by Window; barTextColor equals one or the other, which tells the
// flash phase apart from the calm state.
constexpr int Red = 0x0000FF;
constexpr int Green = 0x00FF00;
// Bar text expected while any task rings; when nothing rings the bar reads "Karvel".
const QString Busy = QStringLiteral("You have some thing to do!");

// Turns C string literals into a QStringList so QCOMPARE can match it against the texts() of the
// watched and ringing SID lists.
QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out.append(QLatin1String(s));
    return out;
}

// A started main window with a known sound file and known colours, plus a log of dialog results;
// it holds the fixture by reference, so the fixture must outlive it.
struct Window {
    // f is declared before main, so the reference is bound before f.start() runs in main's
    // initialiser.
    explicit Window(MainWindowFixture &fixture) : f(fixture), main(f.start())
    {
        // With a named sound file, each ring shows up as one "bell.wav" entry in f.sound.played.
        changeReminderOptions(
            main, [&](ReminderOptions &o) { o.SoundFile = QStringLiteral("bell.wav"); });
        main->SetTitleColor(Red);
        main->SetTitleBackground(Green);
        // Connected once for the item dialog, so results also collects the answers of nested or
        // successive dialogs opened during one fire().
        QObject::connect(ui(main).frmDetail(), &QDialog::finished, main,
                         [this](int result) { results.append(result); });
    }
    // Adds an armed task due `ms` milliseconds from now (negative: already due).
    void addArmed(qint32 sid, qint64 ms)
    {
        // ms is scaled by OneMs into days: addArmed(1, -1000) arms task 1 one second before f.now,
        // so the next tmAlarm tick finds it due.
        main->AddTask(
            MainWindowFixture::task(sid, "Call", true, DateTimeToNumber(f.now) + ms * OneMs));
    }
    int image(qint32 sid) const
    {
        const TaskListView *list = ui(main).todoShow;
        return int(list->pictureAt(list->firstRow(sid)));
    }

    MainWindowFixture &f;
    TfrmMain *main;
    QList<int> results; // every result the item editor ended with
};

} // namespace

class MainwinRemindersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Closes any dialog a failing test left open, so it cannot block the following test.
    void cleanup() { MainWindowFixture::closeModals(); }

    // QtTest runs these slots in the order declared, each _data slot supplying the rows of the
    // test of the same name.
    void watchAndUnwatch_switchAlarmTimer();
    void dueOnlyStrictlyAfterAlarmTime_ringsOnce();
    void ringing_followsReminderOptions_data();
    void ringing_followsReminderOptions();
    void flashTick_alternatesIconsAndBarColour();
    void sameTick_tenRingsBeforeNine_dialogsOneAfterAnother();
    void answers_changeListsTimersAndFile_data();
    void answers_changeListsTimersAndFile();
    void remindAgain_ringsAfterIntervalAndKeepsChoice();
    void closeBox_keepsRingingSavesNothing_noReopen();
    void editorOpen_ringsWithoutDialog_modifyAnswersIt();
    void deleteRingingTask_data();
    void deleteRingingTask();
    void doneRingingTasks_calmBarAfterLast();
    void startUp_watchesSortedAndRingsOverdue();
};

void MainwinRemindersTest::watchAndUnwatch_switchAlarmTimer()
{
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    // The alarm check runs every 400 ms and the flashing every 700 ms.
    QCOMPARE(ui(m).tmAlarm->interval(), 400);
    QCOMPARE(ui(m).tmTodoItemFlash->interval(), 700);
    // Nothing is watched yet, so neither timer runs.
    QVERIFY(!ui(m).tmAlarm->isActive());
    QVERIFY(!ui(m).tmTodoItemFlash->isActive());

    // A task without an alarm is not watched and does not start the timer.
    m->AddTask(MainWindowFixture::task(1, "Unarmed"));
    QVERIFY(m->watchedIds().isEmpty());
    QVERIFY(!ui(m).tmAlarm->isActive());

    // Arming a task both lists its SID and starts tmAlarm.
    w.addArmed(2, 60000);
    QCOMPARE(m->watchedIds().texts(), texts({"2"}));
    QVERIFY(ui(m).tmAlarm->isActive());

    // A SID already listed leaves the timer alone.
    ui(m).tmAlarm->stop();
    m->WatchTask(2);
    QVERIFY(!ui(m).tmAlarm->isActive());
    // A SID not yet listed is appended and restarts the stopped timer, even though no task 3
    // exists.
    m->WatchTask(3);
    QCOMPARE(m->watchedIds().texts(), texts({"2", "3"}));
    QVERIFY(ui(m).tmAlarm->isActive());

    // MarkDone takes the task off the watched list; the timer stays because 3 is still listed.
    m->MarkDone(2);
    QCOMPARE(m->watchedIds().texts(), texts({"3"}));
    QVERIFY(ui(m).tmAlarm->isActive());
    m->UnwatchTask(42); // not listed: the timer stays while something is watched
    QVERIFY(ui(m).tmAlarm->isActive());
    // Emptying the list is what stops tmAlarm.
    m->UnwatchTask(3);
    QVERIFY(m->watchedIds().isEmpty());
    QVERIFY(!ui(m).tmAlarm->isActive());
}

void MainwinRemindersTest::dueOnlyStrictlyAfterAlarmTime_ringsOnce()
{
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    changeReminderOptions(m, [&](ReminderOptions &o) { o.PopupWindow = false; });
    // Due exactly at f.now: equal times do not count as due.
    w.addArmed(1, 0);

    // At alarm time equal to now the tick does nothing: no ring, no flashing, calm bar.
    fire(ui(m).tmAlarm);
    QVERIFY(!m->IsRinging(1));
    QVERIFY(!ui(m).tmTodoItemFlash->isActive());
    QCOMPARE(m->barText(), QStringLiteral("Karvel"));

    // One millisecond past the alarm time is enough to ring.
    f.advance(1);
    fire(ui(m).tmAlarm);
    QVERIFY(m->IsRinging(1));
    QCOMPARE(m->ringingIds().texts(), texts({"1"}));
    QVERIFY(ui(m).tmTodoItemFlash->isActive());
    QCOMPARE(m->barText(), Busy);
    QCOMPARE(f.sound.played, QStringList{QStringLiteral("bell.wav")});

    // Five more ticks two seconds in total: a task already ringing plays no sound again and opens
    // no dialog, since popup is off.
    for (int i = 0; i < 5; ++i) {
        f.advance(400);
        fire(ui(m).tmAlarm);
    }
    QCOMPARE(f.sound.played.size(), 1);
    QCOMPARE(m->ringingIds().texts(), texts({"1"}));
    QVERIFY(w.results.isEmpty());
}

void MainwinRemindersTest::ringing_followsReminderOptions_data()
{
    QTest::addColumn<bool>("playSound");
    QTest::addColumn<bool>("popup");
    QTest::newRow("sound and dialog") << true << true;
    QTest::newRow("no sound") << false << true;
    QTest::newRow("no dialog") << true << false;
    QTest::newRow("neither") << false << false;
}

// Sound and dialog follow their settings; the bar message and the blinking come always.
void MainwinRemindersTest::ringing_followsReminderOptions()
{
    QFETCH(bool, playSound);
    QFETCH(bool, popup);
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    // Both options are set before the task is armed, so the first tick already follows them.
    changeReminderOptions(m, [&](ReminderOptions &o) { o.PlaySound = playSound; });
    changeReminderOptions(m, [&](ReminderOptions &o) { o.PopupWindow = popup; });
    w.addArmed(1, -1000);

    QString barDuringDialog;
    // With the dialog on, fire returns only after this handler answers; it records the bar text
    // seen while the dialog is open.
    if (popup)
        Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
            barDuringDialog = m->barText();
            d->done(2);
        });
    fire(ui(m).tmAlarm);

    // Without the dialog no result is recorded at all.
    QCOMPARE(w.results, popup ? QList<int>{2} : QList<int>{});
    if (popup)
        QCOMPARE(barDuringDialog, Busy);
    QCOMPARE(f.sound.played.size(), playSound ? 1 : 0);
    // A dialog ending with result 2 leaves the task ringing, with flashing and alarm checks still
    // running.
    QVERIFY(m->IsRinging(1));
    QCOMPARE(m->barText(), Busy);
    QVERIFY(ui(m).tmTodoItemFlash->isActive());
    QVERIFY(ui(m).tmAlarm->isActive());
}

void MainwinRemindersTest::flashTick_alternatesIconsAndBarColour()
{
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    changeReminderOptions(m, [&](ReminderOptions &o) { o.PopupWindow = false; });
    w.addArmed(1, -1000);
    // An unarmed task, to show the flashing touches only ringing rows.
    m->AddTask(MainWindowFixture::task(2, "Quiet"));
    fire(ui(m).tmAlarm);
    // Right after ringing starts the row shows picture 0.
    QCOMPARE(w.image(1), 0);

    // The first phase blanks the ringing picture and hides the bar text in the bar's colour.
    fire(ui(m).tmTodoItemFlash);
    // Each flash tick swaps picture 0 and 2 on the ringing row and the bar text between the bar
    // colour and the title colour.
    QCOMPARE(w.image(1), 2);
    QCOMPARE(w.image(2), 1); // not ringing: untouched
    QCOMPARE(m->barTextColor(), Green);
    fire(ui(m).tmTodoItemFlash);
    QCOMPARE(w.image(1), 0);
    QCOMPARE(m->barTextColor(), Red);
    fire(ui(m).tmTodoItemFlash);
    QCOMPARE(w.image(1), 2);
    QCOMPARE(m->barTextColor(), Green);

    // Title flashing off: the icons go on blinking, the bar colour stays as it is (here the
    // bar's own colour) until the ringing ends.
    changeReminderOptions(m, [&](ReminderOptions &o) { o.FlashTitle = false; });
    fire(ui(m).tmTodoItemFlash);
    QCOMPARE(w.image(1), 0);
    QCOMPARE(m->barTextColor(), Green);
    fire(ui(m).tmTodoItemFlash);
    QCOMPARE(w.image(1), 2);
    QCOMPARE(m->barTextColor(), Green);

    // StopRinging on the last ringing task restores picture, colour and bar text and stops the
    // flash timer.
    m->StopRinging(1);
    QCOMPARE(w.image(1), 0);
    QCOMPARE(m->barTextColor(), Red);
    QCOMPARE(m->barText(), QStringLiteral("Karvel"));
    QVERIFY(!ui(m).tmTodoItemFlash->isActive());
    // The phase is not reset when ringing ends: the next ring's first tick shows the picture.
    m->StartRinging(1);
    fire(ui(m).tmTodoItemFlash);
    QCOMPARE(w.image(1), 0);
    fire(ui(m).tmTodoItemFlash);
    QCOMPARE(w.image(1), 2);
}

void MainwinRemindersTest::sameTick_tenRingsBeforeNine_dialogsOneAfterAnother()
{
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    w.addArmed(9, -1000);
    w.addArmed(10, -1000);
    // SIDs are kept in text order, so "10" comes before "9" and rings first.
    QCOMPARE(m->watchedIds().texts(), texts({"10", "9"}));

    // What each dialog saw when it opened: which task, the ringing list, and whether tmAlarm ran.
    struct Seen {
        qint32 sid;
        QStringList ringing;
        bool alarmActive;
    };
    QList<Seen> seen;
    // Taken at dialog open, before any answer, so it shows the state the alarm tick left.
    const auto record = [&](TfrmDetail *d) {
        seen.append({d->EditedTask.SID, m->ringingIds().texts(), ui(m).tmAlarm->isActive()});
    };
    // The second handler is registered from inside the first, so it answers the dialog that opens
    // after the first one closes, within the same fire().
    Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
        record(d);
        Modal::answerAs<TfrmDetail>([&](TfrmDetail *second) {
            record(second);
            ui(second).bKeep->click();
        });
        // Closing with the title-bar box ends with result 2 and leaves task 10 ringing.
        d->close();
    });
    fire(ui(m).tmAlarm);

    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].sid, 10);
    QCOMPARE(seen[0].ringing, texts({"10"})); // nine waits for the first answer
    QCOMPARE(seen[1].sid, 9);
    QCOMPARE(seen[1].ringing, texts({"10", "9"}));
    // tmAlarm is stopped while each dialog is up, so no tick can open a further dialog on top.
    QVERIFY(!seen[0].alarmActive);
    QVERIFY(!seen[1].alarmActive);
    // Result 2 from closing the first dialog, then 4 from bKeep on the second.
    QCOMPARE(w.results, (QList<int>{2, 4}));
    // Task 9 was answered with Keep and stops; task 10, only closed, goes on ringing.
    QCOMPARE(m->ringingIds().texts(), texts({"10"}));
    QCOMPARE(f.sound.played.size(), 2);
    // After the last dialog the alarm check runs again.
    QVERIFY(ui(m).tmAlarm->isActive());
}

void MainwinRemindersTest::answers_changeListsTimersAndFile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("inTodo");
    QTest::addColumn<bool>("inDone");
    QTest::addColumn<bool>("watched");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("storedAlarm");
    QTest::addColumn<double>("storedAlarmTime"); // days after the original reminder time
    QTest::addColumn<double>("storedDoneTime");  // days after the original reminder time
    // Done: stored with DoneTime at f.now, which is the original alarm time plus 1000 ms, and
    // unwatched.
    QTest::newRow("done") << "bDone" << 3 << false << true << false << true << false << 0.0
                          << 1000 * OneMs;
    QTest::newRow("keep") << "bKeep" << 4 << true << false << true << true << false << 0.0 << 0.0;
    // Delete: nothing is stored for SID 1, yet the SID stays on the watched list.
    QTest::newRow("delete") << "bDelete" << 5 << false << false << true << false << false << 0.0
                            << 0.0;
    // Remind again: the alarm moves to f.now plus one minute, i.e. alarm time + 1000 ms + 1/1440
    // day.
    QTest::newRow("remind again") << "bRemind" << 6 << true << false << true << true << true
                                  << 1000 * OneMs + 1.0 / 1440 << 0.0;
}

// The only watched task rings and is answered; the dialog runs with tmAlarm stopped and it
// runs again afterwards whatever the answer, even over an empty list.
void MainwinRemindersTest::answers_changeListsTimersAndFile()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(bool, inTodo);
    QFETCH(bool, inDone);
    QFETCH(bool, watched);
    QFETCH(bool, stored);
    QFETCH(bool, storedAlarm);
    QFETCH(double, storedAlarmTime);
    QFETCH(double, storedDoneTime);

    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    w.addArmed(1, -1000);
    // Same value addArmed derived, so the data columns can be given as offsets from it.
    const double alarmTime = DateTimeToNumber(f.now) - 1000 * OneMs;
    // Snapshot to prove below that every answer rewrites the file.
    const QByteArray before = f.readFile(QStringLiteral("default.xml"));

    bool alarmActiveDuring = true;
    QString caption;
    Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
        alarmActiveDuring = ui(m).tmAlarm->isActive();
        caption = d->windowTitle();
        // The button is found by its object name, taken from the data row.
        d->findChild<QPushButton *>(button)->click();
    });
    fire(ui(m).tmAlarm);

    QCOMPARE(w.results, QList<int>{result});
    QCOMPARE(caption, QStringLiteral("Remind"));
    QVERIFY(!alarmActiveDuring);
    QVERIFY(ui(m).tmAlarm->isActive());
    QVERIFY(m->ringingIds().isEmpty());
    QVERIFY(!ui(m).tmTodoItemFlash->isActive());
    QCOMPARE(m->barText(), QStringLiteral("Karvel"));
    QCOMPARE(m->barTextColor(), Red);
    QCOMPARE(m->watchedIds().contains(1), watched);
    QCOMPARE(ui(m).todoShow->firstRow(1) >= 0, inTodo);
    QCOMPARE(ui(m).doneShow->firstRow(1) >= 0, inDone);
    // After Remind again the row shows the armed picture 0; after Keep the unarmed picture 1.
    if (inTodo)
        QCOMPARE(w.image(1), storedAlarm ? 0 : 1);

    // Nothing rings again before a new due time passes.
    f.advance(30000);
    fire(ui(m).tmAlarm);
    QVERIFY(m->ringingIds().isEmpty());
    // Only the first ring played a sound.
    QCOMPARE(f.sound.played.size(), 1);
    QCOMPARE(w.results.size(), 1);

    QVERIFY(f.readFile(QStringLiteral("default.xml")) != before);
    const TaskRecord onDisk = storedTask(f, 1);
    // storedTask gives SID 0 when the file holds no task with that SID.
    QCOMPARE(onDisk.SID, stored ? 1 : 0);
    if (!stored)
        return;
    QCOMPARE(onDisk.Alarm, storedAlarm);
    QVERIFY(qAbs(onDisk.AlarmTime - (alarmTime + storedAlarmTime)) < OneMs);
    // A task not done is stored with DoneTime 0.
    QVERIFY(qAbs(onDisk.DoneTime - (storedDoneTime ? alarmTime + storedDoneTime : 0)) < OneMs);
    QCOMPARE(onDisk.Title, QByteArray("Call"));
}

void MainwinRemindersTest::remindAgain_ringsAfterIntervalAndKeepsChoice()
{
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    w.addArmed(1, -1000);

    QString offered;
    Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
        offered = ui(d).cbTimes->currentText();
        ui(d).bRemind->click();
    });
    fire(ui(m).tmAlarm);
    // The first reminder offers "1 Minute".
    QCOMPARE(offered, QStringLiteral("1 Minute"));
    const double snoozedTo = ui(m).todoShow->recordAt(ui(m).todoShow->firstRow(1))->AlarmTime;
    // Snoozed to now plus 1/1440 day, one minute.
    QVERIFY(qAbs(snoozedTo - (DateTimeToNumber(f.now) + 1.0 / 1440)) < OneMs);

    // One millisecond short of the minute: not yet due.
    f.advance(60000 - 1);
    fire(ui(m).tmAlarm);
    QVERIFY(!m->IsRinging(1));
    QCOMPARE(w.results.size(), 1);

    // Rings again in full: sound, bar message and dialog. This time snooze for an hour.
    f.advance(2);
    Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
        offered = ui(d).cbTimes->currentText();
        ui(d).cbTimes->setCurrentIndex(ui(d).cbTimes->findText(QStringLiteral("1 Hour")));
        ui(d).bRemind->click();
    });
    fire(ui(m).tmAlarm);
    QCOMPARE(w.results, (QList<int>{6, 6}));
    // Still "1 Minute" offered: the earlier choice is what is preselected.
    QCOMPARE(offered, QStringLiteral("1 Minute"));
    QCOMPARE(f.sound.played.size(), 2);
    // The hour chosen moves the stored alarm by 1/24 day.
    QVERIFY(qAbs(storedTask(f, 1).AlarmTime - (DateTimeToNumber(f.now) + 1.0 / 24)) < OneMs);

    // One millisecond past the hour; the third dialog offers "1 Hour", the choice kept from the
    // second answer.
    f.advance(3600000 + 1);
    bool busyDuring = false;
    Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
        offered = ui(d).cbTimes->currentText();
        busyDuring = m->barText() == Busy;
        d->done(2);
    });
    fire(ui(m).tmAlarm);
    QCOMPARE(offered, QStringLiteral("1 Hour"));
    QVERIFY(busyDuring);
    QCOMPARE(f.sound.played.size(), 3);
}

void MainwinRemindersTest::closeBox_keepsRingingSavesNothing_noReopen()
{
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    w.addArmed(1, -1000);
    const QByteArray before = f.readFile(QStringLiteral("default.xml"));

    // The close box ends the dialog with result 2.
    Modal::answerAs<TfrmDetail>([](TfrmDetail *d) { d->close(); });
    fire(ui(m).tmAlarm);
    QCOMPARE(w.results, QList<int>{2});
    QVERIFY(m->IsRinging(1));
    QVERIFY(ui(m).tmTodoItemFlash->isActive());
    QVERIFY(ui(m).tmAlarm->isActive());
    QCOMPARE(m->barText(), Busy);

    // Three ticks 1.2 seconds later: the task rings on without a second dialog or sound.
    for (int i = 0; i < 3; ++i) {
        f.advance(400);
        fire(ui(m).tmAlarm);
    }
    QCOMPARE(w.results.size(), 1);
    QCOMPARE(f.sound.played.size(), 1);
    // The close box answer writes nothing to the file.
    QCOMPARE(f.readFile(QStringLiteral("default.xml")), before);
    // The task keeps its alarm in the list.
    QVERIFY(ui(m).todoShow->recordAt(ui(m).todoShow->firstRow(1))->Alarm);
}

// A task falling due while the editor is open for New rings without its dialog; Modify then
// opens the reminder dialog instead of the editor.
void MainwinRemindersTest::editorOpen_ringsWithoutDialog_modifyAnswersIt()
{
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    w.addArmed(1, 500);

    bool ringingInside = false, alarmActiveInside = false;
    int modeInside = -1;
    Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
        // Time is moved on while the editor is modal, so the task falls due with the editor open.
        f.advance(501);
        // The tick runs inside the editor's event loop; the task rings, but no reminder dialog
        // opens and tmAlarm stays active.
        fire(ui(m).tmAlarm);
        ringingInside = m->IsRinging(1);
        alarmActiveInside = ui(m).tmAlarm->isActive();
        // The editor opened by spAdd reports OpenMode 0.
        modeInside = d->OpenMode;
        ui(d).bCancel->click();
    });
    ui(m).spAdd->click();
    QCOMPARE(w.results, QList<int>{2}); // the editor only: no reminder dialog
    QVERIFY(ringingInside);
    QVERIFY(alarmActiveInside);
    QCOMPARE(modeInside, 0);
    QCOMPARE(f.sound.played.size(), 1);
    QCOMPARE(m->barText(), Busy);

    // Not offered again automatically.
    fire(ui(m).tmAlarm);
    QCOMPARE(w.results.size(), 1);

    // Modify works on the selected row, so the ringing task is selected first.
    ui(m).todoShow->selectRow(ui(m).todoShow->firstRow(1));
    QString caption;
    Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
        modeInside = d->OpenMode;
        caption = d->windowTitle();
        ui(d).bKeep->click();
    });
    ui(m).spModify->click();
    // Modify on a ringing task opens the dialog with OpenMode 5 and the "Remind" caption instead
    // of the plain editor.
    QCOMPARE(modeInside, 5);
    QCOMPARE(caption, QStringLiteral("Remind"));
    QCOMPARE(w.results, (QList<int>{2, 4}));
    QVERIFY(!m->IsRinging(1));
    // Keep stops the ringing and stores the task without its alarm.
    QVERIFY(!storedTask(f, 1).Alarm);
}

void MainwinRemindersTest::deleteRingingTask_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void MainwinRemindersTest::deleteRingingTask()
{
    QFETCH(bool, yes);
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    changeReminderOptions(m, [&](ReminderOptions &o) { o.PopupWindow = false; });
    w.addArmed(1, -1000);
    fire(ui(m).tmAlarm);
    QVERIFY(m->IsRinging(1));
    fire(ui(m).tmTodoItemFlash); // icon on its ringing picture, bar text in the bar colour

    ui(m).todoShow->selectRow(ui(m).todoShow->firstRow(1));
    QString question;
    // The answer must be arranged before the click, since the message box is modal; question
    // captures its text.
    MainWindowFixture::answerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No, &question);
    ui(m).spDelete->click();
    QCOMPARE(question, QStringLiteral("Are you sure you want to delete the item?"));

    QCOMPARE(m->IsRinging(1), !yes);
    QCOMPARE(ui(m).todoShow->firstRow(1) < 0, yes);
    QCOMPARE(storedTask(f, 1).SID, yes ? 0 : 1);
    // Deleting does not unwatch the SID; the tick below has to skip it.
    QCOMPARE(m->watchedIds().texts(), texts({"1"}));
    QCOMPARE(ui(m).tmTodoItemFlash->isActive(), !yes);
    QCOMPARE(m->barText(), yes ? QStringLiteral("Karvel") : Busy);
    // After Yes the colour returns to the title colour; after No it stays in the flash phase the
    // tick left.
    QCOMPARE(m->barTextColor(), yes ? Red : Green);

    // The watched SID without its node is skipped from now on.
    f.advance(400);
    fire(ui(m).tmAlarm);
    fire(ui(m).tmTodoItemFlash);
    QCOMPARE(m->IsRinging(1), !yes);
    // No second sound in either case.
    QCOMPARE(f.sound.played.size(), 1);
    QVERIFY(ui(m).tmAlarm->isActive());
}

// Done on one of two ringing tasks: it stops at once while the other goes on; after the last
// one the bar is calm and nothing is watched any more.
void MainwinRemindersTest::doneRingingTasks_calmBarAfterLast()
{
    MainWindowFixture f;
    Window w(f);
    TfrmMain *m = w.main;
    changeReminderOptions(m, [&](ReminderOptions &o) { o.PopupWindow = false; });
    w.addArmed(1, -1000);
    w.addArmed(2, -1000);
    fire(ui(m).tmAlarm);
    QCOMPARE(m->ringingIds().texts(), texts({"1", "2"}));
    // One flash tick so the bar text is in the bar colour when the done answers come.
    fire(ui(m).tmTodoItemFlash);

    ui(m).todoShow->selectRow(ui(m).todoShow->firstRow(1));
    ui(m).spDone->click();
    QCOMPARE(m->ringingIds().texts(), texts({"2"}));
    QCOMPARE(m->watchedIds().texts(), texts({"2"}));
    // The done copy shows the NotArmed picture.
    QCOMPARE(ui(m).doneShow->pictureAt(ui(m).doneShow->firstRow(1)), ListPicture::NotArmed);
    QCOMPARE(m->barText(), Busy);
    QVERIFY(ui(m).tmTodoItemFlash->isActive());
    QVERIFY(ui(m).tmAlarm->isActive());

    ui(m).todoShow->selectRow(ui(m).todoShow->firstRow(2));
    ui(m).spDone->click();
    QVERIFY(m->ringingIds().isEmpty());
    QVERIFY(m->watchedIds().isEmpty());
    QCOMPARE(m->barText(), QStringLiteral("Karvel"));
    QCOMPARE(m->barTextColor(), Red);
    QVERIFY(!ui(m).tmTodoItemFlash->isActive());
    QVERIFY(!ui(m).tmAlarm->isActive());
    QVERIFY(!storedTask(f, 2).Alarm);
    // DoneTime was set; it is zero for a task not done.
    QVERIFY(storedTask(f, 2).DoneTime > 0.5);
}

// A task file from an earlier run: armed pending tasks are watched in text order, done and
// unarmed ones are not, and those already due ring at the first tick.
void MainwinRemindersTest::startUp_watchesSortedAndRingsOverdue()
{
    MainWindowFixture f;
    {
        // The first window writes the task file that the second window starts from.
        TfrmMain *first = f.start();
        const double now = DateTimeToNumber(f.now);
        for (qint32 sid = 1; sid <= 12; ++sid) {
            // Tasks 9 and 10 are set an hour in the past, the rest two hours ahead, so after the
            // one-hour advance only 9 and 10 are due.
            const bool overdue = sid == 9 || sid == 10;
            first->AddTask(
                MainWindowFixture::task(sid, "Task", sid != 3, now + (overdue ? -1.0 : 2.0) / 24));
        }
        // Task 5 is done, so it must not be watched on start.
        first->MarkDone(5);
        first->AddTask(MainWindowFixture::task(7, "Again", true, now + 1)); // same SID twice
        // Destroying the first window lets the second start read the file afresh.
        f.main.reset();
    }
    f.advance(3600000); // the program was closed for an hour

    TfrmMain *m = f.start();
    changeReminderOptions(m, [&](ReminderOptions &o) { o.PopupWindow = false; });
    // Text order, with 3 (unarmed) and 5 (done) left out and 7 listed once though added twice.
    QCOMPARE(m->watchedIds().texts(), texts({"1", "10", "11", "12", "2", "4", "6", "7", "8", "9"}));
    QVERIFY(ui(m).tmAlarm->isActive());
    QVERIFY(m->ringingIds().isEmpty());
    // The highest SID read, duplicates included, is 12.
    QCOMPARE(m->maxSid(), 12);

    fire(ui(m).tmAlarm);
    // Both overdue tasks ring at the first tick, in text order, each with its own sound.
    QCOMPARE(m->ringingIds().texts(), texts({"10", "9"}));
    QCOMPARE(f.sound.played.size(), 2);
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included here.
QTEST_MAIN(MainwinRemindersTest)
#include "mainwin_reminders_test.moc"
