#include "main_window/TaskListView.h"

#include "main_window/TaskDescription.h"
#include "pictures/Pictures.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

#include <array>

TaskNode::TaskNode(std::unique_ptr<TaskRecord> record) : m_record(std::move(record)) {}

QVariant TaskNode::data(int column, int role) const
{
    if (role == Qt::AccessibleDescriptionRole && column == 0 && m_record)
        return RowDescription(*m_record, m_ringing);
    return QTreeWidgetItem::data(column, role);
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

const QIcon &TaskListView::icon(ListPicture picture)
{
    static const std::array<QIcon, 3> icons = {
        NamedPicture(PictureName::TodoAlarm),
        NamedPicture(PictureName::TodoInfo),
        NamedPicture(PictureName::TodoBlank),
    };
    return icons.at(static_cast<size_t>(picture));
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
    // Drawn before it joins the list, so adding it is one change of the list, not three.
    refresh(node);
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
    m_armed.remove(node->m_armedPlace);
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
    setNodePicture(node, r.Alarm ? ListPicture::Armed : ListPicture::NotArmed);
    m_armed.update(node, r.Alarm, r.AlarmTime, node->m_armedPlace);
}

void TaskListView::setRinging(TaskNode *node, bool ringing)
{
    if (node->m_ringing == ringing)
        return;
    node->m_ringing = ringing;
    node->emitDataChanged();
}

void TaskListView::setNodePicture(TaskNode *node, ListPicture picture)
{
    if (node->m_pictureSet && node->m_picture == picture)
        return;
    node->m_picture = picture;
    node->m_pictureSet = true;
    node->setIcon(0, icon(picture));
}

bool TaskListView::event(QEvent *event)
{
    // The window system turns the Menu key into a context-menu request of the keyboard.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        Q_EMIT menuKeyPressed();
        return true;
    }
    return QTreeWidget::event(event);
}

bool TaskListView::viewportEvent(QEvent *event)
{
    // A title cut short by the list's width shows whole in a tooltip; a whole one needs none.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && isTextCut(index))
            QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(),
                               viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTreeWidget::viewportEvent(event);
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
    QTreeWidget::focusInEvent(event);
    // Reached by the keyboard (or a page turned to it) with nothing selected, the row with the
    // focus frame is selected, so the commands act on the task the user sees marked. A click,
    // or the window or a menu giving the focus back, keeps the list as it was.
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    if (byKeyboard && selectedItems().isEmpty() && count() > 0) {
        QTreeWidgetItem *row = currentItem() ? currentItem() : topLevelItem(0);
        setCurrentItem(row);
    }
}

void TaskListView::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 always, and the Menu key where no context-menu request came before it (while
    // the menu it opened is up, the keys go to the menu).
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if ((menuKey || shiftF10) && !QApplication::activePopupWidget()) {
        Q_EMIT menuKeyPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TaskListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        Q_EMIT rightPressed(event->position().toPoint());
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TaskListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // The list's own signal only fires over an item; the commands want every double-click.
    if (event->button() == Qt::LeftButton)
        Q_EMIT listDoubleClicked();
}

QItemSelectionModel::SelectionFlags TaskListView::selectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const
{
    // A click on the empty space under the nodes keeps the selection, so that a double-click
    // there still acts on the selected task.
    if (!index.isValid() && event && event->isPointerEvent())
        return QItemSelectionModel::NoUpdate;
    return QTreeWidget::selectionCommand(index, event);
}
