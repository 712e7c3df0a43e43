#pragma once

#include "main_window/TaskListModel.h"

#include <QTreeView>

// A flat task list: a tree view without branches over its TaskListModel. Rows are addressed
// by their position; the records live in the TaskSlots the window shares between its lists.
class TaskListView : public QTreeView {
    Q_OBJECT
public:
    TaskListView(TaskSlots &slots, QWidget *parent = nullptr);

    TaskListModel *tasks() const { return m_model; }
    int count() const { return m_model->count(); }
    // The row's record, or null outside the list. Its SID must not change while it is listed.
    TaskRecord *recordAt(int row) { return m_model->recordAt(row); }
    const TaskRecord *recordAt(int row) const { return m_model->recordAt(row); }
    // The first row carrying the SID, or -1.
    int firstRow(qint32 sid) const { return m_model->firstRow(sid); }
    // The selected row, or -1.
    int selectedRow() const;
    // Makes the row the current and selected one.
    void selectRow(int row);
    // Scrolls the row into view.
    void scrollToRow(int row);
    // The row under a point of the viewport, or -1.
    int rowAt(QPoint pos) const;
    // The row's rectangle in the viewport.
    QRect rowRect(int row) const;
    // The text and the picture the row shows.
    QString textAt(int row) const;
    ListPicture pictureAt(int row) const { return m_model->pictureAt(row); }

Q_SIGNALS:
    // A left double-click anywhere in the list, on a row or on the empty space below them.
    void listDoubleClicked();
    // A right press at `pos` (viewport coordinates). The press changes nothing else: over
    // empty space the list keeps its selection.
    void rightPressed(QPoint pos);
    // The keyboard asked for the context menu (a context-menu request of the keyboard).
    void menuKeyPressed();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    // Whether the row shows its text cut short at the list's present width.
    bool isTextCut(const QModelIndex &index) const;
    // What the row's tooltip shows: its whole text where the list cuts it, else how the task
    // repeats; empty for none.
    QString toolTipText(const QModelIndex &index) const;

    TaskListModel *m_model;
};
