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
// A resonance at a frequency typed, or at Fo, 2·Fo or 3·Fo of the main
// window; an effective value at Fo; Fres above 2·Fo or 3·Fo, or below Fo,
// by a margin in per cent of that frequency.
enum class Goal {
    resonance,
    resonance_at_fo,
    resonance_at_2fo,
    resonance_at_3fo,
    effective,
    capacitive_to_2fo,
    capacitive_to_3fo,
    inductive_from_fo
};
bool is_margin_goal(Goal goal);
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
// inductive); `margin` is in per cent, for the margin goals, whose answer
// is the largest part that keeps it (capacitive up to a harmonic) or the
// smallest (inductive from Fo).
Solution solve(Part part, Goal goal, double fo, double other, double target, Kind kind, double margin);

// What a target box holds for a goal and a kind: a frequency, an effective
// value, or nothing to type (a resonance at a harmonic, a margin, which
// has its box of its own).
enum class TargetQuantity { none, frequency, capacitance, inductance };
TargetQuantity target_quantity(Goal goal, Kind kind);
// The target box's label, with its unit: "Target resonance (GHz)",
// "Target effective value (pF)"; "Margin (%)" for the margin goals.
std::string target_label(Goal goal, Kind kind);

// What the target box starts from when the goal or the kind changes: its
// text, where it holds the same quantity as before; otherwise a value from
// the main window's texts (Fo, Ls, Cs), its Fres for a resonance, its
// effective value at Fo where it is of the kind asked and else the part of
// that kind, with a note that says so; empty where they give none.
struct TargetText {
    std::string text;
    std::string note;  // "From the main window: Fres = 8.39 GHz."; empty where kept
};
TargetText target_after_switch(TargetQuantity before, TargetQuantity after, std::string_view text, std::string_view fo,
                               std::string_view ls, std::string_view cs);

// The series' values for the part, in rising order, nearest `x`
// (positive): up to `each_side` below it and as many at or above it. The RF
// steps offer nothing below their smallest part (rf_smallest), however far
// below it `x` lies.
std::vector<double> nearest_in_series(Series series, Part part, double x, int each_side = 2);
bool in_series(Series series, Part part, double value);
double rf_smallest(Part part);
// The choice's name, with the range the RF steps cover for the part:
// "RF capacitors: 0.1–9.9 pF in 0.1 pF steps, E24 above".
std::string series_name(Series series, Part part);

// A part's tolerance: absolute, in its unit, or relative, in per cent.
struct Tolerance {
    double amount = 0;
    bool relative = false;
    double low(double v) const { return relative ? v * (1 - amount / 100) : v - amount; }
    double high(double v) const { return relative ? v * (1 + amount / 100) : v + amount; }
};

// A tolerance as typed into its part's box ("Tolerance of Cs"): nothing,
// "0.05 pF", "2 %", with or without a "\u00B1" or "+/-" in front, read by
// the boxes' own reader; or the sentence that says why it is refused: no
// unit, where "2" may be 2 % or 2 nH; a unit of the other part; a negative
// one; 100 % or more; a sign anywhere but in front.
struct ToleranceReading {
    Tolerance tolerance;
    std::string problem;
};
ToleranceReading read_tolerance(std::string_view text, Part part);
std::string tolerance_caption(Part part);  // "Tolerance of Cs"
std::string tolerance_example(Part part);  // "none, or 0.1 pF, 2 %", in the part's unit

// Each end with its own bound: the error of the corner's calculation.
struct Range {
    double low, high;
    double low_error = 0, high_error = 0;
};

// Over the corners of the tolerance box: the range of Fres and, per
// harmonic, of the net reactance, of the effective value where its kind
// holds throughout, and whether the harmonic can change kind or come
// within 1 % of resonance. Fres falls, and each net reactance rises, with
// either part, so that the corners hold their extremes.
struct WorstCase {
    Range resonance;
    std::array<Range, 3> reactance{};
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
    std::string_view solved;     // the main window's text of the part solved for, to mark the one in use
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
    std::vector<std::string> cells;  // one per column of `columns`, its range (if any) in brackets
    // The same cells as the window sets them out: the nominal value, and
    // under it its range over the tolerance (empty where none).
    std::vector<std::array<std::string, 2>> lines;
    Bounded against;  // the nominal per cent: against the target, or the margin
    // Over the tolerance, where one is given and every corner calculates:
    // the per cent's lowest and highest, each with its bound; for a margin
    // the lowest is the worst.
    std::optional<std::array<Bounded, 2>> against_range;
    bool other_kind = false;  // at Fo of the other kind than the effective value asked
    bool meets = true;        // keeps the margin or the kind asked, in the worst corner where a tolerance is given
    bool best = false;        // the nearest the goal of those that meet it, in the worst corner
    bool in_use = false;      // the value in the main window's box
    WorstCase worst_case;     // over the tolerances, where any is given
    std::string description;  // the row in a sentence, for a screen reader
    std::vector<std::string> warnings;
};

struct DesignScreen {
    std::string target_name;  // the target box's accessible name: "Target resonance (GHz)"
    std::string answer;       // "Cs = 14.62 pF", or the sentence that says why there is none
    bool solved = false;
    std::string series_note;               // where the answer lies below the series' smallest part
    Solution solution;                     // what the answer says
    std::optional<Solution> worst;         // a margin goal's answer in the worst corner of the tolerance
    Tolerance tolerance, other_tolerance;  // as read
    // Why each tolerance box (the solved part's, the other's) was refused,
    // and then that the table is nominal: empty where none was.
    std::array<std::string, 2> tolerance_problems;
    std::string nominal_only;
    // The last, "Warnings", joins the row's warnings; a window may set
    // them out on a line of their own.
    std::vector<std::string> columns;
    std::vector<Candidate> candidates;  // around the answer, or where a margin goal has one, around `worst`
    Table table;                        // the whole design, for the copy, at full precision
};
DesignScreen design(const DesignRequest& request);

// The names the window's choices have, in the order of their enums.
inline constexpr std::array<std::string_view, 2> part_names{"Cs", "Ls"};
inline const std::array<std::string, 8> goal_names{"Resonance at a frequency",
                                                   "Resonance at " + std::string(names_of(0).term),
                                                   "Resonance at " + std::string(names_of(1).term),
                                                   "Resonance at " + std::string(names_of(2).term),
                                                   "Effective value at " + std::string(names_of(0).term),
                                                   "Capacitive up to " + std::string(names_of(1).term),
                                                   "Capacitive up to " + std::string(names_of(2).term),
                                                   "Inductive from " + std::string(names_of(0).term)};
inline constexpr std::size_t series_count = 6;
// What stands before a warning or a refusal where a window shows it in its
// colour, so that colour is never its only mark.
inline constexpr std::string_view warning_mark = "\u25B2 ";

}  // namespace velmarin
