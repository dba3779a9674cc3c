// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "x11hints.h"

class QWidget;

namespace velmarin {

// The main window as the fixed-size tool window it is, toward the window
// system: a close box only, the whole program, told to the window manager
// before it is mapped (x11hints.h); kept in the state it is whatever a
// window manager offers beyond that; and asking for the keyboard once it is
// on the screen. Made first, so that its questions to the X server overlap
// building the rest of the window.
class ToolWindow : public QObject {
public:
    explicit ToolWindow(QWidget* window);

    // Takes the answers that have come; called while the window is built.
    void proceed() { hints_.proceed(); }
    // Tells the window manager of a dialog of the window's own what it is
    // told of the window.
    void apply_to(QWidget* dialog) { hints_.apply(dialog); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    X11Hints hints_;
    bool drawn_ = false;
};

}  // namespace velmarin
