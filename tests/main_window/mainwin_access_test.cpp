// The main window with the mouse unplugged and through the accessibility interface: Tab
// order, the commands' keys, the Menu key, what a screen reader is told, and the bar's text
// and glyphs as the user sees them.
#include "MainWindowFixture.h"

#include "messages/Errors.h"
#include "store/CommaText.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolTip>
#include <QWindow>

namespace {

// Makes the window the active one. (Asked directly of its window: the offscreen platform
// leaves a closed dialog active, and counts the window active as that dialog's parent.)
void activate(TfrmMain *w)
{
    w->show();
    w->windowHandle()->requestActivate();
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

// A key as the user types it into the window: to whatever has the focus there. (A modal
// dialog that just closed may not have given the window back its activation yet.)
void press(TfrmMain *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QApplication::activeWindow() != w)
        activate(w);
    QWidget *target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Answers the item editor with keys once it is open; checks where the focus starts first.
void whenEditor(const char *focused, std::function<void(TfrmDetail *)> keys)
{
    Modal::answerAs<TfrmDetail>([focused, keys](TfrmDetail *editor) {
        QCOMPARE(editor->focusWidget() ? editor->focusWidget()->objectName() : QString(),
                 QLatin1String(focused));
        keys(editor);
        if (editor->isVisible())
            editor->done(TfrmDetail::ResultCancel);
    });
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QStringList titles(const TaskListView *list)
{
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown.append(list->textAt(i));
    return shown;
}

void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Share of the pixels within `image` that have `colour` (near enough for smoothing).
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                24)
                ++count;
        }
    return count;
}

TaskRecord armedWithComment(qint32 sid, const char *title, double alarmTime)
{
    TaskRecord r = MainWindowFixture::task(sid, title, true, alarmTime);
    r.Content = EncodeCommaText({"first & second", "last"});
    return r;
}

} // namespace

class MainwinAccessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        closePopups();
        MainWindowFixture::closeModals();
    }

    void tab_walksBarTabsListButtonsAndBottomRow();
    void keyboardOnly_createModifyFinishExportRestoreDeleteQuit();
    void afterEachCommand_keyboardIsOnTheListAtItsTask_data();
    void afterEachCommand_keyboardIsOnTheListAtItsTask();
    void focusedPictureButton_pressedBySpaceAndEnter();
    void keys_shownInTooltipsAndMenus();
    void menuKey_opensMenuForSelectedTask_data();
    void menuKey_opensMenuForSelectedTask();
    void screenReader_hearsNamesRolesAndTheBarText();
    void barGlyphs_drawnInBarTextColour_withFocusAndHover();
    void ringingText_fitsAtDefaultWidth_cutOnlyWhenNarrowed();
    void cutTitle_hasTooltip_wholeTitleNone();
    void rows_describeTheirReminderState();
    void ringingTask_scrolledIntoView();
};

void MainwinAccessTest::tab_walksBarTabsListButtonsAndBottomRow()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    activate(w);
    const MainUi u = ui(w);
    QWidget *tabs = u.PageControl1->tabBar();
    const QList<QWidget *> todoOrder = {u.spUpdown,  u.SpeedButton2, tabs,     u.todoShow,
                                        u.spAdd,     u.spModify,     u.spDone, u.spDelete,
                                        u.BrindleAd, u.spOptions,    u.spHelp, u.spAbout};
    const QList<QWidget *> doneOrder = {u.spUpdown,  u.SpeedButton2, tabs,        u.doneShow,
                                        u.spUndo,    u.spShow,       u.spDelDone, u.spExport,
                                        u.BrindleAd, u.spOptions,    u.spHelp,    u.spAbout};
    for (const QList<QWidget *> &order : {todoOrder, doneOrder}) {
        u.PageControl1->setCurrentIndex(order == todoOrder ? 0 : 1);
        u.spAbout->setFocus(Qt::TabFocusReason);
        QStringList walked;
        for (qsizetype i = 0; i < order.size(); ++i) {
            press(w, Qt::Key_Tab);
            walked.append(w->focusWidget()->objectName());
            QCOMPARE(w->focusWidget(), order.at(i));
        }
        // Backwards too.
        press(w, Qt::Key_Backtab);
        QCOMPARE(w->focusWidget(), order.at(order.size() - 2));
    }
    // A click leaves the focus where it was.
    u.todoShow->setFocus(Qt::TabFocusReason);
    u.PageControl1->setCurrentIndex(0);
    u.todoShow->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(u.spHelp, Qt::LeftButton);
    QCOMPARE(w->focusWidget(), u.todoShow);
}

