// The Todo and Done lists, the commands on tasks and the lists' context menus, driven through
// the real widgets and the real item editor.
#include "MainWindowFixture.h"

#include <QAccessible>

#include "store/CommaText.h"
#include "store/TaskFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// One TODOItem of a task file written by hand.
struct Item {
    // Starts a pending, unarmed, undeleted task with an empty comment, so taskXml writes 0 for
    // each of its times unless a builder below changes them.
    Item(qint32 s, const QByteArray &t) : sid(s), title(t) {}
    // Every builder returns a changed copy made through with(), so calls chain on temporaries, as
    // in Item(4, "D").doneAt(46002).armed(future), and the item they start from never changes.
    Item doneAt(double t) const
    {
        return with([t](Item &i) { i.done = t; });
    }
    // Sets both the flag and the time in one lambda through the comma operator; the time stays in
    // the copy even if alarm is cleared later, as rightPress_showsTaskLines does.
    Item armed(double t) const
    {
        return with([t](Item &i) { i.alarm = true, i.alarmTime = t; });
    }
    Item deletedAt(double t) const
    {
        return with([t](Item &i) { i.deleted = t; });
    }
    // The bytes go into <Content> verbatim, so a caller with "&" or "<" must escape them first, as
    // rightPress_showsTaskLines does with toHtmlEscaped.
    Item comment(const QByteArray &c) const
    {
        return with([c](Item &i) { i.content = c; });
    }
    // Copies *this, applies the change to the copy and returns it, so every builder above is a
    // one-line lambda over a single field or two.
    Item with(const std::function<void(Item &)> &change) const
    {
        Item copy = *this;
        change(copy);
        return copy;
    }

    // Written as a plain decimal number, so zero, negative and the largest qint32 value all reach
    // the file as they are.
    qint32 sid;
    // Inserted into the XML unescaped, like content; the titles in this file are plain text.
    QByteArray title;
    // Zero leaves the task pending; the loads here keep 0.5 pending as well and put 46001 in the
    // Done list.
    double done = 0;
    bool alarm = false;
    double alarmTime = 0;
    QByteArray content;
    double deleted = 0;
};

// The file keeps 15 significant digits of a time: some tens of microseconds.
bool sameTime(double a, double b)
{
    // An absolute tolerance, so a time read back from the file still matches the value the window
    // holds even after the digits the file drops.
    return std::abs(a - b) < 1e-9;
}

QByteArray number(double value)
{
    // Fifteen significant digits in the shortest form: 0 gives "0", 0.5 gives "0.5" and 46001
    // gives "46001".
    return QByteArray::number(value, 'g', 15);
}

QByteArray taskXml(std::initializer_list<Item> items)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<Todo>\n";
    for (const Item &i : items) {
        // PID, Priority and CreateTime are fixed at 0, 0 and 46000 for every item; only SID,
        // title, content, alarm and the three times vary, and Alarm is written as TRUE or FALSE.
        xml += "<TODOItem><SID>" + QByteArray::number(i.sid) +
               "</SID><PID>0</PID><Priority>0</Priority><CreateTime>46000</CreateTime><Title>" +
               i.title + "</Title><Content>" + i.content + "</Content><Alarm>" +
               (i.alarm ? "TRUE" : "FALSE") + "</Alarm><AlarmTime>" + number(i.alarmTime) +
               "</AlarmTime><DoneTime>" + number(i.done) + "</DoneTime><DeleteTime>" +
               number(i.deleted) + "</DeleteTime></TODOItem>\n";
    }
    // Closes the root, so an empty list still gives a well-formed file with no items.
    return xml + "</Todo>\n";
}

// A time on the fixture's day (2 March 2026; the clock stands at 10:00).
double today(int hour, int minute = 0)
{
    // today(12) lies after the fixture's clock and so serves as a future reminder, while today(9)
    // lies before it and rings at once.
    return DateTimeToNumber(QDateTime(QDate(2026, 3, 2), QTime(hour, minute)));
}

// The list as "title:picture|title:picture".
QString listText(const TaskListView *list)
{
    // The picture is cast to int; in the expected strings an armed task shows 0 and an unarmed one
    // 1, and an empty list gives "".
    QStringList nodes;
    for (int i = 0; i < list->count(); ++i)
        nodes.append(list->textAt(i) + QLatin1Char(':') + QString::number(int(list->pictureAt(i))));
    return nodes.join(QLatin1Char('|'));
}

// The tasks in the file on disk, read with a fresh task file.
QList<TaskRecord> savedTasks(const MainWindowFixture &fx)
{
    // The fixture's saves are waited for first, so the file read below holds every change the
    // commands made so far.
    fx.waitForSaves();
    TaskFile file;
    // A separate TaskFile reads the disk, not the window's document, so a change that only lives
    // in memory does not show up here.
    file.OpenTaskFile(fx.path(QStringLiteral("default.xml")));
    QList<TaskRecord> tasks;
    // Records come back in file order, duplicates included, which the SID lists compared below
    // rely on.
    for (int i = 0; i < file.ItemCount(); ++i)
        tasks.append(file.ReadItem(i));
    return tasks;
}

// Keeps duplicates and non-positive SIDs, so comparisons such as {Largest, 1, 1, 3, -2, 2, 4} also
// check where new records were appended.
QList<qint32> savedSids(const MainWindowFixture &fx)
{
    QList<qint32> sids;
    for (const TaskRecord &r : savedTasks(fx))
        sids.append(r.SID);
    return sids;
}

// Shows the window big enough to leave empty space under a few tasks.
void showWindow(TfrmMain *main)
{
    // With only a few tasks, 500 pixels of height leaves rows of empty viewport that emptySpace
    // can hit.
    main->resize(300, 500);
    main->show();
    // Row rectangles and the viewport height are real only once the window is exposed, and the
    // mouse helpers below depend on both.
    QVERIFY(QTest::qWaitForWindowExposed(main));
}

