// SPDX-License-Identifier: GPL-3.0-or-later
// The worked example, written once for every test and tool that checks it:
// the inputs the window opens with, and what Calculate writes into each
// result box, in the order of the result boxes. The window's size comes
// from its stored design, as VELMARIN_WINDOW_WIDTH and VELMARIN_WINDOW_HEIGHT.
#pragma once

#include <array>
#include <string_view>

namespace velmarin::worked_example {

inline constexpr std::string_view freq = "1.9", ls = "0.12", cs = "3.0";

struct BoxText {
    std::string_view box, text;
};

inline constexpr std::array<BoxText, 10> results{{
    {"fo_txt", "  1.90"},
    {"fo2_txt", "  3.80"},
    {"fo3_txt", "  5.70"},
    {"Fres_txt", "  8.39"},
    {"eff_txt", "  3.16 pF"},
    {"LC_txt", " Cap"},
    {"eff2_txt", "  3.77 pF"},
    {"LC2_txt", " Cap"},
    {"eff3_txt", "  5.57 pF"},
    {"LC3_txt", " Cap"},
}};

inline constexpr int window_width = VELMARIN_WINDOW_WIDTH, window_height = VELMARIN_WINDOW_HEIGHT;

}  // namespace velmarin::worked_example
