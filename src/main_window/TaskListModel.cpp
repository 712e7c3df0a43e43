/*
 * Keeps one list's rows as slot ids in m_rows, beside two indexes that every append and take must
 * update. m_firstBySid heads a chain of same-SID slots linked through nextSameSid in row order.
 * m_armed files armed slots by reminder time through the place each slot keeps. Title and picture
 * are copied into the slot when a row is drawn; the repeat and reminder texts are made from the
 * record when asked for. Between beginFilling and endFilling, row signals are held back and one
 * model reset covers them all.
 */
#include "main_window/TaskListModel.h"

#include "main_window/TaskDescription.h"
#include "pictures/Pictures.h"

#include <QIcon>

#include <array>

namespace {

const QIcon &icon(ListPicture picture)
{
    // Indexed by the ListPicture value, so the order must stay Armed, NotArmed, Blank as the enum
    // numbers them.
    static const std::array<QIcon, 3> icons = {
        NamedPicture(PictureName::TodoAlarm),
        NamedPicture(PictureName::TodoInfo),
        NamedPicture(PictureName::TodoBlank),
    };
    return icons.at(static_cast<size_t>(picture));
}

ListPicture normalPicture(const TaskRecord &record)
{
    return record.Alarm ? ListPicture::Armed : ListPicture::NotArmed;
}

} // namespace

TaskListModel::TaskListModel(TaskSlots &slots, QObject *parent)
    : QAbstractListModel(parent), m_slots(slots)
{}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    // slotAt checks the row's range itself, so calling it before isValid is harmless.
    const TaskSlots::Id id = slotAt(index.row());
    if (!index.isValid() || id == TaskSlots::None)
        return QVariant();
    const TaskSlots::Slot &slot = m_slots[id];
    switch (role) {
    case Qt::DisplayRole: {
        // A repeating task's row says so after its title.
        const QString repeat = RepeatText(m_slots.record(id).Repeat);
        if (repeat.isEmpty())
            return FromAnsi(slot.shownTitle);
        // Example: "Pay rent – Repeats every month".
        return tr("%1 \u2013 %2").arg(FromAnsi(slot.shownTitle), repeat);
    }
    case Qt::ToolTipRole:
        return RepeatText(m_slots.record(id).Repeat);
    case Qt::DecorationRole:
        return icon(slot.picture);
    case Qt::AccessibleDescriptionRole:
        return RowDescription(m_slots.record(id), slot.ringing);
    default:
        return QVariant();
    }
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headerTitle;
    return QVariant();
}

TaskSlots::Id TaskListModel::slotAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)] : TaskSlots::None;
}

TaskRecord *TaskListModel::recordAt(int row)
{
    const TaskSlots::Id id = slotAt(row);
    return id == TaskSlots::None ? nullptr : &m_slots.record(id);
}

const TaskRecord *TaskListModel::recordAt(int row) const
{
    const TaskSlots::Id id = slotAt(row);
    return id == TaskSlots::None ? nullptr : &m_slots.record(id);
}

int TaskListModel::firstRow(qint32 sid) const
{
    // A hash lookup, so the cost does not grow with the list's length.
    const TaskSlots::Id id = m_firstBySid.value(sid, TaskSlots::None);
    return id == TaskSlots::None ? -1 : m_slots[id].row;
}

int TaskListModel::append(TaskSlots::Id id)
{
    TaskSlots::Slot &slot = m_slots[id];
    const TaskRecord &record = m_slots.record(id);
    const int row = count();
    // Drawn before it joins the list, so adding it is one change of the list.
    slot.row = row;
    slot.shownTitle = record.Title;
    slot.picture = normalPicture(record);
    slot.nextSameSid = TaskSlots::None;
    const auto first = m_firstBySid.constFind(record.SID);
    // Rows are only appended, so the new slot is last in row order and goes at the end of its
    // SID's chain. The walk there takes one step per row with the same SID.
    if (first == m_firstBySid.cend()) {
        m_firstBySid.insert(record.SID, id);
    } else {
        TaskSlots::Id last = *first;
        while (m_slots[last].nextSameSid != TaskSlots::None)
            last = m_slots[last].nextSameSid;
        m_slots[last].nextSameSid = id;
    }
    file(id);
    if (!m_filling)
        beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(id);
    if (!m_filling)
        endInsertRows();
    return row;
}

