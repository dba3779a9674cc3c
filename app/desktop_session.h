// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <memory>

namespace velmarin {

// What the program needs of the desktop session it starts in, and what it
// must not leave behind in one that lacks something.

// On Wayland, where XWayland runs, the program runs through it (see
// desktop_session.cpp). Without a session bus, nothing is to start one: the
// accessibility bridge would otherwise have D-Bus launch a daemon that
// outlives the program and writes under HOME. Where a bus exists, nothing
// changes. Where XDG_RUNTIME_DIR names no folder of the user's alone, Qt
// takes the login's (/run/user/UID) or none, rather than make one.
void prepare_session();

// The application, connected to the display; or, when no display can be
// opened, one line on standard error and exit status 1, where Qt would
// abort with a core dump.
std::unique_ptr<QApplication> open_display(int& argc, char** argv);

}  // namespace velmarin
