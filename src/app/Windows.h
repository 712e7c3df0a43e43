#pragma once

#include "main_window/mainwin.h"

#include <functional>
#include <memory>

// Builds the program's four windows as the program runs them: the main window, whose creation
// sequence runs here, and the way to the item editor, the about box and the options dialog,
// each a child of the main window built the first time the window needs it; and, when the
// services hold a secret store, the sync (a SyncController, child of the main window, started
// once the event loop runs, attached to the options dialog when that is built). `created`
// runs once the main window exists and before its creation sequence, so a failure there
// already knows the window. Throws Failure when the task file cannot be read.
std::unique_ptr<TfrmMain> createWindows(const MainServices &services,
                                        const std::function<void(TfrmMain &)> &created = {});
