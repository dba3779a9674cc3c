// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every part of the program that speaks to the X server shares: the
// holder of xcb's replies, Qt's own connection, atoms by their names and
// properties by theirs.
// Only where the build has X11 (VELMARIN_X11).

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace velmarin {

namespace x11 {

// A reply (or event) that xcb allocated, freed as it goes out of scope.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Qt's connection to the X server, where Qt runs on X11; else null.
inline xcb_connection_t* qt_connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// Atoms by their names, the one way the program interns them: every
// question goes out as this is made, and the answers are taken, all in one
// round trip, when first asked for, so that the wait can overlap other work.
// An atom is XCB_ATOM_NONE where the server has none (and, with
// `only_if_exists`, does not make one).
template <std::size_t N>
class Atoms {
public:
    Atoms(xcb_connection_t* c, const std::array<std::string_view, N>& names, bool only_if_exists = false) : c_(c) {
        for (std::size_t i = 0; i < N; ++i)
            cookies_[i] = xcb_intern_atom(c, only_if_exists, std::uint16_t(names[i].size()), names[i].data());
        xcb_flush(c);
    }
    ~Atoms() {
        if (!taken_)
            for (const xcb_intern_atom_cookie_t cookie : cookies_) xcb_discard_reply(c_, cookie.sequence);
    }
    Atoms(const Atoms&) = delete;
    Atoms& operator=(const Atoms&) = delete;

    const std::array<xcb_atom_t, N>& get() {
        if (!taken_) {
            for (std::size_t i = 0; i < N; ++i) {
                Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c_, cookies_[i], nullptr));
                atoms_[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
            }
            taken_ = true;
        }
        return atoms_;
    }

private:
    xcb_connection_t* c_;
    std::array<xcb_intern_atom_cookie_t, N> cookies_{};
    std::array<xcb_atom_t, N> atoms_{};
    bool taken_ = false;
};

// One atom, at once.
inline xcb_atom_t atom(xcb_connection_t* c, std::string_view name, bool only_if_exists = false) {
    return Atoms<1>(c, {name}, only_if_exists).get()[0];
}

// A window's property of `type`, as far as `words` 32-bit units reach
// (taken away as it is read with `remove`); null where there is none.
Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                         std::uint32_t words, bool remove = false);
// A property's first 32-bit value, 0 where there is none.
std::uint32_t first_value(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type);
// A property's bytes, empty where there is none.
std::string text(const Reply<xcb_get_property_reply_t>& reply);

// A request to the window manager about `window`, as a pager sends it
// (EWMH): a client message of `type` to the root.
void ask_window_manager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                        const std::array<std::uint32_t, 5>& data);
// Asks the window manager to put `window` on the desktop the user is on,
// where it stands on another; a window on every desktop stays so. Whether
// it asked.
bool to_current_desktop(xcb_connection_t* c, xcb_window_t root, xcb_window_t window);
// Whether `window` stands on the desktop the user is on, or on every one.
bool on_current_desktop(xcb_connection_t* c, xcb_window_t root, xcb_window_t window);

// A connection of the program's own to the X server `name` names (DISPLAY
// where null), as xcb_connect gives it: always to be disconnected, and in
// error where it failed. libxcb writes a refusal to standard error itself;
// here it is kept back. Where it failed, `refusal` says how and `why` says it
// in words: nobody answers, or the server refused with its own reason
// (authorization, too many clients), or the name names no display or screen.
enum class Refusal { none, nobody_answers, refused, no_display, no_screen };
xcb_connection_t* connect(const char* name, int* screen = nullptr, std::string* why = nullptr,
                          Refusal* refusal = nullptr);

}  // namespace x11

}  // namespace velmarin