QPoint nodeCenter(TaskListView *list, int index)
{
    // The center of a row's rectangle in viewport coordinates, which is where rightPress and
    // doubleClick send their events.
    return list->rowRect(index).center();
}

QPoint emptySpace(TaskListView *list)
{
    // Four pixels above the viewport's bottom edge, which lies below every row only while the
    // tasks fill less than the shown height.
    return QPoint(10, list->viewport()->height() - 4);
}

// A right press as the user makes it; the menu that pops up is closed again.
void rightPress(TaskListView *list, QPoint pos)
{
    // The press is what opens the context menu, so it is sent on its own and the release is held
    // back until the popups are gone.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, pos);
    // Closes popups until none is active, so the release below goes to the list and no menu is
    // left open for the next step.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, pos);
}

void select(TaskListView *list, int index)
{
    // Selects through the view with no mouse events, so neither the context menu nor click
    // handling runs, and the menus keep their state.
    list->selectRow(index);
}

// Answers the item editor with `answer` once it is open; cancels it if still open then.
void whenEditor(std::function<void(TfrmDetail *)> answer)
{
    // The answer runs once the editor opens; if it clicked neither OK nor Cancel, the editor is
    // closed with Cancel so the test never waits on it.
    Modal::answerAs<TfrmDetail>([answer](TfrmDetail *editor) {
        answer(editor);
        if (editor->isVisible())
            editor->done(TfrmDetail::ResultCancel);
    });
}

// A double-click as the user makes it: a click, then the second press.
void doubleClick(TaskListView *list, QPoint pos)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, pos);
}

// Runs `action`; a modal window it opens is closed and reported.
bool opensModal(const std::function<void()> &action)
{
    // Set by the answer when any modal window opens during the action; stays false if the action
    // opens none.
    bool opened = false;
    // The answer closes every open modal through the fixture and returns true, so a command that
    // wrongly opened the editor or a message box cannot block the test.
    Modal::answer(
        [&opened](QWidget *) {
            opened = true;
            MainWindowFixture::closeModals();
            return true;
        },
        1);
    action();
    // Lets events posted by the action run before the flag is read.
    QCoreApplication::processEvents();
    return opened;
}

} // namespace

// Each test builds its own MainWindowFixture, writes default.xml when it needs tasks and only then
// starts the window, which loads that file; tasks are added, moved and deleted through buttons,
// menu items, mouse events or the window's own methods, and the results are checked in both lists,
// the watched IDs, the alarm timer and the file on disk.
class MainwinListsCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, so a modal left open by a failed test cannot block the next
    // one.
    void cleanup() { MainWindowFixture::closeModals(); }

    // --- lists ---
    void loadAllTasks_data();
    void loadAllTasks();
    void lists_areFlatAndButtonsNamed();
    void nodeLookups_outsideTheList();
    void modelAndNodeApi_agreeAfterEveryCommand_data();
    void modelAndNodeApi_agreeAfterEveryCommand();

    // --- commands ---
    void newTask_cancel_changesNothing();
    void newTask_ok_appendsWatchedTaskAndSaves();
    void newTasks_afterLargestSid_takeLowestFreeSids();
    void modify_fromEveryEntry_data();
    void modify_fromEveryEntry();
    void updateTask_withoutElement_changesNothing();
    void doneThenRestore_moveTheRecordAndKeepTheFileOrder();
    void moves_withoutElement_leaveTheFile();
    void delete_asksFirst_data();
    void delete_asksFirst();
    void detail_showsDoneTaskAndChangesNothing_data();
    void detail_showsDoneTaskAndChangesNothing();
    void commands_withoutSelection_doNothing();
    void menuItems_clickTheirButtons();

    // --- context menus ---
    void rightPress_showsTaskLines_data();
    void rightPress_showsTaskLines();
    void menus_followTheLastRightPress();
};

void MainwinListsCommandsTest::loadAllTasks_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("todo");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("watched");
    QTest::addColumn<int>("maxSid");

    const double future = today(12);
    // A and D are both armed for noon, but only the pending A is watched; D keeps its armed
    // picture in the Done list. MaxSid is the largest SID, 4.
    QTest::newRow("file order, pictures, only pending armed watched")
        << taskXml({Item(1, "A").armed(future), Item(2, "B").doneAt(46001), Item(3, "C"),
                    Item(4, "D").doneAt(46002).armed(future)})
        << "A:0|C:1"
        << "B:1|D:0"
        << "1" << 4;
    QTest::newRow("done time exactly 0.5 stays pending, unarmed")
        << taskXml({Item(5, "half").doneAt(0.5).armed(future)}) << "half:0"
        << ""
        << "" << 5;
    // Delete times of 0.5 and 9 both leave the task listed with its armed picture, and neither is
    // watched.
    QTest::newRow("deleted armed task shows armed but is not watched")
        << taskXml({Item(6, "gone").armed(future).deletedAt(0.5),
                    Item(7, "later").armed(future).deletedAt(9)})
        << "gone:0|later:0"
        << ""
        << "" << 7;
    // SID 7 appears twice among pending items: a single node sits where the first item stood but
    // shows the second record, and since that record is armed, 7 is watched.
    QTest::newRow("two pending items with one SID: one node, first place, second record")
        << taskXml({Item(7, "first"), Item(2, "mid"), Item(7, "second").armed(future)})
        << "second:0|mid:1"
        << ""
        << "7" << 7;
    // The same SID, 3, pending and done gives one node in each list.
    QTest::newRow("one SID pending and done: one node in each list")
        << taskXml({Item(3, "p"), Item(3, "d").doneAt(46001)}) << "p:1"
        << "d:1"
        << "" << 3;
    // An empty title shows as ":1"; SIDs 0 and -4 do not raise MaxSid above 0.
    QTest::newRow("SIDs of zero and below leave MaxSid alone, empty title")
        << taskXml({Item(0, ""), Item(-4, "neg")}) << ":1|neg:1"
        << ""
        << "" << 0;
}

