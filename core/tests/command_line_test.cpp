// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using velmarin::Request;

// The platforms of the Linux build, and its reading, whichever build runs the tests.
constexpr std::array<std::string_view, 2> linux_platforms{"xcb", "wayland"};

// Fixes the platform list and passes false for Windows, so the expected texts hold on whatever
// system the tests run. The test of the Windows reading calls read_command_line directly.
velmarin::CommandLine read(std::vector<std::string_view> arguments) {
    return velmarin::read_command_line(arguments, linux_platforms, false);
}

// Checks what an accepted line turns into: one request for the program and a separate list of
// arguments for Qt. Help outranks version and version outranks a new window, whatever their order
// on the line.
TEST(CommandLine, RequestsAndTheQtOptionsThatPass) {
    struct Case {
        std::vector<std::string_view> arguments;
        Request request;
        // Option and value are two entries and the option has a single dash, so --style=Fusion
        // becomes "-style", "Fusion"; the program's own options are left out.
        std::vector<std::string> qt;  // what Qt is given
        // Empty where the option is not given. Where it is repeated the last one counts: after
        // ":1402" and ":7" display is ":7", while Qt is still given both.
        std::string platform, display;
    } const cases[] = {
        {{}, Request::open, {}, "", ""},
        {{"--new-window"}, Request::new_window, {}, "", ""},
        {{"--help"}, Request::help, {}, "", ""},
        {{"-h"}, Request::help, {}, "", ""},
        {{"--version"}, Request::version, {}, "", ""},
        // Asking for help answers that alone, wherever it stands.
        {{"--new-window", "--version", "--help"}, Request::help, {}, "", ""},
        {{"--version", "--new-window"}, Request::version, {}, "", ""},
        // Qt's options that change only the look on this display pass, each
        // in the one spelling Qt reads, whichever was typed.
        {{"-platform", "xcb"}, Request::open, {"-platform", "xcb"}, "xcb", ""},
        {{"--platform", "wayland", "--new-window"}, Request::new_window, {"-platform", "wayland"}, "wayland", ""},
        {{"-style", "fusion", "--reverse"}, Request::open, {"-style", "fusion", "-reverse"}, "", ""},
        {{"-style=Fusion"}, Request::open, {"-style", "Fusion"}, "", ""},
        {{"--style=Fusion"}, Request::open, {"-style", "Fusion"}, "", ""},
        {{"--display", ":1402", "-display", ":7"}, Request::open, {"-display", ":1402", "-display", ":7"}, "", ":7"},
        // A value that looks like an option is still the option's value, as Qt reads it.
        {{"-style", "--help"}, Request::open, {"-style", "--help"}, "", ""},
    };
    for (const Case& c : cases) {
        const velmarin::CommandLine line = read(c.arguments);
        // Shows the arguments in a failure, as the rows have no names of their own.
        const std::string what = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.request, c.request) << what;
        EXPECT_EQ(line.qt_arguments, c.qt) << what;
        EXPECT_EQ(line.platform, c.platform) << what;
        EXPECT_EQ(line.display, c.display) << what;
        // An accepted line has no complaint; if there is one, its text says why the row failed.
        EXPECT_TRUE(line.complaint.empty()) << line.complaint;
    }
}

