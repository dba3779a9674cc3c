// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11hints.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "window_system.h"

#ifdef VELMARIN_X11
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "x11.h"
#endif

namespace velmarin {

#ifdef VELMARIN_X11

namespace {

enum Atom : std::size_t {
    net_wm_state,
    net_wm_state_skip_taskbar,
    motif_wm_hints,
    net_wm_window_type,
    net_wm_window_type_toolbar,
    net_wm_window_type_utility,
    net_wm_window_type_normal,
    net_supporting_wm_check,
    net_wm_name,
    utf8_string,
    atom_count
};

constexpr std::array<std::string_view, atom_count> atom_names{
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_MOTIF_WM_HINTS",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_NAME",
    "UTF8_STRING",
};

// The Motif hints, as window managers read them: which functions the window
// offers and which decorations it wants.
struct MotifHints {
    std::uint32_t flags, functions, decorations;
    std::int32_t input_mode;
    std::uint32_t status;
};
constexpr std::uint32_t mwm_hints_functions = 1, mwm_hints_decorations = 2;
constexpr std::uint32_t mwm_func_move = 4, mwm_func_close = 32;
constexpr std::uint32_t mwm_decor_border = 2, mwm_decor_title = 8, mwm_decor_menu = 16;

using x11::Reply;

// Whether the window manager that the root names (its check window `wm`)
// is Openbox.
bool is_openbox(xcb_connection_t* c, xcb_window_t wm, xcb_atom_t net_wm_name, xcb_atom_t utf8) {
    return wm && x11::text(x11::property(c, wm, net_wm_name, utf8, 16)) == "Openbox";
}

// The Openbox types first where it runs: a toolbar is the one type it
// draws no minimise button for and otherwise handles as a utility window.
void set_types(xcb_connection_t* c, xcb_window_t id, xcb_atom_t type, bool openbox,
               const std::array<xcb_atom_t, 3>& types) {
    const std::size_t first = openbox ? 0 : 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(types.size() - first), types.data() + first);
}

}  // namespace

struct X11Hints::Pending {
    explicit Pending(xcb_connection_t* connection) : c(connection), asked(connection, atom_names) {}
    xcb_connection_t* c;
    x11::Atoms<atom_count> asked;
    bool have_atoms = false;
    xcb_get_property_cookie_t check{};
    bool asked_for_check = false;
};

struct X11Hints::Known {
    xcb_connection_t* c;
    std::array<xcb_atom_t, atom_count> atoms;
    bool openbox;
};

X11Hints::X11Hints() {
    xcb_connection_t* c = x11::qt_connection();
    if (!c) return;
    pending_ = std::make_unique<Pending>(c);
}

X11Hints::~X11Hints() {
    if (pending_ && pending_->asked_for_check) xcb_discard_reply(pending_->c, pending_->check.sequence);
}

void X11Hints::proceed() {
    if (!pending_ || pending_->have_atoms) return;
    xcb_connection_t* const c = pending_->c;
    const std::array<xcb_atom_t, atom_count>& atoms = pending_->asked.get();
    pending_->have_atoms = true;
    for (xcb_atom_t a : atoms)
        if (a == XCB_ATOM_NONE) return;
    // Which window manager runs: the root names the window that tells.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    pending_->check = xcb_get_property(c, 0, root, atoms[net_supporting_wm_check], XCB_ATOM_WINDOW, 0, 1);
    pending_->asked_for_check = true;
    xcb_flush(c);
}

void X11Hints::learn() {
    proceed();
    if (!pending_ || !pending_->asked_for_check) {
        pending_.reset();
        return;
    }
    xcb_connection_t* const c = pending_->c;
    const std::array<xcb_atom_t, atom_count> atoms = pending_->asked.get();
    Reply<xcb_get_property_reply_t> check{xcb_get_property_reply(c, pending_->check, nullptr)};
    pending_.reset();
    xcb_window_t wm = 0;
    if (check && xcb_get_property_value_length(check.get()) == 4)
        std::memcpy(&wm, xcb_get_property_value(check.get()), 4);
    const bool openbox = is_openbox(c, wm, atoms[net_wm_name], atoms[utf8_string]);
    known_ = std::make_unique<Known>(Known{c, atoms, openbox});
}

void X11Hints::apply(QWidget* window) {
    if (!known_) learn();
    if (!known_) return;
    xcb_connection_t* const c = known_->c;
    const std::array<xcb_atom_t, atom_count>& atoms = known_->atoms;
    const auto id = static_cast<xcb_window_t>(window->winId());

    // Qt marks a tool window as a utility window but leaves it in the
    // taskbar. Qt merges what it finds in the state with its own at mapping.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, atoms[net_wm_state], XCB_ATOM_ATOM, 32, 1,
                        &atoms[net_wm_state_skip_taskbar]);

    // Qt offers resizing to the window manager even for a fixed size; a
    // close box only means: move and close, a title, a border and a menu.
    const MotifHints motif{mwm_hints_functions | mwm_hints_decorations, mwm_func_move | mwm_func_close,
                           mwm_decor_border | mwm_decor_title | mwm_decor_menu, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms[motif_wm_hints], atoms[motif_wm_hints], 32, 5, &motif);

    // A utility window, as Qt would mark a tool window; window managers
    // offer minimising neither it nor a dialog of that type (KWin does a
    // dialog's). Openbox keeps the minimise button whatever the Motif hints
    // say; it leaves it out only for some window types, of which a toolbar
    // is the one that is otherwise handled as a utility window. Other window
    // managers read a toolbar differently (some draw no title bar for one),
    // so only Openbox is told so.
    set_types(c, id, atoms[net_wm_window_type], known_->openbox,
              {atoms[net_wm_window_type_toolbar], atoms[net_wm_window_type_utility], atoms[net_wm_window_type_normal]});
    xcb_flush(c);
}