void MainwinListsCommandsTest::loadAllTasks()
{
    // The file must be written before start(), since start() is what loads it.
    QFETCH(QByteArray, xml);
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), xml);
    TfrmMain *main = fx.start();

    QTEST(listText(ui(main).todoShow), "todo");
    QTEST(listText(ui(main).doneShow), "done");
    QTEST(main->watchedIds().texts().join(QLatin1Char(',')), "watched");
    QTEST(main->maxSid(), "maxSid");
    // The alarm timer runs exactly when at least one SID is watched, in every row.
    QCOMPARE(ui(main).tmAlarm->isActive(), !main->watchedIds().isEmpty());
}

// Both lists are flat, non-editable, unsorted views with an indentation of 19, and each command
// button carries its name as tooltip prefix and accessible name.
void MainwinListsCommandsTest::lists_areFlatAndButtonsNamed()
{
    MainWindowFixture fx;
    TfrmMain *main = fx.start();
    for (TaskListView *list : {ui(main).todoShow, ui(main).doneShow}) {
        QVERIFY(!list->rootIsDecorated());
        QCOMPARE(list->indentation(), 19);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!list->isSortingEnabled());
    }
    const std::pair<QToolButton *, const char *> buttons[] = {{ui(main).spAdd, "New"},
                                                              {ui(main).spModify, "Modify"},
                                                              {ui(main).spDone, "Have done it"},
                                                              {ui(main).spDelete, "Delete"},
                                                              {ui(main).spUndo, "Restore"},
                                                              {ui(main).spShow, "Detail"},
                                                              {ui(main).spDelDone, "Delete it!"},
                                                              {ui(main).spExport, "Export to ..."}};
    // The tooltip must begin with the name followed by " (", while the accessible name must be
    // exactly the name.
    for (const auto &[button, tip] : buttons) {
        // The tooltip goes on with the button's keys.
        QVERIFY2(button->toolTip().startsWith(QLatin1String(tip) + QStringLiteral(" (")),
                 qPrintable(button->toolTip()));
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                 QLatin1String(tip));
    }
}

// NodeSid gives -1 for any row outside the list, and FindNodeIndex gives -1 for a SID that is
// absent from that list, even when the SID is in the other list.
void MainwinListsCommandsTest::nodeLookups_outsideTheList()
{
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), taskXml({Item(3, "A")}));
    TfrmMain *main = fx.start();
    QCOMPARE(main->NodeSid(ui(main).todoShow, 0), 3);
    QCOMPARE(main->NodeSid(ui(main).todoShow, -1), -1);
    QCOMPARE(main->NodeSid(ui(main).todoShow, 1), -1);
    QCOMPARE(main->FindNodeIndex(ui(main).todoShow, 4), -1);
    QCOMPARE(main->FindNodeIndex(ui(main).doneShow, 3), -1);

    // A changed record is only shown once refreshed; out of range nothing happens.
    ui(main).todoShow->recordAt(0)->Title = "B";
    // Row 1 and row -1 do not exist in a one-row list; both refreshes must leave the list as it
    // was.
    main->RefreshNode(ui(main).todoShow, 1);
    main->RefreshNode(ui(main).todoShow, -1);
    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("A:1"));
    main->RefreshNode(ui(main).todoShow, 0);
    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("B:1"));
}

void MainwinListsCommandsTest::modelAndNodeApi_agreeAfterEveryCommand_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("todo");
    QTest::addColumn<QString>("done");

    const double future = today(12);
    const double past = today(9);
    QTest::newRow("tasks moving back and forth")
        << taskXml({Item(1, "A").armed(future), Item(2, "B"), Item(3, "C").doneAt(46001)})
        << QStringList{u"done 1"_qs,          u"restore 1"_qs,     u"click done 0"_qs,
                       u"click restore 0"_qs, u"add 4 D armed"_qs, u"update 4 D2"_qs,
                       u"delete done 1"_qs,   u"delete todo 4"_qs, u"add 5 E armed"_qs}
        << "A:1|C:1|E:0"
        << "B:1";
    // SID 3 ends up in both lists and then twice in one list, the case where FindNodeIndex must
    // return the first row of the SID.
    QTest::newRow("one SID in both lists, then twice in one")
        << taskXml({Item(3, "p"), Item(3, "d").doneAt(46001), Item(4, "x")})
        << QStringList{u"done 3"_qs,        u"update 3 d2 armed"_qs, u"restore 3"_qs,
                       u"done 3"_qs,        u"delete done 3"_qs,     u"click restore 0"_qs,
                       u"refresh todo 1"_qs}
        << "x:1|d:1|d2:1"
        << "";
    // A and B are armed in the past, so tick makes them ring and each flash can blank their
    // pictures; B is then marked done and A is deleted while they ring.
    QTest::newRow("ringing, flashing, answered")
        << taskXml({Item(1, "A").armed(past), Item(2, "B").armed(past), Item(3, "C")})
        << QStringList{u"tick"_qs,          u"flash"_qs, u"done 2"_qs,
                       u"flash"_qs,         u"flash"_qs, u"update 1 A2 armed"_qs,
                       u"delete todo 1"_qs, u"flash"_qs}
        << "C:1"
        << "B:1";
}