// Each complaint is compared in full, so the wording itself is held: it quotes the argument or
// option, gives the reason and ends by pointing to --help. A phrase changed in the program has to
// be changed in the shared pieces here.
TEST(CommandLine, RefusesInOneLineSayingWhy) {
    const std::string see = "; see 'velmarin --help'";
    // xcb and wayland are the two entries of linux_platforms, so this sentence and that list have
    // to be changed together.
    const std::string elsewhere =
        " would show the window elsewhere than on this display, or nowhere: velmarin takes "
        "-platform xcb or wayland" +
        see;
    // Refused Qt options are grouped by what they would do, with one reason for each group. The
    // option is quoted as typed up to any "=", so --stylesheet keeps both dashes here, although
    // accepted options are passed on with one.
    const std::string code = " is not taken: it would load code" + see;
    const std::string file = " is not taken: it would read a file" + see;
    const std::string own = " is not taken: the window's title, size and class are the program's own" + see;
    const std::string debugging = " is not taken: it is for debugging Qt" + see;
    // The ending for an argument that is neither an option nor the value of one, such as a file
    // name.
    const std::string unexpected = " (velmarin reads no files)" + see;
    // This argument and the next are too long to be quoted whole. Their characters differ in
    // bytes, so a cut counted in bytes would fall in the wrong place or inside a character.
    std::string omegas;  // 60 characters of two bytes each
    for (int i = 0; i < 60; ++i) omegas += "\u03A9";
    std::string mixed;  // 50 characters of three and four bytes
    // Each round adds a character of three bytes and one of four, 7 bytes in all, so a multiple of
    // 7 lies between whole pairs.
    for (int i = 0; i < 25; ++i) mixed += "\u20AC\U0001F600";
    // A long argument keeps 26 characters from its front, one ellipsis and 13 from its end, 40 in
    // all. In omegas those are 26 × 2 and 13 × 2 bytes. In mixed the front is 13 pairs of 7 bytes,
    // which are 26 characters, and the end is a single four-byte character followed by 6 pairs,
    // which are 13.
    struct Case {
        std::vector<std::string_view> arguments;
        // Of the options that pass, -style alone takes its value after "=". -platform=xcb and
        // -display=:1 are told to give it as the next argument, and so is -style= with nothing
        // behind it.
        std::string complaint;
    } const cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'" + see},
        {{"-x"}, "unknown option '-x'" + see},
        {{"results.csv"}, "unexpected argument 'results.csv'" + unexpected},
        // Even beside --help: a mistyped line is not quietly taken.
        {{"--help", "--nwe-window"}, "unknown option '--nwe-window'" + see},
        {{"--new-window=yes"}, "unknown option '--new-window=yes'" + see},
        // Platforms that serve the window to the network or show it nowhere.
        {{"-platform", "vnc"}, "the platform 'vnc'" + elsewhere},
        {{"-platform", "offscreen"}, "the platform 'offscreen'" + elsewhere},
        {{"--platform", "minimal"}, "the platform 'minimal'" + elsewhere},
        {{"-platform", "windows"}, "the platform 'windows'" + elsewhere},
        {{"-platform", "xcb:foo"}, "the platform 'xcb:foo'" + elsewhere},
        // Each of Qt's other options, with what it would do.
        {{"-platformpluginpath", "/tmp"}, "the Qt option '-platformpluginpath'" + code},
        {{"-plugin", "tuiotouch"}, "the Qt option '-plugin'" + code},
        {{"-platformtheme", "gtk3"}, "the Qt option '-platformtheme'" + code},
        {{"-testability"}, "the Qt option '-testability'" + code},
        {{"-qmljsdebugger=port:1234"},
         "the Qt option '-qmljsdebugger' is not taken: it would open a debugger's port" + see},
        {{"-stylesheet", "/dev/zero"}, "the Qt option '-stylesheet'" + file},
        {{"--stylesheet=/etc/shadow"}, "the Qt option '--stylesheet'" + file},
        {{"-qwindowicon", "a.png"}, "the Qt option '-qwindowicon'" + file},
        {{"-icon", "a.png"}, "the Qt option '-icon'" + file},
        {{"-session", "1"}, "the Qt option '-session' is not taken: velmarin keeps no session to restore" + see},
        {{"-qwindowtitle", "Calc"}, "the Qt option '-qwindowtitle'" + own},
        {{"-title", "Calc"}, "the Qt option '-title'" + own},
        {{"-qwindowgeometry", "10x10"}, "the Qt option '-qwindowgeometry'" + own},
        {{"-geometry", "10x10"}, "the Qt option '-geometry'" + own},
        {{"-name", "calc"}, "the Qt option '-name'" + own},
        {{"-visual", "TrueColor"}, "the Qt option '-visual'" + own},
        {{"-ncols", "8"}, "the Qt option '-ncols'" + own},
        {{"-cmap"}, "the Qt option '-cmap'" + own},
        {{"-nograb"}, "the Qt option '-nograb'" + debugging},
        {{"-dograb"}, "the Qt option '-dograb'" + debugging},
        {{"-sync"}, "the Qt option '-sync'" + debugging},
        {{"-widgetcount"}, "the Qt option '-widgetcount'" + debugging},
        // Those that pass, but wrongly spelled.
        {{"-platform"}, "the option '-platform' needs a value as the next argument" + see},
        {{"-style="}, "the option '-style' needs a value as the next argument" + see},
        {{"-display=:1"}, "the option '-display' needs a value as the next argument" + see},
        {{"-platform=xcb"}, "the option '-platform' needs a value as the next argument" + see},
        {{"-reverse=yes"}, "the option '-reverse' takes no value" + see},
        // Quoted by characters, never by bytes: cut in the middle between
        // two characters, however many bytes each takes.
        {{omegas},
         "unexpected argument '" + std::string(omegas, 0, 26 * 2) + "\u2026" + std::string(omegas, 0, 13 * 2) + "'" +
             unexpected},
        {{mixed},
         "unexpected argument '" + std::string(mixed, 0, 13 * 7) + "\u2026\U0001F600" + std::string(mixed, 0, 6 * 7) +
             "'" + unexpected},
        // Controls and bidirectional characters shown by their codes, a
        // stray byte by its value.
        {{"a\nb\x1b"}, "unexpected argument 'a<U+000A>b<U+001B>'" + unexpected},
        {{"a\u009Bb\u202Ec\xFF"}, "unexpected argument 'a<U+009B>b<U+202E>c<0xFF>'" + unexpected},
        {{"-platform", "\u202Excb"}, "the platform '<U+202E>xcb'" + elsewhere},
    };
    for (const Case& c : cases) {
        const velmarin::CommandLine line = read(c.arguments);
        // A refusal outranks every request: the row with --help beside a mistyped option gets the
        // complaint and not the help.
        EXPECT_EQ(line.request, Request::refused) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.complaint, c.complaint);
        // An argument may hold a line break itself, as "a\nb\x1b" does; it has to appear as
        // <U+000A> for the complaint to stay on one line.
        EXPECT_EQ(line.complaint.find('\n'), std::string::npos);
        // A refused line hands Qt nothing, so there is no partly accepted line to start with.
        EXPECT_TRUE(line.qt_arguments.empty());
    }
}

