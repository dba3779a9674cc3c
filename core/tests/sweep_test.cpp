// SPDX-License-Identifier: GPL-3.0-or-later
#include "sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "plot.h"
#include "response.h"
#include "touchstone.h"
#include "touchstone_reader.h"

namespace velmarin {
namespace {

const Inputs defaults{1.9, 0.12, 3.0};

TEST(Sweep, ReadAsTheMainWindowReadsNumbers) {
    const struct {
        SweepTexts texts;
        Sweep sweep;
    } cases[] = {
        {{"10 MHz", "10 GHz", "653"}, {0.01, 10, 653, Spacing::logarithmic}},
        {{"0,1", " 3 ", "201", Spacing::linear}, {0.1, 3, 201, Spacing::linear}},
        {{"1e-2", "1e1", "6.53e2"}, {0.01, 10, 653, Spacing::logarithmic}},
        {{"1 kHz", "1 THz", "100000"}, {1e-6, 1000, 100000, Spacing::logarithmic}},
        {{"1", "2", "2"}, {1, 2, 2, Spacing::logarithmic}},
    };
    for (const auto& c : cases) {
        const SweepReading r = read_sweep(c.texts, defaults);
        ASSERT_TRUE(r.sweep) << r.problem;
        EXPECT_EQ(r.sweep->start, c.sweep.start);
        EXPECT_EQ(r.sweep->stop, c.sweep.stop);
        EXPECT_EQ(r.sweep->points, c.sweep.points);
        EXPECT_EQ(r.sweep->spacing, c.sweep.spacing);
    }
}

TEST(Sweep, RefusedWithAMessageNamingTheBox) {
    const std::string beyond = " the branch's reactance is beyond the range of numbers Velmarin can hold; ";
    const struct {
        SweepTexts texts;
        std::string problem;
    } cases[] = {
        {{"", "10", "653"}, "Start (GHz): the box is empty; enter a number."},
        {{"0", "10", "653"}, "Start (GHz): \"0\" is not above 0; a sweep starts above 0 Hz."},
        {{"-1 GHz", "10", "653"}, "Start (GHz): \"-1 GHz\" is not above 0; a sweep starts above 0 Hz."},
        {{"1 nH", "10", "653"},
         "Start (GHz): \"1 nH\" has a unit this box does not take; use Hz, kHz, MHz, GHz or THz."},
        {{"2", "1", "653"}, "Stop (GHz): \"1\" is not above the start, 2 GHz."},
        {{"2", "2000 MHz", "653"}, "Stop (GHz): \"2000 MHz\" is not above the start, 2 GHz."},
        {{"1", "two", "653"}, "Stop (GHz): \"two\" is not a number."},
        {{"1", "2", ""}, "Points: the box is empty; enter a number."},
        {{"1", "2", "653.5"}, "Points: \"653.5\" is not a whole number."},
        {{"1", "2", "1"}, "Points: \"1\" is fewer than 2, the fewest a sweep has."},
        {{"1", "2", "-5"}, "Points: \"-5\" is fewer than 2, the fewest a sweep has."},
        {{"1", "2", "100001"}, "Points: \"100001\" is more than 100,000, the most a sweep has."},
        {{"1", "2", "1e300"}, "Points: \"1e300\" is more than 100,000, the most a sweep has."},
        {{"1", "2", "653 pts"}, "Points: \"653 pts\" has a unit; this box takes a number alone."},
        // XC = 1000 / (2 PI f Cs) where 2 PI f Cs underflows; XL where 2 PI f overflows.
        {{"1e-310", "10", "653"}, "Start (GHz): at 1e-310 GHz" + beyond + "start higher."},
        {{"1", "1e308", "653"}, "Stop (GHz): at 1e+308 GHz" + beyond + "stop lower."},
        {{"1", "1.000000000001", "100000", Spacing::linear},
         "Points: 100000 points from 1 GHz to 1.000000000001 GHz would not all be distinct as written; take fewer "
         "points or a wider sweep."},
    };
    for (const auto& c : cases) {
        const SweepReading r = read_sweep(c.texts, defaults);
        EXPECT_FALSE(r.sweep);
        EXPECT_EQ(r.problem, c.problem);
    }
}

// The points asked for, as an instrument lists them, and the harmonics and
// the resonance among them where they lie within.
TEST(Sweep, FrequenciesHoldThePointsAndTheMarkedOnes) {
    const Calculation c = calculate(defaults);
    const double fres = *c.resonance;
    const struct {
        Sweep sweep;
        std::vector<double> frequencies;
    } cases[] = {
        {{0.01, 0.1, 10, Spacing::linear}, {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1}},
        {{0.01, 10, 4, Spacing::logarithmic}, {0.01, 0.1, 1, 1.9, 3.8, 5.699999999999999, fres, 10}},
        {{1, 4, 4, Spacing::linear}, {1, 1.9, 2, 3, 3.8, 4}},
        {{1.9, 5.699999999999999, 2, Spacing::linear}, {1.9, 3.8, 5.699999999999999}},
        {{9, 10, 2, Spacing::logarithmic}, {9, 10}},
    };
    for (const auto& e : cases) {
        EXPECT_EQ(sweep_frequencies(e.sweep, c), e.frequencies) << e.sweep.start << " to " << e.sweep.stop;
        EXPECT_EQ(sweep_problem(e.sweep, defaults), "");
    }
    // A large sweep: every point once, rising, with all four marked.
    const Sweep large{0.01, 10, most_sweep_points, Spacing::logarithmic};
    const std::vector<double> f = sweep_frequencies(large, c);
    EXPECT_EQ(f.size(), std::size_t(most_sweep_points) + 4);
    EXPECT_TRUE(std::adjacent_find(f.begin(), f.end(), std::greater_equal<>()) == f.end());
    for (const double m : {1.9, 3.8, 5.699999999999999, fres}) EXPECT_TRUE(std::binary_search(f.begin(), f.end(), m));
}

// The view's sweep: its axis for the inputs, as the file had it.
TEST(Sweep, DefaultIsTheViews) {
    const Sweep s = default_sweep(calculate(defaults));
    EXPECT_EQ(s.start, 0.1);
    EXPECT_EQ(s.stop, 100);
    EXPECT_EQ(s.points, 653);
    EXPECT_EQ(s.spacing, Spacing::logarithmic);
    EXPECT_EQ(sweep_texts(s), (std::array<std::string, 3>{"0.1", "100", "653"}));
    const Sweep none = default_sweep(calculate({1.9, 0, 3.0}));
    EXPECT_EQ(none.start, 0.01);
    EXPECT_EQ(none.stop, 10);
    // Where the view's axis reaches past what X can be computed at (2 PI f
    // beyond a double above 2.86e307 GHz; 1000 / (2 PI f Cs) below 2.8e-300
    // GHz for these Cs), the file's end is halved or doubled until it can be.
    const Inputs high{9e306, 0.12, 3.0}, low{1e-299, 0.12, 3.18e-7};
    const Sweep to_high = default_sweep(calculate(high)), from_low = default_sweep(calculate(low));
    EXPECT_FALSE(std::isfinite(net_reactance(high, make_plot(calculate(high)).f_max)));
    EXPECT_EQ(to_high.stop, 1e308 / 4);
    EXPECT_EQ(sweep_problem(to_high, high), "");
    EXPECT_FALSE(std::isfinite(net_reactance(low, make_plot(calculate(low)).f_min)));
    EXPECT_EQ(from_low.start, 1e-300 * 4);
    EXPECT_EQ(sweep_problem(from_low, low), "");
    // Where the view draws nothing (a negative Fo) the 10 GHz end is pulled
    // in too: 2 PI 10 GHz 1.1179699e307 nH is beyond a double, and 2.5 GHz
    // is the first halving within it (1.756e308 ohm).
    const Inputs nothing_drawn{-1e-283, 1.1179699e307, 2};
    ASSERT_TRUE(make_plot(calculate(nothing_drawn)).samples.empty());
    const Sweep pulled_in = default_sweep(calculate(nothing_drawn));
    EXPECT_EQ(pulled_in.start, 0.01);
    EXPECT_EQ(pulled_in.stop, 2.5);
    EXPECT_EQ(sweep_problem(pulled_in, nothing_drawn), "");
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file of the branch with its losses, read back by a reader of the
// format's own rules: the chosen Z0, every frequency of the sweep once, and
// at each the S-parameters of the branch, R with X as the calculation has
// it, symmetric and reciprocal, losing where R is not 0.
TEST(Touchstone, BranchWithLossesReadsBack) {
    const Calculation c = calculate(defaults);
    const Losses losses{0.05, InductorLoss::q, 0, 30, 1};
    const double r = series_resistance(losses, defaults.ls).value;
    for (const Mounting m : {Mounting::series, Mounting::shunt}) {
        for (const double z0 : {50.0, 75.0}) {
            for (const Sweep& sweep : {default_sweep(c), Sweep{0.01, 10, 1001, Spacing::linear}}) {
                SCOPED_TRACE(std::to_string(z0) + (m == Mounting::series ? " series" : " shunt"));
                const std::string text = touchstone(defaults, losses, m, z0, sweep, "1.00");
                for (const char ch : text) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
                const NetworkReading read = read_touchstone(text);
                EXPECT_EQ(read.problem, "");
                EXPECT_EQ(read.network.parameter, "S");
                EXPECT_EQ(read.network.z0, z0);
                const std::vector<double> f = sweep_frequencies(sweep, c);
                ASSERT_EQ(read.network.points.size(), f.size());
                std::size_t i = 0;
                for (const auto& [ghz, p] : read.network.points) {
                    ASSERT_EQ(ghz, f[i++]);
                    double x = net_reactance(defaults, ghz);
                    for (std::size_t k = 0; k < 3; ++k)
                        if (ghz == c.harmonic[k]) x = (*c.net)[k];
                    if (ghz == *c.resonance) x = 0;
                    const SParameters s = s_parameters(r, x, m, z0);
                    EXPECT_EQ(p[0], s.s11);
                    EXPECT_EQ(p[1], s.s21);
                    EXPECT_EQ(p[2], p[1]);
                    EXPECT_EQ(p[3], p[0]);
                    EXPECT_LT(std::norm(p[0]) + std::norm(p[1]), 1);
                }
            }
        }
    }
}

TEST(Touchstone, CommentsNameTheModelTheMountingAndTheSweep) {
    const std::vector<std::string> lines = lines_of(touchstone(
        defaults, {0.05, InductorLoss::q, 0, 30, 1}, Mounting::shunt, 75, {0.01, 6, 11, Spacing::linear}, "1.00"));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0],
              "! Velmarin 1.00: series R L C, ESR 0.05 ohm (Cs) + 0.0251327408 ohm (Ls, Q 30 at 1 GHz) = 0.0751327408 "
              "ohm, the same at every frequency");
    EXPECT_EQ(lines[1], "! from the line between port 1 and port 2 to ground");
    EXPECT_EQ(lines[2], "! Fo 1.9 GHz, Ls 0.12 nH, Cs 3 pF");
    EXPECT_EQ(lines[3], "! 11 points from 0.01 to 6 GHz, linear, and Fo, 2 Fo and 3 Fo among them");
    EXPECT_EQ(lines[4], "# GHz S RI R 75");
    EXPECT_TRUE(lines[5].starts_with("0.01 ")) << lines[5];
    EXPECT_TRUE(lines[6].starts_with("0.609 ")) << lines[6];
    EXPECT_EQ(lines.size(), 5u + 11 + 3);
    EXPECT_EQ(lines_of(touchstone(defaults, {}, Mounting::series, 50, {9, 10, 2, Spacing::logarithmic}, "1.00"))[3],
              "! 2 points from 9 to 10 GHz, logarithmic");
}

// Without losses, in series, in 50 ohm, the file says what the view's did
// at every frequency both hold; the first of them is written as typed.
TEST(Touchstone, LosslessSeriesIsTheViewsFile) {
    for (const Inputs& in : {defaults, Inputs{0.1, 10, 100}, Inputs{2.4, 2.2, 1.5}}) {
        const Calculation c = calculate(in);
        const std::vector<std::string> ideal = lines_of(touchstone(make_plot(c), "1.00"));
        const std::vector<std::string> now =
            lines_of(touchstone(in, {}, Mounting::series, 50, default_sweep(c), "1.00"));
        std::size_t shared = 0;
        for (const std::string& line : now) {
            if (line.starts_with("!") || line.starts_with("#")) continue;
            const std::string f = line.substr(0, line.find(' ') + 1);
            const auto same =
                std::find_if(ideal.begin(), ideal.end(), [&](const std::string& l) { return l.starts_with(f); });
            if (same == ideal.end()) continue;
            EXPECT_EQ(line, *same);
            ++shared;
        }
        EXPECT_GE(shared, 4u);  // the harmonics and the resonance at least
    }
    // The defaults at Fo, as Python's doubles compute the ideal file's line.
    const std::vector<std::string> now =
        lines_of(touchstone(defaults, {}, Mounting::series, 50, default_sweep(calculate(defaults)), "1.00"));
    EXPECT_NE(std::find(now.begin(), now.end(),
                        "1.9 0.06556778885447964 -0.24752505715424855 0.9344322111455203 0.24752505715424855 "
                        "0.9344322111455203 0.24752505715424855 0.06556778885447964 -0.24752505715424855"),
              now.end());
    // Where the view's first frequency was 0.010000000000000004, this one's is 0.01.
    const std::vector<std::string> low = lines_of(
        touchstone({0.1, 10, 100}, {}, Mounting::series, 50, default_sweep(calculate({0.1, 10, 100})), "1.00"));
    EXPECT_TRUE(low[5].starts_with("0.01 ")) << low[5];
}

TEST(Touchstone, NothingWrittenFromWhatCannotBeComputed) {
    const Sweep sweep{0.01, 10, 101, Spacing::logarithmic};
    EXPECT_EQ(touchstone({1.9, 0, 3.0}, {}, Mounting::series, 50, sweep, "1.00"), "");
    EXPECT_EQ(touchstone(defaults, {}, Mounting::series, 0, sweep, "1.00"), "");
    EXPECT_EQ(touchstone(defaults, {}, Mounting::series, INFINITY, sweep, "1.00"), "");
    EXPECT_EQ(touchstone(defaults, {1e308, InductorLoss::esr, 1e308}, Mounting::series, 50, sweep, "1.00"), "");
    EXPECT_EQ(touchstone(defaults, {}, Mounting::series, 50, {10, 1, 101, Spacing::linear}, "1.00"), "");
    EXPECT_EQ(touchstone(defaults, {}, Mounting::series, 50, {0.01, 10, 1, Spacing::linear}, "1.00"), "");
    EXPECT_EQ(touchstone(defaults, {}, Mounting::series, 50, {1e-310, 10, 101, Spacing::linear}, "1.00"), "");
}

}  // namespace
}  // namespace velmarin
