// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quantity.h"

namespace velmarin {

// The boxes that show one harmonic's results, for Fo, 2 Fo and 3 Fo.
struct HarmonicBoxes {
    std::string_view frequency;
    std::string_view effective;
    std::string_view type;
};

inline constexpr std::array<HarmonicBoxes, 3> harmonic_boxes{{
    {"fo_txt", "eff_txt", "LC_txt"},
    {"fo2_txt", "eff2_txt", "LC2_txt"},
    {"fo3_txt", "eff3_txt", "LC3_txt"},
}};
inline constexpr std::string_view resonance_box = "Fres_txt";

// Every box the command writes, in the order it writes them.
inline constexpr std::array<std::string_view, 10> output_boxes{
    harmonic_boxes[0].frequency, harmonic_boxes[1].frequency, harmonic_boxes[2].frequency, resonance_box,
    harmonic_boxes[0].effective, harmonic_boxes[0].type,      harmonic_boxes[1].effective, harmonic_boxes[1].type,
    harmonic_boxes[2].effective, harmonic_boxes[2].type,
};

// One box receiving its whole new text.
struct Write {
    std::string_view box;
    std::string text;
    bool operator==(const Write&) const = default;
};

enum class Cause { unreadable_input, division_by_zero, negative_square_root, overflow };

struct Failure {
    int step;             // 1 to 10, in the order the command runs them
    Cause cause;
    std::string message;  // a sentence saying what could not be computed and what to change
};

// The net reactance of the circuit at one harmonic.
struct Reactance {
    double frequency;  // GHz
    double ohms;
};

struct Outcome {
    std::vector<Write> writes;  // in the order the boxes are written
    std::optional<Failure> failure;
    std::optional<std::array<Reactance, 3>> reactances;  // set once they have been computed
    std::optional<double> resonance;                     // GHz, set once it has been computed
};

// Runs the calculation on the three input texts (frequency in GHz, Ls in nH,
// Cs in pF). On a step with no finite result it stops there, keeping the
// writes of the steps before it.
Outcome calculate(std::string_view freq, std::string_view ls, std::string_view cs);

}  // namespace velmarin
