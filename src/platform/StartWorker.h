#pragma once

#include <functional>

// A thread for what the start can do beside the GUI thread: loading the font configuration,
// reading the task file. Jobs run one at a time, in the order they were posted; the thread
// ends when it has none left and comes again with the next. The process's end waits for the
// job running then, and drops those not begun.
namespace StartWorker {

// Whether jobs can be posted: not on a single core, where a job would only take turns with
// the start. Callers then do the work themselves, when it is needed.
bool available();

// Runs job on the thread after those posted before it; returns false, without running it,
// when the worker is not available. The job must not throw.
bool post(std::function<void()> job);

} // namespace StartWorker
