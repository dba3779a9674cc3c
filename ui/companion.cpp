// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion.h"

#include <QHideEvent>
#include <QShowEvent>

#include "window_font.h"
#include "window_system.h"
#include "x11hints.h"

namespace velmarin {

CompanionWindow::CompanionWindow(QWidget* owner) : QWidget(on_x11() ? nullptr : owner, Qt::Window), owner_(owner) {
    QFont f = window_font();
    f.setBold(false);
    setFont(f);
    // Closing the main window ends the program, with this one open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void CompanionWindow::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, which is when the window manager reads its hints.
    if (!event->spontaneous()) X11Hints::apply_companion(this);
    QWidget::showEvent(event);
}

void CompanionWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) X11Hints::give_keyboard_back(owner_);
}

}  // namespace velmarin
