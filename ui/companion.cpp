// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QShowEvent>

#include "window_font.h"
#include "window_system.h"
#include "x11hints.h"

namespace velmarin {

// On X11 the widget has no Qt parent, so the owner does not delete it there. CustomizeWindowHint
// makes the buttons listed the whole set, which leaves minimise out.
CompanionWindow::CompanionWindow(QWidget* owner)
    : QWidget(on_x11() ? nullptr : owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                              Qt::WindowCloseButtonHint),
      owner_(owner) {
    QFont f = window_font();
    f.setBold(false);
    setFont(f);
    // Closing the main window ends the program, with this one open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
}

CompanionWindow::~CompanionWindow() {
    // hideEvent no longer runs for this class once its destructor is done, so a window destroyed
    // while open takes its filter off here.
    if (filtering_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CompanionWindow::answer_key() {
    if (!isVisible()) return false;
    if (isActiveWindow()) {
        close();
        return true;
    }
    // Clears the minimised bit alone, so a maximised window comes back maximised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    X11Hints::to_current_desktop(this);
    raise();
    activateWindow();
    return true;
}

void CompanionWindow::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, which is when the window manager reads its hints.
    if (!event->spontaneous()) {
        X11Hints::apply_companion(this);
        if (on_x11() && !filtering_) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            filtering_ = true;
        }
    }
    QWidget::showEvent(event);
}

void CompanionWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as on minimising: the window still counts
    // as open and keeps its filter.
    if (event->spontaneous()) return;
    if (filtering_) QCoreApplication::instance()->removeNativeEventFilter(this);
    filtering_ = false;
    X11Hints::give_keyboard_back(owner_);
}

// False lets Qt handle each event as usual. owner_ turns null when the main window is destroyed.
bool CompanionWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (owner_ && type == "xcb_generic_event_t") X11Hints::follow_desktop(message, owner_, this);
    return false;
}

}  // namespace velmarin
