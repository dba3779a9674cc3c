// SPDX-License-Identifier: GPL-3.0-or-later
#include "running_instance.h"

#include <cstdlib>
#include <string>
#include <string_view>

#ifdef VELMARIN_X11
#include <unistd.h>

#include "x11.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace velmarin {

#ifdef VELMARIN_X11

namespace {

// The main window's title, which its other windows extend ("Velmarin: ...").
constexpr std::string_view main_title = "Velmarin";

// Before Qt runs, on a connection of its own; the reply holder is the one
// every part of the program shares.
using x11::Reply;

// Whether Qt would open the X display: the platform named, or the first of
// those QT_QPA_PLATFORM lists, is xcb, or none is named at all.
bool on_x11(std::string_view platform) {
    if (platform.empty()) {
        const char* listed = std::getenv("QT_QPA_PLATFORM");
        platform = listed ? listed : "";
    }
    const char* display = std::getenv("DISPLAY");
    return display && *display && (platform.empty() || platform.substr(0, platform.find(';')) == "xcb");
}

enum Atom : std::size_t {
    client_list_stacking,
    active_window,
    current_desktop,
    wm_desktop,
    wm_name,
    utf8_string,
    startup_info_begin,
    startup_info,
    user_time,
    atom_count
};
constexpr std::array<std::string_view, atom_count> atom_names{
    "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "_NET_CURRENT_DESKTOP",
    "_NET_WM_DESKTOP",           "_NET_WM_NAME",       "UTF8_STRING",
    "_NET_STARTUP_INFO_BEGIN",   "_NET_STARTUP_INFO",  "_NET_WM_USER_TIME",
};

class X11 {
public:
    X11() : c_(x11::connect(nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        std::array<xcb_intern_atom_cookie_t, atom_count> cookies{};
        for (std::size_t i = 0; i < atom_count; ++i)
            cookies[i] = xcb_intern_atom(c_, 0, std::uint16_t(atom_names[i].size()), atom_names[i].data());
        for (std::size_t i = 0; i < atom_count; ++i) {
            Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c_, cookies[i], nullptr));
            atoms_[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }
    ~X11() { xcb_disconnect(c_); }
    X11(const X11&) = delete;
    X11& operator=(const X11&) = delete;

    bool usable() const { return !xcb_connection_has_error(c_) && atoms_[client_list_stacking] != XCB_ATOM_NONE; }

    // The program's main window nearest the top of the stack, if any.
    xcb_window_t main_window() {
        const std::vector<std::uint32_t> stack = cardinals(root_, atoms_[client_list_stacking], XCB_ATOM_WINDOW);
        struct Asked {
            xcb_window_t id;
            xcb_get_property_cookie_t wm_class, name, transient;
        };
        std::vector<Asked> asked;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            asked.push_back({*it, xcb_get_property(c_, 0, *it, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                             xcb_get_property(c_, 0, *it, atoms_[wm_name], atoms_[utf8_string], 0, 64),
                             xcb_get_property(c_, 0, *it, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1)});
        xcb_window_t found = XCB_WINDOW_NONE;
        for (const Asked& a : asked) {
            const std::string wm_class = text(a.wm_class), name = text(a.name);
            const bool transient = !text(a.transient).empty();
            // WM_CLASS is the instance and the class, each ending in a NUL.
            const std::size_t split = wm_class.find('\0');
            const bool ours = split != std::string::npos &&
                              wm_class.compare(split + 1, std::string::npos, std::string("Velmarin\0", 9)) == 0;
            if (found == XCB_WINDOW_NONE && ours && !transient && name == main_title) found = a.id;
        }
        return found;
    }

    // A server time stamp newer than anything the user did so far: the one
    // the launcher gave, or the time the server stamps a change with.
    xcb_timestamp_t launch_time(xcb_window_t own) {
        if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) {
            const std::string_view s(id);
            if (const std::size_t at = s.rfind("_TIME"); at != std::string_view::npos) {
                std::uint32_t t = 0;
                const auto [end, error] = std::from_chars(s.data() + at + 5, s.data() + s.size(), t);
                if (error == std::errc() && end == s.data() + s.size() && t != 0) return t;
            }
        }
        const char byte = 0;
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, own, atoms_[user_time], XCB_ATOM_CARDINAL, 8, 0, &byte);
        xcb_flush(c_);
        while (Reply<xcb_generic_event_t> e{xcb_wait_for_event(c_)}) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                return reinterpret_cast<xcb_property_notify_event_t*>(e.get())->time;
        }
        return XCB_CURRENT_TIME;
    }

    // A window of this process, never mapped: what the time stamp and the
    // end of the launch are asked with.
    xcb_window_t own_window() {
        const xcb_window_t w = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, 0, w, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
        return w;
    }

