#pragma once

#include "main_window/mainwin.h"

#include <memory>

// Builds the program's four windows as the program runs them: the main window, whose creation
// sequence runs here, and the way to the item editor, the about box and the options dialog,
// each a child of the main window built the first time the window needs it; and, when the
// services hold a secret store, the sync (a SyncController, child of the main window, started
// once the event loop runs, attached to the options dialog when that is built). Throws
// Failure when the task file cannot be read; the window is destroyed then, and nothing of it
// is left for the caller to hold.
std::unique_ptr<TfrmMain> createWindows(const MainServices &services);
