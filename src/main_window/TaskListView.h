#pragma once

#include "main_window/ArmedIndex.h"
#include "store/TaskRecord.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QTreeWidget>

#include <memory>

class TaskNode;

// The pictures a task's row shows, in image-list order.
enum class ListPicture { Armed = 0, NotArmed = 1, Blank = 2 };

// A node of a task list: owns one TaskRecord. A task moving to the other list hands its
// record over to the new node, so the record itself moves, never a copy.
class TaskNode : public QTreeWidgetItem {
public:
    explicit TaskNode(std::unique_ptr<TaskRecord> record);
    const TaskRecord &record() const { return *m_record; }
    TaskRecord &record() { return *m_record; }
    void setRecord(std::unique_ptr<TaskRecord> record) { m_record = std::move(record); }
    std::unique_ptr<TaskRecord> takeRecord() { return std::move(m_record); }
    // The list picture shown now (Blank is the off phase of a flash).
    ListPicture picture() const { return m_picture; }
    bool ringing() const { return m_ringing; }
    // Adds the row's accessible description, made when asked for (a list fills without it).
    QVariant data(int column, int role) const override;

private:
    friend class TaskListView;
    std::unique_ptr<TaskRecord> m_record;
    ListPicture m_picture = ListPicture::Blank;
    bool m_pictureSet = false;
    bool m_ringing = false;
    ArmedIndex<TaskNode *>::Place m_armedPlace;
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

    // Shows the node's title and normal picture (armed or not).
    void refresh(TaskNode *node);
    // Shows the picture on the node.
    void setNodePicture(TaskNode *node, ListPicture picture);
    // Marks the node as ringing (its accessible description says so) or no longer ringing.
    void setRinging(TaskNode *node, bool ringing);

    static const QIcon &icon(ListPicture picture);

    // Calls f(node) for every node whose record is armed with a reminder time before `time`,
    // earliest first, until f returns false. The index behind it follows every node appended,
    // removed or refreshed, so a record changed in place must be refreshed (as it is anyway
    // to show the change).
    template <typename F> void forEachArmedBefore(double time, F f) const
    {
        m_armed.forEachBefore(time, f);
    }

Q_SIGNALS:
    // A left double-click anywhere in the list, on a node or on the empty space below them.
    void listDoubleClicked();
    // A right press at `pos` (viewport coordinates). The press changes nothing else: over
    // empty space the list keeps its selection.
    void rightPressed(QPoint pos);
    // The keyboard asked for the context menu: the Menu key or Shift+F10.
    void menuKeyPressed();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    // Whether the row shows its text cut short at the list's present width.
    bool isTextCut(const QModelIndex &index) const;

    QHash<qint32, QList<TaskNode *>> m_bySid;
    ArmedIndex<TaskNode *> m_armed;
};
