// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace velmarin {

// The program's other windows, as the window system tells of them (X11 and
// Windows), without their frames; `own` is left out. On X11 they are the
// clients that carry this window's class, on Windows the visible windows of
// the program's title. Window managers differ in what they say of a frame;
// a window's own rectangle is the same everywhere. Where the window system
// tells nothing (Wayland, offscreen), none.
QList<QRect> other_windows(const QWidget* own);

// This program's windows that are shown, minimised ones among them (the
// main window, its companions, a message), bottom first as the window
// system stacks them: on X11 as the window manager lists them, or the X
// server where none runs; elsewhere in the order Qt made them.
QList<QWidget*> shown_windows();

}  // namespace velmarin
