/*
 * Gives the next task number: one above the highest seen, or, once that is the 32-bit maximum, the
 * first gap from 1 among the sorted numbers in use.
 */
#include "store/NextSid.h"

#include "messages/Failure.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

qint32 NextSid(qint32 maxSid, const std::function<QList<qint32>()> &sidsInUse)
{
    constexpr qint32 Largest = std::numeric_limits<qint32>::max();
    if (maxSid < Largest)
        return std::max(maxSid, 0) + 1;

    QList<qint32> sids = sidsInUse();
    std::sort(sids.begin(), sids.end());
    qint32 candidate = 1;
    for (const qint32 sid : std::as_const(sids)) {
        if (sid < candidate)
            continue; // zero, negative, or a duplicate of one already passed
        // A gap means candidate is free: with {1, 2, 4} the scan meets 4 while candidate is 3, and
        // returns 3.
        if (sid > candidate)
            break;
        if (candidate == Largest)
            throw Failure(QCoreApplication::translate("TaskFile", "Every task number is in use"));
        ++candidate;
    }
    return candidate;
}