// After every command each list's model shows exactly its rows, and the operations the
// program finds and redraws tasks with give the same answers: the first row of every SID,
// every row's SID and drawing, the armed rows by reminder time.
void MainwinListsCommandsTest::modelAndNodeApi_agreeAfterEveryCommand()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, commands);
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), xml);
    TfrmMain *main = fx.start();
    showWindow(main);
    // With no popup and no sound, the tick command only marks tasks as ringing and opens nothing
    // that could block the loop.
    changeReminderOptions(main, [](ReminderOptions &o) {
        o.PopupWindow = false;
        o.PlaySound = false;
    });

    // QVERIFY2 inside this lambda returns only from the lambda, which is why the loop below checks
    // currentTestFailed after each command.
    const auto agree = [main](TaskListView *list, const QString &after) {
        const QAbstractItemModel *model = list->model();
        const int rows = model->rowCount();
        QVERIFY2(rows == list->count(), qPrintable(after));
        // One past the last row must give -1, the same as any other row outside the list.
        QVERIFY2(main->NodeSid(list, rows) == -1, qPrintable(after));
        QSet<qint32> seen;
        std::multimap<double, qint32> armed;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, 0);
            const TaskRecord *record = list->recordAt(row);
            const qint32 sid = main->NodeSid(list, row);
            QVERIFY2(record && sid == record->SID, qPrintable(after));
            QVERIFY2(index.data().toString() == FromAnsi(record->Title), qPrintable(after));
            QVERIFY2(list->textAt(row) == index.data().toString(), qPrintable(after));
            const ListPicture normal = record->Alarm ? ListPicture::Armed : ListPicture::NotArmed;
            const bool blinking = list == ui(main).todoShow && main->IsRinging(sid);
            QVERIFY2(list->pictureAt(row) == normal ||
                         (blinking && list->pictureAt(row) == ListPicture::Blank),
                     qPrintable(after));
            QVERIFY2(!index.data(Qt::DecorationRole).value<QIcon>().isNull(), qPrintable(after));
            // Only the first row of each SID is checked against FindNodeIndex and counted as
            // armed, because a SID listed twice is found at its first row.
            if (!seen.contains(sid)) {
                seen.insert(sid);
                QVERIFY2(main->FindNodeIndex(list, sid) == row, qPrintable(after));
                if (record->Alarm)
                    armed.emplace(record->AlarmTime, sid);
            }
            // Hit-testing the row's center is checked only while the list is shown; a hidden list
            // has no geometry to test.
            QVERIFY2(list->rowAt(list->rowRect(row).center()) == row || !list->isVisible(),
                     qPrintable(after));
        }
        std::vector<qint32> armedSids;
        // With an infinite bound every armed task of the list is visited; the callback returns
        // true on each call and collects the SIDs.
        list->tasks()->forEachArmedBefore(std::numeric_limits<double>::infinity(), [&](qint32 s) {
            armedSids.push_back(s);
            return true;
        });
        std::vector<qint32> expected;
        for (const auto &entry : armed)
            expected.push_back(entry.second);
        // Sizes are compared first because the three-iterator is_permutation reads as many
        // elements from expected as armedSids holds.
        QVERIFY2(armedSids.size() == expected.size(), qPrintable(after));
        // Compared as a permutation, so only the set of armed SIDs is checked here, not the order
        // in which they are visited.
        QVERIFY2(std::is_permutation(armedSids.begin(), armedSids.end(), expected.begin()),
                 qPrintable(after));
    };

    TaskListView *todo = ui(main).todoShow;
    TaskListView *done = ui(main).doneShow;
    for (const QString &command : commands) {
        const QStringList word = command.split(QLatin1Char(' '));
        // Parses word i as an int; toInt gives 0 for a word that is not a number.
        const auto number = [&word](int i) { return word.at(i).toInt(); };
        if (word[0] == u"add" || word[0] == u"update") {
            // The task is armed at noon today when the command has a fourth word, such as "armed";
            // otherwise it is unarmed.
            const TaskRecord record = MainWindowFixture::task(
                number(1), word[2].toUtf8().constData(), word.size() > 3, today(12));
            word[0] == u"add" ? main->AddTask(record) : main->UpdateTask(record);
        } else if (word[0] == u"done") {
            main->MarkDone(number(1));
        } else if (word[0] == u"restore") {
            main->RestoreTask(number(1));
        } else if (word[0] == u"delete") {
            main->DeleteTask(word[1] == u"todo" ? todo : done, number(2));
        } else if (word[0] == u"click") {
            const bool doneCommand = word[1] == u"done";
            ui(main).PageControl1->setCurrentIndex(doneCommand ? 0 : 1);
            (doneCommand ? todo : done)->selectRow(number(2));
            (doneCommand ? ui(main).spDone : ui(main).spUndo)->click();
        } else if (word[0] == u"refresh") {
            main->RefreshNode(word[1] == u"todo" ? todo : done, number(2));
        } else if (word[0] == u"tick") {
            // Invoking the timer's timeout signal runs the alarm check at once, without waiting
            // for the timer's interval.
            QMetaObject::invokeMethod(ui(main).tmAlarm, "timeout");
        } else if (word[0] == u"flash") {
            QMetaObject::invokeMethod(ui(main).tmTodoItemFlash, "timeout");
        }
        agree(todo, command);
        agree(done, command);
        // Stops at the first failing command, so the failure message names the command that broke
        // agreement.
        if (QTest::currentTestFailed())
            return;
    }
    QTEST(listText(todo), "todo");
    QTEST(listText(done), "done");
}

void MainwinListsCommandsTest::newTask_cancel_changesNothing()
{
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), taskXml({Item(2, "A")}));
    TfrmMain *main = fx.start();
    const QByteArray before = fx.readFile(QStringLiteral("default.xml"));

    whenEditor([](TfrmDetail *editor) {
        QCOMPARE(editor->OpenMode, quint8(TfrmDetail::ModeCreate));
        ui(editor).Title->setText(QStringLiteral("never"));
        ui(editor).bCancel->click();
    });
    ui(main).spAdd->click();

    QCOMPARE(fx.readFile(QStringLiteral("default.xml")), before);
    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("A:1"));
    QCOMPARE(main->maxSid(), 2);
}

