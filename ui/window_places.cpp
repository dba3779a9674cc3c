// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_places.h"

#include <QEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWidget>

#include "own_windows.h"
#include "placement.h"
#include "window_system.h"
#include "x11hints.h"

namespace velmarin {

WindowPlaces::WindowPlaces(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

bool WindowPlaces::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        // Sent before the window is mapped, which is when it is placed.
        if (event->type() == QEvent::Show && !static_cast<QShowEvent*>(event)->spontaneous() && !placed_) place();
        // Where the window stands once shown: until the user moves it away,
        // the program may move it to make room beside it.
        if (event->type() == QEvent::Paint && !home_) home_ = window_->geometry().topLeft();
        return false;
    }
    // The window goes back where it stood once the companion that it made
    // room for closes, unless the user has moved it since.
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        if (made_room_ && window_->geometry().topLeft() == made_room_->to)
            window_->setGeometry(QRect(made_room_->from, window_->size()));
        made_room_.reset();
    }
    return false;
}

void WindowPlaces::place() {
    placed_ = true;
    // Before the first mapping X11 has not said how wide the frame is (Windows
    // has); a title bar is what matters for the centring and for keeping the
    // window reachable, so until the window system tells, the frame is taken
    // as a title bar and a border as the style draws them.
    const QStyle* style = window_->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window_);
    const QMargins estimate(border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window_), border, border);
    window_->winId();  // the native window, which the program's other windows are told apart from
    const QMargins told = frame_before_shown(window_);
    const QPoint inside = place_window(window_->size(), told.isNull() ? estimate : told,
                                       window_->screen()->availableGeometry(), other_windows(window_));
    window_->move(inside - QPoint(told.left(), told.top()));
}

void WindowPlaces::open_beside(QWidget* companion) {
    companion->installEventFilter(this);
    // Frames are taken as the window manager reports the window's; the
    // companion's, not yet framed, is taken to be like it, with room for a
    // grip below, as a resizable window may have (Openbox).
    const QMargins frame = X11Hints::frame_of(window_);
    const QMargins view_frame = frame + QMargins(0, 0, 0, 8);
    const QSize view_grown(view_frame.left() + view_frame.right(), view_frame.top() + view_frame.bottom());
    const QRect inner = window_->geometry(), outer = inner.marginsAdded(frame);
    const bool may_move = home_ && (inner.topLeft() == *home_ || (made_room_ && inner.topLeft() == made_room_->to));
    const Pair pair = arrange_pair(outer, may_move, companion->size() + view_grown,
                                   companion->minimumSizeHint().expandedTo(companion->minimumSize()) + view_grown,
                                   window_->screen()->availableGeometry(), 4);
    if (pair.window != outer) {
        const QPoint to = pair.window.topLeft() + QPoint(frame.left(), frame.top());
        made_room_ = MadeRoom{made_room_ ? made_room_->from : inner.topLeft(), to};
        window_->setGeometry(QRect(to, inner.size()));
    }
    // Its own rectangle, which every window manager frames where it stands.
    companion->setGeometry(pair.view.marginsRemoved(view_frame));
    companion->show();
    companion->raise();
    companion->activateWindow();
}

}  // namespace velmarin
