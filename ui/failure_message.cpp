// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure_message.h"

#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include <utility>

#include "placement.h"
#include "window_system.h"

namespace velmarin {

namespace {

// A message box that tells as it is shown: then its size is final (a
// message box takes it only once it is visible), and it is not yet on the
// screen, where a move of a window that is being framed lands differently
// under different window managers.
class Box : public QMessageBox {
public:
    Box(std::function<void()> showing, QWidget* parent)
        : QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, parent),
          showing_(std::move(showing)) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) showing_();
    }

private:
    std::function<void()> showing_;
};

}  // namespace

FailureMessage::FailureMessage(QWidget* window, std::function<void(QWidget*)> hints)
    : QObject(window), window_(window), hints_(std::move(hints)) {}

void FailureMessage::show(const QString& title, const QString& text) {
    if (!box_) {
        box_ = new Box(
            [this] {
                hints_(box_);
                centre();
            },
            window_);
        // The message quotes what was typed: shown as text, never as markup
        // that could load files or draw a heading of its own.
        box_->setTextFormat(Qt::PlainText);
        // Window managers that do not focus tool windows on their own do not
        // give the focus back to the window either when the message closes;
        // Qt puts it back on the box or button that had it.
        connect(box_, &QMessageBox::finished, window_, [w = window_] { w->activateWindow(); });
    }
    // A title of its own: window managers that find two windows of one
    // title number the second ("Velmarin <2>").
    box_->setWindowTitle(title);
    box_->setText(text);
    // Centred on the window again each time, wherever it was last.
    box_->setAttribute(Qt::WA_Moved, false);
    box_->open();
    // Scaled, the message can come out a pixel larger than it was placed at.
    const QRect at = box_->frameGeometry(), inside = kept_on_screen(at, window_->screen()->availableGeometry());
    if (inside != at) box_->move(box_->pos() + inside.topLeft() - at.topLeft());
}

void FailureMessage::centre() {
    // Centred on the window, frame included, at the size the message takes
    // as it opens (Qt centres it at the size it had before), but never past
    // the screen's edge: the window may stand near one, or be wider than the
    // screen. Its frame is taken to be like the window's; a window not yet
    // shown is placed by its own corner, inside the frame.
    box_->move(centred_on(window_->frameGeometry(), box_->size(), frame_known_to_qt(window_),
                          window_->screen()->availableGeometry()));
}

}  // namespace velmarin
