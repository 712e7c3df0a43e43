#pragma once

#include "store/TaskRecord.h"
#include "sync/SyncFields.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// A change the sync wants made to the local tasks. It names the record it was worked out
// from, so that a task the user changed meanwhile keeps the user's values (they reach the
// server at the next sync).
struct LocalChange {
    enum Kind { Add, Update, Delete };
    Kind kind = Update;
    qint32 sid = 0;        // Update, Delete
    TaskRecord expected;   // Update, Delete: the task as the sync saw it
    SyncFields fields;     // Add, Update: the values wanted
    unsigned mask = 0;     // Update: the groups of `fields` to set
    QByteArray uid;        // Add: names the new task in ApplyResult::added
    double createTime = 0; // Add
};

// The answer of the side that owns the tasks.
struct ApplyResult {
    QHash<QByteArray, qint32> added; // uid of an Add -> the SID it was given
    QList<TaskRecord> tasks;         // every task after the changes
};
