// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

class QEvent;

namespace velmarin {

// A window of the program's beside the main one (the view, the design
// window). On X11 a window transient for the main one is held above it by
// every window manager, and a utility window (the main one) above the
// program's ordinary windows by most: there a companion is a window of its
// own, of the main window's kind, so that whichever of the two is activated
// comes to the front. Elsewhere it belongs to the main window, which keeps
// it out of the taskbar. It has the window's family at its size in a
// regular weight, leaves the program running when it closes, and gives the
// keyboard back to the main window when it goes.
class CompanionWindow : public QWidget {
protected:
    explicit CompanionWindow(QWidget* owner);
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> owner_;
};

// A companion window's own keys reach it before the main window's
// shortcuts: on Windows a companion belongs to the main window, whose
// window shortcuts would take them. True, with the event accepted, where
// `event` is the shortcut override of one of `keys`.
bool takes_own_key(QEvent* event, std::initializer_list<QKeyCombination> keys);

}  // namespace velmarin
