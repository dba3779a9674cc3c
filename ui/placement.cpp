// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velmarin {

namespace {

// Along one axis: centred when it fits, else its start at the area's start.
int fit(int start, int room, int length) { return length <= room ? start + (room - length) / 2 : start; }

}  // namespace

QPoint place_window(QSize size, QMargins frame, QRect available, const QList<QRect>& others) {
    const QSize outer = size.grownBy(frame);
    // Worked out for the outer frame: in an area 1920 wide starting at 0, a frame 800 wide gets
    // its left edge at 560.
    const QPoint centred(fit(available.left(), available.width(), outer.width()),
                         fit(available.top(), available.height(), outer.height()));
    // One step: the title bar's height, or what a title bar usually is.
    const int step = std::max(frame.top(), 24);
    // Positions in the search are the frame's corner, while `others` holds corners inside the
    // frames; this offset converts between them.
    const QPoint inside(frame.left(), frame.top());
    const auto hides = [&](QPoint at) {
        return std::any_of(others.begin(), others.end(), [&](const QRect& other) {
            const QPoint d = other.topLeft() - (at + inside);
            // Both distances must be under half a step, so a window one full step away no longer
            // counts as hidden. With a step of 24 that means less than 12 pixels.
            return std::abs(d.x()) < step / 2 && std::abs(d.y()) < step / 2;
        });
    };
    QPoint at = centred;
    // The bound ends the search after one move more than there are other windows; if all those
    // spots are taken, the last one is used as it is.
    for (qsizetype tries = 0; tries <= others.size() && hides(at); ++tries) {
        at += QPoint(step, step);
        // Past the area's edge, start again from its top-left corner.
        if (at.x() + outer.width() > available.right() + 1 || at.y() + outer.height() > available.bottom() + 1)
            at = QPoint(available.left() + (tries + 1) % 2 * step, available.top());
    }
    return at + inside;
}

QRect place_beside(QRect window, QSize wanted, QSize minimum, QRect available) {
    const auto inside = [&](QRect r) {
        // The size is cut before the position is clamped: otherwise a rectangle larger than the
        // area would give std::clamp an upper bound below its lower one, which is undefined.
        r.setWidth(std::min(r.width(), available.width()));
        r.setHeight(std::min(r.height(), available.height()));
        r.moveLeft(std::clamp(r.left(), available.left(), available.right() + 1 - r.width()));
        r.moveTop(std::clamp(r.top(), available.top(), available.bottom() + 1 - r.height()));
        return r;
    };
    // The room on each side, and a window that fits it as far as it can.
    const int right = available.right() - window.right(), left = window.left() - available.left();
    // Free pixels on a side; negative where the window reaches past the area's edge.
    const int below = available.bottom() - window.bottom(), above = window.top() - available.top();
    // Sized for the roomier side but not below the minimum. Wanting 600 with a minimum of 300,
    // free strips of 400 and 100 give 400; strips of 200 and 100 give 300, which must then overlap
    // the window once it is pushed back inside.
    const QSize wide(std::max(minimum.width(), std::min(wanted.width(), std::max(right, left))), wanted.height());
    const QSize tall(wanted.width(), std::max(minimum.height(), std::min(wanted.height(), std::max(below, above))));
    const QRect candidates[] = {
        inside(QRect(QPoint(window.right() + 1, window.top()), wide)),
        inside(QRect(QPoint(window.left() - wide.width(), window.top()), wide)),
        inside(QRect(QPoint(window.left(), window.bottom() + 1), tall)),
        inside(QRect(QPoint(window.left(), window.top() - tall.height()), tall)),
    };
    const auto covered = [&](const QRect& r) {
        const QRect overlap = r.intersected(window);
        return overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
    };
    // min_element returns the first of equals, so the order of the candidates is the order of
    // preference: right, left, below, above.
    return *std::min_element(std::begin(candidates), std::end(candidates),
                             [&](const QRect& a, const QRect& b) { return covered(a) < covered(b); });
}

namespace {

// Swapping the axes twice gives the original back, so the same function also converts the results.
QRect transposed(QRect r) { return QRect(r.y(), r.x(), r.height(), r.width()); }

// The window at the left and the view at its right, centred as a pair, the
// view as wide as the room leaves up to what it wants; none without room.
std::optional<Pair> side_by_side(QRect window, QSize wanted, QSize minimum, QRect available, int gap) {
    // With an area 1920 wide from 0, a window of 800, a gap of 10 and 900 wanted, 1110 remain and
    // the view gets its 900. The pair then starts at 105, the view at 915, and 105 stay free at
    // the right.
    const int width = std::min(wanted.width(), available.width() - window.width() - gap);
    if (width < minimum.width() || window.height() > available.height()) return std::nullopt;
    const int height = std::min(wanted.height(), available.height());
    const int left = available.left() + (available.width() - window.width() - gap - width) / 2;
    // The window keeps its top unless the taller of the two would pass the bottom edge. In an area
    // from 0 to 1079, a window 700 high at 500 with a lower view moves up to 380.
    const int top =
        std::max(available.top(), std::min(window.top(), available.bottom() + 1 - std::max(window.height(), height)));
    return Pair{QRect(QPoint(left, top), window.size()),
                QRect(QPoint(left + window.width() + gap, top), QSize(width, height))};
}

}  // namespace

Pair arrange_pair(QRect window, bool window_may_move, QSize wanted, QSize minimum, QRect available, int gap) {
    const QRect beside = place_beside(window.adjusted(-gap, -gap, gap, gap), wanted, minimum, available);
    if (!beside.intersects(window) || !window_may_move) return {window, beside};
    if (const std::optional<Pair> pair = side_by_side(window, wanted, minimum, available, gap)) return *pair;
    // One above the other: the same, with the axes swapped.
    if (const std::optional<Pair> pair =
            side_by_side(transposed(window), wanted.transposed(), minimum.transposed(), transposed(available), gap))
        return {transposed(pair->window), transposed(pair->view)};
    return {window, beside};
}

QRect kept_on_screen(QRect frame, QRect available) {
    frame.moveRight(std::min(frame.right(), available.right()));
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    return frame;
}

QPoint centred_on(QRect over, QSize size, QMargins frame, QRect available) {
    QRect outer = QRect(QPoint(), size).marginsAdded(frame);
    outer.moveCenter(over.center());
    return kept_on_screen(outer, available).topLeft() + QPoint(frame.left(), frame.top());
}

}  // namespace velmarin