void MainwinAccessTest::keyboardOnly_createModifyFinishExportRestoreDeleteQuit()
{
    MainWindowFixture fx;
    fx.exportFileName = fx.path(QStringLiteral("done.htm"));
    QFile shipped(QFINDTESTDATA("../../resources/Templet.htm"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    fx.writeFile(QStringLiteral("Templet.htm"), shipped.readAll());
    TfrmMain *w = fx.start();
    activate(w);
    const MainUi u = ui(w);

    // Insert: a new task, typed into Title, confirmed with Enter.
    whenEditor("Title", [](TfrmDetail *e) {
        QTest::keyClicks(e->focusWidget(), QStringLiteral("Water the plants"));
        QTest::keyClick(e->focusWidget(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert);
    QCOMPARE(titles(u.todoShow), QStringList{QStringLiteral("Water the plants")});
    // The keyboard is on the new task at once.
    QCOMPARE(w->focusWidget(), u.todoShow);
    QCOMPARE(u.todoShow->selectedRow(), 0);
    // Ctrl+N as well; Esc leaves nothing.
    whenEditor("Title", [](TfrmDetail *e) { QTest::keyClick(e->focusWidget(), Qt::Key_Escape); });
    press(w, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(u.todoShow->count(), 1);

    // Tab into the list: its row is selected. Enter and F2 open it for modifying.
    u.spUpdown->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i)
        press(w, Qt::Key_Tab);
    QCOMPARE(w->focusWidget(), u.todoShow);
    QVERIFY(u.todoShow->selectedRow() >= 0);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_F2)}) {
        whenEditor("Title", [](TfrmDetail *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Modify"));
            QTest::keyClick(e->focusWidget(), Qt::Key_End);
            QTest::keyClicks(e->focusWidget(), QStringLiteral("!"));
            QTest::keyClick(e->focusWidget(), Qt::Key_Return);
        });
        press(w, key);
    }
    QCOMPARE(titles(u.todoShow), QStringList{QStringLiteral("Water the plants!!")});

    // Ctrl+D: done.
    press(w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(u.todoShow->count(), 0);
    QCOMPARE(titles(u.doneShow), QStringList{QStringLiteral("Water the plants!!")});

    // Ctrl+Tab turns to the Done page; Enter shows the task, on "&Ok".
    press(w, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(u.PageControl1->currentIndex(), 1);
    QCOMPARE(w->focusWidget(), u.doneShow);
    whenEditor("bOk", [](TfrmDetail *e) { QTest::keyClick(e->focusWidget(), Qt::Key_Space); });
    press(w, Qt::Key_Return);
    // Ctrl+E exports it.
    press(w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(fx.readFile(QStringLiteral("done.htm")).contains("Water the plants!!"));
    // New works here too; Ctrl+R restores the task.
    whenEditor("Title", [](TfrmDetail *e) { QTest::keyClick(e->focusWidget(), Qt::Key_Escape); });
    press(w, Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(!u.frmDetail()->isVisible());
    QCOMPARE(u.frmDetail()->windowTitle(), QStringLiteral("Create"));
    press(w, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(u.doneShow->count(), 0);
    QCOMPARE(titles(u.todoShow), QStringList{QStringLiteral("Water the plants!!")});

    // Back on the Todo page, Delete asks first: No keeps it, Yes deletes it.
    press(w, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w->focusWidget(), u.todoShow);
    QString question;
    fx.answerMessageBox(QMessageBox::No, &question);
    press(w, Qt::Key_Delete);
    QCOMPARE(question, QLatin1String(Msg::DeleteQuestion));
    QCOMPARE(u.todoShow->count(), 1);
    fx.answerMessageBox(QMessageBox::Yes);
    press(w, Qt::Key_Delete);
    QCOMPARE(u.todoShow->count(), 0);
    QVERIFY(!fx.readFile(QStringLiteral("default.xml")).contains("Water"));

    // The options and the about box open from their focused buttons; Ctrl+Q asks to quit.
    Modal::answerAs<TfrmOption>([](TfrmOption *o) { o->bCancelClick(); });
    u.spOptions->setFocus(Qt::TabFocusReason);
    press(w, Qt::Key_Space);
    QVERIFY(!u.frmOption()->isVisible());
    QTRY_COMPARE(u.frmOption()->result(), int(QDialog::Rejected));
    fx.answerMessageBox(QMessageBox::No, &question);
    press(w, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(question, QLatin1String(Msg::QuitQuestion));
    QVERIFY(w->isVisible());
}

void MainwinAccessTest::afterEachCommand_keyboardIsOnTheListAtItsTask_data()
{
    // The Todo list holds A, B, C and the Done list D, E. The command's key is pressed with
    // the focus on the bar's "Roll up" button (on the tabs for Enter, which a focused button
    // takes for itself); `answer` is what the editor or the question is told.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("landsOnPage");
    QTest::addColumn<QString>("current");
    const QKeySequence enter(Qt::Key_Return);
    const QString none;
    QTest::newRow("New, Ok") << 0 << "B" << QKeySequence(Qt::CTRL | Qt::Key_N) << "Ok" << 0 << "F";
    QTest::newRow("New, Cancel") << 0 << "B" << QKeySequence(Qt::CTRL | Qt::Key_N) << "Cancel" << 0
                                 << "B";
    QTest::newRow("New on Done, Ok")
        << 1 << "E" << QKeySequence(Qt::Key_Insert) << "Ok" << 0 << "F";
    QTest::newRow("New on Done, Cancel")
        << 1 << "E" << QKeySequence(Qt::Key_Insert) << "Cancel" << 1 << "E";
    QTest::newRow("Modify, Ok") << 0 << "B" << QKeySequence(Qt::Key_F2) << "Ok" << 0 << "BF";
    QTest::newRow("Modify by Enter, Ok") << 0 << "C" << enter << "Ok" << 0 << "CF";
    QTest::newRow("Modify, Cancel") << 0 << "B" << QKeySequence(Qt::Key_F2) << "Cancel" << 0 << "B";
    QTest::newRow("Have done it") << 0 << "B" << QKeySequence(Qt::CTRL | Qt::Key_D) << none << 0
                                  << "C";
    QTest::newRow("Have done it, last row")
        << 0 << "C" << QKeySequence(Qt::CTRL | Qt::Key_D) << none << 0 << "B";
    QTest::newRow("Delete, Yes") << 0 << "A" << QKeySequence(Qt::Key_Delete) << "Yes" << 0 << "B";
    QTest::newRow("Delete, No") << 0 << "B" << QKeySequence(Qt::Key_Delete) << "No" << 0 << "B";
    QTest::newRow("Restore") << 1 << "D" << QKeySequence(Qt::CTRL | Qt::Key_R) << none << 1 << "E";
    QTest::newRow("Restore, last row")
        << 1 << "E" << QKeySequence(Qt::CTRL | Qt::Key_R) << none << 1 << "D";
    QTest::newRow("Detail") << 1 << "E" << enter << "Ok" << 1 << "E";
    QTest::newRow("Delete it!, Yes")
        << 1 << "E" << QKeySequence(Qt::Key_Delete) << "Yes" << 1 << "D";
    QTest::newRow("Delete it!, No") << 1 << "D" << QKeySequence(Qt::Key_Delete) << "No" << 1 << "D";
}

void MainwinAccessTest::afterEachCommand_keyboardIsOnTheListAtItsTask()
{
    QFETCH(int, page);
    QFETCH(QString, selected);
    QFETCH(QKeySequence, key);
    QFETCH(QString, answer);
    QFETCH(int, landsOnPage);
    QFETCH(QString, current);
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    qint32 sid = 0;
    for (const char *title : {"A", "B", "C", "D", "E"})
        w->AddTask(MainWindowFixture::task(++sid, title));
    w->MarkDone(4);
    w->MarkDone(5);
    activate(w);
    const MainUi u = ui(w);

    u.PageControl1->setCurrentIndex(page);
    TaskListView *list = page == 0 ? u.todoShow : u.doneShow;
    list->selectRow(titles(list).indexOf(selected));
    if (key == QKeySequence(Qt::Key_Return))
        u.PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
    else
        u.spUpdown->setFocus(Qt::TabFocusReason);

    if (answer == QLatin1String("Yes") || answer == QLatin1String("No"))
        fx.answerMessageBox(answer == QLatin1String("Yes") ? QMessageBox::Yes : QMessageBox::No);
    else if (!answer.isEmpty())
        Modal::answerAs<TfrmDetail>([answer](TfrmDetail *editor) {
            QWidget *field = editor->focusWidget();
            if (answer == QLatin1String("Cancel")) {
                QTest::keyClick(field, Qt::Key_Escape);
            } else if (field->objectName() == QLatin1String("Title")) {
                QTest::keyClick(field, Qt::Key_End);
                QTest::keyClicks(field, QStringLiteral("F"));
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                QTest::keyClick(field, Qt::Key_Space); // the Done task's "&Ok"
            }
        });
    const int combined = key[0].toCombined();
    press(w, combined & ~Qt::KeyboardModifierMask,
          Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    QVERIFY(!QApplication::activeModalWidget());

    TaskListView *lands = landsOnPage == 0 ? u.todoShow : u.doneShow;
    QCOMPARE(u.PageControl1->currentIndex(), landsOnPage);
    QCOMPARE(w->focusWidget(), lands);
    QCOMPARE(lands->selectedRow(), titles(lands).indexOf(current));
    QCOMPARE(lands->currentIndex().row(), lands->selectedRow());
    // From there the keys act on that task: Home goes to the first row, Ctrl+D finishes it.
    if (landsOnPage == 0) {
        press(w, Qt::Key_Home);
        const QString first = titles(lands).first();
        QCOMPARE(lands->selectedRow(), 0);
        press(w, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!titles(u.todoShow).contains(first));
        QCOMPARE(titles(u.doneShow).last(), first);
    }
}

void MainwinAccessTest::focusedPictureButton_pressedBySpaceAndEnter()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    w->AddTask(MainWindowFixture::task(1, "Pay the rent"));
    activate(w);
    const MainUi u = ui(w);
    u.todoShow->setFocus(Qt::TabFocusReason);
    QVERIFY(u.todoShow->selectedRow() >= 0);

    // Enter on the focused Delete button is Delete, not the window's Enter (Modify).
    QString question;
    fx.answerMessageBox(QMessageBox::No, &question);
    u.spDelete->setFocus(Qt::TabFocusReason);
    press(w, Qt::Key_Return);
    QCOMPARE(question, QLatin1String(Msg::DeleteQuestion));

    // Space on the focused New button opens the editor.
    bool opened = false;
    whenEditor("Title", [&opened](TfrmDetail *) { opened = true; });
    u.spAdd->setFocus(Qt::TabFocusReason);
    press(w, Qt::Key_Space);
    QVERIFY(opened);

    // Enter on the focused roll button rolls the window up, and again down.
    u.spUpdown->setFocus(Qt::TabFocusReason);
    press(w, Qt::Key_Return);
    QVERIFY(w->rolledUp());
    press(w, Qt::Key_Space);
    QVERIFY(!w->rolledUp());

    // Enter on the focused banner opens the home page.
    u.BrindleAd->setFocus(Qt::TabFocusReason);
    press(w, Qt::Key_Return);
    QCOMPARE(fx.opener.opened, QStringList{QLatin1String(HomePageAddress)});
}

void MainwinAccessTest::keys_shownInTooltipsAndMenus()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    const MainUi u = ui(w);
    const QList<std::pair<QToolButton *, const char *>> tips = {
        {u.spAdd, "New (Ins, Ctrl+N)"},      {u.spModify, "Modify (Enter, F2)"},
        {u.spDone, "Have done it (Ctrl+D)"}, {u.spDelete, "Delete (Del)"},
        {u.spUndo, "Restore (Ctrl+R)"},      {u.spShow, "Detail (Enter)"},
        {u.spDelDone, "Delete it! (Del)"},   {u.spExport, "Export to ... (Ctrl+E)"},
        {u.SpeedButton2, "Close (Ctrl+Q)"},
    };
    for (const auto &[button, tip] : tips)
        QCOMPARE(button->toolTip(), QLatin1String(tip));
    const QList<std::pair<QAction *, const char *>> items = {
        {u.mNew, "Ins"},        {u.mModify, "Enter"}, {u.mDone, "Ctrl+D"},    {u.mDelete, "Del"},
        {u.mRestore, "Ctrl+R"}, {u.mProp, "Enter"},   {u.mDoneDelete, "Del"},
    };
    for (const auto &[action, key] : items) {
        QCOMPARE(action->shortcut().toString(QKeySequence::NativeText), QLatin1String(key));
        QVERIFY(action->isShortcutVisibleInContextMenu());
    }
    // The items keep their own texts.
    QCOMPARE(u.mNew->text(), QStringLiteral("&New Item"));
    QCOMPARE(u.mDoneDelete->text(), QStringLiteral("&Delete"));
}

void MainwinAccessTest::menuKey_opensMenuForSelectedTask_data()
{
    QTest::addColumn<bool>("shiftF10");
    // From the list, or from a button of the bar: the keys act wherever the focus is.
    QTest::addColumn<bool>("fromBar");
    QTest::newRow("Menu key") << false << false;
    QTest::newRow("Shift+F10") << true << false;
    QTest::newRow("Menu key on the bar") << false << true;
    QTest::newRow("Shift+F10 on the bar") << true << true;
}

void MainwinAccessTest::menuKey_opensMenuForSelectedTask()
{
    QFETCH(bool, shiftF10);
    QFETCH(bool, fromBar);
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    const double at = DateTimeToNumber(QDateTime(QDate(2026, 3, 2), QTime(11, 30)));
    w->AddTask(armedWithComment(1, "Armed", at));
    w->AddTask(MainWindowFixture::task(2, "Plain"));
    w->AddTask(MainWindowFixture::task(3, "Finished"));
    w->MarkDone(3);
    activate(w);
    const MainUi u = ui(w);
    const auto openMenu = [&](TaskListView *list) {
        if (fromBar) {
            u.SpeedButton2->setFocus(Qt::TabFocusReason);
            QTest::keyClick(u.SpeedButton2, shiftF10 ? Qt::Key_F10 : Qt::Key_Menu,
                            shiftF10 ? Qt::ShiftModifier : Qt::NoModifier);
            return;
        }
        list->setFocus(Qt::TabFocusReason);
        if (shiftF10) {
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            // What the window system sends for the Menu key.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    list->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(list, &event);
        }
    };

    // The menu describes the selected task, whatever was right-clicked before.
    u.todoShow->selectRow(1);
    openMenu(u.todoShow);
    QCOMPARE(QApplication::activePopupWidget(), u.pmRight);
    QCOMPARE(menuTail(u.pmRight, 5), QStringList{QStringLiteral("==== Description ====")});
    QVERIFY(u.mModify->isEnabled() && u.mDone->isEnabled() && u.mDelete->isEnabled());
    // It opens under that task's row.
    const QRect row = u.todoShow->rowRect(1);
    QCOMPARE(u.pmRight->pos(), u.todoShow->viewport()->mapToGlobal(row.bottomLeft()));
    closePopups();

    u.todoShow->selectRow(0);
    openMenu(u.todoShow);
    QCOMPARE(menuTail(u.pmRight, 5),
             QStringList({QStringLiteral("==== Reminder Time at: ") + DateTimeText(at) +
                              QStringLiteral(" ===="),
                          QStringLiteral("==== Description ===="), QStringLiteral("first & second"),
                          QStringLiteral("last")}));
    closePopups();

    // Without a selection the task commands are off and no task is described.
    u.todoShow->clearSelection();
    openMenu(u.todoShow);
    QVERIFY(u.mNew->isEnabled());
    QVERIFY(!u.mModify->isEnabled() && !u.mDone->isEnabled() && !u.mDelete->isEnabled());
    QCOMPARE(menuTail(u.pmRight, 5), QStringList());
    closePopups();

    // The Done list likewise, with its own menu.
    u.PageControl1->setCurrentIndex(1);
    u.doneShow->selectRow(0);
    openMenu(u.doneShow);
    QCOMPARE(QApplication::activePopupWidget(), u.pmDone);
    QVERIFY(u.mRestore->isEnabled() && u.mProp->isEnabled() && u.mDoneDelete->isEnabled());
    QCOMPARE(menuTail(u.pmDone, 4), QStringList{QStringLiteral("==== Description ====")});
    closePopups();
}

void MainwinAccessTest::screenReader_hearsNamesRolesAndTheBarText()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    changeReminderOptions(w, [](ReminderOptions &o) { o.PopupWindow = false; });
    w->AddTask(MainWindowFixture::task(1, "Call the plumber"));
    const MainUi u = ui(w);

    // The window is announced by the program's name; the window system keeps its title.
    QCOMPARE(accessibleName(w), QStringLiteral("Karvel"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w)->role(), QAccessible::Window);
    QCOMPARE(w->windowTitle(), QStringLiteral("frmMain"));

    // Every picture button is named by its tip and can take the focus.
    const QList<std::pair<QToolButton *, const char *>> buttons = {
        {u.spUpdown, "Roll up"},       {u.SpeedButton2, "Close"},  {u.spAdd, "New"},
        {u.spModify, "Modify"},        {u.spDone, "Have done it"}, {u.spDelete, "Delete"},
        {u.spUndo, "Restore"},         {u.spShow, "Detail"},       {u.spDelDone, "Delete it!"},
        {u.spExport, "Export to ..."}, {u.spOptions, "Option"},    {u.spHelp, "Help"},
        {u.spAbout, "About"},
    };
    for (const auto &[button, name] : buttons) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->text(QAccessible::Name), QLatin1String(name));
        QCOMPARE(iface->role(), QAccessible::Button);
        QVERIFY2(iface->state().focusable, name);
        QVERIFY(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }

    // The banner is a link named for what it opens, described by its address, and pressable.
    QAccessibleInterface *banner = QAccessible::queryAccessibleInterface(u.BrindleAd);
    QCOMPARE(banner->role(), QAccessible::Link);
    QCOMPARE(banner->text(QAccessible::Name), QStringLiteral("Karvel home page"));
    QCOMPARE(banner->text(QAccessible::Description), QLatin1String(HomePageAddress));
    banner->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fx.opener.opened, QStringList{QLatin1String(HomePageAddress)});

    // The tabs, the lists and their column headers are named after their pages.
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(u.PageControl1->tabBar());
    QStringList tabNames;
    for (int i = 0; i < tabs->childCount(); ++i)
        if (tabs->child(i)->role() == QAccessible::PageTab)
            tabNames.append(tabs->child(i)->text(QAccessible::Name));
    QCOMPARE(tabNames, QStringList({QStringLiteral("Todo"), QStringLiteral("Done")}));
    for (TaskListView *list : {u.todoShow, u.doneShow}) {
        const QString page = list == u.todoShow ? QStringLiteral("Todo") : QStringLiteral("Done");
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(iface->text(QAccessible::Name), page);
        QVERIFY(iface->tableInterface());
        QCOMPARE(iface->tableInterface()->columnDescription(0), page);
    }

    // The bar label's name is its text, also while the text flashes.
    QCOMPARE(accessibleName(u.lBar), AppName());
    w->StartRinging(1);
    QCOMPARE(accessibleName(u.lBar), QLatin1String(Msg::SomethingToDo));
    fire(u.tmTodoItemFlash);
    fire(u.tmTodoItemFlash);
    fire(u.tmTodoItemFlash);
    QCOMPARE(accessibleName(u.lBar), QLatin1String(Msg::SomethingToDo));
    w->StopRinging(1);
    QCOMPARE(accessibleName(u.lBar), AppName());
}

void MainwinAccessTest::barGlyphs_drawnInBarTextColour_withFocusAndHover()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    activate(w);
    const MainUi u = ui(w);
    for (QToolButton *button : {u.spUpdown, u.SpeedButton2}) {
        // The default colours: white glyphs on the dark red bar, nothing of the old dark grey.
        QImage plain = button->grab().toImage();
        QVERIFY2(pixelsOf(plain, Qt::white) >= 12, qPrintable(button->objectName()));
        QCOMPARE(pixelsOf(plain, QColor(0x33, 0x3a, 0x44)), 0);

        // The glyph follows the user's bar text colour, and keeps it while the text flashes.
        w->SetTitleColor(0x00FFFF); // yellow
        const QImage yellow = button->grab().toImage();
        QVERIFY(pixelsOf(yellow, QColor(255, 255, 0)) >= 12);
        QCOMPARE(pixelsOf(yellow, Qt::white), 0);
        w->SetTitleColor(0xFFFFFF);

        // Focus and hover both show, in the same colour.
        w->setFocus();
        plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        QVERIFY(pixelsOf(focused, Qt::white) > pixelsOf(plain, Qt::white));
        button->clearFocus();
        button->setAttribute(Qt::WA_UnderMouse, true);
        const QImage hovered = button->grab().toImage();
        button->setAttribute(Qt::WA_UnderMouse, false);
        QVERIFY(hovered != plain);
    }
    // While the bar text flashes, the glyph stays in the text colour.
    changeReminderOptions(w, [](ReminderOptions &o) { o.PopupWindow = false; });
    w->AddTask(MainWindowFixture::task(1, "Ring"));
    w->StartRinging(1);
    fire(u.tmTodoItemFlash);
    QCOMPARE(w->barTextColor(), w->titleBackground());
    QVERIFY(pixelsOf(u.SpeedButton2->grab().toImage(), Qt::white) >= 12);
    w->StopRinging(1);
}

void MainwinAccessTest::ringingText_fitsAtDefaultWidth_cutOnlyWhenNarrowed()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    activate(w);
    const MainUi u = ui(w);
    w->SetBarText(QLatin1String(Msg::SomethingToDo));
    QCOMPARE(w->width(), w->defaultWidth());
    QTRY_VERIFY(u.lBar->width() >= u.lBar->textWidth());
    QVERIFY(!u.lBar->isElided());
    // The bar's buttons keep their places at the right.
    QCOMPARE(u.SpeedButton2->geometry().right(), u.pBar->contentsRect().right() - 1);

    // Narrowed to the least width, the text ends in "…", its whole text in the tooltip and
    // in its accessible name.
    w->resize(180, w->height());
    QTRY_COMPARE(w->width(), 180);
    QTRY_VERIFY(u.lBar->isElided());
    QCOMPARE(u.SpeedButton2->geometry().right(), u.pBar->contentsRect().right() - 1);
    QCOMPARE(accessibleName(u.lBar), QLatin1String(Msg::SomethingToDo));
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), u.lBar->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(u.lBar, &tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QLatin1String(Msg::SomethingToDo));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    // The short name needs no tooltip.
    w->SetBarText(AppName());
    QVERIFY(!u.lBar->isElided());
    QApplication::sendEvent(u.lBar, &tip);
    QVERIFY(!QToolTip::isVisible());
}

void MainwinAccessTest::cutTitle_hasTooltip_wholeTitleNone()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    const char *longTitle = "Call the plumber about the kitchen sink that leaks";
    w->AddTask(MainWindowFixture::task(1, "Buy milk"));
    w->AddTask(MainWindowFixture::task(2, longTitle));
    activate(w);
    TaskListView *list = ui(w).todoShow;
    const auto tipOver = [list](int row) -> QString {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return QStringLiteral("<a tooltip stays>");
        const QPoint at = list->rowRect(row).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipOver(1), QLatin1String(longTitle));
    QCOMPARE(tipOver(0), QString());
    // Wide enough for the whole title, it needs no tooltip either.
    w->resize(700, w->height());
    QTRY_VERIFY(list->viewport()->width() > 600);
    QCOMPARE(tipOver(1), QString());
    QToolTip::hideText();
}

