// SPDX-License-Identifier: GPL-3.0-or-later
// The worked example, written once for every test and tool that checks it:
// the inputs the window opens with, what Calculate writes into each result
// box, in the order of the result boxes (with the box's name for a screen
// reader), what a screen reader hears of it
// and what the copy gives. The window's size comes
// from its stored design, as VELMARIN_WINDOW_WIDTH and VELMARIN_WINDOW_HEIGHT.
#pragma once

#include <array>
#include <string_view>

namespace velmarin::worked_example {

inline constexpr std::string_view freq = "1.9", ls = "0.12", cs = "3.0";

// A result box, the name a screen reader gives it, and its text.
struct BoxText {
    std::string_view box, accessible_name, text;
};

inline constexpr std::array<BoxText, 10> results{{
    {"fo_txt", "Harmonic Fo (GHz)", "  1.90"},
    {"fo2_txt", "Harmonic 2 Fo (GHz)", "  3.80"},
    {"fo3_txt", "Harmonic 3 Fo (GHz)", "  5.70"},
    {"Fres_txt", "Resonant Freq (GHz)", "  8.39"},
    {"eff_txt", "Effective value at Fo (pF or nH)", "  3.16 pF"},
    {"LC_txt", "Type at Fo (Cap or Ind)", " Cap"},
    {"eff2_txt", "Effective value at 2 Fo (pF or nH)", "  3.77 pF"},
    {"LC2_txt", "Type at 2 Fo (Cap or Ind)", " Cap"},
    {"eff3_txt", "Effective value at 3 Fo (pF or nH)", "  5.57 pF"},
    {"LC3_txt", "Type at 3 Fo (Cap or Ind)", " Cap"},
}};

// What a screen reader hears after that Calculate.
inline constexpr std::string_view summary =
    "Resonance 8.39 GHz. At 1.90 GHz 3.16 pF, capacitive; at 3.80 GHz 3.77 pF, capacitive; at 5.70 GHz 5.57 pF, "
    "capacitive.";

// What Copy all results gives after it, as text with "." for the point:
// every number at full precision, the shortest that reads back, as Python's
// doubles give them for the same operations.
inline constexpr std::string_view copied_table =
    "Quantity\tFrequency (GHz)\tNet reactance (\u03A9)\tValue\tUnit\tType\tNote\n"
    "Fo\t1.9\t-26.489354091380008\t3.1622424866221452\tpF\tCap\t\n"
    "2 Fo\t3.8\t-11.095827707290002\t3.774651299600911\tpF\tCap\t\n"
    "3 Fo\t5.699999999999999\t-5.009608095526669\t5.573673585746735\tpF\tCap\t\n"
    "Fres\t8.388202160501809\t\t8.388202160501809\tGHz\t\t\n"
    "Input Fo\t\t\t1.9\tGHz\t\t\n"
    "Input Ls\t\t\t0.12\tnH\t\t\n"
    "Input Cs\t\t\t3\tpF\t\t\n";

// What the view's Ctrl+C gives beside the picture: its markers in rising
// frequency, the same numbers, and the resonance's reactance 0.
inline constexpr std::string_view markers_table =
    "Marker\tFrequency (GHz)\tNet reactance (\u03A9)\tEffective value\tUnit\tType\n"
    "Fo\t1.9\t-26.489354091380008\t3.1622424866221452\tpF\tCap\n"
    "2\u00B7Fo\t3.8\t-11.095827707290002\t3.774651299600911\tpF\tCap\n"
    "3\u00B7Fo\t5.699999999999999\t-5.009608095526669\t5.573673585746735\tpF\tCap\n"
    "Fres\t8.388202160501809\t0\t\t\t\n";

inline constexpr int window_width = VELMARIN_WINDOW_WIDTH, window_height = VELMARIN_WINDOW_HEIGHT;

}  // namespace velmarin::worked_example
