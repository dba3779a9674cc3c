// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "presentation.h"

namespace velmarin {
namespace {

constexpr double largest = std::numeric_limits<double>::max();
constexpr double smallest = 1e-300;
// Evenly spaced on the log axis, and more near the resonance, where the
// curve turns fastest.
constexpr int samples_across = 600;
constexpr int samples_near_resonance = 24;
// How far below its top the y axis reaches: the dip at resonance goes to 0.
constexpr double depth = 1e6;

double decade_below(double v) { return std::max(smallest, std::pow(10.0, std::floor(std::log10(v)))); }
double decade_above(double v) { return std::min(1e308, std::pow(10.0, std::ceil(std::log10(v)))); }

// Where a frequency lies: the calculation's own test, or, without a
// resonance, the sign of the net reactance.
Kind kind_at(std::optional<double> resonance, double ghz, double x) {
    if (resonance) return ghz < *resonance ? Kind::capacitive : Kind::inductive;
    return x < 0 ? Kind::capacitive : Kind::inductive;
}

// A tick's label: the value with its SI prefix and no trailing zeros.
std::string tick_label(double value, int exponent, std::string_view unit) {
    std::string text = si_text(value, exponent, unit);
    const std::size_t blank = text.find(' ');
    std::string number = text.substr(0, blank);
    if (number.find('.') != std::string::npos && number.find('e') == std::string::npos) {
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
    }
    return number + text.substr(blank);
}

// Ticks at 1, 2 and 5 in each decade where there is room for them, at
// every decade or every few decades where there is not.
std::vector<Tick> ticks(double lo, double hi, int exponent, std::string_view unit) {
    std::vector<Tick> out;
    const int first = int(std::floor(std::log10(lo))), last = int(std::ceil(std::log10(hi)));
    const int decades = last - first;
    const int stride = std::max(1, (decades + 9) / 10);
    for (int e = first; e <= last; ++e) {
        for (const double m : {1.0, 2.0, 5.0}) {
            if (m != 1 && decades > 4) continue;
            if (m == 1 && (e - first) % stride != 0) continue;
            const double v = m * std::pow(10.0, e);
            if (v < lo * (1 - 1e-9) || v > hi * (1 + 1e-9) || !std::isfinite(v) || v == 0) continue;
            out.push_back({v, tick_label(v, exponent, unit), m == 1});
        }
    }
    return out;
}

double effective_value(double ghz, double x, Kind kind) {
    const double w = (2 * PI) * ghz;
    return kind == Kind::capacitive ? -1000 / (w * x) : x / w;
}

std::string effective_text(double ghz, double x, Kind kind) {
    const bool capacitive = kind == Kind::capacitive;
    return si_text(effective_value(ghz, x, kind), capacitive ? -12 : -9, capacitive ? "F" : "H");
}

constexpr const char* marker_names[] = {"Fo", "2\u00B7Fo", "3\u00B7Fo"};

}  // namespace

double net_reactance(const Inputs& in, double ghz) {
    const double w = (2 * PI) * ghz;
    const double xl = in.ls == 0 ? zero_ls_reactance : w * in.ls;
    const double xc = in.cs == 0 ? zero_cs_reactance : 1000 / (w * in.cs);
    return xl - xc;
}

double to_pixel(double value, double lo, double hi, double p0, double p1) {
    const double v = std::clamp(value, lo, hi);
    return p0 + (std::log(v / lo) / std::log(hi / lo)) * (p1 - p0);
}

Plot nothing_to_plot(const std::string& why) {
    Plot plot{};
    plot.description = "Nothing to draw yet: " + why;
    return plot;
}

Plot make_plot(const Calculation& c) {
    if (!c.net || !c.effective[0] || !c.effective[1] || !c.effective[2])
        return nothing_to_plot("the calculation stopped before the effective values.");
    Plot plot{};
    plot.inputs = c.inputs;
    const Inputs& in = c.inputs;
    const double f = in.frequency;
    const std::optional<double> fres = c.resonance;
    if (!(f > 0) || !std::isfinite(3 * f)) {
        plot.description = "Nothing can be drawn: a logarithmic frequency axis needs a Fo above 0.";
        return plot;
    }
    const double lowest = std::min(f, fres.value_or(f)), highest = std::max(3 * f, fres.value_or(3 * f));
    plot.f_min = decade_below(lowest / 10);
    plot.f_max = decade_above(std::min(largest / 2, highest) * 2);

    std::vector<double> at;
    const double span = std::log(plot.f_max / plot.f_min);
    for (int i = 0; i <= samples_across; ++i) at.push_back(plot.f_min * std::exp(span * i / samples_across));
    if (fres && *fres > plot.f_min && *fres < plot.f_max)
        for (int j = 1; j <= samples_near_resonance; ++j) {
            const double d = std::pow(2.0, -j);
            at.push_back(*fres * (1 - d));
            at.push_back(*fres * (1 + d));
        }
    for (int k = 0; k < 3; ++k) at.push_back(c.harmonic[std::size_t(k)]);
    std::sort(at.begin(), at.end());

    double top = 0, bottom = largest;
    for (const double ghz : at) {
        const double x = net_reactance(in, ghz);
        const double m = std::isfinite(x) ? std::fabs(x) : largest;
        plot.samples.push_back({ghz, m, kind_at(fres, ghz, x)});
        if (m > 0) top = std::max(top, m), bottom = std::min(bottom, m);
    }
    if (top == 0) top = 1, bottom = 1;
    plot.x_max = decade_above(top * 1.01);
    plot.x_min = std::max(decade_below(bottom), plot.x_max / depth);
    if (plot.x_max / plot.x_min < 10) plot.x_min = plot.x_max / 10;

    for (int k = 0; k < 3; ++k) {
        const auto i = std::size_t(k);
        const Effective& e = *c.effective[i];
        const bool capacitive = e.kind == Kind::capacitive;
        // The texts the main window's descriptions give.
        plot.markers.push_back({marker_names[i], c.harmonic[i], (*c.net)[i],
                                si_text(e.value, capacitive ? -12 : -9, capacitive ? "F" : "H"), e});
    }
    if (fres) plot.markers.push_back({"Fres", *fres, net_reactance(in, *fres), "Fres " + resonance_description(c), {}});

    plot.f_ticks = ticks(plot.f_min, plot.f_max, 9, "Hz");
    plot.x_ticks = ticks(plot.x_min, plot.x_max, 0, "\u03A9");
    plot.description =
        "The magnitude of the net reactance |X| in \u03A9 against frequency, both on logarithmic axes, "
        "from " +
        tick_label(plot.f_min, 9, "Hz") + " to " + tick_label(plot.f_max, 9, "Hz") + ": " +
        (fres ? "capacitive below the resonance at " + resonance_description(c) + ", inductive above it."
              : "no resonance, so one branch only.");
    return plot;
}

std::string read_out(const Inputs& in, double ghz) {
    const std::optional<double> fres = calculate(in).resonance;
    const double x = net_reactance(in, ghz);
    const Kind kind = kind_at(fres, ghz, x);
    return si_text(ghz, 9, "Hz") + ", X = " + si_text(x, 0, "\u03A9") + ", " + effective_text(ghz, x, kind) +
           (kind == Kind::capacitive ? ", capacitive" : ", inductive");
}

std::string marker_read_out(const Plot& plot, std::size_t marker) {
    const Marker& m = plot.markers[marker];
    // At resonance X is 0; what the arithmetic gives there is rounding.
    if (!m.effective) return m.name + ": " + si_text(m.frequency, 9, "Hz") + ", X = 0 \u03A9, resonance";
    return m.name + ": " + read_out(plot.inputs, m.frequency);
}

std::string markers_table(const Plot& plot) {
    std::string out = "Marker\tFrequency (GHz)\tNet reactance (\u03A9)\tEffective value\tUnit\tType\n";
    for (const Marker& m : plot.markers) {
        out += m.name + "\t" + full_precision(m.frequency) + "\t" + full_precision(m.reactance);
        if (m.effective) {
            const bool capacitive = m.effective->kind == Kind::capacitive;
            out += "\t" + full_precision(m.effective->value) + (capacitive ? "\tpF\tCap" : "\tnH\tInd");
        } else {
            out += "\t\t\t";
        }
        out += "\n";
    }
    return out;
}

}  // namespace velmarin
