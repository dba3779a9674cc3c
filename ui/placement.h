// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the program's windows go: geometry alone, which the window system
// is asked nothing for (own_windows.h finds the windows it is given).

namespace velmarin {

// Where a window of `size` (without its frame) opens: centred, frame
// included, in the screen's available area; kept inside it whenever it fits,
// and with its left edge and title bar on the screen when it does not. A
// window of the program already standing there (`others`, without their
// frames) would be hidden by it, so the new one steps down and right by a
// title bar's height until it hides none. Returns where the window's own
// top-left corner goes, inside the frame: a window not yet shown is placed
// by that.
QPoint place_window(QSize size, QMargins frame, QRect available, const QList<QRect>& others);

// Where a second window of `wanted` size (frame included) opens beside
// `window` (frame included): to its right, left, below or above, at the
// wanted size or smaller down to `minimum`, inside `available`; of these,
// the place that covers the least of the window. Returns the frame.
QRect place_beside(QRect window, QSize wanted, QSize minimum, QRect available);

// Where the view opens beside the window, both frames included, and where
// the window goes to make room for it: the pair must both be whole on the
// screen and apart. Beside the window where it stands, if there is room;
// else, where the window may move (the user has not moved it), the two
// side by side, or one above the other, centred as a pair, the view as
// large as the room leaves between its minimum and the size it wants;
// else the place beside that covers the least (place_beside). `gap` is
// kept between the two, for frames that turn out a little larger than
// estimated.
struct Pair {
    QRect window;
    QRect view;
};
Pair arrange_pair(QRect window, bool window_may_move, QSize wanted, QSize minimum, QRect available, int gap);

// A frame moved as little as it takes to lie inside `available`; where it
// is larger, its top-left corner there, its title bar and left edge on it.
QRect kept_on_screen(QRect frame, QRect available);

// Where a window of `size` (without its `frame`) goes centred on `over`
// (a frame), kept on the screen: as a message over its window. Returns
// where the window's own top-left corner goes, inside the frame.
QPoint centred_on(QRect over, QSize size, QMargins frame, QRect available);

}  // namespace velmarin
