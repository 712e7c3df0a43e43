#include "main_window/TaskListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

TaskListView::TaskListView(TaskSlots &slots, QWidget *parent)
    : QTreeView(parent), m_model(new TaskListModel(slots, this))
{
    setModel(m_model);
    setHeaderHidden(true);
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
    // The one column fills the list, as the tree widget's did.
    header()->setStretchLastSection(true);
    // Keep the selection visible when the list loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}

int TaskListView::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TaskListView::selectRow(int row)
{
    setCurrentIndex(m_model->index(row));
}

void TaskListView::scrollToRow(int row)
{
    scrollTo(m_model->index(row));
}

int TaskListView::rowAt(QPoint pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

QRect TaskListView::rowRect(int row) const
{
    return visualRect(m_model->index(row));
}

QString TaskListView::textAt(int row) const
{
    return m_model->data(m_model->index(row), Qt::DisplayRole).toString();
}

bool TaskListView::event(QEvent *event)
{
    // A context-menu request of the keyboard. (The window's shortcuts take the Menu key and
    // Shift+F10 before they reach the list; a request sent as such still arrives here.)
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        Q_EMIT menuKeyPressed();
        return true;
    }
    return QTreeView::event(event);
}

bool TaskListView::viewportEvent(QEvent *event)
{
    // A title cut short by the list's width shows whole in a tooltip; a whole one needs none,
    // but a repeating task's tooltip says how it repeats.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? toolTipText(index) : QString();
        if (!text.isEmpty())
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTreeView::viewportEvent(event);
}

QString TaskListView::toolTipText(const QModelIndex &index) const
{
    // The row's whole text already says how the task repeats.
    if (isTextCut(index))
        return index.data(Qt::DisplayRole).toString();
    return index.data(Qt::ToolTipRole).toString();
}

bool TaskListView::isTextCut(const QModelIndex &index) const
{
    // The room the style gives the text beside the picture, less the margins it keeps.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.text = index.data(Qt::DisplayRole).toString();
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.decorationSize = iconSize();
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return option.fontMetrics.horizontalAdvance(option.text) > text.width() - 2 * margin;
}

void TaskListView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // Reached by the keyboard (or a page turned to it) with nothing selected, the row with the
    // focus frame is selected, so the commands act on the task the user sees marked. A click,
    // or the window or a menu giving the focus back, keeps the list as it was.
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    if (byKeyboard && selectedRow() < 0 && count() > 0)
        selectRow(currentIndex().isValid() ? currentIndex().row() : 0);
}

void TaskListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        Q_EMIT rightPressed(event->position().toPoint());
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TaskListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // The list's own signal only fires over a row; the commands want every double-click.
    if (event->button() == Qt::LeftButton)
        Q_EMIT listDoubleClicked();
}

QItemSelectionModel::SelectionFlags TaskListView::selectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const
{
    // A click on the empty space under the rows keeps the selection, so that a double-click
    // there still acts on the selected task.
    if (!index.isValid() && event && event->isPointerEvent())
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}
