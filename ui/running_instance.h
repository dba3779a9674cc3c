// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

class QWidget;

namespace velmarin {

// Starting the program again while its window is open on the same display
// brings that window forward: the window is kept out of the taskbar, and
// on most desktops out of the task switcher with it, so once covered this
// is the way back to it.
//
// The running program is found by what only it holds and what needs no
// window manager: on X11 (XWayland too) an X selection of the display's,
// one per user, owned as ICCCM's managers own theirs and released by the X
// server when the program ends; on Windows a named object of the user's in
// the session. A later start asks its owner to come forward, with the
// launch's time stamp and startup id, and waits a few seconds at most for
// the answer: only an answer ends it. With none (a foreign owner, a server
// that goes away) it opens its own window. Simultaneous starts give one
// window: the claim is taken atomically, and the others ask the one that
// took it. Where there is no such display (native Wayland, offscreen) a
// start opens a window of its own.
class RunningInstance {
public:
    // Before any window of the program's: on the display it will open
    // (`platform` and `display` as named on the command line, else as the
    // environment says). A start with --new-window (`new_window`) asks
    // nobody, but takes the claim where nobody holds it.
    RunningInstance(std::string_view platform, std::string_view display, bool new_window);
    ~RunningInstance();
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

    // Whether the running program answered that it came forward: the start
    // then ends with status 0.
    bool answered() const;

    // Once the application runs, with `window` shown: the later starts that
    // ask are answered by bringing it forward. Where another holds the claim,
    // it is taken once that one ends.
    void answer_with(QWidget* window);

    class Platform;

private:
    std::unique_ptr<Platform> platform_;
};

}  // namespace velmarin
