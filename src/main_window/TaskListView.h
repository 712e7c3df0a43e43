#pragma once

#include "store/TaskRecord.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QTreeWidget>

#include <map>
#include <memory>

// A node of a task list: owns one TaskRecord. A task moving to the other list hands its
// record over to the new node, so the record itself moves, never a copy.
class TaskNode : public QTreeWidgetItem {
public:
    explicit TaskNode(std::unique_ptr<TaskRecord> record);
    const TaskRecord &record() const { return *m_record; }
    TaskRecord &record() { return *m_record; }
    void setRecord(std::unique_ptr<TaskRecord> record) { m_record = std::move(record); }
    std::unique_ptr<TaskRecord> takeRecord() { return std::move(m_record); }
    // The list picture shown now (0 armed, 1 not armed, 2 the off phase of a flash).
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index, const QIcon &icon);

private:
    friend class TaskListView;
    std::unique_ptr<TaskRecord> m_record;
    int m_imageIndex = -1;
    // Where the list's index of armed reminders holds this node, if it does.
    std::multimap<double, TaskNode *>::iterator m_armedEntry;
    bool m_inArmedIndex = false;
};

// A flat task list. Nodes are only ever appended at the end or removed, and a node's SID
// never changes, so an index from SID to its nodes in list order finds the first node with
// a SID at once, however long the list.
class TaskListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TaskListView(QWidget *parent = nullptr);

    int count() const { return topLevelItemCount(); }
    TaskNode *nodeAt(int index) const;
    int indexOf(const TaskNode *node) const;
    // The first node carrying the SID, or null.
    TaskNode *firstNode(qint32 sid) const;
    TaskNode *selectedNode() const;

    // Appends a node owning the record; it shows the record's title and picture.
    TaskNode *appendNode(std::unique_ptr<TaskRecord> record);
    // Removes the node and hands back its record.
    std::unique_ptr<TaskRecord> removeNode(TaskNode *node);

    // Shows the node's title and normal picture (0 armed, 1 not armed).
    void refresh(TaskNode *node);
    // Shows picture `index` of the image list on the node.
    void setNodeImage(TaskNode *node, int index);

    // The three list pictures: armed, not armed, blank.
    static const QIcon &image(int index);

    // Calls f(node) for every node whose record is armed with a reminder time before `time`,
    // earliest first, until f returns false. The index behind it follows every node appended,
    // removed or refreshed, so a record changed in place must be refreshed (as it is anyway
    // to show the change).
    template <typename F> void forEachArmedBefore(double time, F f) const
    {
        for (auto it = m_armed.begin(); it != m_armed.end() && it->first < time; ++it)
            if (!f(it->second))
                return;
    }

Q_SIGNALS:
    // A left double-click anywhere in the list, on a node or on the empty space below them.
    void listDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    void indexArmed(TaskNode *node);
    void unindexArmed(TaskNode *node);

    QHash<qint32, QList<TaskNode *>> m_bySid;
    std::multimap<double, TaskNode *> m_armed;
};
