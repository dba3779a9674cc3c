// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "presentation.h"

namespace velmarin {
namespace {

std::vector<std::string> labels_of(const std::vector<Tick>& ticks) {
    std::vector<std::string> out;
    for (const Tick& t : ticks) out.push_back(t.label);
    return out;
}

TEST(Plot, RangeHoldsFoThreeFoAndFresWithMarginsAndTicksAtOneTwoFive) {
    const Plot plot = make_plot(calculate(Inputs{1.9, 0.12, 3.0}));
    EXPECT_LE(plot.f_min, 1.9 / 10);
    EXPECT_GE(plot.f_max, 8.3882 * 2);
    EXPECT_EQ(labels_of(plot.f_ticks), (std::vector<std::string>{"100 MHz", "200 MHz", "500 MHz", "1 GHz", "2 GHz",
                                                                 "5 GHz", "10 GHz", "20 GHz", "50 GHz", "100 GHz"}));
    EXPECT_EQ(plot.x_ticks.front().label, "1 m\u03A9");
    EXPECT_EQ(plot.x_ticks.back().label, "1 k\u03A9");
    // A decade of margin on the y axis at least, and the dip inside it.
    EXPECT_GE(plot.x_max / plot.x_min, 10);
    ASSERT_EQ(plot.markers.size(), 4u);
    EXPECT_EQ(plot.markers[3].label, "Fres 8.388 GHz");
}

TEST(Plot, MarkersSayWhatTheBoxesDescriptionsSay) {
    for (const double f : {1.9, 5.0, 10.0}) {
        const Calculation c = calculate(Inputs{f, 0.12, 3.0});
        const Plot plot = make_plot(c);
        for (int k = 0; k < 3; ++k) {
            const std::string description = effective_description(c, k, nullptr);
            const std::size_t line = description.find('\n') + 1;
            const std::string value = description.substr(line, description.find(',', line) - line);
            EXPECT_EQ(plot.markers[std::size_t(k)].label, value) << f;
            EXPECT_EQ(plot.markers[std::size_t(k)].frequency, c.harmonic[std::size_t(k)]);
        }
    }
}

TEST(Plot, CurveIsTheCalculationsReactanceWithItsKind) {
    const Calculation c = calculate(Inputs{1.9, 0.12, 3.0});
    const Plot plot = make_plot(c);
    // At the harmonics the curve goes through the calculation's own values.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(std::fabs(net_reactance(c.inputs, c.harmonic[std::size_t(k)])), std::fabs((*c.net)[std::size_t(k)]),
                    1e-12 * std::fabs((*c.net)[std::size_t(k)]));
    for (const Sample& s : plot.samples)
        EXPECT_EQ(s.kind, s.frequency < *c.resonance ? Kind::capacitive : Kind::inductive) << s.frequency;
    // Samples come closer together near the resonance.
    double closest = 1;
    for (std::size_t i = 1; i < plot.samples.size(); ++i)
        if (plot.samples[i - 1].frequency < *c.resonance && plot.samples[i].frequency >= *c.resonance)
            closest = plot.samples[i].frequency / plot.samples[i - 1].frequency - 1;
    EXPECT_LT(closest, 1e-5);
}

TEST(Plot, MapsValuesToPixelsLogarithmically) {
    EXPECT_DOUBLE_EQ(to_pixel(0.1, 0.1, 100, 10, 610), 10);
    EXPECT_DOUBLE_EQ(to_pixel(100, 0.1, 100, 10, 610), 610);
    EXPECT_NEAR(to_pixel(10, 0.1, 100, 10, 610), 410, 1e-9);   // two of three decades
    EXPECT_NEAR(to_pixel(1, 1e-3, 1e3, 500, 100), 300, 1e-9);  // upward, like a y axis
    EXPECT_DOUBLE_EQ(to_pixel(1e-9, 0.1, 100, 10, 610), 10);   // outside: at the edge
    EXPECT_DOUBLE_EQ(to_pixel(0, 0.1, 100, 10, 610), 10);
}

// The whole range the calculation accepts: finite axes, a bounded number of
// ticks and samples, no NaN, whatever the inputs.
TEST(Plot, DrawsSensiblyAtTheEdges) {
    const Inputs cases[] = {{1.9, -0.12, -3.0},
                            {1e300, 1e-300, 1e-300},
                            {1e-300, 1e150, 1e150},
                            {5e307, 1e-150, 1e-150},
                            {1.9, 1e-300, 1e300}};
    for (const Inputs& in : cases) {
        SCOPED_TRACE(std::to_string(in.frequency) + " " + std::to_string(in.ls) + " " + std::to_string(in.cs));
        const Calculation c = calculate(in);
        if (c.stop) continue;  // never drawn: the view keeps the last completed run
        const Plot plot = make_plot(c);
        EXPECT_TRUE(std::isfinite(plot.f_min) && std::isfinite(plot.f_max) && plot.f_min > 0 &&
                    plot.f_max > plot.f_min);
        EXPECT_TRUE(std::isfinite(plot.x_min) && std::isfinite(plot.x_max) && plot.x_min > 0 &&
                    plot.x_max > plot.x_min);
        EXPECT_LE(plot.f_ticks.size(), 40u);
        EXPECT_LE(plot.x_ticks.size(), 40u);
        EXPECT_LE(plot.samples.size(), 700u);
        for (const Sample& s : plot.samples) EXPECT_FALSE(std::isnan(s.magnitude));
        EXPECT_FALSE(plot.description.empty());
    }
    // A frequency a logarithmic axis cannot hold: said, not drawn.
    const Plot negative = make_plot(calculate(Inputs{-1.9, 0.12, 3.0}));
    EXPECT_TRUE(negative.samples.empty());
    EXPECT_NE(negative.description.find("above 0"), std::string::npos);
}

// A run that stopped before its effective values (a zero Ls or Cs, parts
// of opposite signs, a zero frequency) has nothing to plot: the plot says
// so, with no curve and no marker, rather than read what was not computed.
TEST(Plot, NothingToDrawFromARunThatStopped) {
    const Inputs cases[] = {{1.9, 0, 3.0}, {1.9, 0.12, 0}, {1.9, -0.12, 3.0}, {0, 0.12, 3.0}};
    for (const Inputs& in : cases) {
        SCOPED_TRACE(std::to_string(in.frequency) + " " + std::to_string(in.ls) + " " + std::to_string(in.cs));
        const Calculation c = calculate(in);
        ASSERT_TRUE(c.stop);
        const Plot plot = make_plot(c);
        EXPECT_TRUE(plot.samples.empty());
        EXPECT_TRUE(plot.markers.empty());
        EXPECT_EQ(plot.description.rfind("Nothing to draw yet: ", 0), 0u) << plot.description;
    }
    EXPECT_EQ(nothing_to_plot("the frequency is 0.").description, "Nothing to draw yet: the frequency is 0.");
}

TEST(Plot, ReadOutAndMarkersTable) {
    const Plot plot = make_plot(calculate(Inputs{1.9, 0.12, 3.0}));
    EXPECT_EQ(read_out(plot.inputs, 1.9), "1.900 GHz, X = -26.49 \u03A9, 3.162 pF, capacitive");
    EXPECT_EQ(marker_read_out(plot, 0), "Fo: 1.900 GHz, X = -26.49 \u03A9, 3.162 pF, capacitive");
    EXPECT_EQ(marker_read_out(plot, 3), "Fres: 8.388 GHz, X = 0 \u03A9, resonance");
    const std::string table = markers_table(plot);
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "Marker\tFrequency (GHz)\tNet reactance (\u03A9)\tEffective value\tUnit\tType");
    EXPECT_NE(table.find("\nFo\t1.9\t"), std::string::npos);
    EXPECT_NE(table.find("\tpF\tCap\n"), std::string::npos);
}

}  // namespace
}  // namespace velmarin
