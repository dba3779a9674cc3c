// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <algorithm>
#include <array>

#include "presentation.h"
#include "text.h"

namespace velmarin {

namespace {

// Qt's options that do more than change how the program looks on the
// user's own display, as QApplication and its platforms take them, and why
// each is refused: what they load, read or open, or the window they change.
struct RefusedOption {
    // The name is held without dashes or a joined value, as read_command_line strips them before
    // the lookup. The reason completes a complaint after "is not taken: ", so it is a clause
    // without a full stop.
    std::string_view name, why;
};
constexpr std::string_view loads_code = "it would load code";
constexpr std::string_view reads_a_file = "it would read a file";
constexpr std::string_view own_window = "the window's title, size and class are the program's own";
constexpr std::string_view debugging = "it is for debugging Qt";
// The count must match the entries. A larger one would add entries with an empty name, and a bare
// "--", whose name is empty too, would then match one of them.
constexpr std::array<RefusedOption, 21> refused_options{{
    {"platformpluginpath", loads_code},
    {"plugin", loads_code},
    {"platformtheme", loads_code},
    {"testability", loads_code},
    {"qmljsdebugger", "it would open a debugger's port"},
    {"stylesheet", reads_a_file},
    {"qwindowicon", reads_a_file},
    {"icon", reads_a_file},
    {"session", "velmarin keeps no session to restore"},
    {"qwindowgeometry", own_window},
    {"geometry", own_window},
    {"qwindowtitle", own_window},
    {"title", own_window},
    {"name", own_window},
    {"visual", own_window},
    {"ncols", own_window},
    {"cmap", own_window},
    {"nograb", debugging},
    {"dograb", debugging},
    {"sync", debugging},
    {"widgetcount", debugging},
}};

// An argument as a complaint quotes it: by characters, cut in the middle
// when long, every control and bidirectional character shown by its code.
std::string quoted(std::string_view argument) { return "'" + printable(argument) + "'"; }

// "xcb or wayland".
std::string alternatives(std::span<const std::string_view> names) {
    std::string out;
    // The separator goes before each name but the first, and is " or " before the last: three
    // names give "a, b or c", one name stands alone, and none gives an empty text.
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return out;
}

bool listed(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Reads from left to right and returns at the first argument it refuses, even after --help. So
// help, version and a new window are decided after the loop, once the whole line has been
// accepted.
CommandLine read_command_line(std::span<const std::string_view> arguments, std::span<const std::string_view> platforms,
                              bool windows) {
    CommandLine line;
    // Clears the Qt arguments gathered so far, so that a refused line passes none of them on.
    const auto refuse = [&](std::string complaint) {
        line.request = Request::refused;
        line.complaint = std::move(complaint) + "; see 'velmarin --help'";
        line.qt_arguments.clear();
        return line;
    };
    bool help = false, version = false, new_window = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view a = arguments[i];
        // The program's own options are matched whole, so "--help=x" or "-version" goes on to the
        // tests for Qt's options and is refused there as unknown.
        if (a == "--help" || a == "-h" || (windows && a == "/?")) help = true;
        else if (a == "--version") version = true;
        else if (a == "--new-window") new_window = true;
        else if (a.size() > 1 && a[0] == '-') {
            // Qt takes its options with one dash or two.
            std::string_view name = a.substr(a.starts_with("--") ? 2 : 1);
            // Splits at the first equals sign, so "-style=a=b" has the name "style" and the value
            // "a=b". Without one, find gives npos and the substr below keeps the whole name.
            const std::size_t equals = name.find('=');
            const bool joined = equals != std::string_view::npos;
            const std::string_view joined_value = joined ? name.substr(equals + 1) : std::string_view();
            name = name.substr(0, equals);
            // Keeps the dashes as the user typed them but leaves the value out, so the complaint
            // shows the option in the user's own spelling.
            const std::string as_typed = quoted(a.substr(0, a.find('=')));
            if (const auto* r = std::find_if(refused_options.begin(), refused_options.end(),
                                             [&](const RefusedOption& o) { return o.name == name; });
                r != refused_options.end())
                return refuse("the Qt option " + as_typed + " is not taken: " + std::string(r->why));
            if (name == "reverse") {
                if (joined) return refuse("the option " + as_typed + " takes no value");
                line.qt_arguments.emplace_back("-reverse");
                continue;
            }
            if (name != "display" && name != "style" && name != "platform")
                return refuse("unknown option " + quoted(a));
            // Qt reads -style=NAME, and the others only as two arguments.
            std::string_view value = joined_value;
            // Takes the next argument as the value whatever it looks like, and steps past it so
            // that the loop does not read it again: in "-style --help", the text "--help" is the
            // style's name.
            if (!joined && i + 1 < arguments.size()) value = arguments[++i];
            // Refuses a missing or empty value, as in "-style=" or a last "-platform", and also a
            // joined value on the options Qt reads as two arguments, as in "-platform=xcb".
            if (value.empty() || (joined && name != "style"))
                return refuse("the option " + as_typed + " needs a value as the next argument");
            if (name == "platform") {
                if (!listed(platforms, value))
                    return refuse("the platform " + quoted(value) +
                                  " would show the window elsewhere than on this display, or nowhere: velmarin "
                                  "takes -platform " +
                                  alternatives(platforms));
                // Where the option is repeated, the last platform named stays here, while each one
                // is still passed on to Qt in its order.
                line.platform = value;
            }
            if (name == "display") line.display = value;
            // Rewrites either spelling as one dash and a separate value: "--style=fusion" becomes
            // "-style" and then "fusion".
            line.qt_arguments.push_back("-" + std::string(name));
            line.qt_arguments.emplace_back(value);
        } else return refuse("unexpected argument " + quoted(a) + " (velmarin reads no files)");
    }
    // Asking what the program is, or how to use it, answers that alone.
    if (help) line.request = Request::help;
    else if (version) line.request = Request::version;
    else if (new_window) line.request = Request::new_window;
    return line;
}

// Tests the variables in a fixed order and reports the first that is refused, so with several set
// the user learns of one at a time.
std::string environment_complaint(const std::function<const char*(const char*)>& variable,
                                  std::span<const std::string_view> platforms) {
    // A variable that is set but empty counts as unset here.
    const auto set = [&](const char* name) {
        const char* value = variable(name);
        return value && *value;
    };
    for (const char* name : {"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"})
        if (set(name))
            return std::string(name) +
                   " is set, which would have Qt load plugins from any folder: velmarin takes Qt's plugins only "
                   "from where Qt is installed; unset it";
    if (set("QT_QPA_GENERIC_PLUGINS"))
        return "QT_QPA_GENERIC_PLUGINS is set, which would have Qt load input plugins, one of which listens on the "
               "network; unset it";
    // A list of platforms, tried in turn.
    if (const char* listed_platforms = variable("QT_QPA_PLATFORM")) {
        // Goes through the list one entry at a time, cutting at each semicolon. Empty entries, as
        // in "xcb;;wayland", are skipped. An entry is compared whole, so one with parameters after
        // a colon does not match a bare platform name and is refused.
        std::string_view rest(listed_platforms);
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            const std::string_view one = rest.substr(0, end);
            if (!one.empty() && !listed(platforms, one))
                return "QT_QPA_PLATFORM names the platform " + quoted(one) +
                       ", which would show the window elsewhere than on this display, or nowhere: velmarin takes " +
                       alternatives(platforms);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    return {};
}

// The units, harmonic names and platforms come from the same functions and list the program uses
// elsewhere, so the text follows a change there. The wording on options and exit statuses is
// written out by hand and must be kept in step with read_command_line and the exit constants.
std::string usage_text() {
    return "Usage: velmarin [--new-window]\n"
           "       velmarin --help | --version\n"
           "\n"
           "Resonance and effective values of a series LC circuit: Ls in " +
           box_unit(inductance) + ", Cs in " + box_unit(capacitance) + ",\nat " + std::string(names_of(0).plain) +
           ", " + std::string(names_of(1).plain) + " and " + std::string(names_of(2).plain) + " in " +
           box_unit(frequency) +
           ".\n"
           "\n"
           "Started while its window is open on the same display, velmarin brings that\n"
           "window to the front and ends.\n"
           "\n"
           "Options:\n"
           "  --new-window  open a window of its own, even where one is open\n"
           "  -h, --help    print this and end\n"
           "  --version     print the version and end\n"
           "\n"
           "Of Qt's own options, these pass to Qt: -display NAME, -style NAME (or\n"
           "-style=NAME), -reverse and -platform " +
           alternatives(built_platforms) +
           ". Every other is refused, and\n"
           "so are QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH, QT_QPA_GENERIC_PLUGINS\n"
           "and a QT_QPA_PLATFORM that names another platform.\n"
           "\n"
           "velmarin reads no files and keeps no settings; the only file it writes is\n"
           "a Touchstone file the view across frequency is asked to save.\n"
           "\n"
           "Exit status: 0 when the window was closed, or brought to the front;\n"
           "1 when no display could be opened; 2 for an argument or a variable it\n"
           "refuses.\n";
}

std::string version_text(std::string_view version) { return "velmarin " + std::string(version) + "\n"; }

}  // namespace velmarin
