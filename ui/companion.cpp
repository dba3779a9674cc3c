// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion.h"

#include <QKeyEvent>

#include <algorithm>

bool takes_own_key(QEvent* event, std::initializer_list<QKeyCombination> keys) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
    if (std::find(keys.begin(), keys.end(), pressed) == keys.end()) return false;
    event->accept();
    return true;
}
