// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QString>
#include <QStringView>

class QWidget;

namespace velmarin {

// The program as the window system knows it: its name, its windows'
// titles, and the one question of which window system that is.

// "Velmarin", as the build's project names it: the application's name and
// the main window's title.
QString program_name();

// A title for one of the program's other windows: "Velmarin: design".
QString window_title(QStringView of);

// Whether the windows are on an X11 display (XWayland's included), where
// the window manager is told what Qt's window flags do not say
// (x11hints.h). Asked once Qt has chosen its platform.
bool on_x11();

// The frame around a window as Qt knows it: none before the window
// manager has framed it, and on X11 what Qt last learnt.
QMargins frame_known_to_qt(const QWidget* window);

// The frame the window system gives `window` before it is first shown, which
// Windows knows from the window's styles, and by which Qt then places it: a
// window moved to a point has its frame's corner there. Elsewhere none is
// known until the window is mapped, and a window not yet shown is placed by
// its own corner: null margins.
QMargins frame_before_shown(const QWidget* window);

}  // namespace velmarin
