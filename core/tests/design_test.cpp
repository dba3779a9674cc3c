// SPDX-License-Identifier: GPL-3.0-or-later
#include "design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "number.h"

namespace velmarin {
namespace {

// Each goal solved, then checked by running the calculation on the answer:
// the target comes back to within a few roundings.
TEST(Design, EachGoalSolvedComesBackThroughTheCalculation) {
    const struct {
        Part part;
        Goal goal;
        double fo, other, target;
        Kind kind;
        double margin;
    } cases[] = {
        {Part::cs, Goal::resonance, 1.9, 0.12, 3.8, Kind::capacitive, 0},
        {Part::ls, Goal::resonance, 1.9, 3.0, 2.4, Kind::capacitive, 0},
        {Part::cs, Goal::effective, 2.4, 0.5, 10, Kind::capacitive, 0},
        {Part::cs, Goal::effective, 2.4, 5, 2, Kind::inductive, 0},
        {Part::ls, Goal::effective, 2.4, 3.0, 3.5, Kind::capacitive, 0},
        {Part::ls, Goal::effective, 2.4, 3.0, 1, Kind::inductive, 0},
        {Part::cs, Goal::capacitive_to_3fo, 1.9, 0.12, 0, Kind::capacitive, 20},
        {Part::ls, Goal::capacitive_to_2fo, 1.9, 3.0, 0, Kind::capacitive, 0},
        {Part::cs, Goal::inductive_from_fo, 2.4, 5, 0, Kind::capacitive, 10},
        {Part::ls, Goal::inductive_from_fo, 2.4, 3.0, 0, Kind::capacitive, 99},
        {Part::cs, Goal::resonance_at_fo, 1.9, 0.12, 0, Kind::capacitive, 0},
        {Part::cs, Goal::resonance_at_2fo, 0.915, 2.2, 0, Kind::capacitive, 0},
        {Part::ls, Goal::resonance_at_3fo, 1.9, 3.0, 0, Kind::capacitive, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(goal_names[std::size_t(c.goal)]) + " for " +
                     std::string(part_names[std::size_t(c.part)]));
        const Solution s = solve(c.part, c.goal, c.fo, c.other, c.target, c.kind, c.margin);
        ASSERT_TRUE(s.value) << s.problem;
        const Inputs in = c.part == Part::cs ? Inputs{c.fo, c.other, *s.value} : Inputs{c.fo, *s.value, c.other};
        // A resonance at a harmonic may stop the run there, once Fres is known.
        const Calculation calc = calculate(in);
        ASSERT_TRUE(calc.resonance);
        switch (c.goal) {
        case Goal::resonance: EXPECT_NEAR(*calc.resonance, c.target, 1e-14 * c.target); break;
        case Goal::effective:
            ASSERT_FALSE(calc.stop);
            EXPECT_EQ(calc.effective[0]->kind, c.kind);
            EXPECT_NEAR(calc.effective[0]->value, c.target, 1e-13 * c.target);
            break;
        default: {
            const double n = c.goal == Goal::capacitive_to_2fo || c.goal == Goal::resonance_at_2fo   ? 2
                             : c.goal == Goal::capacitive_to_3fo || c.goal == Goal::resonance_at_3fo ? 3
                                                                                                     : 1;
            const double edge =
                n * c.fo * (c.goal == Goal::inductive_from_fo ? 1 - c.margin / 100 : 1 + c.margin / 100);
            EXPECT_NEAR(*calc.resonance, edge, 1e-14 * edge);
        }
        }
    }
}

TEST(Design, GoalsWithoutAnAnswerSaySo) {
    const struct {
        Part part;
        Goal goal;
        double fo, other, target;
        Kind kind;
        const char* says;
    } cases[] = {
        {Part::cs, Goal::resonance, 1.9, 0.12, -3.8, Kind::capacitive, "above 0"},
        {Part::cs, Goal::effective, 0, 0.12, 3, Kind::capacitive, "Fo above 0"},
        {Part::cs, Goal::capacitive_to_3fo, 0, 0.12, 0, Kind::capacitive, "Fo above 0"},
        {Part::cs, Goal::effective, 2.4, 0.12, 0.2, Kind::inductive, "never above it"},
        {Part::ls, Goal::effective, 2.4, 3.0, 2.5, Kind::capacitive, "never below it"},
        {Part::ls, Goal::resonance, 1.9, -3.0, 2.4, Kind::capacitive, "positive Cs"},
        {Part::cs, Goal::resonance_at_2fo, 0, 0.12, 0, Kind::capacitive, "Resonance at 2\u00B7Fo needs a Fo above 0."},
        {Part::cs, Goal::inductive_from_fo, 1.9, 0.12, 0, Kind::capacitive, "less than 100 % below it"},
    };
    for (const auto& c : cases) {
        const Solution s =
            solve(c.part, c.goal, c.fo, c.other, c.target, c.kind, c.goal == Goal::inductive_from_fo ? 100 : 20);
        EXPECT_FALSE(s.value);
        EXPECT_NE(s.problem.find(c.says), std::string::npos) << s.problem;
    }
}

// The goals a designer states: a trap at 2·Fo takes Fo from the main
// window and no target; inductive from Fo answers the smallest part. The
// answers from mpmath: 1 / ((2 PI f)^2 0.001 L) with PI = 3.1415926.
TEST(Design, GoalsAsADesignerStatesThem) {
    const struct {
        Goal goal;
        const char *fo, *other, *target, *margin;
        Kind kind;
        const char *label, *answer;
    } cases[] = {
        {Goal::resonance_at_2fo, "0.915", "2.2", "fast", "", Kind::capacitive, "", "Cs = 3.438 pF"},  // 3.43807556
        {Goal::resonance_at_3fo, "1.9", "0.12", "", "", Kind::capacitive, "", "Cs = 6.497 pF"},       // 6.49694695
        {Goal::resonance_at_fo, "1.9", "0.12", "", "", Kind::inductive, "", "Cs = 58.47 pF"},
        {Goal::inductive_from_fo, "2.4", "5", "", "10 %", Kind::capacitive, "Margin (%)", "Cs = 1.086 pF at least"},
        {Goal::capacitive_to_3fo, "1", "0.6", "", "10", Kind::capacitive, "Margin (%)", "Cs = 3.877 pF at most"},
        {Goal::resonance, "1.9", "0.12", "3.8", "", Kind::capacitive, "Target resonance (GHz)", "Cs = 14.62 pF"},
        {Goal::effective, "1.9", "0.12", "10", "", Kind::capacitive, "Target effective value (pF)", "Cs = 8.540 pF"},
        {Goal::effective, "1.9", "0.12", "0.1", "", Kind::inductive, "Target effective value (nH)", "Cs = 350.8 pF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(goal_names[std::size_t(c.goal)]);
        DesignRequest r;
        r.goal = c.goal;
        r.fo = c.fo;
        r.other = c.other;
        r.target = c.target;
        r.margin = c.margin;
        r.target_kind = c.kind;
        const DesignScreen s = design(r);
        EXPECT_EQ(s.target_name, c.label);
        EXPECT_EQ(target_label(c.goal, c.kind), c.label);
        EXPECT_EQ(s.answer, c.answer);
    }
}

// A switch of goal keeps the target's text where the box holds the same
// quantity, and otherwise starts from the main window's run (1.9 GHz,
// 0.12 nH, 3.0 pF: Fres 8.388202 GHz, 3.162242 pF at Fo, from mpmath).
TEST(Design, SwitchingGoalsNeverReadsANumberInAnotherUnit) {
    using Q = TargetQuantity;
    EXPECT_EQ(target_quantity(Goal::resonance, Kind::inductive), Q::frequency);
    EXPECT_EQ(target_quantity(Goal::effective, Kind::inductive), Q::inductance);
    EXPECT_EQ(target_quantity(Goal::resonance_at_2fo, Kind::capacitive), Q::none);
    EXPECT_EQ(target_quantity(Goal::inductive_from_fo, Kind::capacitive), Q::none);
    const struct {
        Q before, after;
        const char *ls, *cs, *text, *note;
    } cases[] = {
        {Q::frequency, Q::frequency, "0.12", "3.0", "1.83", ""},
        {Q::capacitance, Q::capacitance, "0.12", "3.0", "1.83", ""},
        {Q::frequency, Q::none, "0.12", "3.0", "1.83", ""},  // a box not shown keeps what it holds
        {Q::frequency, Q::capacitance, "0.12", "3.0", "3.162",
         "From the main window: the effective value at Fo = 3.162 pF."},
        {Q::capacitance, Q::frequency, "0.12", "3.0", "8.388", "From the main window: Fres = 8.388 GHz."},
        {Q::none, Q::frequency, "0.12", "3.0", "8.388", "From the main window: Fres = 8.388 GHz."},
        // Capacitive at Fo, so an inductance starts from Ls.
        {Q::capacitance, Q::inductance, "0.12", "3.0", "0.12", "From the main window: Ls = 0.12 nH."},
        // Inductive at Fo (Fres 0.9188 GHz): the capacitance from Cs.
        {Q::frequency, Q::capacitance, "10", "3", "3", "From the main window: Cs = 3 pF."},
        {Q::frequency, Q::frequency, "0", "3.0", "1.83", ""},
        {Q::capacitance, Q::frequency, "0", "3.0", "", ""},  // no Fres to start from
        {Q::capacitance, Q::frequency, "abc", "3.0", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ls) + " " + c.text);
        const TargetText t = target_after_switch(c.before, c.after, "1.83", "1.9", c.ls, c.cs);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.note, c.note);
    }
    EXPECT_EQ(target_after_switch(Q::capacitance, Q::capacitance, "10 pF", "1.9", "0.12", "3").text, "10 pF");
}

TEST(Design, SeriesValuesNearest) {
    const struct {
        Series series;
        Part part;
        double x;
        std::vector<double> nearest;
    } cases[] = {
        {Series::e24, Part::cs, 14.62, {12, 13, 15, 16}},
        {Series::e24, Part::cs, 0.95, {0.82, 0.91, 1.0, 1.1}},
        {Series::e24, Part::cs, 1.0, {0.82, 0.91, 1.0, 1.1}},  // a series value is among those at or above
        {Series::e24, Part::cs, 9.1, {7.5, 8.2, 9.1, 10}},
        {Series::e24, Part::ls, 10, {8.2, 9.1, 10, 11}},
        {Series::e24, Part::cs, 100, {82, 91, 100, 110}},
        {Series::e24, Part::ls, 0.09, {0.075, 0.082, 0.091, 0.1}},  // E24 goes on below the RF steps' smallest
        {Series::e6, Part::cs, 50, {33, 47, 68, 100}},
        {Series::e96, Part::cs, 1.0, {0.953, 0.976, 1.0, 1.02}},
        {Series::rf_fine, Part::cs, 2.34, {2.2, 2.3, 2.4, 2.5}},
        // The RF steps at their ends: nothing below 0.1 pF or 0.6 nH, E24 from 10 on.
        {Series::rf_fine, Part::cs, 0.09, {0.1, 0.2}},
        {Series::rf_fine, Part::cs, 1e-9, {0.1, 0.2}},
        {Series::rf_fine, Part::cs, 0.1, {0.1, 0.2}},
        {Series::rf_fine, Part::cs, 0.15, {0.1, 0.2, 0.3}},
        {Series::rf_fine, Part::cs, 9.9, {9.7, 9.8, 9.9, 10}},
        {Series::rf_fine, Part::cs, 9.95, {9.8, 9.9, 10, 11}},
        {Series::rf_fine, Part::cs, 10, {9.8, 9.9, 10, 11}},
        {Series::rf_fine, Part::ls, 0.55, {0.6, 0.7}},
        {Series::rf_fine, Part::ls, 0.6, {0.6, 0.7}},
        {Series::rf_fine, Part::ls, 0.65, {0.6, 0.7, 0.8}},
        {Series::rf_fine, Part::ls, 9.9, {9.7, 9.8, 9.9, 10}},
        {Series::rf_fine, Part::ls, 10, {9.8, 9.9, 10, 11}},
        {Series::rf_fine, Part::ls, 250, {220, 240, 270, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(part_names[std::size_t(c.part)]) + " " + std::to_string(c.x));
        EXPECT_EQ(nearest_in_series(c.series, c.part, c.x), c.nearest);
    }
    EXPECT_TRUE(in_series(Series::e24, Part::cs, 4.7));
    EXPECT_TRUE(in_series(Series::e24, Part::cs, 0.047));
    EXPECT_FALSE(in_series(Series::e24, Part::cs, 4.8));
    EXPECT_TRUE(in_series(Series::rf_fine, Part::cs, 4.8));
    EXPECT_FALSE(in_series(Series::rf_fine, Part::cs, 4.85));
    EXPECT_FALSE(in_series(Series::rf_fine, Part::ls, 0.5));
    EXPECT_TRUE(in_series(Series::e96, Part::ls, 976));
    EXPECT_EQ(series_name(Series::rf_fine, Part::cs), "RF capacitors: 0.1\u20139.9 pF in 0.1 pF steps, E24 above");
    EXPECT_EQ(series_name(Series::rf_fine, Part::ls), "RF inductors: 0.6\u20139.9 nH in 0.1 nH steps, E24 above");
    EXPECT_EQ(series_name(Series::e96, Part::ls), "E96");
}

// An answer below the RF steps is said to be, and the candidates start at
// the smallest part: Cs for a resonance at 20 GHz with 1 nH is 0.06333 pF.
TEST(Design, AnswerBelowTheSmallestPartOfTheSeries) {
    DesignRequest r;
    r.fo = "1.9";
    r.other = "1";
    r.target = "20";
    r.series = Series::rf_fine;
    const DesignScreen s = design(r);
    ASSERT_TRUE(s.solved) << s.answer;
    EXPECT_EQ(s.answer, "Cs = 0.06333 pF");  // at the candidates' scale, not 63.33 fF
    EXPECT_EQ(s.series_note, "The answer lies below the smallest part of the series, 0.1 pF.");
    ASSERT_EQ(s.candidates.size(), 2u);
    EXPECT_EQ(s.candidates[0].use_label, "Use 0.1 pF");
    r.series = Series::e24;
    EXPECT_EQ(design(r).series_note, "");
    EXPECT_EQ(design(r).candidates[0].use_label, "Use 0.056 pF");
}

// However far the exponent, a candidate is a value that can be bought and
// typed: above 0, in the normal range of doubles, and written as the series
// writes it, n x 10^p, which reads back as the same value.
double read_back(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

TEST(Design, SeriesValuesAtTheEndsOfTheRange) {
    const struct {
        Series series;
        double x;
        std::vector<std::string> nearest;
    } cases[] = {
        {Series::e96, 4.12e-302, {"3.92e-302", "4.02e-302", "4.12e-302", "4.22e-302"}},
        {Series::e96, 4.12e22, {"3.92e+22", "4.02e+22", "4.12e+22", "4.22e+22"}},
        {Series::e6, 5e-200, {"3.3e-200", "4.7e-200", "6.8e-200", "1e-199"}},
        {Series::e24, 3e-308, {"2.4e-308", "2.7e-308", "3e-308", "3.3e-308"}},
        // 2.2e-308 lies below the normal range, 1.8e308 beyond any double.
        {Series::e24, 2.3e-308, {"2.4e-308", "2.7e-308"}},
        {Series::e24, 1.7e308, {"1.5e+308", "1.6e+308"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        std::vector<std::string> texts;
        for (const double v : nearest_in_series(c.series, Part::cs, c.x)) {
            EXPECT_TRUE(std::isnormal(v) && v > 0) << v;
            texts.push_back(full_precision(v));
            EXPECT_EQ(read_back(texts.back()), v);
        }
        EXPECT_EQ(texts, c.nearest);
    }
    // A part at the far end of the range: Ls for a resonance at 3.8 GHz with
    // Cs 4e306 pF, about 4.4e-307 nH. Every candidate is one that the main
    // window's box reads back, two below the answer and two above.
    DesignRequest r;
    r.part = Part::ls;
    r.fo = "1.9";
    r.other = "4e306";
    r.target = "3.8";
    const DesignScreen screen = design(r);
    ASSERT_TRUE(screen.solved) << screen.answer;
    ASSERT_EQ(screen.candidates.size(), 4u);
    const std::vector<std::string> uses{"Use 3.9e-307 nH", "Use 4.3e-307 nH", "Use 4.7e-307 nH", "Use 5.1e-307 nH"};
    for (std::size_t i = 0; i < 4; ++i) {
        const Candidate& c = screen.candidates[i];
        EXPECT_EQ(c.use_label, uses[i]);
        EXPECT_EQ(read_back(c.box_text), c.value);
    }
}

// A tolerance is read only where it cannot be read two ways: the sign in
// front alone, a unit always (but for 0), and the unit of its own part.
TEST(Design, ToleranceTexts) {
    const struct {
        Part part;
        const char* text;
        double amount;
        bool relative;
        const char* problem;
    } cases[] = {
        {Part::cs, "", 0, false, ""},
        {Part::cs, "  ", 0, false, ""},
        {Part::cs, "0", 0, false, ""},
        {Part::cs, "0.05 pF", 0.05, false, ""},
        {Part::cs, "50fF", 0.05, false, ""},
        {Part::cs, "\u00B10.1 pF", 0.1, false, ""},
        {Part::cs, " \u00B1 0,1 pF", 0.1, false, ""},
        {Part::ls, "+/-2 %", 2, true, ""},
        {Part::ls, "2%", 2, true, ""},
        {Part::ls, "99.5 %", 99.5, true, ""},
        {Part::ls, "0.1 nH", 0.1, false, ""},
        {Part::ls, "2", 0, false, "Tolerance of Ls: \"2\" has no unit. Enter 2 % or 2 nH."},
        {Part::cs, "\u00B10,25", 0, false, "Tolerance of Cs: \"\u00B10,25\" has no unit. Enter 0,25 % or 0,25 pF."},
        {Part::ls, "0.05 pF", 0, false,
         "Tolerance of Ls: \"0.05 pF\" is in a unit of Cs; a tolerance of Ls is in nH or %."},
        {Part::cs, "2 nH", 0, false, "Tolerance of Cs: \"2 nH\" is in a unit of Ls; a tolerance of Cs is in pF or %."},
        {Part::cs, "100 %", 0, false,
         "Tolerance of Cs: \"100 %\" is 100 % or more, which would take the part to 0 or below it."},
        {Part::ls, "-5 %", 0, false,
         "Tolerance of Ls: \"-5 %\" is negative; a tolerance is how far the part may lie either side, as 2 % for "
         "\u00B12 %."},
        {Part::cs, "\u00B1-0.1 pF", 0, false,
         "Tolerance of Cs: \"\u00B1-0.1 pF\" is negative; a tolerance is how far the part may lie either side, as 2 % "
         "for \u00B12 %."},
        // A sign anywhere but in front, quoted as typed.
        {Part::cs, "5\u00B11 %", 0, false,
         "Tolerance of Cs: \"5\u00B11 %\" is not a tolerance; a \u00B1 stands only before its number, as \u00B12 %."},
        {Part::cs, "1+/-2 %", 0, false,
         "Tolerance of Cs: \"1+/-2 %\" is not a tolerance; a \u00B1 stands only before its number, as \u00B12 %."},
        {Part::cs, "0.0\u00B15 pF", 0, false,
         "Tolerance of Cs: \"0.0\u00B15 pF\" is not a tolerance; a \u00B1 stands only before its number, as \u00B12 "
         "%."},
        {Part::ls, "15\u00B15%", 0, false,
         "Tolerance of Ls: \"15\u00B15%\" is not a tolerance; a \u00B1 stands only before its number, as \u00B12 %."},
        {Part::cs, "0.1\u00B10.05 pF", 0, false,
         "Tolerance of Cs: \"0.1\u00B10.05 pF\" is not a tolerance; a \u00B1 stands only before its number, as "
         "\u00B12 %."},
        {Part::cs, "\u00B1\u00B15 %", 0, false,
         "Tolerance of Cs: \"\u00B1\u00B15 %\" is not a tolerance; a \u00B1 stands only before its number, as "
         "\u00B12 %."},
        {Part::cs, "\u00B1", 0, false,
         "Tolerance of Cs: \"\u00B1\" has no number after the \u00B1; enter one, as \u00B12 %."},
        {Part::ls, " +/- ", 0, false,
         "Tolerance of Ls: \" +/- \" has no number after the \u00B1; enter one, as \u00B12 %."},
        // What the boxes' reader refuses, it says.
        {Part::cs, "fast", 0, false, "Tolerance of Cs: \"fast\" is not a number."},
        {Part::cs, "2 kg", 0, false,
         "Tolerance of Cs: \"2 kg\" has a unit this box does not take; use fF, pF, nF, uF, \u00B5F, mF or F."},
        {Part::ls, "2,200 %", 0, false,
         "Tolerance of Ls: \"2,200 %\" is ambiguous: the comma may be a decimal point or a thousands separator. "
         "Enter 2.2 % or 2200 %."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ToleranceReading t = read_tolerance(c.text, c.part);
        EXPECT_EQ(t.problem, c.problem);
        EXPECT_EQ(t.tolerance.amount, c.amount);
        EXPECT_EQ(t.tolerance.relative, c.relative);
    }
    EXPECT_EQ(tolerance_example(Part::cs), "none, or 0.1 pF, 2 %");
    EXPECT_EQ(tolerance_example(Part::ls), "none, or 0.1 nH, 2 %");
    // A refused tolerance leaves the design nominal, and says so.
    DesignRequest r;
    r.fo = "1.9";
    r.other = "0.12";
    r.target = "3.8";
    r.other_tolerance = "2";
    const DesignScreen s = design(r);
    ASSERT_TRUE(s.solved);
    EXPECT_EQ(s.tolerance_problems[1], "Tolerance of Ls: \"2\" has no unit. Enter 2 % or 2 nH.");
    EXPECT_EQ(s.nominal_only, "A tolerance was refused: the table shows nominal values only.");
    EXPECT_EQ(s.candidates[2].cells[1], "3.751 GHz");
}

// The corners give the extremes: a fine grid over the tolerance box finds
// no Fres, net reactance or effective value outside them.
TEST(Design, WorstCaseCornersBoundAGridOverTheTolerance) {
    const struct {
        Inputs nominal;
        Part part;
        Tolerance solved, other;
    } cases[] = {
        {{1.9, 0.12, 15}, Part::cs, {0.05, false}, {0.01, false}},
        {{1.9, 0.12, 3.0}, Part::cs, {2, true}, {5, true}},
        {{2.4, 2.2, 1.5}, Part::ls, {0.1, false}, {0, false}},
    };
    for (const auto& c : cases) {
        const WorstCase w = worst_case(c.nominal, c.part, c.solved, c.other);
        ASSERT_TRUE(w.complete);
        const double s = c.part == Part::cs ? c.nominal.cs : c.nominal.ls,
                     o = c.part == Part::cs ? c.nominal.ls : c.nominal.cs;
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
                const double sv = c.solved.low(s) + (c.solved.high(s) - c.solved.low(s)) * i / 20;
                const double ov = c.other.low(o) + (c.other.high(o) - c.other.low(o)) * j / 20;
                const Calculation calc = calculate(c.part == Part::cs ? Inputs{c.nominal.frequency, ov, sv}
                                                                      : Inputs{c.nominal.frequency, sv, ov});
                EXPECT_GE(*calc.resonance, w.resonance.low * (1 - 1e-15));
                EXPECT_LE(*calc.resonance, w.resonance.high * (1 + 1e-15));
                for (std::size_t k = 0; k < 3; ++k) {
                    const double x = (*calc.net)[k], slack = 1e-13 * (std::fabs(x) + 1e-3);
                    EXPECT_GE(x, w.reactance[k].low - slack);
                    EXPECT_LE(x, w.reactance[k].high + slack);
                }
                for (std::size_t k = 0; k < 3; ++k)
                    if (w.effective[k]) {
                        EXPECT_GE(calc.effective[k]->value, w.effective[k]->low * (1 - 1e-13));
                        EXPECT_LE(calc.effective[k]->value, w.effective[k]->high * (1 + 1e-13));
                    }
            }
    }
    // A tolerance that straddles resonance at 3 Fo: the kind can change there.
    const double cs = *solve(Part::cs, Goal::resonance, 1.9, 0.12, 5.7, Kind::capacitive, 0).value;
    const WorstCase w = worst_case({1.9, 0.12, cs}, Part::cs, {1, true}, {});
    EXPECT_TRUE(w.flips[2]);
    EXPECT_FALSE(w.effective[2]);
    EXPECT_TRUE(w.near_resonance[2]);
    EXPECT_FALSE(w.flips[0] || w.near_resonance[0]);
}

// Judged on the worst case. Capacitive up to 3·Fo with 10 %, Fo 1 GHz, Ls
// 0.6 nH ±10 %, Cs ±0.25 pF: the answer that keeps the margin in every
// corner, and the candidates around it, each margin a range whose low end
// is the worst corner's. The expected per cents from mpmath, their low and
// high ends the minimum and maximum of a 41 x 41 grid over the tolerance
// box (which the corners (Cs + 0.25, 1.1 Ls) and (Cs - 0.25, 0.9 Ls) equal):
// 3.3 pF 19.224714 % (9.6005516 to 30.723024), 3.6 pF 14.148973 %
// (5.2438076 to 24.732493), 3.0 pF 25.043935 % (14.5474 to 37.668841),
// 2.7 pF 31.807881 % (20.230848 to 45.854208); the answers 3.8766907 pF
// nominal, 3.2742642 pF in every corner.
TEST(Design, MarginKeptInTheWorstCorner) {
    DesignRequest r;
    r.goal = Goal::capacitive_to_3fo;
    r.fo = "1";
    r.other = "0.6";
    r.margin = "10";
    r.solved = "3.0";
    r.tolerance = "0.25 pF";
    r.other_tolerance = "\u00B110 %";
    const DesignScreen s = design(r);
    ASSERT_TRUE(s.solved) << s.answer;
    EXPECT_EQ(s.answer, "Cs = 3.877 pF at most; with \u00B10.25 pF on Cs and \u00B110 % on Ls, 3.274 pF at most");
    ASSERT_TRUE(s.worst && s.worst->value);
    EXPECT_LT(*s.worst->value, *s.solution.value);
    const struct {
        const char *use, *margin, *marks;
        bool meets;
        const char* warning;
    } rows[] = {
        {"Use 2.7 pF", "+31.81 % margin (+20.23 % to +45.85 %)", "", true, ""},
        {"Use 3 pF", "+25.04 % margin (+14.55 % to +37.67 %)", "best, in use", true, ""},
        {"Use 3.3 pF (misses the margin)", "+19.22 % margin (+9.601 % to +30.72 %)", "", false,
         "in its worst corner the margin is +9.601 %, less than the 10 % asked"},
        {"Use 3.6 pF (misses the margin)", "+14.15 % margin (+5.244 % to +24.73 %)", "", false,
         "in its worst corner the margin is +5.244 %, less than the 10 % asked"},
    };
    ASSERT_EQ(s.candidates.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Candidate& c = s.candidates[i];
        SCOPED_TRACE(c.use_label);
        ASSERT_EQ(c.cells.size(), s.columns.size());
        EXPECT_EQ(c.use_label, rows[i].use);
        EXPECT_EQ(c.cells[8], rows[i].margin);
        EXPECT_EQ(c.cells[9], rows[i].marks);
        EXPECT_EQ(c.meets, rows[i].meets);
        EXPECT_EQ(c.cells[10], rows[i].warning);
    }
    // The reactances of 3 pF at Fo, 2·Fo, 3·Fo, and their ranges over the
    // same box (mpmath: -49.281737 (-54.481606 to -44.82385), -18.986002
    // (-22.151423 to -16.191572), -6.3741495 (-9.1127486 to -3.8828775)).
    EXPECT_EQ(s.columns[5], "X at Fo");
    EXPECT_EQ(s.candidates[1].cells[5], "-49.28 \u03A9 (-54.48 \u03A9 to -44.82 \u03A9)");
    EXPECT_EQ(s.candidates[1].cells[6], "-18.99 \u03A9 (-22.15 \u03A9 to -16.19 \u03A9)");
    EXPECT_EQ(s.candidates[1].cells[7], "-6.374 \u03A9 (-9.113 \u03A9 to -3.883 \u03A9)");
    // Without a tolerance, the nominal verdict: 3.3 pF keeps its 19.22 %.
    r.tolerance = r.other_tolerance = "";
    const DesignScreen n = design(r);
    EXPECT_EQ(n.answer, "Cs = 3.877 pF at most");
    EXPECT_FALSE(n.worst);
    ASSERT_EQ(n.candidates.size(), 4u);
    EXPECT_EQ(n.candidates[0].use_label, "Use 3.3 pF");
    EXPECT_EQ(n.candidates[0].cells[8], "+19.22 % margin");
    EXPECT_EQ(n.candidates[1].cells[9], "best");  // 3.6 pF: 14.15 %, the least that keeps 10 %
    EXPECT_EQ(n.candidates[2].use_label, "Use 3.9 pF (misses the margin)");
    EXPECT_EQ(n.candidates[2].cells[10], "its margin is less than the 10 % asked");
    // A tolerance that no part survives says so.
    r.tolerance = "5 pF";
    EXPECT_EQ(design(r).answer, "Cs = 3.877 pF at most; with \u00B15 pF on Cs, no Cs keeps the margin in every corner");
}

// The copy carries the design: the inputs, the goal, both answers, and each
// row's numbers with their units, the 3 pF row's margin and its ends those
// of the test above (mpmath).
TEST(Design, CopyCarriesTheDesign) {
    DesignRequest r;
    r.goal = Goal::capacitive_to_3fo;
    r.fo = "1";
    r.other = "0.6";
    r.margin = "10";
    r.solved = "3.0";
    r.tolerance = "0.25 pF";
    r.other_tolerance = "\u00B110 %";
    r.decimal = ",";
    const std::string text = design(r).table.text;
    std::vector<std::vector<std::string>> cells;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        cells.emplace_back();
        const std::string line = text.substr(at, end - at);
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            cells.back().push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
    }
    const std::vector<std::vector<std::string>> head{
        {"Quantity", "Value", "Unit", "Note"},
        {"Fo", "1", "GHz", ""},
        {"Ls", "0,6", "nH", ""},
        {"Tolerance of Ls", "10", "%", ""},
        {"Tolerance of Cs", "0,25", "pF", ""},
        {"Goal", "Capacitive up to 3\u00B7Fo", "", ""},
        {"Margin", "10", "%", ""},
    };
    ASSERT_GE(cells.size(), 15u);
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(cells[i], head[i]);
    const auto number = [](std::string t) {
        std::replace(t.begin(), t.end(), ',', '.');
        double v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        EXPECT_TRUE(ec == std::errc() && end == t.data() + t.size()) << t;
        return v;
    };
    EXPECT_EQ(cells[7][0], "Cs");
    EXPECT_NEAR(number(cells[7][1]), 3.8766906603552182, 1e-14);
    EXPECT_EQ(cells[7][3], "at most");
    EXPECT_EQ(cells[8][0], "Cs in every corner of the tolerance");
    EXPECT_NEAR(number(cells[8][1]), 3.274264236686562, 1e-14);
    EXPECT_EQ(cells[8][2], "pF");
    EXPECT_EQ(cells[9], std::vector<std::string>{""});
    const std::vector<std::string>& header = cells[10];
    ASSERT_EQ(header.size(), 39u);
    EXPECT_EQ(header[0], "Cs");
    EXPECT_EQ(header[33], "Margin");
    EXPECT_EQ(cells.size(), 15u);  // four candidates
    const std::vector<std::string>& three = cells[12];
    ASSERT_EQ(three.size(), header.size());
    EXPECT_EQ(three[0], "3");
    EXPECT_EQ(three[1], "pF");
    // Each number's unit stands after it (or after its range's ends).
    for (const std::size_t at : {5u, 9u, 14u, 19u, 24u, 28u, 32u, 36u})
        EXPECT_TRUE(header[at] == "Unit" && !three[at].empty()) << at;
    EXPECT_EQ(three[24], "\u03A9");
    EXPECT_NEAR(number(three[21]), -49.281737, 1e-6);
    EXPECT_NEAR(number(three[33]), 25.043935, 1e-6);
    EXPECT_NEAR(number(three[34]), 14.5474, 1e-6);
    EXPECT_NEAR(number(three[35]), 37.668841, 1e-6);
    EXPECT_EQ(three[36], "%");
    EXPECT_EQ(three[37], "best, in use");
    EXPECT_EQ(cells[13][38], "in its worst corner the margin is +9.601 %, less than the 10 % asked");
}

// Against the target over the tolerance: a trap at 2·Fo of 915 MHz with
// 2.2 nH ±2 % and Cs ±0.1 pF, in the RF steps. From mpmath, over a 41 x 41
// grid: 3.3 pF +2.0706168 % (-0.43237121 to +4.7055451), 3.4 pF
// +0.55837587 % (-1.8650737 to +3.1068932), 3.5 pF -0.88858267 %
// (-3.2376577 to +1.5792993), 3.6 pF -2.2748246 % (-4.5542135 to
// +0.11765041). The best is the one whose farthest corner is nearest.
TEST(Design, AgainstTheTargetOverTheTolerance) {
    DesignRequest r;
    r.goal = Goal::resonance_at_2fo;
    r.series = Series::rf_fine;
    r.fo = "0.915";
    r.other = "2.2";
    r.tolerance = "\u00B10.1 pF";
    r.other_tolerance = "2 %";
    const DesignScreen s = design(r);
    ASSERT_TRUE(s.solved) << s.answer;
    EXPECT_EQ(s.answer, "Cs = 3.438 pF");
    const char* against[] = {"+2.071 % (-0.4324 % to +4.706 %)", "+0.5584 % (-1.865 % to +3.107 %)",
                             "-0.8886 % (-3.238 % to +1.579 %)", "-2.275 % (-4.554 % to +0.1177 %)"};
    ASSERT_EQ(s.candidates.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.candidates[i].cells[8], against[i]);
        EXPECT_TRUE(s.candidates[i].meets);
        EXPECT_EQ(s.candidates[i].best, i == 1);
    }
    EXPECT_EQ(s.candidates[1].use_label, "Use 3.4 pF");
}

// A candidate of the other kind than the effective value asked: Fo 1.9 GHz,
// Ls 0.12 nH, 1000 pF at Fo. 62 pF is inductive there (X = +0.0815 Ω,
// 6.827 pH by mpmath): no per cent, in the table or the copy.
TEST(Design, TheOtherKindHasNoPerCent) {
    DesignRequest r;
    r.goal = Goal::effective;
    r.fo = "1.9";
    r.other = "0.12";
    r.target = "1000";
    const DesignScreen s = design(r);
    ASSERT_EQ(s.candidates.size(), 4u);
    const Candidate& c = s.candidates[3];
    EXPECT_EQ(c.cells[0], "62 pF");
    EXPECT_EQ(c.cells[2], "6.827 pH Ind");
    EXPECT_EQ(c.cells[8], "other kind");
    EXPECT_TRUE(c.other_kind);
    EXPECT_FALSE(c.meets || c.best);
    EXPECT_EQ(c.use_label, "Use 62 pF (other kind)");
    EXPECT_EQ(c.warnings, std::vector<std::string>{"at Fo it is of the other kind"});
    EXPECT_NE(s.table.text.find("\n62\tpF\t"), std::string::npos);
    const std::string row = s.table.text.substr(s.table.text.find("\n62\tpF\t"));
    EXPECT_NE(row.find("\tother kind\t\t\t\t"), std::string::npos) << row;
    EXPECT_TRUE(s.candidates[2].best);  // 56 pF (1324 pF), the nearest of the capacitive ones
}

// What the window shows: the exact part, and the series' neighbours with
// what each does.
TEST(Design, ScreenForTheDefaultGoal) {
    DesignRequest r;
    r.fo = "1.9";
    r.other = "0.12";
    r.target = "3800 MHz";
    const DesignScreen s = design(r);
    ASSERT_TRUE(s.solved) << s.answer;
    EXPECT_EQ(s.target_name, "Target resonance (GHz)");
    EXPECT_EQ(s.answer, "Cs = 14.62 pF");
    ASSERT_EQ(s.candidates.size(), 4u);
    EXPECT_EQ(s.candidates[1].use_label, "Use 13 pF");
    EXPECT_EQ(s.candidates[2].use_label, "Use 15 pF");
    EXPECT_EQ(s.candidates[2].box_text, "15");
    EXPECT_EQ(s.candidates[2].cells[1], "3.751 GHz");
    EXPECT_EQ(s.candidates[2].cells.size(), s.columns.size());
    EXPECT_NE(s.table.text.find("\n15\tpF\t3.75"), std::string::npos);
    // With a tolerance: the ranges, and a warning where a harmonic can flip.
    r.tolerance = "\u00B15 %";
    r.target = "5.7";
    const DesignScreen t = design(r);
    ASSERT_TRUE(t.solved);
    bool warned = false;
    for (const Candidate& c : t.candidates)
        for (const std::string& w : c.warnings)
            warned = warned || w.find("3\u00B7Fo can change between Cap and Ind") == 0;
    EXPECT_TRUE(warned);
    EXPECT_NE(t.candidates[0].cells[1].find(" to "), std::string::npos);
    // What cannot be read or solved is said, and nothing is listed.
    r.target = "fast";
    EXPECT_EQ(design(r).answer.rfind("Target resonance (GHz): ", 0), 0u);
    EXPECT_TRUE(design(r).candidates.empty());
    r.target = "3.8";
    r.other = "0";
    EXPECT_FALSE(design(r).solved);
    r.other = "0.12";
    r.goal = Goal::capacitive_to_3fo;
    r.margin = "20 %";
    const DesignScreen m = design(r);
    EXPECT_EQ(m.target_name, "Margin (%)");
    EXPECT_EQ(m.answer.substr(m.answer.size() - 8), " at most");
}

}  // namespace
}  // namespace velmarin
