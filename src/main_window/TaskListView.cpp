#include "TaskListView.h"

#include "Pictures.h"

#include <array>

TaskNode::TaskNode(std::unique_ptr<TaskRecord> record) : m_record(std::move(record)) {}

void TaskNode::setImageIndex(int index, const QIcon &icon)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    setIcon(0, icon);
}

TaskListView::TaskListView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(19);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true); // hot tracking
    setAttribute(Qt::WA_Hover);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSortingEnabled(false);
    // Keep the selection visible when the list loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}

const QIcon &TaskListView::image(int index)
{
    static const std::array<QIcon, 3> images = {
        NamedPicture(QStringLiteral("TODO_ALARM")),
        NamedPicture(QStringLiteral("TODO_INFO")),
        NamedPicture(QStringLiteral("TODO_BLANK")),
    };
    return images.at(static_cast<size_t>(index));
}

TaskNode *TaskListView::nodeAt(int index) const
{
    if (index < 0 || index >= topLevelItemCount())
        return nullptr;
    return static_cast<TaskNode *>(topLevelItem(index));
}

int TaskListView::indexOf(const TaskNode *node) const
{
    return node ? indexOfTopLevelItem(const_cast<TaskNode *>(node)) : -1;
}

TaskNode *TaskListView::firstNode(qint32 sid) const
{
    const auto it = m_bySid.constFind(sid);
    return it == m_bySid.cend() || it->isEmpty() ? nullptr : it->first();
}

TaskNode *TaskListView::selectedNode() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? nullptr : static_cast<TaskNode *>(items.first());
}

TaskNode *TaskListView::appendNode(std::unique_ptr<TaskRecord> record)
{
    const qint32 sid = record->SID;
    auto *node = new TaskNode(std::move(record));
    addTopLevelItem(node);
    m_bySid[sid].append(node);
    return node;
}

std::unique_ptr<TaskRecord> TaskListView::removeNode(TaskNode *node)
{
    const qint32 sid = node->record().SID;
    auto it = m_bySid.find(sid);
    if (it != m_bySid.end()) {
        it->removeOne(node);
        if (it->isEmpty())
            m_bySid.erase(it);
    }
    auto record = node->takeRecord();
    delete takeTopLevelItem(indexOfTopLevelItem(node));
    return record;
}

void TaskListView::refresh(TaskNode *node)
{
    const TaskRecord &r = node->record();
    const QString title = FromAnsi(r.Title);
    if (node->text(0) != title)
        node->setText(0, title);
    setNodeImage(node, r.Alarm ? 0 : 1);
}

void TaskListView::setNodeImage(TaskNode *node, int index)
{
    node->setImageIndex(index, image(index));
}
