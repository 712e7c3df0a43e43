#pragma once

#include "main_window/SidList.h"

#include <vector>

// A reminder that has fallen due: its SID and its position in the watched list.
struct DueReminder {
    int position;
    qint32 sid;
    friend bool operator==(const DueReminder &, const DueReminder &) = default;
};

// Which of the armed tasks with a past reminder time ring now, in the order the alarm tick
// rings them: those watched at `fromPosition` or later and not ringing already, by their
// position in the watched list. `armedSids` lists each task at most once.
std::vector<DueReminder> SelectDueReminders(const std::vector<qint32> &armedSids,
                                            const SidList &watched, const SidList &ringing,
                                            int fromPosition);
