// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace velmarin {

// What the program is asked to do by its arguments.
enum class Request {
    open,        // bring the running window forward, or open one if none runs
    new_window,  // open a window of its own, whether one runs or not
    help,        // print the usage and end
    version,     // print the version and end
    refused,     // an argument it does not know: one line, status 2
};

struct CommandLine {
    Request request = Request::open;
    // The platform named with Qt's own -platform option, which Qt reads
    // later; empty when none is named.
    std::string platform;
    // For a refused line: what is wrong with it, for one line on standard error.
    std::string complaint;
};

// Reads the arguments after the program's name. Qt's own options (-platform,
// -style, -display and the rest that QApplication takes) pass, for Qt to
// read; the program's own are --help (-h), --version and --new-window.
CommandLine read_command_line(std::span<const std::string_view> arguments);

// What --help and --version print, each ending in a line feed.
std::string usage_text();
std::string version_text(std::string_view version);

// The exit statuses the program ends with.
inline constexpr int exit_ok = 0;
inline constexpr int exit_no_display = 1;
inline constexpr int exit_usage = 2;

}  // namespace velmarin
