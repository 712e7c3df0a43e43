#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>
#include <vector>

// A sorted list of task identifiers written as decimal text, in text order ("10" before "9"),
// each listed once. The texts are held as short byte keys beside their numbers, so sorting
// and searching compare a few bytes, and a pass over the list converts nothing.
class SidList {
public:
    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    bool contains(qint32 sid) const { return find(sid).second; }
    // Inserts the SID at its sorted place; false when it was listed already.
    bool insert(qint32 sid);
    // Inserts many at once (one sort instead of one shift per insertion); returns how many
    // were new.
    int insertMany(std::vector<qint32> sids);
    // Removes the SID; false when it was not listed.
    bool remove(qint32 sid);
    qint32 sidAt(int position) const { return m_entries[static_cast<size_t>(position)].sid; }
    // The position the SID has, or would be inserted at.
    int position(qint32 sid) const { return find(sid).first; }
    QStringList texts() const;

private:
    // The decimal text of a SID: at most a sign and ten digits. Digits and the minus sign
    // have no letter case, so comparing these bytes is the case-blind text order.
    struct Entry {
        std::array<char, 12> text;
        quint8 length;
        qint32 sid;
        std::string_view view() const { return {text.data(), length}; }
    };
    static Entry entryOf(qint32 sid);
    std::pair<int, bool> find(qint32 sid) const;
    std::vector<Entry> m_entries;
};
