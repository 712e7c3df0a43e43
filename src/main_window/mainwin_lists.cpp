// The Todo and Done lists: filling them from the task file and finding, putting and
// redrawing their nodes.
#include "main_window/mainwin.h"

#include "main_window/CommandKeys.h"
#include "main_window/PictureButton.h"
#include "pictures/Pictures.h"
#include "store/NextSid.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One button of a page's row: where the created button is stored, its object name, picture,
// untranslated tip, keys and how far those keys reach. The specs live only in the initializer list
// for the length of the listPage call, so holding the picture by reference is enough.
struct ButtonSpec {
    PictureButton **button;
    const char *name;
    const QString &picture;
    const char *tip;
    QList<QKeySequence> keys;
    // Most buttons keep this default. In buildLists only New asks for WholeWindow.
    PictureButton::KeyReach reach = PictureButton::KeyReach::WhileShown;
};

// A tab page: its list filling the page above a row of picture buttons.
QWidget *listPage(QWidget *parent, TaskSlots &tasks, const char *pageName, TaskListView **list,
                  const char *listName, const char *title,
                  std::initializer_list<ButtonSpec> buttons)
{
    // The page, list, row and buttons are all parented under the page. The new list and buttons
    // are written out through the pointer parameters, so the caller's members are set before this
    // returns.
    auto *page = new QWidget(parent);
    page->setObjectName(QLatin1String(pageName));
    *list = new TaskListView(tasks, page);
    (*list)->setObjectName(QLatin1String(listName));
    (*list)->setAccessibleName(QCoreApplication::translate("TfrmMain", title));
    // The hidden header still names the column for assistive technology.
    (*list)->tasks()->setHeaderTitle(QCoreApplication::translate("TfrmMain", title));
    auto *row = new QWidget(page);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(2, 2, 2, 2);
    rowLayout->setSpacing(1);
    // Buttons go left to right in the order of the initializer list. The stretch added after them
    // pushes them to the left end of the row.
    for (const ButtonSpec &b : buttons) {
        *b.button = new PictureButton(
            row, b.name, b.picture, QCoreApplication::translate("TfrmMain", b.tip), QSize(26, 26));
        (*b.button)->setKeys(b.keys, b.reach);
        rowLayout->addWidget(*b.button);
    }
    rowLayout->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the list all of the page's spare height, while the button row keeps its
    // natural height.
    layout->addWidget(*list, 1);
    layout->addWidget(row);
    return page;
}

} // namespace

// Creates the two list pages, their buttons and the signal wiring. buildMenus connects to the
// buttons and lists made here, so this must run first.
void TfrmMain::buildLists()
{
    // A key belongs to the button of the page that is shown, so Enter and Delete act on the
    // list in view; New's keys work on either page.
    TabSheet1 =
        listPage(PageControl1, m_tasks, "TabSheet1", &todoShow, "todoShow",
                 QT_TRANSLATE_NOOP("TfrmMain", "Todo"),
                 {{&spAdd, "spAdd", PictureName::BtnNew, QT_TRANSLATE_NOOP("TfrmMain", "New"),
                   CommandKeys::New, PictureButton::KeyReach::WholeWindow},
                  {&spModify, "spModify", PictureName::BtnModify,
                   QT_TRANSLATE_NOOP("TfrmMain", "Modify"), CommandKeys::Modify},
                  {&spDone, "spDone", PictureName::BtnDone,
                   QT_TRANSLATE_NOOP("TfrmMain", "Have done it"), CommandKeys::Done},
                  {&spDelete, "spDelete", PictureName::BtnDelete,
                   QT_TRANSLATE_NOOP("TfrmMain", "Delete"), CommandKeys::Delete}});
    TabSheet3 = listPage(PageControl1, m_tasks, "TabSheet3", &doneShow, "doneShow",
                         QT_TRANSLATE_NOOP("TfrmMain", "Done"),
                         {{&spUndo, "spUndo", PictureName::BtnRestore,
                           QT_TRANSLATE_NOOP("TfrmMain", "Restore"), CommandKeys::Restore},
                          {&spShow, "spShow", PictureName::BtnDetail,
                           QT_TRANSLATE_NOOP("TfrmMain", "Detail"), CommandKeys::Detail},
                          {&spDelDone, "spDelDone", PictureName::BtnDelDone,
                           QT_TRANSLATE_NOOP("TfrmMain", "Delete it!"), CommandKeys::Delete},
                          {&spExport, "spExport", PictureName::BtnExport,
                           QT_TRANSLATE_NOOP("TfrmMain", "Export to ..."), CommandKeys::Export}});
    // The Done list's background takes the palette's button colour instead of the usual base
    // colour.
    QPalette pal = doneShow->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    doneShow->setPalette(pal);

    PageControl1->addTab(TabSheet1, NamedPicture(PictureName::PageTodo), tr("Todo"));
    PageControl1->addTab(TabSheet3, NamedPicture(PictureName::PageDone), tr("Done"));
    PageControl1->setCurrentIndex(0);

    connect(spAdd, &QToolButton::clicked, this, &TfrmMain::spAddClick);
    connect(spModify, &QToolButton::clicked, this, &TfrmMain::spModifyClick);
    connect(spDone, &QToolButton::clicked, this, &TfrmMain::spDoneClick);
    connect(spDelete, &QToolButton::clicked, this, &TfrmMain::spDeleteClick);
    connect(spUndo, &QToolButton::clicked, this, &TfrmMain::spUndoClick);
    connect(spShow, &QToolButton::clicked, this, &TfrmMain::spShowClick);
    connect(spDelDone, &QToolButton::clicked, this, &TfrmMain::spDelDoneClick);
    connect(spExport, &QToolButton::clicked, this, &TfrmMain::spExportClick);
    // A double-click goes through the button's click, so it runs the same slot as pressing Modify
    // or Detail.
    connect(todoShow, &TaskListView::listDoubleClicked, spModify, &QToolButton::click);
    connect(doneShow, &TaskListView::listDoubleClicked, spShow, &QToolButton::click);
    // A right press only selects the row and readies the menu's items. The popup itself comes from
    // customContextMenuRequested, which buildMenus connects.
    connect(todoShow, &TaskListView::rightPressed, this, &TfrmMain::todoShowMouseDown);
    connect(doneShow, &TaskListView::rightPressed, this, &TfrmMain::doneShowMouseDown);

    // Like the commands' keys, the menu's keys act on the selected task of the page shown
    // wherever the focus is in the window, a bar button's included.
    for (const QKeySequence &key : CommandKeys::Menu)
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            // Both lists share these shortcuts, so the handler is picked by whichever page is
            // shown when the key is pressed.
            if (shownList() == doneShow)
                doneShowMenuKey();
            else
                todoShowMenuKey();
        });
}