// The done task's SID 4 counts toward MaxSid, so the new task gets 5 although the only pending
// task has SID 2.
void MainwinListsCommandsTest::newTask_ok_appendsWatchedTaskAndSaves()
{
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"),
                 taskXml({Item(4, "done").doneAt(46001), Item(2, "A")}));
    TfrmMain *main = fx.start();
    // Nothing is watched at first: the only armed data is none, so the timer is stopped.
    QVERIFY(!ui(main).tmAlarm->isActive());

    whenEditor([](TfrmDetail *editor) {
        ui(editor).Title->setText(QStringLiteral("Buy milk"));
        // The two lines are stored as comma text in Content; DecodeCommaText below must give them
        // back as two items.
        ui(editor).Desc->setPlainText(QStringLiteral("two litres\nand bread"));
        ui(editor).Alarm->setChecked(true);
        ui(editor).AlarmDate->setDate(QDate(2026, 3, 2));
        // Half past eleven today lies after the fixture's clock at 10:00, so the new task is
        // watched and starts the timer.
        ui(editor).AlarmTime->setTime(QTime(11, 30));
        ui(editor).bOk->click();
    });
    ui(main).spAdd->click();

    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("A:1|Buy milk:0"));
    QCOMPARE(main->maxSid(), 5);
    QVERIFY(main->watchedIds().contains(5));
    QVERIFY(ui(main).tmAlarm->isActive());

    const QList<TaskRecord> saved = savedTasks(fx);
    QCOMPARE(saved.size(), 3);
    const TaskRecord &added = saved.last();
    QCOMPARE(added.SID, 5);
    QCOMPARE(added.Title, QByteArray("Buy milk"));
    QCOMPARE(DecodeCommaText(added.Content), (QList<QByteArray>{"two litres", "and bread"}));
    QVERIFY(added.Alarm);
    QVERIFY(sameTime(added.AlarmTime, today(11, 30)));
    QCOMPARE(added.DoneTime, 0.0);
    // The creation time is the fixture's current time.
    QVERIFY(sameTime(added.CreateTime, Now()));
}

// With a task at the largest SID, New never overflows into a SID in use: the next tasks take
// the lowest free SIDs, and marking the second one done leaves the first in the file.
void MainwinListsCommandsTest::newTasks_afterLargestSid_takeLowestFreeSids()
{
    // With SID max() in use, MaxSid + 1 would overflow; the new tasks must take 2 and then 4,
    // since 1, 3 (though done) and max() are taken and -2 does not count.
    constexpr qint32 Largest = std::numeric_limits<qint32>::max();
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"),
                 taskXml({Item(Largest, "max"), Item(1, "one"), Item(1, "one again"),
                          Item(3, "three").doneAt(46001), Item(-2, "negative")}));
    TfrmMain *main = fx.start();
    for (const char *title : {"First new", "Second new"}) {
        whenEditor([title](TfrmDetail *editor) {
            ui(editor).Title->setText(QLatin1String(title));
            ui(editor).bOk->click();
        });
        ui(main).spAdd->click();
    }
    // The new records are appended after the five loaded ones, in creation order, and MaxSid stays
    // at the largest SID.
    QCOMPARE(savedSids(fx), (QList<qint32>{Largest, 1, 1, 3, -2, 2, 4}));
    QCOMPARE(main->maxSid(), Largest);

    select(ui(main).todoShow, ui(main).todoShow->count() - 1);
    TaskListView *todo = ui(main).todoShow;
    QCOMPARE(todo->recordAt(todo->selectedRow())->Title, QByteArray("Second new"));
    ui(main).spDone->click();
    const QList<TaskRecord> saved = savedTasks(fx);
    // File positions 5 and 6 are the two new tasks; only the second gets a done time, so marking
    // it done did not touch a record sharing its SID.
    QCOMPARE(saved[5].Title, QByteArray("First new"));
    QCOMPARE(saved[5].DoneTime, 0.0);
    QCOMPARE(saved[6].Title, QByteArray("Second new"));
    QVERIFY(saved[6].DoneTime > 0.5);
}

void MainwinListsCommandsTest::modify_fromEveryEntry_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("button") << 0;
    QTest::newRow("menu item") << 1;
    QTest::newRow("double-click on the node") << 2;
    QTest::newRow("double-click under the nodes") << 3;
}

void MainwinListsCommandsTest::modify_fromEveryEntry()
{
    QFETCH(int, entry);
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), taskXml({Item(1, "A"), Item(2, "B")}));
    TfrmMain *main = fx.start();
    showWindow(main);
    TaskListView *list = ui(main).todoShow;
    select(list, 1);

    // 0xff is not a mode the editor is checked for, so it is still there if the editor never
    // opened.
    quint8 mode = 0xff;
    QString shownTitle;
    whenEditor([&](TfrmDetail *editor) {
        mode = editor->OpenMode;
        shownTitle = ui(editor).Title->text();
        ui(editor).Title->setText(QStringLiteral("B2"));
        ui(editor).Alarm->setChecked(true);
        // Only the time is set; the reminder date is whatever the editor shows for the task.
        ui(editor).AlarmTime->setTime(QTime(23, 0));
        ui(editor).bOk->click();
    });
    switch (entry) {
    case 0:
        ui(main).spModify->click();
        break;
    case 1:
        ui(main).mModify->trigger();
        break;
    case 2:
        doubleClick(list, nodeCenter(list, 1));
        break;
    default:
        // A double-click below the rows still edits the selected task, B, chosen by select()
        // above.
        doubleClick(list, emptySpace(list));
        break;
    }

    QCOMPARE(mode, quint8(TfrmDetail::ModeModify));
    QCOMPARE(shownTitle, QStringLiteral("B"));
    QCOMPARE(listText(list), QStringLiteral("A:1|B2:0"));
    QVERIFY(main->watchedIds().contains(2));
    const QList<TaskRecord> saved = savedTasks(fx);
    // Modify changes the record in place: the file keeps SIDs 1 and 2 and gains no record.
    QCOMPARE(savedSids(fx), (QList<qint32>{1, 2}));
    QCOMPARE(saved[1].Title, QByteArray("B2"));
    QVERIFY(saved[1].Alarm);
}

