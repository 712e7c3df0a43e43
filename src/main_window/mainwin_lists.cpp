// The Todo and Done lists: filling them from the task file and finding, putting and
// redrawing their nodes.
#include "mainwin.h"

#include "Pictures.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *listButton(QWidget *parent, const char *name, const char *picture, const char *tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    b->setFixedSize(26, 26);
    b->setIcon(NamedPicture(QLatin1String(picture)));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(QLatin1String(tip));
    b->setAccessibleName(QLatin1String(tip));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget *buttonRow(QWidget *parent, std::initializer_list<QToolButton *> buttons)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    for (QToolButton *b : buttons) {
        b->setParent(row);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}

} // namespace

void TfrmMain::buildLists()
{
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    todoShow = new TaskListView(TabSheet1);
    todoShow->setObjectName(QStringLiteral("todoShow"));
    todoShow->setAccessibleName(QStringLiteral("Todo"));
    spAdd = listButton(TabSheet1, "spAdd", "BTN_NEW", "New");
    spModify = listButton(TabSheet1, "spModify", "BTN_MODIFY", "Modify");
    spDone = listButton(TabSheet1, "spDone", "BTN_DONE", "Have done it");
    spDelete = listButton(TabSheet1, "spDelete", "BTN_DELETE", "Delete");
    auto *todoLayout = new QVBoxLayout(TabSheet1);
    todoLayout->setContentsMargins(0, 0, 0, 0);
    todoLayout->setSpacing(0);
    todoLayout->addWidget(todoShow, 1);
    todoLayout->addWidget(buttonRow(TabSheet1, {spAdd, spModify, spDone, spDelete}));

    TabSheet3 = new QWidget(PageControl1);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    doneShow = new TaskListView(TabSheet3);
    doneShow->setObjectName(QStringLiteral("doneShow"));
    doneShow->setAccessibleName(QStringLiteral("Done"));
    QPalette pal = doneShow->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    doneShow->setPalette(pal);
    spUndo = listButton(TabSheet3, "spUndo", "BTN_RESTORE", "Restore");
    spShow = listButton(TabSheet3, "spShow", "BTN_DETAIL", "Detail");
    spDelDone = listButton(TabSheet3, "spDelDone", "BTN_DELDONE", "Delete it!");
    spExport = listButton(TabSheet3, "spExport", "BTN_EXPORT", "Export to ...");
    auto *doneLayout = new QVBoxLayout(TabSheet3);
    doneLayout->setContentsMargins(0, 0, 0, 0);
    doneLayout->setSpacing(0);
    doneLayout->addWidget(doneShow, 1);
    doneLayout->addWidget(buttonRow(TabSheet3, {spUndo, spShow, spDelDone, spExport}));

    PageControl1->addTab(TabSheet1, NamedPicture(QStringLiteral("PAGE_TODO")),
                         QStringLiteral("Todo"));
    PageControl1->addTab(TabSheet3, NamedPicture(QStringLiteral("PAGE_DONE")),
                         QStringLiteral("Done"));
    PageControl1->setCurrentIndex(0);

    connect(spAdd, &QToolButton::clicked, this, &TfrmMain::spAddClick);
    connect(spModify, &QToolButton::clicked, this, &TfrmMain::spModifyClick);
    connect(spDone, &QToolButton::clicked, this, &TfrmMain::spDoneClick);
    connect(spDelete, &QToolButton::clicked, this, &TfrmMain::spDeleteClick);
    connect(spUndo, &QToolButton::clicked, this, &TfrmMain::spUndoClick);
    connect(spShow, &QToolButton::clicked, this, &TfrmMain::spShowClick);
    connect(spDelDone, &QToolButton::clicked, this, &TfrmMain::spDelDoneClick);
    connect(spExport, &QToolButton::clicked, this, &TfrmMain::spExportClick);
    connect(todoShow, &TaskListView::listDoubleClicked, spModify, &QToolButton::click);
    connect(doneShow, &TaskListView::listDoubleClicked, spShow, &QToolButton::click);
    todoShow->viewport()->installEventFilter(this);
    doneShow->viewport()->installEventFilter(this);
}

void TfrmMain::LoadAllTasks()
{
    const int count = taskFile.ItemCount();
    m_loadingTasks = true;
    for (int position = 0; position < count; ++position)
        PutTaskNode(taskFile.ReadItem(position));
    m_loadingTasks = false;
    if (WatchedIds.insertMany(std::move(m_loadedWatches)) > 0)
        tmAlarm->start();
    m_loadedWatches.clear();
}

qint32 TfrmMain::PutTaskNode(const TaskRecord &record)
{
    TaskListView *list = record.DoneTime > 0.5 ? doneShow : todoShow;
    auto copy = std::make_unique<TaskRecord>(record);
    TaskNode *node = list->firstNode(record.SID);
    if (node)
        node->setRecord(std::move(copy));
    else
        node = list->appendNode(std::move(copy));
    list->refresh(node);
    if (record.DoneTime < 0.5 && record.DeleteTime < 0.5 && record.Alarm)
        WatchTask(record.SID);
    if (record.SID > MaxSid)
        MaxSid = record.SID;
    return record.SID;
}

int TfrmMain::FindNodeIndex(TaskListView *list, qint32 sid) const
{
    return list->indexOf(list->firstNode(sid));
}

qint32 TfrmMain::NodeSid(TaskListView *list, int index) const
{
    const TaskNode *node = list->nodeAt(index);
    return node ? node->record().SID : -1;
}

void TfrmMain::RefreshNode(TaskListView *list, int index)
{
    if (TaskNode *node = list->nodeAt(index))
        list->refresh(node);
}
