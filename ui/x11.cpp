// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11.h"

#include "stderr_capture.h"
#include "text.h"

namespace velmarin::x11 {

xcb_connection_t* connect(const char* name, int* screen, std::string* why, Refusal* refusal) {
    int number = 0;
    StderrCapture said;
    xcb_connection_t* c = xcb_connect(name, &number);
    std::string reason = said.end();
    if (screen) *screen = number;
    const int error = xcb_connection_has_error(c);
    // The server's reason, once (libxcb may write it with blank lines).
    if (const auto line = reason.find_first_of("\r\n"); line != std::string::npos) reason.resize(line);
    const Refusal what = !error                                    ? Refusal::none
                         : error == XCB_CONN_CLOSED_PARSE_ERR      ? Refusal::no_display
                         : error == XCB_CONN_CLOSED_INVALID_SCREEN ? Refusal::no_screen
                         : !reason.empty()                         ? Refusal::refused
                                                                   : Refusal::nobody_answers;
    if (refusal) *refusal = what;
    if (!why || what == Refusal::none) return c;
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
    return c;
}

}  // namespace velmarin::x11