void MainwinListsCommandsTest::updateTask_withoutElement_changesNothing()
{
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), taskXml({Item(1, "A"), Item(2, "B")}));
    TfrmMain *main = fx.start();
    const QByteArray before = fx.readFile(QStringLiteral("default.xml"));

    // The element of task 1 is gone from the document (not yet saved).
    main->taskFile().RemoveItem(0);
    TaskRecord changed = *ui(main).todoShow->recordAt(0);
    changed.Title = "changed";
    changed.Alarm = true;
    changed.AlarmTime = today(12);
    // With no element to write, the update must change neither the node's text, the watched SIDs
    // nor the file.
    main->UpdateTask(changed);
    // A task neither listed nor in the file is not added either.
    main->UpdateTask(MainWindowFixture::task(9, "stranger"));

    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("A:1|B:1"));
    QVERIFY(main->watchedIds().isEmpty());
    QCOMPARE(main->maxSid(), 2);
    QCOMPARE(fx.readFile(QStringLiteral("default.xml")), before);
}

void MainwinListsCommandsTest::doneThenRestore_moveTheRecordAndKeepTheFileOrder()
{
    MainWindowFixture fx;
    const double alarmAt = today(12);
    fx.writeFile(QStringLiteral("default.xml"),
                 taskXml({Item(1, "A").armed(alarmAt), Item(2, "B").doneAt(46001), Item(3, "C")}));
    TfrmMain *main = fx.start();
    QVERIFY(main->watchedIds().contains(1));
    // The same record pointer is expected to move between the lists, so the test can follow it
    // after each command.
    const TaskRecord *record = ui(main).todoShow->recordAt(0);

    select(ui(main).todoShow, 0);
    ui(main).spDone->click();

    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("C:1"));
    // Done appends the task at the end of the Done list, after B, rather than in file order.
    QCOMPARE(listText(ui(main).doneShow), QStringLiteral("B:1|A:1"));
    QCOMPARE(ui(main).doneShow->recordAt(1), record);
    QCOMPARE(record->DoneTime, Now());
    // Marking done clears the Alarm flag but keeps AlarmTime, both in memory and in the saved
    // record.
    QVERIFY(!record->Alarm);
    QCOMPARE(record->AlarmTime, alarmAt);
    QVERIFY(!main->watchedIds().contains(1));
    // The record is rewritten in place, so the file order 1, 2, 3 does not change.
    QCOMPARE(savedSids(fx), (QList<qint32>{1, 2, 3}));
    TaskRecord saved = savedTasks(fx)[0];
    QVERIFY(!saved.Alarm);
    QVERIFY(sameTime(saved.DoneTime, record->DoneTime));
    QVERIFY(sameTime(saved.AlarmTime, alarmAt));

    // The clock is moved forward before the restore.
    fx.advance(60000);
    select(ui(main).doneShow, 1);
    ui(main).spUndo->click();

    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("C:1|A:1"));
    QCOMPARE(listText(ui(main).doneShow), QStringLiteral("B:1"));
    QCOMPARE(ui(main).todoShow->recordAt(1), record);
    QCOMPARE(record->DoneTime, 0.0);
    // Restore does not arm the task again, so it stays unwatched and its old AlarmTime stays in
    // the record.
    QVERIFY(!record->Alarm);
    QCOMPARE(record->AlarmTime, alarmAt);
    QVERIFY(!main->watchedIds().contains(1));
    QCOMPARE(savedSids(fx), (QList<qint32>{1, 2, 3}));
    saved = savedTasks(fx)[0];
    QVERIFY(!saved.Alarm);
    QCOMPARE(saved.DoneTime, 0.0);
    QVERIFY(sameTime(saved.AlarmTime, alarmAt));
}

void MainwinListsCommandsTest::moves_withoutElement_leaveTheFile()
{
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"), taskXml({Item(1, "A"), Item(2, "B")}));
    TfrmMain *main = fx.start();
    const QByteArray before = fx.readFile(QStringLiteral("default.xml"));
    // From here on task 1 exists only in the lists; moving it must not touch the file.
    main->taskFile().RemoveItem(0); // task 1 has no element any more

    main->MarkDone(1);
    QCOMPARE(listText(ui(main).doneShow), QStringLiteral("A:1"));
    QCOMPARE(fx.readFile(QStringLiteral("default.xml")), before);
    main->RestoreTask(1);
    // The restored node is appended after B, the same placement as for a task that still has its
    // element.
    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("B:1|A:1"));
    QCOMPARE(fx.readFile(QStringLiteral("default.xml")), before);
    // Unknown SIDs move nothing.
    main->MarkDone(7);
    main->RestoreTask(7);
    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("B:1|A:1"));
    QCOMPARE(ui(main).doneShow->count(), 0);

    // Deleting still removes the node and saves the document as it is.
    main->DeleteTask(ui(main).todoShow, 1);
    QCOMPARE(listText(ui(main).todoShow), QStringLiteral("B:1"));
    QCOMPARE(savedSids(fx), QList<qint32>{2});
}

void MainwinListsCommandsTest::delete_asksFirst_data()
{
    // Each row picks the list and the answer given to the confirmation box.
    QTest::addColumn<bool>("donePage");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Todo, No") << false << false;
    QTest::newRow("Todo, Yes") << false << true;
    QTest::newRow("Done, No") << true << false;
    QTest::newRow("Done, Yes") << true << true;
}

