#pragma once

#include <QList>

#include <functional>

// The SID of a new task: one above `maxSid`, the highest SID seen since start. Once that is
// the largest 32-bit value, the lowest positive SID that no task holds, from `sidsInUse`
// (asked only then; duplicates and SIDs of 0 and below may be among them). Never an overflow,
// never a SID in use. Throws Failure in the impossible case that every positive SID is taken.
qint32 NextSid(qint32 maxSid, const std::function<QList<qint32>()> &sidsInUse);
