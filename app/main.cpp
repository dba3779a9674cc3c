// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "desktop_theme.h"
#include "form1.h"
#include "running_instance.h"
#include "session.h"

int main(int argc, char** argv) {
    // Read before any display is opened: --help, --version and a mistyped
    // line need none, and open no window.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const velmarin::CommandLine line = velmarin::read_command_line(arguments);
    switch (line.request) {
    case velmarin::Request::help: std::fputs(velmarin::usage_text().c_str(), stdout); return velmarin::exit_ok;
    case velmarin::Request::version:
        std::fputs(velmarin::version_text(VELMARIN_DISPLAY_VERSION).c_str(), stdout);
        return velmarin::exit_ok;
    case velmarin::Request::refused:
        std::fprintf(stderr, "velmarin: %s\n", line.complaint.c_str());
        return velmarin::exit_usage;
    case velmarin::Request::open:
    case velmarin::Request::new_window: break;
    }

    velmarin::prepare_session();
    if (line.request == velmarin::Request::open && velmarin::bring_running_window_forward(line.platform))
        return velmarin::exit_ok;
    const auto app = velmarin::open_display(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmarin"));
    QApplication::setApplicationVersion(QStringLiteral(VELMARIN_DISPLAY_VERSION));
    // Lets Wayland compositors find the desktop entry, and with it the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMARIN_APP_ID));
    velmarin::desktop_theme::follow_desktop_contrast();

    velmarin::Form1 window;
    window.show();
    return app->exec();
}
