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

}  // namespace velmarin
