// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>

#include <memory>

class QWidget;

namespace velmarin {

// What X11 window managers must be told, before the window is mapped, that
// Qt's window flags alone do not say: a utility window, out of the taskbar,
// offering a close box only (no minimise, maximise or resize). Built early, it sends its
// questions to the X server at once and reads the answers only when applied,
// so that the round trips overlap the building of the window.
class X11Hints {
public:
    X11Hints();
    ~X11Hints();
    X11Hints(const X11Hints&) = delete;
    X11Hints& operator=(const X11Hints&) = delete;

    // Takes the answers that have come and asks the next questions; called
    // while the window is being built.
    void proceed();
    // Sets the properties on a window about to be mapped, the main window or
    // a dialog of its own; does nothing off X11.
    void apply(QWidget* window);
    // Sets what a companion window of the main one (the view) is told, before
    // it is mapped: a utility window like the main one, out of the taskbar,
    // but resizable, with no minimise button where a window manager draws
    // one whatever the window offers (Openbox).
    static void apply_companion(QWidget* window);
    // Asks the window manager to put the window on the desktop the user is
    // on, where it stands on another; does nothing off X11.
    static void to_current_desktop(QWidget* window);
    // Where the X event `event` says that the window manager has put
    // `owner` on another desktop, asks it to put `companion` there too.
    static void follow_desktop(const void* event, const QWidget* owner, QWidget* companion);
    // The frame the window manager has put around a mapped window, as it
    // reports it (_NET_FRAME_EXTENTS); Qt's own idea of the frame where it
    // does not report one, or off X11.
    static QMargins frame_of(const QWidget* window);
    // Puts the keyboard in the window, which the window manager has made
    // active, unless it is there; does nothing off X11.
    static void take_keyboard(QWidget* window);
    // Once a companion window has gone, activates the main window `owner`,
    // and where the window manager marks it active but keeps the keyboard
    // (xfwm4), takes the keyboard for it.
    static void give_keyboard_back(QWidget* owner);

private:
    // Takes the last answers: the atoms and which window manager runs.
    void learn();

    struct Pending;
    std::unique_ptr<Pending> pending_;
    struct Known;
    std::unique_ptr<Known> known_;
};

}  // namespace velmarin
