// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "desktop_session.h"
#include "desktop_theme.h"
#include "form1.h"
#include "running_instance.h"
#include "window_system.h"
#include "windows_conventions.h"

int main(int argc, char** argv) {
    // Read before any display is opened: --help, --version and a mistyped
    // line need none, and open no window.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const velmarin::CommandLine line = velmarin::read_command_line(arguments);
    switch (line.request) {
    case velmarin::Request::help: velmarin::print(stdout, velmarin::usage_text()); return velmarin::exit_ok;
    case velmarin::Request::version:
        velmarin::print(stdout, velmarin::version_text(VELMARIN_DISPLAY_VERSION));
        return velmarin::exit_ok;
    case velmarin::Request::refused:
        velmarin::print(stderr, "velmarin: " + line.complaint + "\n");
        return velmarin::exit_usage;
    case velmarin::Request::open:
    case velmarin::Request::new_window: break;
    }
    if (const std::string complaint =
            velmarin::environment_complaint([](const char* name) { return std::getenv(name); });
        !complaint.empty()) {
        velmarin::print(stderr, "velmarin: " + complaint + "\n");
        return velmarin::exit_usage;
    }
    // Qt is given only what the line let pass, in the spelling Qt reads, so
    // that it reads what was read here and nothing else.
    std::vector<std::string> qt_arguments{argc > 0 ? argv[0] : "velmarin"};
    qt_arguments.insert(qt_arguments.end(), line.qt_arguments.begin(), line.qt_arguments.end());
    std::vector<char*> qt_argv;
    for (std::string& a : qt_arguments) qt_argv.push_back(a.data());
    qt_argv.push_back(nullptr);
    int qt_argc = int(qt_arguments.size());

    // The display -display names is the one every part of the program
    // speaks to, and says it could not open.
    if (!line.display.empty()) qputenv("DISPLAY", QByteArray::fromStdString(line.display));
    velmarin::prepare_session();
    velmarin::RunningInstance instance(line.platform, line.display, line.request == velmarin::Request::new_window);
    if (instance.answered()) return velmarin::exit_ok;
    const auto app = velmarin::open_display(qt_argc, qt_argv.data());
    QApplication::setApplicationName(velmarin::program_name());
    QApplication::setApplicationVersion(QStringLiteral(VELMARIN_DISPLAY_VERSION));
    // Lets Wayland compositors find the desktop entry, and with it the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMARIN_APP_ID));
    velmarin::desktop_theme::follow_desktop_contrast();
    velmarin::keep_windows_conventions();

    velmarin::Form1 window;
    window.show();
    instance.answer_with(&window);
    return app->exec();
}
