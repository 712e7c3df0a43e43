#pragma once

#include "main_window/ArmedIndex.h"
#include "store/TaskRecord.h"

#include <vector>

// The pictures a task's row shows, in image-list order.
enum class ListPicture { Armed = 0, NotArmed = 1, Blank = 2 };

// Every task the two lists show, each record once, in flat vectors of slots. A task keeps its
// slot while it moves from one list to the other, so the move hands the record itself over,
// never a copy. Beside its record a slot holds what its list keeps of the row.
class TaskSlots {
public:
    using Id = quint32;
    static constexpr Id None = ~Id(0);

    // What a list keeps of a slot's row; the record is kept apart (record()).
    struct Slot {
        // The row in the list that holds the slot.
        int row = -1;
        // The next slot of the same list with the same SID, in row order.
        Id nextSameSid = None;
        // What the row shows now: the title as of the last time it was drawn (sharing the
        // record's bytes, not a copy of them) and the picture (Blank is the off phase of a
        // flash).
        QByteArray shownTitle;
        ListPicture picture = ListPicture::NotArmed;
        // Whether the row says it rings (its accessible description).
        bool ringing = false;
        ArmedIndex<Id>::Place armed;
    };

    // A slot holding a copy of the record; a released slot is used again.
    Id add(const TaskRecord &record)
    {
        if (m_free.empty()) {
            m_records.push_back(record);
            m_slots.emplace_back();
            return Id(m_slots.size() - 1);
        }
        const Id id = m_free.back();
        m_free.pop_back();
        m_records[id] = record;
        m_slots[id] = Slot();
        return id;
    }
    // Slots for all the records, numbered in order from the id returned; the records are
    // taken as they are, not copied, when no slot was made before (the start's tasks).
    Id addAll(std::vector<TaskRecord> records)
    {
        const Id first = Id(m_records.size());
        if (m_records.empty())
            m_records = std::move(records);
        else
            m_records.insert(m_records.end(), std::make_move_iterator(records.begin()),
                             std::make_move_iterator(records.end()));
        m_slots.resize(m_records.size());
        return first;
    }
    // Releases the slot and its record.
    void release(Id id)
    {
        m_records[id] = TaskRecord();
        m_slots[id] = Slot();
        m_free.push_back(id);
    }

    Slot &operator[](Id id) { return m_slots[id]; }
    const Slot &operator[](Id id) const { return m_slots[id]; }
    TaskRecord &record(Id id) { return m_records[id]; }
    const TaskRecord &record(Id id) const { return m_records[id]; }

private:
    std::vector<TaskRecord> m_records;
    std::vector<Slot> m_slots;
    std::vector<Id> m_free;
};
