// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every part of the program that speaks to the X server shares: the
// holder of xcb's replies, Qt's own connection, and an atom by its name.
// Only where the build has X11 (VELMARIN_X11).

#include <QGuiApplication>

#include <xcb/xcb.h>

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

// The atom of that name, XCB_ATOM_NONE where the server has none (and,
// with `only_if_exists`, does not make one).
inline xcb_atom_t atom(xcb_connection_t* c, std::string_view name, bool only_if_exists = false) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, only_if_exists, std::uint16_t(name.size()), name.data()), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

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
