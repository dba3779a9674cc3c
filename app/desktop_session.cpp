// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_session.h"

#include "command_line.h"
#include "stderr_capture.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef VELMARIN_X11
#include "x11.h"
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmarin {

namespace {

// The platform the user named, if any; the program may name one itself.
QByteArray asked_platform;

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Where no runtime folder is to be had: a path under a file, which cannot be
// made. Qt's complaints that name it are the program's own doing.
constexpr char no_runtime_folder[] = "/dev/null/velmarin-has-no-runtime-folder";

// A runtime folder as Qt takes one: a folder of the user's alone (mode 0700),
// which Qt then uses as it is; any other it would make, or make one under
// /tmp in its place.
bool private_folder(const QByteArray& path) {
    struct stat s {};
    return !path.isEmpty() && path.startsWith('/') && lstat(path.constData(), &s) == 0 && S_ISDIR(s.st_mode) &&
           s.st_uid == geteuid() && (s.st_mode & 07777) == 0700;
}

// The session's runtime folder, the one the login made (/run/user/UID) where
// XDG_RUNTIME_DIR names none, or else none: Qt is not to make one.
void keep_to_the_runtime_folder() {
    if (private_folder(qgetenv("XDG_RUNTIME_DIR"))) return;
    const QByteArray login = "/run/user/" + QByteArray::number(geteuid());
    if (private_folder(login)) {
        qputenv("XDG_RUNTIME_DIR", login);
        return;
    }
    // Qt falls back to a folder under the temporary folder, which it would
    // make: that too is a path that cannot be made. The program writes no
    // temporary files.
    qputenv("XDG_RUNTIME_DIR", no_runtime_folder);
    qputenv("TMPDIR", no_runtime_folder);
}
#endif

}  // namespace

void prepare_session() {
    asked_platform = qgetenv("QT_QPA_PLATFORM");
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    keep_to_the_runtime_folder();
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
// What libxcb writes itself while Qt connects; the one line says it better.
StderrCapture* connecting = nullptr;

// Why Qt could not open the X display DISPLAY names, in words: asked again.
struct X11Failure {
    QByteArray why;
    bool nobody_answered = true;  // rather than a server that refused
    bool answered = false;        // it lets us in: what failed was Qt's
};
X11Failure why_x11_failed(const QByteArray& display) {
    X11Failure failure{"no X server answers at DISPLAY=" + display};
#ifdef VELMARIN_X11
    std::string words;
    x11::Refusal refusal = x11::Refusal::none;
    xcb_connection_t* c = x11::connect(display.constData(), nullptr, &words, &refusal);
    if (!xcb_connection_has_error(c)) {
        failure = {"the X server at DISPLAY=" + display + " answers, but Qt's X11 platform could not start on it",
                   false, true};
    } else {
        failure = {QByteArray::fromStdString(words), refusal == x11::Refusal::nobody_answers, false};
    }
    xcb_disconnect(c);
#endif
    return failure;
}

// Says why no display could be opened: which one was asked for, and what
// answered there.
[[noreturn]] void no_display() {
    if (connecting) connecting->end();
    const QByteArray x11 = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    QByteArray why;
    // Where nobody answered, or a server refused, the line says all; where
    // a platform could not start for reasons of its own, Qt's messages say
    // them (a missing library, say), and follow the line.
    bool nobody_answered = true, qt_says_more = false;
    if (asked_platform == "xcb" && !x11.isEmpty()) {
        const X11Failure failure = why_x11_failed(x11);
        why = "the platform QT_QPA_PLATFORM=xcb could not start: " + failure.why;
        nobody_answered = failure.nobody_answered;
        qt_says_more = failure.answered;
    } else if (!asked_platform.isEmpty()) {
        why = "the platform QT_QPA_PLATFORM=" + asked_platform + " could not start";
        qt_says_more = true;
    } else if (x11.isEmpty() && wayland.isEmpty()) why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else {
        QList<QByteArray> asked;
        if (!wayland.isEmpty()) asked << "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
        if (!x11.isEmpty()) {
            const X11Failure failure = why_x11_failed(x11);
            asked << failure.why;
            nobody_answered = failure.nobody_answered;
            qt_says_more = failure.answered;
        }
        why = asked.join(" and ");
    }
    // Pointing elsewhere helps only where nobody answered.
    std::fprintf(stderr, "velmarin: cannot open a display: %s%s\n", why.constData(),
                 nobody_answered ? "; set DISPLAY or WAYLAND_DISPLAY" : "");
    if (held && qt_says_more)
        for (const Held& m : *held) std::fprintf(stderr, "%s\n", qPrintable(m.text));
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
    std::unique_ptr<QApplication> app;
    {
        StderrCapture written;
        connecting = &written;
        app = std::make_unique<QApplication>(argc, argv);
        connecting = nullptr;
        const std::string passed = written.end();  // connected: nothing to say better
        std::fwrite(passed.data(), 1, passed.size(), stderr);
    }
    qInstallMessageHandler(qt_handler);
    held = nullptr;
    for (const Held& m : messages)
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        if (!m.text.contains(QLatin1String(no_runtime_folder)))
#endif
            qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    return app;
}

}  // namespace velmarin
