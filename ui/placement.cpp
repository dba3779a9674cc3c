// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <optional>

#ifdef VELMARIN_X11
#include "x11.h"
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace velmarin {

namespace {

// Along one axis: centred when it fits, else its start at the area's start.
int fit(int start, int room, int length) { return length <= room ? start + (room - length) / 2 : start; }

}  // namespace

QPoint place_window(QSize size, QMargins frame, QRect available, const QList<QRect>& others) {
    const QSize outer = size.grownBy(frame);
    const QPoint centred(fit(available.left(), available.width(), outer.width()),
                         fit(available.top(), available.height(), outer.height()));
    // One step: the title bar's height, or what a title bar usually is.
    const int step = std::max(frame.top(), 24);
    const QPoint inside(frame.left(), frame.top());
    const auto hides = [&](QPoint at) {
        return std::any_of(others.begin(), others.end(), [&](const QRect& other) {
            const QPoint d = other.topLeft() - (at + inside);
            return std::abs(d.x()) < step / 2 && std::abs(d.y()) < step / 2;
        });
    };
    QPoint at = centred;
    for (qsizetype tries = 0; tries <= others.size() && hides(at); ++tries) {
        at += QPoint(step, step);
        // Past the area's edge, start again from its top-left corner.
        if (at.x() + outer.width() > available.right() + 1 || at.y() + outer.height() > available.bottom() + 1)
            at = QPoint(available.left() + (tries + 1) % 2 * step, available.top());
    }
    return at + inside;
}

QMargins frame_before_shown(const QWidget* window) {
#ifdef Q_OS_WIN
    if (const QWindow* native = window->windowHandle()) return native->frameMargins();
#else
    Q_UNUSED(window);
#endif
    return {};
}

QRect place_beside(QRect window, QSize wanted, QSize minimum, QRect available) {
    const auto inside = [&](QRect r) {
        r.setWidth(std::min(r.width(), available.width()));
        r.setHeight(std::min(r.height(), available.height()));
        r.moveLeft(std::clamp(r.left(), available.left(), available.right() + 1 - r.width()));
        r.moveTop(std::clamp(r.top(), available.top(), available.bottom() + 1 - r.height()));
        return r;
    };
    // The room on each side, and a window that fits it as far as it can.
    const int right = available.right() - window.right(), left = window.left() - available.left();
    const int below = available.bottom() - window.bottom(), above = window.top() - available.top();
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
    return *std::min_element(std::begin(candidates), std::end(candidates),
                             [&](const QRect& a, const QRect& b) { return covered(a) < covered(b); });
}

namespace {

QRect transposed(QRect r) { return QRect(r.y(), r.x(), r.height(), r.width()); }

// The window at the left and the view at its right, centred as a pair, the
// view as wide as the room leaves up to what it wants; none without room.
std::optional<Pair> side_by_side(QRect window, QSize wanted, QSize minimum, QRect available, int gap) {
    const int width = std::min(wanted.width(), available.width() - window.width() - gap);
    if (width < minimum.width() || window.height() > available.height()) return std::nullopt;
    const int height = std::min(wanted.height(), available.height());
    const int left = available.left() + (available.width() - window.width() - gap - width) / 2;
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

#ifdef VELMARIN_X11

using x11::Reply;

QList<QRect> other_instances(const QWidget* own) {
    QList<QRect> found;
    xcb_connection_t* c = x11::qt_connection();
    if (!c) return found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t clients = x11::atom(c, "_NET_CLIENT_LIST", true);
    if (clients == XCB_ATOM_NONE) return found;
    Reply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, clients, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!list || list->format != 32) return found;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    // Every question first, then the answers: one round trip in all.
    struct Asked {
        xcb_window_t id;
        xcb_get_property_cookie_t wm_class;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    QList<Asked> asked;
    const auto self = static_cast<xcb_window_t>(own->internalWinId());
    // The program's windows carry the class this one does.
    const xcb_get_property_cookie_t own_class = xcb_get_property(c, 0, self, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64);
    for (int i = 0; i < count; ++i) {
        if (ids[i] == self) continue;
        asked.append({ids[i], xcb_get_property(c, 0, ids[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                      xcb_get_geometry(c, ids[i]), xcb_translate_coordinates(c, ids[i], root, 0, 0)});
    }
    const auto class_of = [c](xcb_get_property_cookie_t cookie) {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, cookie, nullptr));
        return r ? QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                              xcb_get_property_value_length(r.get()))
                 : QByteArray();
    };
    const QByteArray wanted = class_of(own_class);
    for (const Asked& a : asked) {
        const QByteArray name = class_of(a.wm_class);
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, a.geometry, nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, a.origin, nullptr));
        if (wanted.isEmpty() || name != wanted || !geometry || !origin) continue;
        found.append(QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height));
    }
    return found;
}

#elif defined(Q_OS_WIN)

QList<QRect> other_instances(const QWidget* own) {
    QList<QRect> found;
    const auto self = reinterpret_cast<HWND>(own->internalWinId());
    // Windows answers in device pixels; Qt places in logical ones.
    const qreal scale = own->devicePixelRatioF();
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, L"Velmarin"); w;
         w = FindWindowExW(nullptr, w, nullptr, L"Velmarin")) {
        RECT r;
        POINT origin{0, 0};
        if (w != self && IsWindowVisible(w) && GetClientRect(w, &r) && ClientToScreen(w, &origin))
            found.append(QRect(QPoint(qRound(origin.x / scale), qRound(origin.y / scale)),
                               QSize(qRound(r.right / scale), qRound(r.bottom / scale))));
    }
    return found;
}

#else

QList<QRect> other_instances(const QWidget*) { return {}; }

#endif

}  // namespace velmarin
