// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmarin::Request;

// Takes a vector so that a case's list can be passed as it stands. The list starts with the first
// real argument, not the program's name: an empty one means a plain open.
velmarin::CommandLine read(std::vector<std::string_view> arguments) { return velmarin::read_command_line(arguments); }

// Help wins over version, and version over a new window, whatever their order. The platform is
// filled only from its own option; other Qt options are passed over and leave it empty. The
// complaint must stay empty in each row.
TEST(CommandLine, RequestsAndQtOptions) {
    struct Case {
        std::vector<std::string_view> arguments;
        Request request;
        std::string platform;
    } const cases[] = {
        {{}, Request::open, ""},
        {{"--new-window"}, Request::new_window, ""},
        {{"--help"}, Request::help, ""},
        {{"-h"}, Request::help, ""},
        {{"--version"}, Request::version, ""},
        // Asking for help answers that alone, wherever it stands.
        {{"--new-window", "--version", "--help"}, Request::help, ""},
        {{"--version", "--new-window"}, Request::version, ""},
        // Qt's options pass, with their values, in either spelling.
        {{"-platform", "offscreen"}, Request::open, "offscreen"},
        {{"--platform", "wayland", "--new-window"}, Request::new_window, "wayland"},
        {{"-style", "fusion", "-reverse", "-qmljsdebugger=port:1"}, Request::open, ""},
        // A value that looks like an option is still the option's value.
        {{"-title", "--help"}, Request::open, ""},
    };
    for (const Case& c : cases) {
        const velmarin::CommandLine line = read(c.arguments);
        EXPECT_EQ(line.request, c.request) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.platform, c.platform) << ::testing::PrintToString(c.arguments);
        EXPECT_TRUE(line.complaint.empty()) << line.complaint;
    }
}

// The complaint is compared in full. An option that needs a value takes it only as a separate
// argument, so '--style=fusion' is named by the part before the equals sign, while
// '--new-window=yes' is quoted whole as unknown. Control characters each become a question mark,
// and 300 characters are cut to 40 and three dots.
TEST(CommandLine, RefusesWhatItDoesNotKnowInOneLine) {
    // Needs a name of its own because the cases hold string views: a temporary string written
    // inside the table would be gone before the loop reads it.
    const std::string long_argument(300, 'x');
    struct Case {
        std::vector<std::string_view> arguments;
        std::string complaint;
    } const cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'; see 'velmarin --help'"},
        {{"-x"}, "unknown option '-x'; see 'velmarin --help'"},
        {{"results.csv"}, "unexpected argument 'results.csv' (velmarin reads no files); see 'velmarin --help'"},
        // Even beside --help: a mistyped line is not quietly taken.
        {{"--help", "--nwe-window"}, "unknown option '--nwe-window'; see 'velmarin --help'"},
        {{"-platform"}, "the option '-platform' needs a value after it; see 'velmarin --help'"},
        {{"--style=fusion"}, "the option '--style' needs a value after it; see 'velmarin --help'"},
        {{"--new-window=yes"}, "unknown option '--new-window=yes'; see 'velmarin --help'"},
        {{"a\nb\x1b"}, "unexpected argument 'a?b?' (velmarin reads no files); see 'velmarin --help'"},
        {{long_argument},
         "unexpected argument '" + std::string(40, 'x') + "...' (velmarin reads no files); see 'velmarin --help'"},
    };
    for (const Case& c : cases) {
        const velmarin::CommandLine line = read(c.arguments);
        EXPECT_EQ(line.request, Request::refused);
        EXPECT_EQ(line.complaint, c.complaint);
        EXPECT_EQ(line.complaint.find('\n'), std::string::npos);
    }
}

// Looks for fragments, so the usage text can be reworded as long as the options and the three exit
// statuses stay in it. Both texts bring their own final newline.
TEST(CommandLine, UsageNamesEveryOptionAndStatus) {
    const std::string usage = velmarin::usage_text();
    for (const char* part : {"--new-window", "--help", "--version", "-platform", "Exit status: 0", "1 when", "2 for"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_EQ(velmarin::version_text("1.00"), "velmarin 1.00\n");
}

}  // namespace
