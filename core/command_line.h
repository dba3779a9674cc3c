// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin {

// What the program is asked to do by its arguments.
enum class Request {
    open,        // bring the running window forward, or open one if none runs
    new_window,  // open a window of its own, whether one runs or not
    help,        // print the usage and end
    version,     // print the version and end
    refused,     // an argument it does not know: one line, status 2
};

// The Qt platforms the program is built with: those that show the window on
// the user's own display. Every other (offscreen, vnc, minimal, eglfs, ...)
// shows it nowhere or elsewhere.
#ifdef _WIN32
inline constexpr std::array<std::string_view, 1> built_platforms{"windows"};
#else
inline constexpr std::array<std::string_view, 2> built_platforms{"xcb", "wayland"};
#endif

struct CommandLine {
    Request request = Request::open;
    // The platform and the X display named with Qt's -platform and -display;
    // empty when none is named.
    std::string platform, display;
    // What is passed to Qt after the program's name: only the options that
    // change how the program looks on the user's own display, each in the
    // one spelling Qt reads (-display, -style, -reverse, -platform).
    std::vector<std::string> qt_arguments;
    // For a refused line: what is wrong with it, for one line on standard error.
    std::string complaint;
};

// Whether the line is read as Windows' own programs read theirs: "/?" asks
// for the usage there, and is an argument like any other elsewhere.
#ifdef _WIN32
inline constexpr bool windows_line = true;
#else
inline constexpr bool windows_line = false;
#endif

// Reads the arguments after the program's name. The program's own are
// --help (-h, and /? where `windows`), --version and --new-window; of Qt's,
// -display NAME, -style NAME (or -style=NAME), -reverse and -platform with
// one of `platforms` pass, with one dash or two. Every other option of Qt's is refused, saying why: those
// that load code, read files, open a debugger's port, or change the window's
// own title, size or class.
CommandLine read_command_line(std::span<const std::string_view> arguments,
                              std::span<const std::string_view> platforms = built_platforms,
                              bool windows = windows_line);

// Where the environment would have Qt load code from outside its own folder,
// or show the window elsewhere than on the user's display (QT_PLUGIN_PATH,
// QT_QPA_PLATFORM_PLUGIN_PATH, QT_QPA_GENERIC_PLUGINS, a QT_QPA_PLATFORM
// naming a platform not in `platforms`): the complaint, for one line on
// standard error; else empty. `variable` gives a variable's value, or null
// where it is unset.
std::string environment_complaint(const std::function<const char*(const char*)>& variable,
                                  std::span<const std::string_view> platforms = built_platforms);

// What --help and --version print, each ending in a line feed.
std::string usage_text();
std::string version_text(std::string_view version);

// The exit statuses the program ends with.
inline constexpr int exit_ok = 0;
inline constexpr int exit_no_display = 1;
inline constexpr int exit_usage = 2;

}  // namespace velmarin
