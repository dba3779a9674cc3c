// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <algorithm>
#include <array>

namespace velmarin {

namespace {

// Qt's options, as QApplication and its platform plugins take them: with a
// value in the next argument, and on their own. Qt accepts them with one
// dash or two.
constexpr std::array<std::string_view, 15> qt_with_value{
    "platform", "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "display",  "geometry",           "style",         "stylesheet", "session",         "name",        "title",
    "visual",
};
constexpr std::array<std::string_view, 8> qt_alone{
    "reverse", "widgetcount", "nograb", "dograb", "sync", "testability", "ncols", "cmap",
};

bool listed(auto const& list, std::string_view name) { return std::find(list.begin(), list.end(), name) != list.end(); }

// An argument quoted for the complaint, cut where it would run long.
std::string quoted(std::string_view argument) {
    // Counted in bytes, and applied to the argument before the quotes and dots are added.
    constexpr std::size_t longest = 40;
    std::string q = "'";
    q.append(argument.substr(0, longest));
    if (argument.size() > longest) q.append("...");
    // Control characters become question marks so that a line feed in an argument cannot break the
    // one-line complaint. The cast matters where char is signed: bytes of 0x80 and above would be
    // negative there and count as below 0x20.
    for (char& c : q)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return q + "'";
}

}  // namespace

// The scan runs through every argument before a request is chosen, so an unknown one refuses the
// line even after --help. When several requests are given, help wins over version, and version
// over a new window.
CommandLine read_command_line(std::span<const std::string_view> arguments) {
    CommandLine line;
    const auto refuse = [&](std::string complaint) {
        line.request = Request::refused;
        line.complaint = std::move(complaint) + "; see 'velmarin --help'";
        return line;
    };
    bool help = false, version = false, new_window = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view a = arguments[i];
        if (a == "--help" || a == "-h") help = true;
        else if (a == "--version") version = true;
        else if (a == "--new-window") new_window = true;
        else if (a.size() > 1 && a[0] == '-') {
            // Either dash form gives the same name, so -style and --style match one entry. A
            // single dash alone does not get here and is refused as an unexpected argument.
            std::string_view name = a.substr(a.starts_with("--") ? 2 : 1);
            const std::size_t equals = name.find('=');
            const bool has_value = equals != std::string_view::npos;
            // Without an equals sign the position is npos, and substr then keeps the whole name.
            // For -style=x the name is style and has_value is true, which leads to the complaint
            // about a missing value below.
            name = name.substr(0, equals);
            // Accepted only in the form with an equals sign; without one it falls through to the
            // unknown options.
            if (name == "qmljsdebugger" && has_value) continue;
            if (listed(qt_alone, name) && !has_value) continue;
            if (!listed(qt_with_value, name)) return refuse("unknown option " + quoted(a));
            // Qt reads these only as two arguments.
            if (has_value || i + 1 == arguments.size())
                return refuse("the option " + quoted(a.substr(0, a.find('='))) + " needs a value after it");
            // Skips the value whatever it looks like, so in "-title --help" the second word is a
            // title and not a request. The test above guarantees that it exists.
            ++i;
            if (name == "platform") line.platform = arguments[i];
        } else return refuse("unexpected argument " + quoted(a) + " (velmarin reads no files)");
    }
    // Asking what the program is, or how to use it, answers that alone.
    if (help) line.request = Request::help;
    else if (version) line.request = Request::version;
    else if (new_window) line.request = Request::new_window;
    // With none of the three flags set, request keeps its default, Request::open.
    return line;
}

// The exit statuses in this text repeat the exit_ constants of the header and must change with
// them.
std::string usage_text() {
    return "Usage: velmarin [--new-window]\n"
           "       velmarin --help | --version\n"
           "\n"
           "Resonance and effective values of a series LC circuit: Ls in nH, Cs in pF,\n"
           "at Fo, 2 Fo and 3 Fo in GHz.\n"
           "\n"
           "Started while its window is open in the same session, velmarin brings that\n"
           "window to the front and ends.\n"
           "\n"
           "Options:\n"
           "  --new-window  open a window of its own, even where one is open\n"
           "  -h, --help    print this and end\n"
           "  --version     print the version and end\n"
           "\n"
           "Qt's own options (-platform NAME, -style NAME, -display NAME and others) are\n"
           "passed to Qt. velmarin reads and writes no files or settings.\n"
           "\n"
           "Exit status: 0 when the window was closed, or brought to the front;\n"
           "1 when no display could be opened; 2 for an argument it does not know.\n";
}

// The view is copied into a string first because a literal and a string_view cannot be joined with
// +.
std::string version_text(std::string_view version) { return "velmarin " + std::string(version) + "\n"; }

}  // namespace velmarin