void X11Hints::apply_companion(QWidget* window) {
    xcb_connection_t* c = x11::qt_connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Qt tells the Motif hints of the window's flags: no minimising.
    x11::Atoms<atom_count> asked(c, atom_names);
    const std::array<xcb_atom_t, atom_count>& atoms = asked.get();
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, atoms[net_wm_state], XCB_ATOM_ATOM, 32, 1,
                        &atoms[net_wm_state_skip_taskbar]);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t wm = x11::first_value(c, root, atoms[net_supporting_wm_check], XCB_ATOM_WINDOW);
    set_types(c, id, atoms[net_wm_window_type], is_openbox(c, wm, atoms[net_wm_name], atoms[utf8_string]),
              {atoms[net_wm_window_type_toolbar], atoms[net_wm_window_type_utility], atoms[net_wm_window_type_normal]});
    xcb_flush(c);
}

void X11Hints::to_current_desktop(QWidget* window) {
    xcb_connection_t* c = x11::qt_connection();
    if (!c) return;
    x11::to_current_desktop(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                            static_cast<xcb_window_t>(window->winId()));
    xcb_flush(c);
}

void X11Hints::follow_desktop(const void* event, const QWidget* owner, QWidget* companion) {
    const auto* e = static_cast<const xcb_generic_event_t*>(event);
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY || !owner->testAttribute(Qt::WA_WState_Created)) return;
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (p->window != static_cast<xcb_window_t>(owner->internalWinId()) || p->state != XCB_PROPERTY_NEW_VALUE) return;
    xcb_connection_t* c = x11::qt_connection();
    static const xcb_atom_t on = x11::atom(c, "_NET_WM_DESKTOP");
    if (p->atom != on) return;
    const Reply<xcb_get_property_reply_t> owners = x11::property(c, p->window, on, XCB_ATOM_CARDINAL, 1);
    const auto id = static_cast<xcb_window_t>(companion->winId());
    const Reply<xcb_get_property_reply_t> its = x11::property(c, id, on, XCB_ATOM_CARDINAL, 1);
    if (!owners || !its || xcb_get_property_value_length(owners.get()) != 4 ||
        xcb_get_property_value_length(its.get()) != 4)
        return;
    const std::uint32_t desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(owners.get()));
    if (desktop == *static_cast<const std::uint32_t*>(xcb_get_property_value(its.get()))) return;
    x11::ask_window_manager(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, id, on, {desktop, 1, 0, 0, 0});
    xcb_flush(c);
}

QMargins X11Hints::frame_of(const QWidget* window) {
    const QMargins qt = frame_known_to_qt(window);
    xcb_connection_t* c = x11::qt_connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created)) return qt;
    const Reply<xcb_get_property_reply_t> r = x11::property(c, static_cast<xcb_window_t>(window->internalWinId()),
                                                            x11::atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) != 16) return qt;
    const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // Left, right, top, bottom, in the screen's pixels; Qt places in its own.
    const qreal ratio = window->devicePixelRatioF();
    const auto px = [ratio](std::uint32_t v) { return qRound(v / ratio); };
    return QMargins(px(e[0]), px(e[2]), px(e[1]), px(e[3]));
}

void X11Hints::take_keyboard(QWidget* window) {
    xcb_connection_t* c = x11::qt_connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    Reply<xcb_get_input_focus_reply_t> focus{xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
    if (focus && focus->focus == id) return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c);
}

#else

void X11Hints::apply_companion(QWidget*) {}
void X11Hints::to_current_desktop(QWidget*) {}
void X11Hints::follow_desktop(const void*, const QWidget*, QWidget*) {}
QMargins X11Hints::frame_of(const QWidget* window) { return frame_known_to_qt(window); }
void X11Hints::take_keyboard(QWidget*) {}
struct X11Hints::Pending {};
struct X11Hints::Known {};
X11Hints::X11Hints() = default;
X11Hints::~X11Hints() = default;
void X11Hints::proceed() {}
void X11Hints::apply(QWidget*) {}

#endif

void X11Hints::give_keyboard_back(QWidget* owner) {
    if (!owner || !owner->isVisible()) return;
    // Qt, for which the window has the keyboard already, does not take it:
    // so it is taken, once the window manager has moved it where it will.
    QMetaObject::invokeMethod(
        owner,
        [w = QPointer<QWidget>(owner)] {
            if (!w || !w->isVisible()) return;
            w->activateWindow();
            for (const int ms : {100, 300, 700})
                QTimer::singleShot(ms, w, [w] {
                    if (w && w->isActiveWindow()) take_keyboard(w);
                });
        },
        Qt::QueuedConnection);
}

}  // namespace velmarin
