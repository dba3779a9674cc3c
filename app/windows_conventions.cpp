// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows_conventions.h"

#ifdef _WIN32

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>

#include <string>

#include <windows.h>

namespace velmarin {

namespace {

// A standard handle that leads somewhere: a console, a file or a pipe.
bool leads_somewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The entry a menu opened from the keyboard starts at, as Windows' own
// menus do: the first one the arrows could reach.
QAction* first_entry(const QMenu* menu) {
    const bool disabled_too = menu->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu);
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator() && (disabled_too || action->isEnabled())) return action;
    return nullptr;
}

class Conventions : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Conventions(QCoreApplication* app) : QObject(app) {
        app->installNativeEventFilter(this);
        app->installEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr* result) override {
        const MSG* m = static_cast<const MSG*>(message);
        // Qt gives no result to set for messages taken from the queue.
        const auto answer = [result](qintptr value) {
            if (result) *result = value;
            return true;
        };
        switch (m->message) {
        case WM_QUERYENDSESSION:
            // Asked whether it may close (ENDSESSION_CLOSEAPP: an installer
            // is to replace it): it may, as it keeps nothing.
            return answer(TRUE);
        case WM_ENDSESSION:
            // Each window is told; the program ends once, after the answer.
            if (m->wParam) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return answer(0);
        case WM_SYSKEYDOWN:
            // Windows turns Shift+F10 into a context menu request; the key's
            // release would then take F10 for the key that opens the
            // window's system menu, which takes the arrows from the menu.
            if (m->wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 &&
                !(HIWORD(m->lParam) & KF_ALTDOWN))
                shift_f10_ = true;
            return false;
        case WM_SYSKEYUP:
        case WM_KEYUP:
            if (m->wParam != VK_F10 || !shift_f10_) return false;
            shift_f10_ = false;
            return answer(0);
        default: return false;
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ContextMenu:
            keyboard_menu_ = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
            break;
        case QEvent::MouseButtonPress: keyboard_menu_ = false; break;
        case QEvent::Show:
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && keyboard_menu_) {
                keyboard_menu_ = false;
                // Once the menu has opened, where it may have chosen nothing.
                QMetaObject::invokeMethod(
                    menu,
                    [menu] {
                        if (menu->isVisible() && !menu->activeAction()) menu->setActiveAction(first_entry(menu));
                    },
                    Qt::QueuedConnection);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    bool shift_f10_ = false, keyboard_menu_ = false;
};

}  // namespace

void print(std::FILE* stream, std::string_view text) {
    const DWORD which = stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    if (leads_somewhere(which)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        return;
    }
    // Already attached where the system gave it that console (as Wine does).
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    // In the console's own characters, whatever its code page.
    const int size = int(text.size());
    std::wstring wide(std::size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), int(wide.size()));
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr);
    CloseHandle(console);
}

void keep_windows_conventions() { new Conventions(QCoreApplication::instance()); }

}  // namespace velmarin

#else

namespace velmarin {

void print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}
void keep_windows_conventions() {}

}  // namespace velmarin

#endif
