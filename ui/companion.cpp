// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QShowEvent>

#include <algorithm>

#include "window_font.h"
#include "x11hints.h"

namespace velmarin {

CompanionWindow::CompanionWindow(QWidget* owner)
    : QWidget(X11Hints::active() ? nullptr : owner, Qt::Window), owner_(owner) {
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

bool takes_own_key(QEvent* event, std::initializer_list<QKeyCombination> keys) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
    if (std::find(keys.begin(), keys.end(), pressed) == keys.end()) return false;
    event->accept();
    return true;
}

}  // namespace velmarin
