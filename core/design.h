// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accuracy.h"
#include "calculation.h"
#include "presentation.h"
#include "words.h"

namespace velmarin {

// Design from a target: the part that gives what is asked, the nearest
// values that can be bought, and what their tolerance does. Numbers in the
// boxes' units: GHz, nH, pF.

enum class Part { cs, ls };
enum class Goal { resonance, effective, capacitive_to_2fo, capacitive_to_3fo };
enum class Series { e6, e12, e24, e48, e96, rf_fine };

// The exact part, or a sentence saying why no part gives the goal; the
// exact part as computed, with a bound on how far from the exact one.
struct Solution {
    std::optional<double> value;
    std::string problem;
    double error = 0;  // in the part's unit
};

// `other` is the part not solved for; `target` is the resonance in GHz, or
// the effective value at Fo (pF when `kind` is capacitive, nH when
// inductive); `margin` is in per cent, for the capacitive goals.
Solution solve(Part part, Goal goal, double fo, double other, double target, Kind kind, double margin);

// The series' values, in rising order, nearest `x` (positive): up to
// `each_side` below it and as many at or above it.
std::vector<double> nearest_in_series(Series series, double x, int each_side = 2);
bool in_series(Series series, double value);

// A part's tolerance: absolute, in its unit, or relative, in per cent.
struct Tolerance {
    double amount = 0;
    bool relative = false;
    double low(double v) const { return relative ? v * (1 - amount / 100) : v - amount; }
    double high(double v) const { return relative ? v * (1 + amount / 100) : v + amount; }
};

// Each end with its own bound: the error of the corner's calculation.
struct Range {
    double low, high;
    double low_error = 0, high_error = 0;
};

// Over the corners of the tolerance box: the range of Fres and, per
// harmonic, of the effective value where its kind holds throughout, and
// whether the harmonic can change kind or come within 1 % of resonance.
struct WorstCase {
    Range resonance;
    std::array<std::optional<Range>, 3> effective;  // none where the kind changes or a corner does not calculate
    std::array<bool, 3> flips{}, near_resonance{};
    bool complete = true;  // every corner calculated
};
WorstCase worst_case(const Inputs& nominal, Part part, const Tolerance& solved, const Tolerance& other);

// What the design window asks: the texts as typed, and its choices.
struct DesignRequest {
    Part part = Part::cs;
    Goal goal = Goal::resonance;
    std::string_view fo, other;  // the main window's Fo and the part not solved for: the session's
    std::string_view target;
    Kind target_kind = Kind::capacitive;  // for the effective goal
    std::string_view margin = "20";
    Series series = Series::e24;
    std::string_view tolerance, other_tolerance;  // "0.05 pF", "2 %", or empty for none
    std::string_view decimal = ".";               // the user's decimal separator, for the copy
};

// One value that can be bought, as the window lists it.
struct Candidate {
    double value;                    // in the solved part's box unit
    std::string box_text;            // what goes into the main window's box: "15"
    std::string use_label;           // "Use 15 pF"
    std::vector<std::string> cells;  // one per column of `columns`
    Bounded against;                 // the last column's per cent: against the target, or the margin
    WorstCase worst_case;            // over the tolerances, where any is given
    std::string description;         // the row in a sentence, for a screen reader
    std::vector<std::string> warnings;
};

struct DesignScreen {
    std::string target_name;  // the target box's accessible name: "Target resonance (GHz)"
    std::string answer;       // "Cs = 14.62 pF", or the sentence that says why there is none
    bool solved = false;
    Solution solution;                     // what the answer says
    Tolerance tolerance, other_tolerance;  // as read
    std::vector<std::string> columns;
    std::vector<Candidate> candidates;
    Table table;  // the candidates, for the copy, at full precision
};
DesignScreen design(const DesignRequest& request);

// The names the window's choices have, in the order of their enums.
inline constexpr std::array<std::string_view, 2> part_names{"Cs", "Ls"};
inline const std::array<std::string, 4> goal_names{
    "Resonance at", "Effective value at " + std::string(names_of(0).term),
    "Capacitive up to " + std::string(names_of(1).term), "Capacitive up to " + std::string(names_of(2).term)};
inline constexpr std::array<std::string_view, 6> series_names{"E6",  "E12", "E24",
                                                              "E48", "E96", "RF steps (0.1 below 10, then E24)"};

}  // namespace velmarin
