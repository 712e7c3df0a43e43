// The lists' context menus: fixed commands, then the description lines of the task that
// was right-clicked last.
#include "main_window/mainwin.h"

#include "main_window/NamedAction.h"
#include "main_window/TaskDescription.h"
#include "pictures/Pictures.h"

#include <QMenu>
#include <QToolButton>

namespace {
constexpr int TodoFixedItems = 5;
constexpr int DoneFixedItems = 4;
} // namespace

void TfrmMain::buildMenus()
{
    pmRight = new QMenu(this);
    pmRight->setObjectName(QStringLiteral("pmRight"));
    mNew = NamedAction(pmRight, "mNew", QStringLiteral("&New Item"));
    mModify = NamedAction(pmRight, "mModify", QStringLiteral("&Modify"));
    mDone = NamedAction(pmRight, "mDone", QStringLiteral("&Done"));
    mDelete = NamedAction(pmRight, "mDelete", QStringLiteral("Dele&te"));
    pmRight->addSeparator();
    connect(mNew, &QAction::triggered, spAdd, &QToolButton::click);
    connect(mModify, &QAction::triggered, spModify, &QToolButton::click);
    connect(mDone, &QAction::triggered, spDone, &QToolButton::click);
    connect(mDelete, &QAction::triggered, spDelete, &QToolButton::click);

    pmDone = new QMenu(this);
    pmDone->setObjectName(QStringLiteral("pmDone"));
    mRestore = NamedAction(pmDone, "mRestore", QStringLiteral("&Restore"));
    mProp = NamedAction(pmDone, "mProp", QStringLiteral("D&etail"));
    mDoneDelete = NamedAction(pmDone, "mDoneDelete", QStringLiteral("&Delete"));
    pmDone->addSeparator();
    connect(mRestore, &QAction::triggered, spUndo, &QToolButton::click);
    connect(mProp, &QAction::triggered, spShow, &QToolButton::click);
    connect(mDoneDelete, &QAction::triggered, spDelDone, &QToolButton::click);

    connect(todoShow, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmRight->popup(todoShow->viewport()->mapToGlobal(pos)); });
    connect(doneShow, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmDone->popup(doneShow->viewport()->mapToGlobal(pos)); });
}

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
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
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

void TfrmMain::listMouseDown(TaskListView *list, QMenu *menu, int fixed, QPoint pos)
{
    const auto setCommandsEnabled = [&](bool enabled) {
        if (list == todoShow)
            SetTaskCommandsEnabled(enabled);
        else
            SetDoneCommandsEnabled(enabled);
    };
    auto *node = static_cast<TaskNode *>(list->itemAt(pos));
    if (!node) {
        setCommandsEnabled(false);
        SetDescriptionLines(menu, nullptr, fixed);
        return;
    }
    setCommandsEnabled(true);
    list->setCurrentItem(node);
    const QStringList lines = DescriptionLines(node->record());
    SetDescriptionLines(menu, &lines, fixed);
}
