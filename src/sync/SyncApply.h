#pragma once

#include "sync/LocalChange.h"
#include "sync/SyncHost.h"

// Carries out the sync's changes through the host's ordinary task operations, against the
// tasks as they are now: a group of values is set only where the task still holds what the
// sync saw, a task is deleted only when it is unchanged, done and restore go through MarkDone
// and RestoreTask. Runs on the host's (UI) thread.
ApplyResult ApplyLocalChanges(SyncHost &host, const QList<LocalChange> &changes);
