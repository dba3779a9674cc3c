// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace velmarin {

// The main window's one message, shown again for each failure so that
// nothing of it accumulates however many there are: window-modal rather
// than a nested event loop, so that the window stays responsive and the
// program goes on once it is dismissed; centred on the window each time,
// kept on the screen, plain text whatever it quotes, and the keyboard back
// in the window once it closes.
class FailureMessage : public QObject {
public:
    // Over `window`; `hints` tells the window manager what it tells the
    // window (no minimising, no taskbar entry of its own) as it is shown.
    FailureMessage(QWidget* window, std::function<void(QWidget*)> hints);

    // Shows `text`, under `title`.
    void show(const QString& title, const QString& text);

private:
    void centre();

    QWidget* window_;
    std::function<void(QWidget*)> hints_;
    QMessageBox* box_ = nullptr;  // made when first shown
};

}  // namespace velmarin
