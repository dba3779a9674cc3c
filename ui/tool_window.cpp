// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool_window.h"

#include <QApplication>
#include <QEvent>
#include <QShowEvent>
#include <QWidget>

#include "window_system.h"

namespace velmarin {

ToolWindow::ToolWindow(QWidget* window) : window_(window) {
    // A fixed-size tool window with a close box only. On Windows a fixed size
    // alone still gets a resizing border; the dialog hint takes it away. On
    // X11 Qt makes every tool window transient for a hidden window of its
    // own, and a window manager that lets such a window be minimised (KWin)
    // then shows no way back to it: there the window is an ordinary one to
    // Qt, and the X11 hints make it the utility window it is.
    const Qt::WindowType kind = on_x11() ? Qt::Window : Qt::Tool;
    window->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    // Qt ends the program only when an ordinary window closes; this tool
    // window is the whole program.
    window->setAttribute(Qt::WA_QuitOnClose);
    window->installEventFilter(this);
}

bool ToolWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::Show:
        // Sent before the window is mapped, which is when the window manager reads its hints.
        if (!static_cast<QShowEvent*>(event)->spontaneous()) hints_.apply(window_);
        break;
    case QEvent::WindowStateChange: {
        // Some window managers offer what the window does not: full screen
        // (KWin, xfwm4), or minimising a window that no taskbar entry brings
        // back (xfwm4). Whatever they were asked, it goes back at once to
        // what it is, on the screen. (Windows lists no tool window in its
        // task switcher either, but minimises it only when every window
        // goes, and brings it back with them.)
        Qt::WindowStates unwanted = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (on_x11()) unwanted |= Qt::WindowMinimized;
        if (window_->windowState() & unwanted)
            QMetaObject::invokeMethod(
                window_, [w = window_] { w->setWindowState(Qt::WindowNoState); }, Qt::QueuedConnection);
        break;
    }
    case QEvent::Paint:
        if (drawn_) break;
        drawn_ = true;
        // Window managers that keep tool windows out of the taskbar do not
        // focus them when they open (Openbox, Mutter): ask for it, so that
        // typing goes to the window at once. Asked once the window is on the
        // screen and drawn, as the request waits for the window system's
        // answer, and only if no window of the program has the keyboard by
        // then.
        QMetaObject::invokeMethod(
            window_,
            [w = window_] {
                if (!QApplication::activeWindow()) w->activateWindow();
            },
            Qt::QueuedConnection);
        break;
    default: break;
    }
    return false;
}

}  // namespace velmarin