void MainwinAccessTest::rows_describeTheirReminderState()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    changeReminderOptions(w, [](ReminderOptions &o) { o.PopupWindow = false; });
    const double at = DateTimeToNumber(QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
    w->AddTask(MainWindowFixture::task(1, "Armed", true, at));
    w->AddTask(MainWindowFixture::task(2, "Plain"));
    activate(w);
    const auto cell = [](TaskListView *list, int row) -> QAccessibleInterface * {
        // The view lays its rows out lazily; the interface reads the laid-out rows.
        list->doItemsLayout();
        QAccessibleInterface *found =
            QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(row, 0);
        if (!found)
            qFatal("no accessible cell for row %d", row);
        return found;
    };
    const auto description = [&](int row) {
        return cell(ui(w).todoShow, row)->text(QAccessible::Description);
    };
    QCOMPARE(cell(ui(w).todoShow, 0)->text(QAccessible::Name), QStringLiteral("Armed"));
    QCOMPARE(description(0), QStringLiteral("reminder at ") + DateTimeText(at));
    QCOMPARE(description(1), QString());

    // Ringing, also through the flash's blank phase; back to its reminder when it stops.
    w->StartRinging(1);
    QCOMPARE(description(0), QStringLiteral("ringing"));
    fire(ui(w).tmTodoItemFlash);
    fire(ui(w).tmTodoItemFlash);
    QCOMPARE(description(0), QStringLiteral("ringing"));
    w->StopRinging(1);
    QCOMPARE(description(0), QStringLiteral("reminder at ") + DateTimeText(at));
    // Done, its reminder is off.
    w->MarkDone(1);
    ui(w).PageControl1->setCurrentIndex(1);
    QCOMPARE(cell(ui(w).doneShow, 0)->text(QAccessible::Description), QString());
}

void MainwinAccessTest::ringingTask_scrolledIntoView()
{
    MainWindowFixture fx;
    TfrmMain *w = fx.start();
    changeReminderOptions(w, [](ReminderOptions &o) { o.PopupWindow = false; });
    for (qint32 sid = 1; sid <= 60; ++sid)
        w->AddTask(MainWindowFixture::task(sid, "Task"));
    activate(w);
    TaskListView *list = ui(w).todoShow;
    list->scrollToTop();
    const auto inView = [list](int row) {
        return list->viewport()->rect().contains(list->rowRect(row));
    };
    QVERIFY(!inView(59));
    w->StartRinging(60);
    QVERIFY(inView(59));
    w->StopRinging(60);
}

QTEST_MAIN(MainwinAccessTest)
#include "mainwin_access_test.moc"
