// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "command_line.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace velmarin {

namespace {

// The platform the user named, if any; the program may name one itself.
QByteArray asked_platform;

}  // namespace

void prepare_session() {
    asked_platform = qgetenv("QT_QPA_PLATFORM");
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // On Wayland a window cannot ask to stay out of the taskbar or to offer
    // no minimise: KDE offers it, and GNOME, which draws no title bar for a
    // Wayland client, leaves Qt's own, with minimise and maximise whatever
    // the window asks, and dialogs that open away from their window.
    // Through XWayland the compositor decorates and places the window by
    // its X11 hints, as on X11; Wayland remains if XWayland fails. A
    // platform the user names, here or with -platform, is obeyed.
    if (asked_platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");

    // libdbus launches a bus only when the address is unset and there is
    // none in the runtime folder; an address that leads nowhere keeps it
    // from doing so, and every client of the bus then does without.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(QString::fromLocal8Bit(runtime + "/bus")))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
    }
#endif
}

namespace {

// Qt's messages while it connects to the display: kept back, and passed on
// once it has, so that a failure to connect says one thing only.
struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler qt_handler = nullptr;
QList<Held>* held = nullptr;

// Says why no display could be opened: which one was asked for.
[[noreturn]] void no_display() {
    const QByteArray x11 = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    QByteArray why;
    if (!asked_platform.isEmpty()) why = "the platform QT_QPA_PLATFORM=" + asked_platform + " could not start";
    else if (x11.isEmpty() && wayland.isEmpty()) why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else {
        QList<QByteArray> asked;
        if (!wayland.isEmpty()) asked << "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
        if (!x11.isEmpty()) asked << "no X server answers at DISPLAY=" + x11;
        why = asked.join(" and ");
    }
    std::fprintf(stderr, "velmarin: cannot open a display: %s; set DISPLAY or WAYLAND_DISPLAY\n", why.constData());
    std::fflush(stderr);
    // Nothing is open that needs closing, and Qt's state is half made.
    std::_Exit(exit_no_display);
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) no_display();
    held->append({type, context.category, text});
}

}  // namespace

std::unique_ptr<QApplication> open_display(int& argc, char** argv) {
    QList<Held> messages;
    held = &messages;
    qt_handler = qInstallMessageHandler(hold);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qt_handler);
    held = nullptr;
    for (const Held& m : messages)
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    return app;
}

}  // namespace velmarin
