// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace velmarin {

namespace {

// Presses a focused button on Enter and claims a window's own keys from the shortcuts. The first
// works by an event filter that the button owns and that swallows the key press; the second
// accepts Qt's ShortcutOverride, so that the key then arrives as an ordinary press.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QPushButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier, so that one is ignored; Ctrl+Enter passes on.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Repeats of a held key are swallowed too, without another click.
        if (!key->isAutoRepeat()) button_->animateClick();
        return true;
    }

private:
    QPushButton* button_;
};

}  // namespace

void press_on_enter(QPushButton* button) { button->installEventFilter(new EnterPresses(button)); }

bool takes_own_key(QEvent* event, std::initializer_list<QKeyCombination> keys) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
    if (std::find(keys.begin(), keys.end(), pressed) == keys.end()) return false;
    event->accept();
    return true;
}

}  // namespace velmarin