void TfrmMain::LoadAllTasks()
{
    // The records become the slots as they are, without a copy.
    std::vector<TaskRecord> records = m_taskFile.ReadAllItems();
    const size_t count = records.size();
    const TaskSlots::Id first = m_tasks.addAll(std::move(records));
    // The lists hear of their rows once, when all are in.
    struct Filling {
        TaskListModel *todo;
        TaskListModel *done;
        Filling(TaskListModel *t, TaskListModel *d) : todo(t), done(d)
        {
            todo->beginFilling();
            done->beginFilling();
        }
        ~Filling()
        {
            todo->endFilling();
            done->endFilling();
        }
    } filling(todoShow->tasks(), doneShow->tasks());
    m_loadingTasks = true;
    for (size_t i = 0; i < count; ++i)
        placeTask(first + TaskSlots::Id(i));
    m_loadingTasks = false;
    if (m_watchedIds.insertMany(std::move(m_loadedWatches)) > 0)
        tmAlarm->start();
    // After the move the vector's contents are unspecified, so it is cleared to be empty for the
    // next load.
    m_loadedWatches.clear();
}

qint32 TfrmMain::PutTaskNode(const TaskRecord &record)
{
    // A task listed already takes the record where it is: no slot is made, so a record passed
    // from a slot stays valid.
    TaskListModel *list = (record.DoneTime > 0.5 ? doneShow : todoShow)->tasks();
    const int row = list->firstRow(record.SID);
    return row >= 0 ? updateListed(list, row, record) : placeTask(m_tasks.add(record));
}

// If a record with the same SID is already in its list, for example a SID that appears twice in
// the file, the listed node takes the newer data and the slot is released, so the later record
// wins. The slot is released only after updateListed, because record refers into it.
qint32 TfrmMain::placeTask(TaskSlots::Id task)
{
    const TaskRecord &record = m_tasks.record(task);
    TaskListModel *list = (record.DoneTime > 0.5 ? doneShow : todoShow)->tasks();
    const int row = list->firstRow(record.SID);
    if (row >= 0) {
        const qint32 sid = updateListed(list, row, record);
        m_tasks.release(task);
        return sid;
    }
    list->append(task);
    return noteTask(record);
}

// Overwrites the listed record through the pointer from recordAt, then redraws that row.
qint32 TfrmMain::updateListed(TaskListModel *list, int row, const TaskRecord &record)
{
    *list->recordAt(row) = record;
    list->refresh(row);
    return noteTask(record);
}

// Only tasks that are not done, not deleted and armed get watched. m_maxSid only grows: a record
// with SID 12 raises a maximum of 10 to 12, and a record with SID 5 leaves it at 12.
qint32 TfrmMain::noteTask(const TaskRecord &record)
{
    if (record.DoneTime < 0.5 && record.DeleteTime < 0.5 && record.Alarm)
        WatchTask(record.SID);
    if (record.SID > m_maxSid)
        m_maxSid = record.SID;
    return record.SID;
}

qint32 TfrmMain::nextSid() const
{
    return NextSid(m_maxSid, [this] {
        QList<qint32> sids;
        for (const TaskListView *list : {todoShow, doneShow})
            for (int i = 0; i < list->count(); ++i)
                sids.append(list->recordAt(i)->SID);
        return sids;
    });
}

int TfrmMain::FindNodeIndex(TaskListView *list, qint32 sid) const
{
    return list->firstRow(sid);
}

// Returns -1 when the index has no record.
qint32 TfrmMain::NodeSid(TaskListView *list, int index) const
{
    const TaskRecord *record = list->recordAt(index);
    return record ? record->SID : -1;
}

void TfrmMain::RefreshNode(TaskListView *list, int index)
{
    list->tasks()->refresh(index);
}