void MainwinListsCommandsTest::delete_asksFirst()
{
    QFETCH(bool, donePage);
    QFETCH(bool, yes);
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"),
                 taskXml({Item(1, "A"), Item(2, "B"), Item(3, "C").doneAt(46001),
                          Item(4, "D").doneAt(46002)}));
    TfrmMain *main = fx.start();
    const QByteArray before = fx.readFile(QStringLiteral("default.xml"));
    TaskListView *list = donePage ? ui(main).doneShow : ui(main).todoShow;
    const QString listBefore = listText(list);
    select(list, 0);

    QString question;
    // The box is answered and its text stored in question, so the wording is checked for both
    // answers.
    MainWindowFixture::answerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No, &question);
    (donePage ? ui(main).spDelDone : ui(main).spDelete)->click();

    QCOMPARE(question, QStringLiteral("Are you sure you want to delete the item?"));
    if (!yes) {
        QCOMPARE(listText(list), listBefore);
        QCOMPARE(fx.readFile(QStringLiteral("default.xml")), before);
        return;
    }
    QCOMPARE(listText(list), donePage ? QStringLiteral("D:1") : QStringLiteral("B:1"));
    QCOMPARE(savedSids(fx), donePage ? (QList<qint32>{1, 2, 4}) : (QList<qint32>{2, 3, 4}));
}

void MainwinListsCommandsTest::detail_showsDoneTaskAndChangesNothing_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("ok");
    QTest::newRow("button, OK") << 0 << true;
    QTest::newRow("button, Cancel") << 0 << false;
    QTest::newRow("menu item, OK") << 1 << true;
    QTest::newRow("double-click, Cancel") << 2 << false;
}

// A done task opens in ModeViewDone with a read-only title; even OK must not store the title typed
// into it.
void MainwinListsCommandsTest::detail_showsDoneTaskAndChangesNothing()
{
    QFETCH(int, entry);
    QFETCH(bool, ok);
    MainWindowFixture fx;
    const double doneAt = today(9, 15);
    fx.writeFile(QStringLiteral("default.xml"),
                 taskXml({Item(1, "A").doneAt(46001), Item(2, "B").doneAt(doneAt)}));
    TfrmMain *main = fx.start();
    showWindow(main);
    // Page 1 holds the Done list, which must be on screen for the double-click entry.
    ui(main).PageControl1->setCurrentIndex(1);
    const QByteArray before = fx.readFile(QStringLiteral("default.xml"));
    TaskListView *list = ui(main).doneShow;
    select(list, 1);

    quint8 mode = 0xff;
    QString title;
    QString doneText;
    bool editable = true;
    whenEditor([&](TfrmDetail *editor) {
        mode = editor->OpenMode;
        title = ui(editor).Title->text();
        doneText = ui(editor).DoneTime->text();
        editable = !ui(editor).Title->isReadOnly();
        ui(editor).Title->setText(QStringLiteral("must not stick"));
        (ok ? ui(editor).bOk : ui(editor).bCancel)->click();
    });
    switch (entry) {
    case 0:
        ui(main).spShow->click();
        break;
    case 1:
        ui(main).mProp->trigger();
        break;
    default:
        doubleClick(list, nodeCenter(list, 1));
        break;
    }

    QCOMPARE(mode, quint8(TfrmDetail::ModeViewDone));
    QCOMPARE(title, QStringLiteral("B"));
    // The editor shows the done time in the text form DateTimeText gives for 9:15 today.
    QCOMPARE(doneText, DateTimeText(doneAt));
    QVERIFY(!editable);
    QCOMPARE(listText(list), QStringLiteral("A:1|B:1"));
    QCOMPARE(list->recordAt(1)->Title, QByteArray("B"));
    QCOMPARE(fx.readFile(QStringLiteral("default.xml")), before);
}

// With no row selected in either list, each command must open no modal window and change neither
// list nor the file.
void MainwinListsCommandsTest::commands_withoutSelection_doNothing()
{
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"),
                 taskXml({Item(1, "A"), Item(2, "B").doneAt(46001)}));
    TfrmMain *main = fx.start();
    showWindow(main);
    const QByteArray before = fx.readFile(QStringLiteral("default.xml"));
    // Both selections are cleared, since each button reads only its own list.
    ui(main).todoShow->clearSelection();
    ui(main).doneShow->clearSelection();

    const std::pair<const char *, std::function<void()>> commands[] = {
        {"Modify", [main] { ui(main).spModify->click(); }},
        {"Done", [main] { ui(main).spDone->click(); }},
        {"Delete", [main] { ui(main).spDelete->click(); }},
        {"Restore", [main] { ui(main).spUndo->click(); }},
        {"Detail", [main] { ui(main).spShow->click(); }},
        {"Delete it!", [main] { ui(main).spDelDone->click(); }},
        {"double-click under the tasks",
         [main] { doubleClick(ui(main).todoShow, emptySpace(ui(main).todoShow)); }},
    };
    // The name labels a failure, since every command runs in the same window one after another.
    for (const auto &[name, command] : commands) {
        QVERIFY2(!opensModal(command), name);
        QVERIFY2(listText(ui(main).todoShow) == QStringLiteral("A:1"), name);
        QVERIFY2(listText(ui(main).doneShow) == QStringLiteral("B:1"), name);
        QVERIFY2(fx.readFile(QStringLiteral("default.xml")) == before, name);
    }
}

// Each menu item must emit its button's clicked signal exactly once.
void MainwinListsCommandsTest::menuItems_clickTheirButtons()
{
    MainWindowFixture fx;
    TfrmMain *main = fx.start();
    const std::pair<QAction *, QToolButton *> bindings[] = {
        {ui(main).mNew, ui(main).spAdd},           {ui(main).mModify, ui(main).spModify},
        {ui(main).mDone, ui(main).spDone},         {ui(main).mDelete, ui(main).spDelete},
        {ui(main).mRestore, ui(main).spUndo},      {ui(main).mProp, ui(main).spShow},
        {ui(main).mDoneDelete, ui(main).spDelDone}};
    for (const auto &[item, button] : bindings) {
        QSignalSpy clicked(button, &QToolButton::clicked);
        // New opens the editor, which is answered with Cancel so the loop goes on.
        if (item == ui(main).mNew)
            whenEditor([](TfrmDetail *editor) { ui(editor).bCancel->click(); });
        item->trigger();
        QVERIFY2(clicked.count() == 1, qPrintable(item->text()));
    }
}

