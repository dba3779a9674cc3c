// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11.h"

#include <cstring>

#include "stderr_capture.h"
#include "text.h"

namespace velmarin::x11 {

// Wraps xcb for reading properties, sending requests to the window manager and opening a
// connection. Reads go through property(), which sends one request and waits for its reply, so
// each costs a round trip. to_current_desktop() and on_current_desktop() both rest on desktops(),
// but differ where it cannot tell: the first asks for nothing, the second answers true.
// ask_window_manager() only queues its message, so the caller has to flush the connection.
Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                         std::uint32_t words, bool remove) {
    // Offset and length count 32-bit units, so 16 words reach 64 bytes. With no place given for an
    // error, a failed request simply yields a null reply.
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, remove, window, name, type, 0, words), nullptr));
}

std::uint32_t first_value(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    const Reply<xcb_get_property_reply_t> r = property(c, window, name, type, 1);
    // The length is in bytes, so 4 is one value. A property that is not set still gets a reply,
    // with format 0, and ends here as 0.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
}

std::string text(const Reply<xcb_get_property_reply_t>& reply) {
    if (!reply) return {};
    // Property data has no terminating zero, so the length has to be passed along.
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            std::size_t(xcb_get_property_value_length(reply.get()))};
}

void ask_window_manager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                        const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = type;
    std::memcpy(e.data.data32, data.data(), sizeof e.data.data32);
    // Sent to the root with the substructure masks, which is how the event reaches the window
    // manager rather than the window it speaks of.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
}

namespace {

// The desktop the user is on and the one `window` stands on, where both are told.
bool desktops(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, std::uint32_t& user, std::uint32_t& its,
              xcb_atom_t& on) {
    // Both names are asked for in one go, so the two atoms cost one round trip.
    Atoms<2> asked(c, {"_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP"});
    const auto& [current, wm_desktop] = asked.get();
    on = wm_desktop;
    const Reply<xcb_get_property_reply_t> a = property(c, root, current, XCB_ATOM_CARDINAL, 1);
    const Reply<xcb_get_property_reply_t> b = property(c, window, wm_desktop, XCB_ATOM_CARDINAL, 1);
    // A missing property comes as a reply of length 0, not as a null one, so both are tested
    // before the values are read.
    if (!a || !b || xcb_get_property_value_length(a.get()) != 4 || xcb_get_property_value_length(b.get()) != 4)
        return false;
    user = *static_cast<const std::uint32_t*>(xcb_get_property_value(a.get()));
    its = *static_cast<const std::uint32_t*>(xcb_get_property_value(b.get()));
    return true;
}

// The value EWMH gives a window that is on all desktops; it is no desktop's number, so it is
// compared apart from the user's.
constexpr std::uint32_t every_desktop = 0xffffffffu;

}  // namespace

bool to_current_desktop(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    std::uint32_t user = 0, its = 0;
    xcb_atom_t on = XCB_ATOM_NONE;
    if (!desktops(c, root, window, user, its, on) || its == user || its == every_desktop) return false;
    // In EWMH's message the first value is the desktop wanted and the second, 1, says that an
    // ordinary application asks.
    ask_window_manager(c, root, window, on, {user, 1, 0, 0, 0});
    return true;
}

bool on_current_desktop(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    std::uint32_t user = 0, its = 0;
    xcb_atom_t on = XCB_ATOM_NONE;
    return !desktops(c, root, window, user, its, on) || its == user || its == every_desktop;
}

xcb_connection_t* connect(const char* name, int* screen, std::string* why, Refusal* refusal) {
    int number = 0;
    // The capture has to start before xcb_connect(), which may write its complaint while it runs,
    // and it ends right after.
    StderrCapture said;
    xcb_connection_t* c = xcb_connect(name, &number);
    std::string reason = said.end();
    if (screen) *screen = number;
    const int error = xcb_connection_has_error(c);
    // The server's reason, once (libxcb may write it with blank lines).
    if (const auto line = reason.find_first_of("\r\n"); line != std::string::npos) reason.resize(line);
    // Errors with a code of their own are told first; for the rest the captured text decides. A
    // failed connection with a line on standard error is `refused`, and the same failure in
    // silence is `nobody_answers`.
    const Refusal what = !error                                    ? Refusal::none
                         : error == XCB_CONN_CLOSED_PARSE_ERR      ? Refusal::no_display
                         : error == XCB_CONN_CLOSED_INVALID_SCREEN ? Refusal::no_screen
                         : !reason.empty()                         ? Refusal::refused
                                                                   : Refusal::nobody_answers;
    if (refusal) *refusal = what;
    if (!why || what == Refusal::none) return c;
    // A null name makes libxcb use DISPLAY, so the message quotes that; if it is unset too, the
    // text ends at "DISPLAY=".
    const char* given = name ? name : std::getenv("DISPLAY");
    const std::string display = std::string("DISPLAY=") + (given ? given : "");
    switch (what) {
    case Refusal::none: break;
    case Refusal::no_display: *why = display + " names no display"; break;
    case Refusal::no_screen: *why = "the X server at " + display + " has no screen " + std::to_string(number); break;
    case Refusal::refused:
        *why = "the X server at " + display + " refused the connection: " + printable(reason, 200);
        break;
    case Refusal::nobody_answers: *why = "no X server answers at " + display; break;
    }
    // Returned even in error, as xcb_connect() gives an object that must still be disconnected.
    return c;
}

}  // namespace velmarin::x11
