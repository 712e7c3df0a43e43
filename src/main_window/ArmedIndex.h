#pragma once

#include <cmath>
#include <map>

// The armed reminders of a list ordered by time, so that a tick finds the due ones without
// looking at any other task. `Node` identifies a task's entry in its list; each node is in
// the index at most once, under the reminder time it had when it was last put in.
template <typename Node> class ArmedIndex {
public:
    using Entry = typename std::multimap<double, Node>::iterator;

    // Where the index holds a node, if it does; kept by the node's owner.
    struct Place {
        Entry entry;
        bool held = false;
    };

    // Puts the node under `time` when `armed`, takes it out otherwise. A time that is no number
    // can never fall due and stays out. Nothing changes for a node already held at that time.
    void update(Node node, bool armed, double time, Place &place)
    {
        if (place.held) {
            if (armed && place.entry->first == time)
                return;
            remove(place);
        }
        if (armed && std::isfinite(time)) {
            place.entry = m_entries.emplace(time, node);
            place.held = true;
        }
    }

    void remove(Place &place)
    {
        if (place.held) {
            m_entries.erase(place.entry);
            place.held = false;
        }
    }

    // Calls f(node) for every node armed with a time before `time`, earliest first, until f
    // returns false.
    template <typename F> void forEachBefore(double time, F f) const
    {
        for (auto it = m_entries.begin(); it != m_entries.end() && it->first < time; ++it)
            if (!f(it->second))
                return;
    }

    bool isEmpty() const { return m_entries.empty(); }

private:
    std::multimap<double, Node> m_entries;
};
