// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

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

}  // namespace velmarin
