// The lists' context menus: fixed commands, then the description lines of the task that
// was right-clicked last.
#include "main_window/mainwin.h"

#include "main_window/CommandKeys.h"
#include "main_window/NamedAction.h"
#include "main_window/PictureButton.h"
#include "main_window/TaskDescription.h"
#include "pictures/Pictures.h"

#include <QMenu>

namespace {
// These counts include the separator: pmRight has four commands plus a separator, and pmDone has
// three plus a separator. SetDescriptionLines keeps exactly this many items, so adding a command
// to a menu means changing its count.
constexpr int TodoFixedItems = 5;
constexpr int DoneFixedItems = 4;

// Shows the command's first key beside the item. The buttons own the keys: an action that
// lives only in a popup menu never acts on a key itself.
void showKey(QAction *action, const QList<QKeySequence> &keys)
{
    // With no keys, value(0) gives an empty sequence, and the item shows no key.
    const QKeySequence first = keys.value(0);
    action->setShortcutContext(Qt::WidgetShortcut);
    // A Return key is shown beside the item as Enter. Every other first key is shown as it is.
    action->setShortcut(first == QKeySequence(Qt::Key_Return) ? QKeySequence(Qt::Key_Enter)
                                                              : first);
    action->setShortcutVisibleInContextMenu(true);
}

} // namespace

// Each menu action forwards to its button's click, so the menu and the buttons run the same slot.
// Depends on the buttons and lists from buildLists.
void TfrmMain::buildMenus()
{
    pmRight = new QMenu(this);
    pmRight->setObjectName(QStringLiteral("pmRight"));
    mNew = NamedAction(pmRight, "mNew", tr("&New Item"));
    mModify = NamedAction(pmRight, "mModify", tr("&Modify"));
    mDone = NamedAction(pmRight, "mDone", tr("&Done"));
    mDelete = NamedAction(pmRight, "mDelete", tr("Dele&te"));
    // The separator divides the commands from the description lines appended after it, and it is
    // counted in the fixed items.
    pmRight->addSeparator();
    showKey(mNew, CommandKeys::New);
    showKey(mModify, CommandKeys::Modify);
    showKey(mDone, CommandKeys::Done);
    showKey(mDelete, CommandKeys::Delete);
    connect(mNew, &QAction::triggered, spAdd, &QToolButton::click);
    connect(mModify, &QAction::triggered, spModify, &QToolButton::click);
    connect(mDone, &QAction::triggered, spDone, &QToolButton::click);
    connect(mDelete, &QAction::triggered, spDelete, &QToolButton::click);

    pmDone = new QMenu(this);
    pmDone->setObjectName(QStringLiteral("pmDone"));
    mRestore = NamedAction(pmDone, "mRestore", tr("&Restore"));
    mProp = NamedAction(pmDone, "mProp", tr("D&etail"));
    mDoneDelete = NamedAction(pmDone, "mDoneDelete", tr("&Delete"));
    pmDone->addSeparator();
    showKey(mRestore, CommandKeys::Restore);
    showKey(mProp, CommandKeys::Detail);
    showKey(mDoneDelete, CommandKeys::Delete);
    connect(mRestore, &QAction::triggered, spUndo, &QToolButton::click);
    connect(mProp, &QAction::triggered, spShow, &QToolButton::click);
    connect(mDoneDelete, &QAction::triggered, spDelDone, &QToolButton::click);

    // pos arrives in viewport coordinates and is mapped to screen coordinates for the popup.
    connect(todoShow, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmRight->popup(todoShow->viewport()->mapToGlobal(pos)); });
    connect(doneShow, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmDone->popup(doneShow->viewport()->mapToGlobal(pos)); });
    connect(todoShow, &TaskListView::menuKeyPressed, this, &TfrmMain::todoShowMenuKey);
    connect(doneShow, &TaskListView::menuKeyPressed, this, &TfrmMain::doneShowMenuKey);
}

// New needs no selected task, so it stays enabled whatever is passed.
void TfrmMain::SetTaskCommandsEnabled(bool enabled)
{
    mNew->setEnabled(true);
    mModify->setEnabled(enabled);
    mDone->setEnabled(enabled);
    mDelete->setEnabled(enabled);
}

void TfrmMain::SetDoneCommandsEnabled(bool enabled)
{
    mRestore->setEnabled(enabled);
    mProp->setEnabled(enabled);
    mDoneDelete->setEnabled(enabled);
}

// Removes the items past the fixed ones from the end and deletes them, because removeAction only
// detaches an action from the menu. With null lines the menu is only trimmed back to its commands.
void TfrmMain::SetDescriptionLines(QMenu *menu, const QStringList *lines, int fixed)
{
    QList<QAction *> actions = menu->actions();
    while (actions.size() > fixed) {
        QAction *last = actions.takeLast();
        menu->removeAction(last);
        delete last;
    }
    if (!lines)
        return;
    for (const QString &line : *lines) {
        QString caption = line;
        // Ampersands are doubled so they show literally instead of marking a mnemonic: "Tom &
        // Jerry" becomes "Tom && Jerry".
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The lines are connected to nothing; they only show the task's text.
        menu->addAction(caption)->setEnabled(true);
    }
}

void TfrmMain::todoShowMouseDown(QPoint pos)
{
    listMouseDown(todoShow, pmRight, TodoFixedItems, pos);
}

void TfrmMain::doneShowMouseDown(QPoint pos)
{
    listMouseDown(doneShow, pmDone, DoneFixedItems, pos);
}

void TfrmMain::todoShowMenuKey()
{
    listMenuKey(todoShow, pmRight, TodoFixedItems);
}

void TfrmMain::doneShowMenuKey()
{
    listMenuKey(doneShow, pmDone, DoneFixedItems);
}

void TfrmMain::listMouseDown(TaskListView *list, QMenu *menu, int fixed, QPoint pos)
{
    // Clicking off any row gives a negative row. The selection is then left alone, and the
    // commands that need a task are disabled.
    const int row = list->rowAt(pos);
    if (row >= 0)
        list->selectRow(row);
    prepareListMenu(list, menu, fixed, row);
}

void TfrmMain::prepareListMenu(TaskListView *list, QMenu *menu, int fixed, int row)
{
    // recordAt gives null for a negative or empty row, which disables the task commands and clears
    // the old description lines.
    const TaskRecord *record = list->recordAt(row);
    if (list == todoShow)
        SetTaskCommandsEnabled(record != nullptr);
    else
        SetDoneCommandsEnabled(record != nullptr);
    if (!record) {
        SetDescriptionLines(menu, nullptr, fixed);
        return;
    }
    const QStringList lines = DescriptionLines(*record);
    SetDescriptionLines(menu, &lines, fixed);
}

void TfrmMain::listMenuKey(TaskListView *list, QMenu *menu, int fixed)
{
    // The keyboard's menu is about the selected task, as the mouse's is about the task under
    // the pointer; it opens under that task's row.
    const int row = list->selectedRow();
    prepareListMenu(list, menu, fixed, row);
    // With no selection, or with a row that has no valid rectangle, the menu opens at the
    // viewport's top-left corner.
    const QRect rect = row >= 0 ? list->rowRect(row) : QRect();
    const QPoint at = rect.isValid() ? rect.bottomLeft() : QPoint(0, 0);
    menu->popup(list->viewport()->mapToGlobal(at));
}
