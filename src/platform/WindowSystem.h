#pragma once

#include <QByteArray>

// Which window system the program runs on, and what it lets a window do there.
namespace WindowSystem {

// The Qt platform to ask for, from the environment at start: the user's own QT_QPA_PLATFORM
// (`userChoice`) when there is one; otherwise X11, through XWayland in a Wayland session, where
// there is an X display (a borderless window can place itself, drag and stay on top there only),
// falling back to native Wayland; native Wayland where there is only a Wayland display.
QByteArray choosePlatform(const QByteArray &userChoice, bool xDisplay, bool waylandDisplay);

// Whether the platform Qt will be asked for (`platform`: QT_QPA_PLATFORM or the -platform
// argument, empty for Qt's default) needs a display the environment does not name: it is X11
// or Wayland alone (or Qt's default, X11) and neither DISPLAY nor WAYLAND_DISPLAY is set. Qt
// would end the process then; a platform of another kind (offscreen, vnc) needs none.
bool displayMissing(const QByteArray &platform, bool xDisplay, bool waylandDisplay);

// Sets QT_QPA_PLATFORM from choosePlatform() and the process's environment. Must run before the
// application object exists.
void preferXWayland();

// False on native Wayland, where a window can neither place itself nor learn its place, nor
// stay on top; true elsewhere. Needs the application object.
bool canPlaceWindows();

} // namespace WindowSystem