// The last parameter of read_command_line, not the system running the test, decides how /? is
// read, so both readings are checked on every build.
TEST(CommandLine, SlashQuestionMarkAsksForTheUsageOnWindowsAlone) {
    const std::string unexpected = " (velmarin reads no files); see 'velmarin --help'";
    struct Case {
        std::vector<std::string_view> arguments;
        // True only where /? itself is an argument, alone or beside another; /h and /?x are
        // refused in both readings.
        bool help_on_windows;
        std::string complaint;  // elsewhere, and on Windows where it is no request for help
    } const cases[] = {
        {{"/?"}, true, "unexpected argument '/?'" + unexpected},
        {{"--new-window", "/?"}, true, "unexpected argument '/?'" + unexpected},
        // That switch alone: Windows' other spellings are arguments like any other.
        {{"/h"}, false, "unexpected argument '/h'" + unexpected},
        {{"/?x"}, false, "unexpected argument '/?x'" + unexpected},
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(c.arguments);
        // Both calls get the same arguments and the same platform list, so a difference between
        // the results comes from the Windows flag alone.
        const velmarin::CommandLine windows = velmarin::read_command_line(c.arguments, linux_platforms, true);
        const velmarin::CommandLine elsewhere = velmarin::read_command_line(c.arguments, linux_platforms, false);
        EXPECT_EQ(windows.request, c.help_on_windows ? Request::help : Request::refused) << what;
        // A request for help carries no complaint; a refusal on Windows reads the same as
        // elsewhere.
        EXPECT_EQ(windows.complaint, c.help_on_windows ? "" : c.complaint) << what;
        EXPECT_EQ(elsewhere.request, Request::refused) << what;
        EXPECT_EQ(elsewhere.complaint, c.complaint) << what;
    }
}