void MainwinListsCommandsTest::rightPress_showsTaskLines_data()
{
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");

    // The reminder line shows today's 12:30 in the form the window prints it, and "&" must show as
    // a literal ampersand.
    QTest::newRow("armed, two comment lines, ampersand")
        << true << EncodeCommaText({"bring salt & pepper", "second line"})
        << QStringList{QStringLiteral("==== Reminder Time at: 3/2/26 12:30:00 PM ===="),
                       QStringLiteral("==== Description ===="),
                       QStringLiteral("bring salt & pepper"), QStringLiteral("second line")};
    QTest::newRow("no reminder, no comment")
        << false << QByteArray() << QStringList{QStringLiteral("==== Description ====")};
    // An empty comment line gives an item with empty text, not a skipped one.
    QTest::newRow("an empty comment line gives an empty item")
        << false << EncodeCommaText({"", "after"})
        << QStringList{QStringLiteral("==== Description ===="), QString(), QStringLiteral("after")};
}

void MainwinListsCommandsTest::rightPress_showsTaskLines()
{
    QFETCH(bool, alarm);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    MainWindowFixture fx;
    // An unarmed task keeps a reminder time too; only Alarm decides the line.
    Item task = Item(2, "T")
                    .armed(today(12, 30))
                    .comment(QString::fromUtf8(content).toHtmlEscaped().toUtf8());
    // The flag is cleared after armed(), so the reminder time stays in the file while Alarm is
    // FALSE.
    task.alarm = alarm;
    fx.writeFile(QStringLiteral("default.xml"), taskXml({Item(1, "other"), task}));
    TfrmMain *main = fx.start();
    showWindow(main);
    TaskListView *list = ui(main).todoShow;
    select(list, 0);
    // A right press on the empty space below the tasks disables the task commands first.
    rightPress(list, QPoint(5, list->viewport()->height() - 2));
    QVERIFY(!ui(main).mModify->isEnabled());

    // Pressing on row 1 selects it and enables the task commands again.
    rightPress(list, nodeCenter(list, 1));

    QCOMPARE(list->selectedRow(), 1);
    for (QAction *command : {ui(main).mNew, ui(main).mModify, ui(main).mDone, ui(main).mDelete})
        QVERIFY(command->isEnabled());
    // As shown: a single "&" would be taken as an access key and vanish.
    QCOMPARE(menuTail(ui(main).pmRight, 5), lines);
    // Each task line is an enabled action, not a disabled label.
    for (QAction *line : ui(main).pmRight->actions().mid(5))
        QVERIFY(line->isEnabled());
    // The other list's menu is not touched.
    QCOMPARE(ui(main).pmDone->actions().size(), 4);
}

void MainwinListsCommandsTest::menus_followTheLastRightPress()
{
    MainWindowFixture fx;
    fx.writeFile(QStringLiteral("default.xml"),
                 taskXml({Item(1, "A").comment("a1,a2"), Item(2, "B").comment("b1"),
                          Item(3, "C").doneAt(46001).comment("c1")}));
    TfrmMain *main = fx.start();
    showWindow(main);
    TaskListView *todo = ui(main).todoShow;
    const QStringList bLines{QStringLiteral("==== Description ===="), QStringLiteral("b1")};

    // A second task's press replaces the first one's lines.
    rightPress(todo, nodeCenter(todo, 0));
    rightPress(todo, nodeCenter(todo, 1));
    // Only B's lines remain after the fixed five items; A's two lines were removed.
    QCOMPARE(menuTail(ui(main).pmRight, 5), bLines);
    QCOMPARE(todo->selectedRow(), 1);

    // A left click selects, but leaves the menu as it was.
    QTest::mouseClick(todo->viewport(), Qt::LeftButton, {}, nodeCenter(todo, 0));
    QCOMPARE(todo->selectedRow(), 0);
    // A left click changes the selection but rebuilds neither the menu nor the enabled state.
    QCOMPARE(menuTail(ui(main).pmRight, 5), bLines);
    QVERIFY(ui(main).mModify->isEnabled());

    // Empty space: only New stays enabled, no lines, the selection stays.
    rightPress(todo, emptySpace(todo));
    // Only the five fixed items remain after a press on empty space.
    QCOMPARE(ui(main).pmRight->actions().size(), 5);
    QVERIFY(ui(main).mNew->isEnabled());
    for (QAction *command : {ui(main).mModify, ui(main).mDone, ui(main).mDelete})
        QVERIFY(!command->isEnabled());
    // The press on empty space keeps row 0 selected, even though the task commands are disabled.
    QCOMPARE(todo->selectedRow(), 0);

    // The Done list works the same with its own menu and three commands.
    ui(main).PageControl1->setCurrentIndex(1);
    TaskListView *done = ui(main).doneShow;
    rightPress(done, nodeCenter(done, 0));
    // The Done menu has four fixed items, so its task lines start at index 4.
    QCOMPARE(menuTail(ui(main).pmDone, 4),
             (QStringList{QStringLiteral("==== Description ===="), QStringLiteral("c1")}));
    QCOMPARE(done->selectedRow(), 0);
    for (QAction *command : {ui(main).mRestore, ui(main).mProp, ui(main).mDoneDelete})
        QVERIFY(command->isEnabled());
    rightPress(done, emptySpace(done));
    QCOMPARE(ui(main).pmDone->actions().size(), 4);
    for (QAction *command : {ui(main).mRestore, ui(main).mProp, ui(main).mDoneDelete})
        QVERIFY(!command->isEnabled());
    QCOMPARE(done->selectedRow(), 0);
    // The Todo menu kept its state.
    QCOMPARE(ui(main).pmRight->actions().size(), 5);
    QVERIFY(!ui(main).mModify->isEnabled());
}

// QTEST_MAIN creates the application and runs every private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainwinListsCommandsTest)
#include "mainwin_lists_commands_test.moc"
