#pragma once

#include "main_window/ArmedIndex.h"
#include "main_window/TaskSlots.h"

#include <QAbstractListModel>
#include <QHash>

#include <vector>

// One task list as a model: its rows are slots of the shared TaskSlots, in list order. Rows
// are only ever appended at the end or removed, and a row's SID never changes, so the first
// row of a SID is found at once, however long the list; the armed rows are kept by reminder
// time for the alarm tick. A row shows its record's title and picture as of the last time it
// was drawn (appended or refreshed).
class TaskListModel : public QAbstractListModel {
    Q_OBJECT
public:
    TaskListModel(TaskSlots &slots, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // A row's title, its picture, and for screen readers its reminder state (made when asked
    // for: a list fills without it).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The list's name, which the hidden header still gives assistive technology.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void setHeaderTitle(const QString &title) { m_headerTitle = title; }

    int count() const { return int(m_rows.size()); }
    // The row's slot, or TaskSlots::None outside the list.
    TaskSlots::Id slotAt(int row) const;
    TaskRecord *recordAt(int row);
    const TaskRecord *recordAt(int row) const;
    // The first row carrying the SID, or -1.
    int firstRow(qint32 sid) const;

    // Appends the slot as the last row, showing its record. Between beginFilling() and
    // endFilling() the views hear of all the rows appended at once.
    int append(TaskSlots::Id id);
    // Takes the row out of the list; its slot is left to the caller.
    TaskSlots::Id take(int row);
    void beginFilling();
    void endFilling();

    // Shows the row's title and normal picture (armed or not) again, and files the row
    // under its record's reminder.
    void refresh(int row);
    // Shows the picture on the row.
    void setPicture(int row, ListPicture picture);
    // Marks the row as ringing (its accessible description says so) or no longer ringing.
    void setRinging(int row, bool ringing);
    ListPicture pictureAt(int row) const;

    // Calls f(sid) for every task whose first row is armed with a reminder time before `time`,
    // earliest first, until f returns false.
    template <typename F> void forEachArmedBefore(double time, F f) const
    {
        m_armed.forEachBefore(time, [&](TaskSlots::Id id) {
            const qint32 sid = m_slots.record(id).SID;
            return m_firstBySid.value(sid, TaskSlots::None) != id || f(sid);
        });
    }

private:
    void file(TaskSlots::Id id);
    void notifyChanged(int row, const QList<int> &roles);

    TaskSlots &m_slots;
    std::vector<TaskSlots::Id> m_rows;
    QHash<qint32, TaskSlots::Id> m_firstBySid;
    ArmedIndex<TaskSlots::Id> m_armed;
    bool m_filling = false;
    QString m_headerTitle;
};
