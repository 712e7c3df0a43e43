#pragma once

#include "main_window/ArmedIndex.h"
#include "store/TaskRecord.h"

#include <vector>

// The pictures a task's row shows, in image-list order.
enum class ListPicture { Armed = 0, NotArmed = 1, Blank = 2 };

// Every task the two lists show, each record once, in one flat vector of slots. A task keeps
// its slot while it moves from one list to the other, so the move hands the record itself
// over, never a copy. Besides its record a slot holds what its list keeps of the row.
class TaskSlots {
public:
    using Id = quint32;
    static constexpr Id None = ~Id(0);

    struct Slot {
        Slot() = default;
        explicit Slot(const TaskRecord &r) : record(r) {}
        TaskRecord record;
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
            m_slots.emplace_back(record);
            return Id(m_slots.size() - 1);
        }
        const Id id = m_free.back();
        m_free.pop_back();
        m_slots[id] = Slot(record);
        return id;
    }
    // Releases the slot and its record.
    void release(Id id)
    {
        m_slots[id] = Slot();
        m_free.push_back(id);
    }
    void reserve(size_t count) { m_slots.reserve(count); }

    Slot &operator[](Id id) { return m_slots[id]; }
    const Slot &operator[](Id id) const { return m_slots[id]; }

private:
    std::vector<Slot> m_slots;
    std::vector<Id> m_free;
};
