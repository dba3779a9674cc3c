// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "presentation.h"

namespace velmarin {
namespace {

// The marker of harmonic k (0 to 2): markers run in frequency, the
// resonance among them.
const Marker& harmonic(const Plot& plot, int k) {
    for (const Marker& m : plot.markers)
        if (m.effective && k-- == 0) return m;
    throw std::logic_error("no such harmonic");
}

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
    EXPECT_EQ(plot.inputs_text, "Fo 1.9 GHz, Ls 0.12 nH, Cs 3 pF");
}

TEST(Plot, MarkersSayWhatTheBoxesDescriptionsSay) {
    for (const double f : {1.9, 5.0, 10.0}) {
        const Calculation c = calculate(Inputs{f, 0.12, 3.0});
        const Plot plot = make_plot(c);
        for (int k = 0; k < 3; ++k) {
            const std::string description = effective_description(c, k, nullptr);
            const std::size_t line = description.find('\n') + 1;
            const std::string value = description.substr(line, description.find(',', line) - line);
            EXPECT_EQ(harmonic(plot, k).label, value) << f;
            EXPECT_EQ(harmonic(plot, k).frequency, c.harmonic[std::size_t(k)]);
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

// Computed in logarithms, so that any span of doubles maps; outside the
// axis, outside the pixels but within one length of them; and back.
TEST(Plot, MapsValuesToPixelsAndBackLogarithmically) {
    const struct {
        double value, lo, hi, p0, p1, pixel;
    } cases[] = {
        {0.1, 0.1, 100, 10, 610, 10},       {100, 0.1, 100, 10, 610, 610},
        {10, 0.1, 100, 10, 610, 410},       {1, 1e-3, 1e3, 500, 100, 300},        // upward, like a y axis
        {1e-9, 0.1, 100, 10, 610, -590},    {0, 0.1, 100, 10, 610, -590},         // below: one length beyond at most
        {1e300, 0.1, 100, 10, 610, 1210},   {1e150, 1e-300, 1e300, 0, 600, 450},  // a span no double holds
        {1e-300, 1e-300, 1e300, 0, 600, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const LogScale scale{c.lo, c.hi, c.p0, c.p1};
        EXPECT_NEAR(scale.to_pixel(c.value), c.pixel, 1e-9);
        if (c.value >= c.lo && c.value <= c.hi) {
            EXPECT_NEAR(scale.from_pixel(c.pixel), c.value, 1e-12 * c.value);
        }
    }
    const LogScale axis{0.1, 100, 10, 610};
    EXPECT_NEAR(axis.to_pixel(std::nan("")), -590, 1e-9);
    EXPECT_EQ(axis.from_pixel(-5), 0.1);  // outside the pixels: at the axis's end
}

// Left and Right go by frequency, whichever side of the harmonics Fres is.
TEST(Plot, MarkersRunInFrequency) {
    for (const double f : {1.9, 5.0, 10.0}) {
        const Plot plot = make_plot(calculate(Inputs{f, 0.12, 3.0}));
        ASSERT_EQ(plot.markers.size(), 4u);
        for (std::size_t i = 1; i < plot.markers.size(); ++i)
            EXPECT_LE(plot.markers[i - 1].frequency, plot.markers[i].frequency);
        int chosen = -1;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(chosen = next_marker(plot, chosen, true), i);
        EXPECT_EQ(next_marker(plot, chosen, true), 0);
        EXPECT_EQ(next_marker(plot, 0, false), 3);
        EXPECT_EQ(next_marker(plot, -1, false), 3);
    }
    EXPECT_EQ(next_marker(nothing_to_plot("why"), -1, true), -1);
}

// The whole range the calculation accepts: finite axes, a bounded number of
// ticks and samples, no NaN, whatever the inputs.
TEST(Plot, DrawsSensiblyAtTheEdges) {
    const Inputs cases[] = {{1.9, -0.12, -3.0},      {1e300, 1e-300, 1e-300}, {1e-300, 1e150, 1e150},
                            {5e307, 1e-150, 1e-150}, {1.9, 1e-300, 1e300},    {9e306, 0.12, 3.0},
                            {1e-300, 1e-300, 1},     {1e-302, 0.12, 3.0}};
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
        EXPECT_EQ(plot.samples.size(), 652u);  // every input that completes draws
        for (const Sample& s : plot.samples) {
            EXPECT_FALSE(std::isnan(s.magnitude));
            for (const double p : {LogScale{plot.f_min, plot.f_max, 0, 600}.to_pixel(s.frequency),
                                   LogScale{plot.x_min, plot.x_max, 400, 0}.to_pixel(s.magnitude)})
                EXPECT_TRUE(p >= -600 && p <= 1200) << p;
        }
        EXPECT_FALSE(plot.description.empty());
        // No "inf" or "nan" in what a person reads, at the ends or the markers.
        for (const double ghz : {plot.f_min, plot.f_max, std::sqrt(plot.f_min) * std::sqrt(plot.f_max)}) {
            const std::string r = read_out(in, ghz);
            EXPECT_EQ(r.find("inf"), std::string::npos) << r;
            EXPECT_EQ(r.find("nan"), std::string::npos) << r;
        }
        for (const Marker& m : plot.markers) EXPECT_EQ(m.read_out.find("inf"), std::string::npos) << m.read_out;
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
    // At a marker, the calculation's own values, which the curve's
    // arithmetic at 3 Fo can round otherwise; near resonance only the
    // digits they hold.
    const Calculation c = calculate(Inputs{1.9, 0.12, 3.0});
    EXPECT_EQ(harmonic(plot, 2).read_out, "3\u00B7Fo: 5.700 GHz, X = " + si_text((*c.net)[2], 0, "\u03A9") + ", " +
                                              effective_text(c, 2) + ", capacitive");
    const Plot near = make_plot(calculate(Inputs{8.388202160501809, 0.12, 3.0}));
    EXPECT_EQ(harmonic(near, 0).read_out.rfind("Fo: 8.388 GHz, X = \u2248 0 \u03A9, at resonance (within ", 0), 0u);
    EXPECT_NE(read_out(near.inputs, 8.388202160501809).find("\u2248 0 \u03A9, at resonance"), std::string::npos);
    const std::string table = markers_table(plot);
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "Marker\tFrequency (GHz)\tNet reactance (\u03A9)\tEffective value\tUnit\tType");
    EXPECT_NE(table.find("\nFo\t1.9\t"), std::string::npos);
    EXPECT_NE(table.find("\tpF\tCap\n"), std::string::npos);
}

// The distance between the segment a to b and the rectangle's pixels, the
// square from (x, y) to (x + w, y + h); 0 where they meet. Apart, the
// nearest points are an end of the segment or a corner of the rectangle.
double segment_to_rect(Point a, Point b, const Rect& r) {
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    // Meeting: the part of the segment inside the square, by its parameter.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    bool meets = true;
    for (const auto& [p, q] :
         {std::pair{-dx, a.x - x0}, std::pair{dx, x1 - a.x}, std::pair{-dy, a.y - y0}, std::pair{dy, y1 - a.y}}) {
        if (p == 0) {
            if (q < 0) meets = false;
        } else if (p < 0) {
            t0 = std::max(t0, q / p);
        } else {
            t1 = std::min(t1, q / p);
        }
    }
    if (meets && t0 <= t1) return 0;
    const auto to_square = [&](Point p) {
        return std::hypot(std::max({x0 - p.x, 0.0, p.x - x1}), std::max({y0 - p.y, 0.0, p.y - y1}));
    };
    const auto to_segment = [&](double px, double py) {
        const double length = dx * dx + dy * dy;
        const double t = length > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0) : 0;
        return std::hypot(a.x + t * dx - px, a.y + t * dy - py);
    };
    return std::min(
        {to_square(a), to_square(b), to_segment(x0, y0), to_segment(x1, y0), to_segment(x0, y1), to_segment(x1, y1)});
}

// Where the labels go, at the view's smallest, default and a large size,
// for inputs whose markers crowd or whose curve runs where a label would
// stand: none over another, over a marker's dot, over the resonance's line
// or over the curve's ink (its 2-pixel pen reaches a pixel whose square
// lies within 1 of the line), all inside the plot; a leader only where the
// label had to move away.
TEST(LabelPlacement, KeepsLabelsApartInsideAndOffTheCurve) {
    const struct {
        Inputs inputs;
        const char* what;
    } cases[] = {
        {{1.9, 0.12, 3.0}, "the worked example"},
        {{5, 0.12, 3.0}, "Fo 5 GHz"},
        {{10, 0.12, 3.0}, "Fo 10 GHz"},
        {{0.433, 0.12, 3.0}, "Fo 0.433 GHz"},
        {{2.4, 2.2, 1.5}, "2.4 GHz, Ls 2.2 nH, Cs 1.5 pF"},
        {{0.01, 0.12, 3.0}, "Fo 10 MHz: three labels in one pile"},
        {{8.388202160501809, 0.12, 3.0}, "Fo at Fres"},
        {{9e306, 0.12, 3.0}, "an axis no double spans"},
    };
    const int height = 15;
    for (const auto& c : cases) {
        for (const auto& [w, h] : {std::pair{480, 300}, std::pair{640, 400}, std::pair{1280, 800}}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(w) + "x" + std::to_string(h));
            const Plot plot = make_plot(calculate(c.inputs));
            // The view's own margins: tick labels and titles at the left and below.
            const Rect area{78, 27, w - 96, h - 75};
            std::vector<int> widths;
            for (const Marker& m : plot.markers) {
                int characters = 0;
                for (const char ch : m.label) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
                widths.push_back(7 * characters);
            }
            const std::vector<PlacedLabel> placed = place_labels(plot, area, widths, height);
            ASSERT_EQ(placed.size(), plot.markers.size());
            const Rect line = resonance_line(plot, area);
            // The curve as drawn: every sample's point, in the plot's axes.
            std::vector<Point> curve;
            for (const Sample& s : plot.samples)
                curve.push_back({LogScale{plot.f_min, plot.f_max, double(area.x), double(area.x + area.w - 1)}.to_pixel(
                                     s.frequency),
                                 LogScale{plot.x_min, plot.x_max, double(area.y + area.h - 1), double(area.y)}.to_pixel(
                                     s.magnitude)});
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const Rect& r = placed[i].rect;
                SCOPED_TRACE(plot.markers[i].label);
                EXPECT_TRUE(placed[i].fits);
                EXPECT_EQ(r.w, widths[i]);
                EXPECT_TRUE(area.contains(r));
                EXPECT_FALSE(r.intersects(line));
                for (std::size_t j = 0; j < placed.size(); ++j) {
                    if (j != i) {
                        EXPECT_FALSE(r.intersects(placed[j].rect)) << plot.markers[j].label;
                    }
                    if (plot.markers[j].effective) {
                        EXPECT_FALSE(r.intersects(marker_dot(marker_point(plot, area, j)))) << plot.markers[j].name;
                    }
                }
                double nearest = 1e9;
                for (std::size_t k = 1; k < curve.size(); ++k)
                    nearest = std::min(nearest, segment_to_rect(curve[k - 1], curve[k], r));
                EXPECT_GE(nearest, 1.0) << "the curve runs through the label";
                if (!placed[i].leader && plot.markers[i].effective) {
                    const Point p = marker_point(plot, area, i);
                    EXPECT_LT(std::fabs(r.x + r.w / 2.0 - p.x), r.w / 2.0 + 30);
                    EXPECT_LT(std::fabs(r.y + r.h / 2.0 - p.y), 45);
                }
            }
        }
    }
}

}  // namespace
}  // namespace velmarin