    void bring_forward(xcb_window_t target, xcb_window_t own) {
        const xcb_timestamp_t time = launch_time(own);
        // On the desktop the user is on, where the window manager keeps desktops.
        const std::vector<std::uint32_t> desktop = cardinals(root_, atoms_[current_desktop], XCB_ATOM_CARDINAL);
        const std::vector<std::uint32_t> on = cardinals(target, atoms_[wm_desktop], XCB_ATOM_CARDINAL);
        if (!desktop.empty() && !on.empty() && on[0] != desktop[0] && on[0] != 0xffffffffu)
            send(target, atoms_[wm_desktop], {desktop[0], 1, 0, 0, 0});
        // Asked as the application the user has just started (source 1),
        // with the launch's time, which focus-stealing prevention weighs.
        send(target, atoms_[active_window], {1, time, 0, 0, 0});
        if (becomes_active(target)) return;
        // Some window managers weigh X11 time stamps against a clock of
        // their own (Mutter on Wayland, whose last user time comes from
        // Wayland input) and refuse whatever the source; the user asked for
        // the window as from a task switcher, which is what is said then,
        // without a time stamp, which such a window manager takes as now.
        send(target, atoms_[active_window], {2, XCB_CURRENT_TIME, 0, 0, 0});
        becomes_active(target);
    }

    // Whether the window manager makes the window active within a moment.
    bool becomes_active(xcb_window_t target) {
        xcb_flush(c_);
        for (int tries = 0; tries < 25; ++tries) {
            const std::vector<std::uint32_t> active = cardinals(root_, atoms_[active_window], XCB_ATOM_WINDOW);
            if (!active.empty() && active[0] == target) return true;
            usleep(20000);
        }
        return false;
    }

    // The launcher shows that the program is starting until it is told the
    // start is over; no window of this process will appear to say so.
    void end_launch(xcb_window_t own) {
        const char* id = std::getenv("DESKTOP_STARTUP_ID");
        if (!id || !*id || atoms_[startup_info_begin] == XCB_ATOM_NONE) return;
        std::string message = "remove: ID=";
        for (const char* p = id; *p; ++p) {
            if (*p == ' ' || *p == '"' || *p == '\\') message += '\\';
            message += *p;
        }
        message += '\0';
        for (std::size_t at = 0; at < message.size(); at += 20) {
            xcb_client_message_event_t e{};
            e.response_type = XCB_CLIENT_MESSAGE;
            e.format = 8;
            e.window = own;
            e.type = at == 0 ? atoms_[startup_info_begin] : atoms_[startup_info];
            std::memcpy(e.data.data8, message.data() + at, std::min<std::size_t>(20, message.size() - at));
            xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&e));
        }
    }

    // Waits until the server has handled everything sent.
    void settle() {
        Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

private:
    std::vector<std::uint32_t> cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 4096), nullptr));
        if (!r || r->format != 32) return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
        return {values, values + xcb_get_property_value_length(r.get()) / 4};
    }

    std::string text(xcb_get_property_cookie_t cookie) {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, cookie, nullptr));
        if (!r) return {};
        return {static_cast<const char*>(xcb_get_property_value(r.get())),
                std::size_t(xcb_get_property_value_length(r.get()))};
    }

    void send(xcb_window_t target, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = target;
        e.type = type;
        std::memcpy(e.data.data32, data.data(), sizeof e.data.data32);
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&e));
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, atom_count> atoms_{};
};

}  // namespace

bool bring_running_window_forward(std::string_view platform) {
    if (!on_x11(platform)) return false;
    X11 x11;
    if (!x11.usable()) return false;  // Qt says why, if it cannot connect either
    const xcb_window_t target = x11.main_window();
    if (target == XCB_WINDOW_NONE) return false;
    const xcb_window_t own = x11.own_window();
    x11.bring_forward(target, own);
    x11.end_launch(own);
    x11.settle();
    return true;
}

#elif defined(_WIN32)

bool bring_running_window_forward(std::string_view platform) {
    if (!platform.empty() && platform != "windows") return false;
    // The main window is the top-level one titled exactly so, made by Qt.
    HWND found = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, L"Velmarin"); w && !found;
         w = FindWindowExW(nullptr, w, nullptr, L"Velmarin")) {
        wchar_t window_class[64]{};
        GetClassNameW(w, window_class, 64);
        if (IsWindowVisible(w) && std::wstring_view(window_class).starts_with(L"Qt")) found = w;
    }
    if (!found) return false;
    // This process was just started by the user, so Windows lets it give
    // the foreground away; the message box, if one is open, is what takes it.
    const HWND front = GetLastActivePopup(found);
    if (IsIconic(found)) ShowWindow(found, SW_RESTORE);
    DWORD owner = 0;
    GetWindowThreadProcessId(found, &owner);
    AllowSetForegroundWindow(owner);
    SetForegroundWindow(front ? front : found);
    return true;
}

#else

bool bring_running_window_forward(std::string_view) { return false; }

#endif

}  // namespace velmarin
