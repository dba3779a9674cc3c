// SPDX-License-Identifier: GPL-3.0-or-later
#include "sweep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "number.h"
#include "plot.h"
#include "text.h"

namespace velmarin {
namespace {

// Twelve digits tell apart any two points a sweep of at most 100,000 holds
// unless they lie within a few parts in 10^12, and leave the decimals of a
// linear step as they are typed.
constexpr int written_digits = 12;

double to_written_digits(double v) {
    std::array<char, 40> buf{};
    char* const end =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, written_digits - 1).ptr;
    double out = v;
    const auto [at, ec] = std::from_chars(buf.data(), end, out);
    return ec == std::errc() && at == end ? out : v;
}

// The points as spaced, rising; the same for every use of one sweep.
std::vector<double> spaced(const Sweep& s) {
    std::vector<double> f(std::size_t(s.points));
    const double last = s.points - 1;
    const double log_start = std::log(s.start), log_span = std::log(s.stop) - log_start;
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        const double t = double(i) / last;
        const double v =
            s.spacing == Spacing::logarithmic ? std::exp(log_start + log_span * t) : std::lerp(s.start, s.stop, t);
        f[i] = std::clamp(to_written_digits(v), s.start, s.stop);
    }
    f.front() = s.start;
    f.back() = s.stop;
    return f;
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

std::string ghz(double v) { return full_precision(v) + " GHz"; }

}  // namespace

Sweep default_sweep(const Calculation& c) {
    const Plot plot = make_plot(c);
    // The view's axis runs between whole decades, each written as its
    // decimal (the platform's pow may stand a step off 0.01), or 10 MHz to
    // 10 GHz where it draws nothing; either may reach where a term of X
    // leaves a double's range (a large Ls, whatever Fo is), and the file
    // keeps within it.
    Sweep s = plot.samples.empty() ? Sweep{0.01, 10, default_sweep_points, Spacing::logarithmic}
                                   : Sweep{to_written_digits(plot.f_min), to_written_digits(plot.f_max),
                                           default_sweep_points, Spacing::logarithmic};
    while (!std::isfinite(net_reactance(c.inputs, s.stop)) && s.stop / 2 > s.start) s.stop /= 2;
    while (!std::isfinite(net_reactance(c.inputs, s.start)) && s.start * 2 < s.stop) s.start *= 2;
    return s;
}

std::array<std::string, 3> sweep_texts(const Sweep& s) {
    std::array<char, 12> points{};
    return {full_precision(s.start), full_precision(s.stop),
            std::string(points.data(), std::to_chars(points.data(), points.data() + points.size(), s.points).ptr)};
}

SweepReading read_sweep(const SweepTexts& texts, const Inputs& inputs) {
    const Reading start = read_quantity(texts.start, sweep_start_box);
    if (!start.value) return {std::nullopt, start.problem};
    if (!(*start.value > 0))
        return {std::nullopt, std::string(sweep_start_box.caption) + ": " + quoted(texts.start) +
                                  " is not above 0; a sweep starts above 0 Hz."};
    const Reading stop = read_quantity(texts.stop, sweep_stop_box);
    if (!stop.value) return {std::nullopt, stop.problem};
    if (!(*stop.value > *start.value))
        return {std::nullopt, std::string(sweep_stop_box.caption) + ": " + quoted(texts.stop) +
                                  " is not above the start, " + ghz(*start.value) + "."};
    const Reading points = read_quantity(texts.points, sweep_points_box);
    if (!points.value) return {std::nullopt, points.problem};
    const std::string points_box = std::string(sweep_points_box.caption) + ": " + quoted(texts.points);
    if (*points.value != std::floor(*points.value)) return {std::nullopt, points_box + " is not a whole number."};
    if (*points.value < 2) return {std::nullopt, points_box + " is fewer than 2, the fewest a sweep has."};
    if (*points.value > most_sweep_points)
        return {std::nullopt, points_box + " is more than 100,000, the most a sweep has."};
    const Sweep sweep{*start.value, *stop.value, int(*points.value), texts.spacing};
    if (std::string problem = sweep_problem(sweep, inputs); !problem.empty()) return {std::nullopt, problem};
    return {sweep, {}};
}

std::string sweep_problem(const Sweep& s, const Inputs& inputs) {
    const auto beyond = [](const Quantity& box, double at, std::string_view change) {
        return std::string(box.caption) + ": at " + ghz(at) +
               " the branch's reactance is beyond the range of numbers Velmarin can hold; " + std::string(change) + ".";
    };
    if (!(s.start > 0 && s.stop > s.start && std::isfinite(s.stop)) || s.points < 2 || s.points > most_sweep_points)
        return "The sweep is not one: it runs from above 0 to a higher stop, with 2 to 100,000 points.";
    // Each term is largest at an end, and the two have one sign.
    if (!std::isfinite(net_reactance(inputs, s.start))) return beyond(sweep_start_box, s.start, "start higher");
    if (!std::isfinite(net_reactance(inputs, s.stop))) return beyond(sweep_stop_box, s.stop, "stop lower");
    const std::vector<double> f = spaced(s);
    if (std::adjacent_find(f.begin(), f.end(), std::greater_equal<>()) != f.end())
        return std::string(sweep_points_box.caption) + ": " + std::to_string(s.points) + " points from " +
               ghz(s.start) + " to " + ghz(s.stop) +
               " would not all be distinct as written; take fewer points or a wider sweep.";
    return {};
}

std::vector<double> sweep_frequencies(const Sweep& s, const Calculation& c) {
    std::vector<double> f = spaced(s);
    std::vector<double> marked(c.harmonic.begin(), c.harmonic.begin() + c.harmonics_known);
    if (c.resonance) marked.push_back(*c.resonance);
    for (const double m : marked)
        if (m >= s.start && m <= s.stop) f.push_back(m);
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return f;
}

}  // namespace velmarin
