// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace velmarin {

// A window of the program's beside the main one (the view, the design
// window). On X11 a window transient for the main one is held above it by
// every window manager, and a utility window (the main one) above the
// program's ordinary windows by most: there a companion is a window of its
// own, of the main window's kind, so that whichever of the two is activated
// comes to the front, and it follows the main window to another desktop
// itself. Elsewhere it belongs to the main window, which keeps it out of the
// taskbar and takes it along. It offers no minimising: out of the taskbar,
// nothing would bring it back. It has the window's family at its size in a
// regular weight, leaves the program running when it closes, and gives the
// keyboard back to the main window when it goes.
class CompanionWindow : public QWidget, private QAbstractNativeEventFilter {
public:
    // What its key (F2, F3) does where it is open: closes it where it has
    // the keyboard, else brings it forward, on top and with the keyboard,
    // from under another window, from minimised or from another desktop.
    // False where it is not open.
    bool answer_key();

protected:
    explicit CompanionWindow(QWidget* owner);
    ~CompanionWindow() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    QPointer<QWidget> owner_;
    bool filtering_ = false;
};

}  // namespace velmarin