TaskSlots::Id TaskListModel::take(int row)
{
    const TaskSlots::Id id = slotAt(row);
    if (id == TaskSlots::None)
        return id;
    TaskSlots::Slot &slot = m_slots[id];
    // The SID is expected to be unchanged since append, so its chain exists and holds this slot.
    const auto first = m_firstBySid.find(m_slots.record(id).SID);
    if (*first == id) {
        if (slot.nextSameSid == TaskSlots::None)
            m_firstBySid.erase(first);
        else
            *first = slot.nextSameSid;
    } else {
        // The slot is not the head, so walk to the slot before it and link past it.
        TaskSlots::Id before = *first;
        while (m_slots[before].nextSameSid != id)
            before = m_slots[before].nextSameSid;
        m_slots[before].nextSameSid = slot.nextSameSid;
    }
    // The slot leaves the reminder index with its row, so the alarm tick no longer sees it.
    m_armed.remove(slot.armed);
    slot.row = -1;
    slot.nextSameSid = TaskSlots::None;
    slot.ringing = false;

    if (!m_filling)
        beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    // Later rows move up by one, so their slots' row numbers are rewritten. Example: taking row 2
    // of 5 renumbers old rows 3 and 4 to 2 and 3.
    for (size_t later = size_t(row); later < m_rows.size(); ++later)
        m_slots[m_rows[later]].row = int(later);
    if (!m_filling)
        endRemoveRows();
    return id;
}

void TaskListModel::beginFilling()
{
    // The reset begins before the flag is set, so views hear of the whole fill as one change.
    beginResetModel();
    m_filling = true;
}

void TaskListModel::endFilling()
{
    // The flag is cleared before the reset ends, so changes made after the fill send their own
    // signals again.
    m_filling = false;
    endResetModel();
}

void TaskListModel::refresh(int row)
{
    const TaskSlots::Id id = slotAt(row);
    if (id == TaskSlots::None)
        return;
    TaskSlots::Slot &slot = m_slots[id];
    const TaskRecord &record = m_slots.record(id);
    slot.shownTitle = record.Title;
    slot.picture = normalPicture(record);
    file(id);
    // Title, picture and reminder state alike.
    notifyChanged(row, {});
}

void TaskListModel::setPicture(int row, ListPicture picture)
{
    const TaskSlots::Id id = slotAt(row);
    // An unchanged picture sends no signal, so repeated calls with the same picture cost nothing.
    if (id == TaskSlots::None || m_slots[id].picture == picture)
        return;
    m_slots[id].picture = picture;
    notifyChanged(row, {Qt::DecorationRole});
}

void TaskListModel::setRinging(int row, bool ringing)
{
    const TaskSlots::Id id = slotAt(row);
    if (id == TaskSlots::None || m_slots[id].ringing == ringing)
        return;
    m_slots[id].ringing = ringing;
    // Only the accessible description depends on the ringing flag, so only that role is named.
    notifyChanged(row, {Qt::AccessibleDescriptionRole});
}

ListPicture TaskListModel::pictureAt(int row) const
{
    const TaskSlots::Id id = slotAt(row);
    return id == TaskSlots::None ? ListPicture::Blank : m_slots[id].picture;
}

void TaskListModel::file(TaskSlots::Id id)
{
    const TaskRecord &record = m_slots.record(id);
    // Files, refiles or drops the slot by its record's Alarm flag and AlarmTime, through the place
    // the slot keeps.
    m_armed.update(id, record.Alarm, record.AlarmTime, m_slots[id].armed);
}

void TaskListModel::notifyChanged(int row, const QList<int> &roles)
{
    // During a fill the closing reset already tells views of every row, so single changes are not
    // sent.
    if (m_filling)
        return;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
}
