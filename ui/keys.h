// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>

#include <initializer_list>

class QEvent;
class QPushButton;

namespace velmarin {

// Keys that the program's windows take where Qt would leave them alone or
// give them to another.

// Enter on the focused `button` presses it, as on Windows; Qt does so only
// for buttons in dialogs.
void press_on_enter(QPushButton* button);

// A companion window's own keys reach it before the main window's
// shortcuts: on Windows a companion belongs to the main window, whose
// window shortcuts would take them. True, with the event accepted, where
// `event` is the shortcut override of one of `keys`.
bool takes_own_key(QEvent* event, std::initializer_list<QKeyCombination> keys);

}  // namespace velmarin
