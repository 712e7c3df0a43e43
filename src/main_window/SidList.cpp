/*
 * Keeps the entries sorted by the bytes of each SID's decimal text, so every lookup, insertion and
 * removal goes through find, a binary search over those texts. entryOf turns a number into the
 * fixed key that find compares. insert and remove shift one entry, while insertMany sorts its new
 * keys apart and merges them in once.
 */
#include "main_window/SidList.h"

#include <algorithm>
#include <charconv>

namespace {
bool byText(const auto &a, const auto &b)
{
    return a.view() < b.view();
}
} // namespace

SidList::Entry SidList::entryOf(qint32 sid)
{
    Entry e{};
    // The longest text, "-2147483648", is 11 bytes, so it fits the 12-byte array; no terminator is
    // written, so the length is kept instead.
    const auto result = std::to_chars(e.text.data(), e.text.data() + e.text.size(), sid);
    e.length = static_cast<quint8>(result.ptr - e.text.data());
    e.sid = sid;
    return e;
}

std::pair<int, bool> SidList::find(qint32 sid) const
{
    const Entry key = entryOf(sid);
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const Entry &a, const Entry &b) { return byText(a, b); });
    const int pos = static_cast<int>(it - m_entries.begin());
    // The text is unique per SID, so a match can only be at the lower bound. Example: in "10",
    // "9", finding 5 gives position 1 ("5" sorts before "9"), not found.
    return {pos, it != m_entries.end() && it->sid == sid};
}

bool SidList::insert(qint32 sid)
{
    const auto [pos, found] = find(sid);
    if (found)
        return false;
    m_entries.insert(m_entries.begin() + pos, entryOf(sid));
    return true;
}

int SidList::insertMany(std::vector<qint32> sids)
{
    std::sort(sids.begin(), sids.end());
    // Dropping repeats here keeps a new SID given twice from being added twice.
    sids.erase(std::unique(sids.begin(), sids.end()), sids.end());
    std::vector<Entry> added;
    added.reserve(sids.size());
    for (qint32 sid : sids) {
        if (!contains(sid))
            added.push_back(entryOf(sid));
    }
    const auto less = [](const Entry &a, const Entry &b) { return byText(a, b); };
    std::sort(added.begin(), added.end(), less);
    // The old entries end at `middle`, and the added ones are sorted after them, so one merge
    // sorts the whole list.
    const auto middle = static_cast<std::ptrdiff_t>(m_entries.size());
    m_entries.insert(m_entries.end(), added.begin(), added.end());
    std::inplace_merge(m_entries.begin(), m_entries.begin() + middle, m_entries.end(), less);
    return static_cast<int>(added.size());
}

bool SidList::remove(qint32 sid)
{
    const auto [pos, found] = find(sid);
    if (!found)
        return false;
    m_entries.erase(m_entries.begin() + pos);
    return true;
}

QStringList SidList::texts() const
{
    QStringList list;
    list.reserve(size());
    for (const Entry &e : m_entries)
        list.append(QString::fromLatin1(e.text.data(), e.length));
    return list;
}
