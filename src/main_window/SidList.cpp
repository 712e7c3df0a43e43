#include "SidList.h"

#include <algorithm>

bool SidList::less(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

std::pair<int, bool> SidList::find(qint32 sid) const
{
    const QString text = QString::number(sid);
    const auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), text,
                         [](const Entry &e, const QString &t) { return less(e.text, t); });
    const int pos = static_cast<int>(it - m_entries.begin());
    return {pos, it != m_entries.end() && it->sid == sid};
}

bool SidList::insert(qint32 sid)
{
    const auto [pos, found] = find(sid);
    if (found)
        return false;
    m_entries.insert(m_entries.begin() + pos, Entry{QString::number(sid), sid});
    return true;
}

int SidList::insertMany(std::vector<qint32> sids)
{
    std::vector<Entry> added;
    added.reserve(sids.size());
    std::sort(sids.begin(), sids.end());
    sids.erase(std::unique(sids.begin(), sids.end()), sids.end());
    for (qint32 sid : sids) {
        if (!contains(sid))
            added.push_back(Entry{QString::number(sid), sid});
    }
    const auto byText = [](const Entry &a, const Entry &b) { return less(a.text, b.text); };
    std::sort(added.begin(), added.end(), byText);
    const size_t middle = m_entries.size();
    m_entries.insert(m_entries.end(), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
    std::inplace_merge(m_entries.begin(), m_entries.begin() + static_cast<ptrdiff_t>(middle),
                       m_entries.end(), byText);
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
        list.append(e.text);
    return list;
}
