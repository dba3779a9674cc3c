// SPDX-License-Identifier: GPL-3.0-or-later
#include "own_windows.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

#ifdef VELMARIN_X11
#include "x11.h"
#endif
#ifdef Q_OS_WIN
#include <windows.h>

#include "window_system.h"
#endif

namespace velmarin {

namespace {

// The program's windows as Qt has them, in the order it made them.
QList<QWidget*> shown_by_qt() {
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // The type is compared whole, so popups, tool tips and splash screens, which are top-level
        // too, drop out. Qt counts a minimised window as visible.
        if (w->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)) shown.append(w);
    }
    return shown;
}

}  // namespace

#ifdef VELMARIN_X11

using x11::Reply;

// Reads the window manager's client list from the root window, asks the X server about each client
// in one batch, and keeps those whose class equals that of `own`. Without a connection or a usable
// list the result is empty.
QList<QRect> other_windows(const QWidget* own) {
    QList<QRect> found;
    xcb_connection_t* c = x11::qt_connection();
    if (!c) return found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t clients = x11::atom(c, "_NET_CLIENT_LIST", true);
    if (clients == XCB_ATOM_NONE) return found;
    const Reply<xcb_get_property_reply_t> list = x11::property(c, root, clients, XCB_ATOM_WINDOW, 4096);
    // The ids are read below as 32-bit values, which only a property of format 32 holds.
    if (!list || list->format != 32) return found;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    // The length is in bytes and an id takes four: 12 bytes are three windows.
    const int count = xcb_get_property_value_length(list.get()) / 4;
    // Every question first, then the answers: one round trip in all.
    struct Asked {
        xcb_get_property_cookie_t wm_class;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    QList<Asked> asked;
    // Unlike winId(), internalWinId() does not create a native window where there is none yet.
    const auto self = static_cast<xcb_window_t>(own->internalWinId());
    // The program's windows carry the class this one does.
    const xcb_get_property_cookie_t own_class = xcb_get_property(c, 0, self, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64);
    for (int i = 0; i < count; ++i) {
        if (ids[i] == self) continue;
        // A window's geometry gives its place relative to its parent, which may be the window
        // manager's frame. So only the size is taken from it, and the window's own corner (0, 0)
        // is translated to the root's coordinates for the place.
        asked.append({xcb_get_property(c, 0, ids[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                      xcb_get_geometry(c, ids[i]), xcb_translate_coordinates(c, ids[i], root, 0, 0)});
    }
    const auto class_of = [c](xcb_get_property_cookie_t cookie) {
        return x11::text(Reply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie, nullptr)));
    };
    const std::string wanted = class_of(own_class);
    for (const Asked& a : asked) {
        const std::string name = class_of(a.wm_class);
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, a.geometry, nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, a.origin, nullptr));
        // All three replies are taken before this test, as xcb keeps a reply that nobody collects.
        // A window closed since the list was read has no geometry or origin, and an empty class
        // would match every window without one.
        if (wanted.empty() || name != wanted || !geometry || !origin) continue;
        found.append(QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height));
    }
    return found;
}

// Takes Qt's list and sorts it by each window's position in the X stacking order; without a
// connection Qt's order stands.
QList<QWidget*> shown_windows() {
    QList<QWidget*> shown = shown_by_qt();
    xcb_connection_t* c = x11::qt_connection();
    if (!c) return shown;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The window manager's list holds the clients; the X server's, where
    // no window manager runs, the windows themselves. Both bottom first.
    std::vector<xcb_window_t> order;
    const xcb_atom_t stacking = x11::atom(c, "_NET_CLIENT_LIST_STACKING", true);
    if (stacking != XCB_ATOM_NONE)
        if (const Reply<xcb_get_property_reply_t> list = x11::property(c, root, stacking, XCB_ATOM_WINDOW, 4096);
            list && list->format == 32) {
            const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
            order.assign(ids, ids + xcb_get_property_value_length(list.get()) / 4);
        }
    // Reached as well where the window manager's list is there but empty or of another format.
    if (order.empty())
        if (const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)); tree) {
            const xcb_window_t* ids = xcb_query_tree_children(tree.get());
            order.assign(ids, ids + xcb_query_tree_children_length(tree.get()));
        }
    const auto place = [&order](const QWidget* w) {
        // A window that is not in the list gets the list's length as its place: with three ids, 3,
        // behind places 0 to 2. It so counts as topmost.
        return std::find(order.begin(), order.end(), static_cast<xcb_window_t>(w->internalWinId())) - order.begin();
    };
    // The sort must be stable: windows missing from the list share one place and keep Qt's order
    // among themselves, as all do when the list is empty.
    std::stable_sort(shown.begin(), shown.end(),
                     [&](const QWidget* a, const QWidget* b) { return place(a) < place(b); });
    return shown;
}

#elif defined(Q_OS_WIN)

QList<QRect> other_windows(const QWidget* own) {
    QList<QRect> found;
    const auto self = reinterpret_cast<HWND>(own->internalWinId());
    // Windows answers in device pixels; Qt places in logical ones.
    const qreal scale = own->devicePixelRatioF();
    const QString title = program_name();
    // This points into the text `title` holds, so `title` must stay unchanged until the loop ends.
    const auto* name = reinterpret_cast<const wchar_t*>(title.utf16());
    // Each search goes on from the window found last, and a null result ends the loop.
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, name); w; w = FindWindowExW(nullptr, w, nullptr, name)) {
        RECT r;
        POINT origin{0, 0};
        // A client rectangle starts at (0, 0), so its right and bottom are the width and height;
        // its place on the screen comes from ClientToScreen. At a scale of 1.5, a client area 1200
        // pixels wide becomes 800.
        if (w != self && IsWindowVisible(w) && GetClientRect(w, &r) && ClientToScreen(w, &origin))
            found.append(QRect(QPoint(qRound(origin.x / scale), qRound(origin.y / scale)),
                               QSize(qRound(r.right / scale), qRound(r.bottom / scale))));
    }
    return found;
}

QList<QWidget*> shown_windows() { return shown_by_qt(); }

#else

QList<QRect> other_windows(const QWidget*) { return {}; }
QList<QWidget*> shown_windows() { return shown_by_qt(); }

#endif

}  // namespace velmarin
