// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_system.h"

#include <QWidget>
#include <QWindow>

#ifdef VELMARIN_X11
#include "x11.h"
#endif

namespace velmarin {

// Builds the windows' titles and answers, by platform, whether X11 is in use and how wide a
// window's frame is.
QString program_name() { return QStringLiteral(VELMARIN_NAME); }

QString window_title(QStringView of) { return program_name() + QStringLiteral(": ") + of.toString(); }

bool on_x11() {
#ifdef VELMARIN_X11
    return x11::qt_connection() != nullptr;
#else
    return false;
#endif
}

QMargins frame_known_to_qt(const QWidget* window) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    // QRect's right() is inclusive on both rectangles, so the difference is exact: 109 outside and
    // 104 inside give 5.
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QMargins frame_before_shown(const QWidget* window) {
#ifdef Q_OS_WIN
    // Without a native window there is nothing to ask, and the margins stay null.
    if (const QWindow* native = window->windowHandle()) return native->frameMargins();
#else
    Q_UNUSED(window);
#endif
    return {};
}

}  // namespace velmarin
