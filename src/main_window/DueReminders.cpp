/*
 * Keeps the armed SIDs that are not ringing and that sit in the watched list at fromPosition or
 * later.
 */
#include "main_window/DueReminders.h"

#include <algorithm>

std::vector<DueReminder> SelectDueReminders(const std::vector<qint32> &armedSids,
                                            const SidList &watched, const SidList &ringing,
                                            int fromPosition)
{
    std::vector<DueReminder> due;
    for (const qint32 sid : armedSids) {
        if (ringing.contains(sid))
            continue;
        const int position = watched.position(sid);
        // The position counts only if it is in range and the list holds this very SID there.
        if (position >= fromPosition && position < watched.size() && watched.sidAt(position) == sid)
            due.push_back({position, sid});
    }
    // Each SID occupies its own position, so the order has no ties.
    std::sort(due.begin(), due.end(),
              [](const DueReminder &a, const DueReminder &b) { return a.position < b.position; });
    return due;
}
