#pragma once

// Loads the system's font configuration on a thread of its own while the program starts.
//
// The first text a window measures makes fontconfig read its configuration files and font
// caches: several milliseconds, most of them in system calls. On a machine with more than
// one core that can happen beside the rest of the start. Fontconfig's loading is safe from
// any thread and its configuration is the process's one, so the GUI then finds it loaded;
// whichever thread gets there first, the configuration is the same.
namespace FontConfigWarmUp {

// Starts the loading on the start's worker (see StartWorker.h), once per process; not on a
// single core, where it would only take turns with the start.
void start();

// Waits for the loading to end; returns at once when none was started or it has ended. Call
// it before the first text is measured: a loading begun on the GUI thread meanwhile would be
// made twice, once on each thread. The process's end waits for it too.
void finish();

} // namespace FontConfigWarmUp