// An empty result lets the program start. A variable set to nothing is accepted like one that is
// not set, and a list such as xcb;vnc is checked entry by entry: xcb passes and vnc is the one
// named.
TEST(CommandLine, RefusesTheEnvironmentThatWouldLoadCodeOrShowTheWindowElsewhere) {
    // Unlike the complaints about the command line, these do not end by pointing to --help, so the
    // pieces of the test above are not reused.
    const std::string elsewhere =
        ", which would show the window elsewhere than on this display, or nowhere: velmarin takes xcb or wayland";
    // One text serves both variables that name plugin folders; the variable for input plugins has
    // a reason of its own.
    const std::string plugins =
        " is set, which would have Qt load plugins from any folder: velmarin takes Qt's "
        "plugins only from where Qt is installed; unset it";
    struct Case {
        // The whole environment of the row: a variable not listed here is unset.
        std::map<std::string, std::string> variables;
        std::string complaint;  // empty where the program starts
    } const cases[] = {
        {{}, ""},
        {{{"QT_QPA_PLATFORM", "xcb"}}, ""},
        {{{"QT_QPA_PLATFORM", "xcb;wayland"}}, ""},
        {{{"QT_QPA_PLATFORM", ""}}, ""},
        {{{"QT_PLUGIN_PATH", ""}}, ""},
        // Qt's installed styles and the desktop's theme, as a desktop names them.
        {{{"QT_STYLE_OVERRIDE", "fusion"}, {"QT_QPA_PLATFORMTHEME", "gtk3"}}, ""},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, "QT_QPA_PLATFORM names the platform 'offscreen'" + elsewhere},
        {{{"QT_QPA_PLATFORM", "vnc"}}, "QT_QPA_PLATFORM names the platform 'vnc'" + elsewhere},
        {{{"QT_QPA_PLATFORM", "xcb;vnc"}}, "QT_QPA_PLATFORM names the platform 'vnc'" + elsewhere},
        {{{"QT_QPA_PLATFORM", "windows"}}, "QT_QPA_PLATFORM names the platform 'windows'" + elsewhere},
        {{{"QT_QPA_PLATFORM", "wayland\u202E"}}, "QT_QPA_PLATFORM names the platform 'wayland<U+202E>'" + elsewhere},
        {{{"QT_PLUGIN_PATH", "/tmp"}}, "QT_PLUGIN_PATH" + plugins},
        {{{"QT_QPA_PLATFORM_PLUGIN_PATH", "/tmp"}}, "QT_QPA_PLATFORM_PLUGIN_PATH" + plugins},
        {{{"QT_QPA_GENERIC_PLUGINS", "tuiotouch"}},
         "QT_QPA_GENERIC_PLUGINS is set, which would have Qt load input plugins, one of which listens on the network; "
         "unset it"},
    };
    for (const Case& c : cases) {
        // Answers as getenv does: null for an unset variable, otherwise a pointer to its text,
        // which may be empty. The pointer belongs to the row's map and stays valid through the
        // call. The machine's real environment is neither read nor changed, so the result does not
        // depend on the desktop the tests run in.
        const auto variable = [&](const char* name) -> const char* {
            const auto it = c.variables.find(name);
            return it == c.variables.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(velmarin::environment_complaint(variable, linux_platforms), c.complaint)
            << ::testing::PrintToString(c.variables);
    }
}

// Looks for key parts instead of the whole text, so the wording around them can change as long as
// the options, the plugin variable and the three exit statuses stay named.
TEST(CommandLine, UsageNamesEveryOptionAndStatus) {
    const std::string usage = velmarin::usage_text();
    for (const char* part : {"--new-window", "--help", "--version", "-platform", "-style=NAME", "-display NAME",
                             "QT_PLUGIN_PATH", "Exit status: 0", "1 when", "2 for"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // The loop below measures a line only up to its newline, so a last line without one would go
    // unmeasured.
    EXPECT_EQ(usage.back(), '\n');
    // Lines a terminal of 80 columns shows whole.
    for (std::size_t at = 0, end; (end = usage.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 80u) << usage.substr(at, end - at);
    // The version is handed in as text and appears as given, so 1.00 keeps both zeros.
    EXPECT_EQ(velmarin::version_text("1.00"), "velmarin 1.00\n");
}

}  // namespace
