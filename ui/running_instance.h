// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace velmarin {

// Starting the program again while its window is open in the same session
// brings that window forward: the window is kept out of the taskbar, and
// on most desktops out of the task switcher with it, so once covered this
// is the way back to it.
//
// Looks for the program's main window on the display the program would
// open (X11, XWayland, Windows), before any window of its own exists. If
// there is one, asks the window system to put it on the current desktop,
// at the front and active, with the launch's time stamp where the launcher
// gave one, and returns true: the new process then ends. Returns false
// where there is none, or no such display (native Wayland, offscreen), so
// that the program opens its window. `platform` is the platform named on
// the command line, if any.
bool bring_running_window_forward(std::string_view platform);

}  // namespace velmarin
