// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "accuracy.h"
#include "presentation.h"

namespace velmarin {
namespace {

// Stands in for a reactance too large for a double, so that such a sample still has a place on the
// axis. Values are capped at half of it before they are doubled or scaled up, which keeps those
// products finite.
constexpr double largest = std::numeric_limits<double>::max();
// The floor of every decade_below(): an axis that started at 0 would have no logarithm.
constexpr double smallest = 1e-300;
// Evenly spaced on the log axis, and more near the resonance, where the
// curve turns fastest.
constexpr int samples_across = 600;
constexpr int samples_near_resonance = 24;
// How far below its top the y axis reaches: the dip at resonance goes to 0.
constexpr double depth = 1e6;

// The power of ten at or below v: 0.24 has the logarithm -0.62, floored to -1, which gives 0.1.
// For a v of 0 the logarithm is minus infinity and the power 0, so the floor of 1e-300 is
// returned.
double decade_below(double v) { return std::max(smallest, std::pow(10.0, std::floor(std::log10(v)))); }
// Above 1e308 the next power of ten would be infinite, so the top stays at 1e308. Values beyond it
// are still drawn, as LogScale::to_pixel() clamps them.
double decade_above(double v) { return std::min(1e308, std::pow(10.0, std::ceil(std::log10(v)))); }

// A tick's label: the value with its SI prefix and no trailing zeros.
std::string tick_label(double value, int exponent, std::string_view unit) {
    std::string text = si_text(value, exponent, unit);
    const std::size_t blank = text.find(' ');
    std::string number = text.substr(0, blank);
    // "100.0 MHz" loses its zeros and then its point, while a number without a point keeps its
    // zeros, which count. The exponent form is left alone: stripping "1.000e30" from the end would
    // turn it into "1.000e3".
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
    // The decades divided by ten, rounded up, so at most eleven ticks remain: 25 decades give 34 /
    // 10 = 3, a tick at every third. Up to 10 decades give 1.
    const int stride = std::max(1, (decades + 9) / 10);
    for (int e = first; e <= last; ++e) {
        for (const double m : {1.0, 2.0, 5.0}) {
            if (m != 1 && decades > 4) continue;
            if (m == 1 && (e - first) % stride != 0) continue;
            const double v = m * std::pow(10.0, e);
            // The ends come from pow() and divisions, so a tick meant for the very end may differ
            // from it in the last bits; the tolerance keeps it. Powers that overflow or vanish at
            // the ends of a double's range are dropped.
            if (v < lo * (1 - 1e-9) || v > hi * (1 + 1e-9) || !std::isfinite(v) || v == 0) continue;
            out.push_back({v, tick_label(v, exponent, unit), m == 1});
        }
    }
    return out;
}

// The read-out at harmonic k, from the calculation's own values and with
// the digits they hold.
std::string harmonic_read_out(const Calculation& c, int k) {
    const auto i = std::size_t(k);
    // Dereferenced without a test: make_plot() gets here only once it has seen a resonance and the
    // last effective value.
    const Accuracy a = *accuracy(c, k);
    const int x_digits = digits_held(a.reactance.value, a.reactance.error);
    // No digit held has two meanings. With a finite error the reactance cannot be told from 0,
    // which is said as such; with an infinite one nothing is known about it.
    const std::string x = x_digits                           ? si_text(a.reactance.value, 0, "\u03A9", x_digits)
                          : std::isfinite(a.reactance.error) ? "\u2248 0 \u03A9"
                                                             : "not known to one digit";
    std::string out = harmonic_text(c, k) + ", X = " + x + ", " + effective_text(c, k);
    // Whether the part acts as an inductor or a capacitor is said only when its value holds at
    // least one digit.
    if (digits_held(a.effective.value, a.effective.error)) out += kind_clause(c.effective[i]->kind);
    return out;
}

}  // namespace

// The two logarithms are subtracted rather than hi divided by lo, a ratio that could overflow. A
// value off the axis lands at most one axis length past its end, so the pixel stays small enough
// to convert to int. NaN is caught before the clamp, which would let it through; like 0 and
// negative values it goes one length before p0. With lo 0.1 and hi 10, the value 1 gives t = 0.5,
// the middle.
double LogScale::to_pixel(double value) const {
    const double span = std::log(hi) - std::log(lo);
    double t = value > 0 ? (std::log(value) - std::log(lo)) / span : -1;
    t = std::isnan(t) ? -1 : std::clamp(t, -1.0, 2.0);
    return p0 + t * (p1 - p0);
}

// The inverse of to_pixel() within the axis; pixels outside it give the nearer end. The negated
// test also catches the NaN of an axis of no length, and the last clamp holds back an exp() that
// rounds past lo or hi.
double LogScale::from_pixel(double pixel) const {
    const double t = (pixel - p0) / (p1 - p0);
    if (!(t > 0)) return lo;
    if (t >= 1) return hi;
    return std::clamp(std::exp(std::log(lo) + t * (std::log(hi) - std::log(lo))), lo, hi);
}

Plot nothing_to_plot(const std::string& why) {
    Plot plot{};
    plot.description = "Nothing to draw yet: " + why;
    return plot;
}

Plot make_plot(const Calculation& c) {
    // Everything below dereferences the resonance, the net reactances and the effective values on
    // the strength of this test.
    if (!c.resonance || !c.effective[2]) return nothing_to_plot("the calculation stopped before the effective values.");
    Plot plot{};
    plot.inputs = c.inputs;
    const Inputs& in = c.inputs;
    const double f = in.frequency, fres = *c.resonance;
    plot.inputs_text = velmarin::inputs_text(in);
    // Written as a negation so that NaN is refused too. The plot returned holds the inputs but no
    // samples or markers.
    if (!(f > 0)) {
        plot.description = "Nothing can be drawn: a logarithmic frequency axis needs a Fo above 0.";
        return plot;
    }
    const double lowest = std::min(f, fres), highest = std::max(c.harmonic[2], fres);
    // At least a full decade of room below and a factor of two above, then out to whole decades: a
    // lowest of 2.4 GHz gives 0.24 and so 0.1, a highest of 7.2 GHz gives 14.4 and so 100.
    plot.f_min = decade_below(lowest / 10);
    plot.f_max = decade_above(std::min(largest / 2, highest) * 2);

    // Spaced in logarithms, which hold any span of doubles.
    std::vector<double> at;
    const double log_min = std::log(plot.f_min), span = std::log(plot.f_max) - log_min;
    for (int i = 0; i <= samples_across; ++i)
        at.push_back(std::clamp(std::exp(log_min + span * i / samples_across), plot.f_min, plot.f_max));
    if (fres > plot.f_min && fres < plot.f_max)
        for (int j = 1; j <= samples_near_resonance; ++j) {
            // Each step halves the distance to the resonance on both sides, from half of fres down
            // to 2^-24 of it, about 6e-8. The points close in on the dip without relying on the
            // even samples to hit it.
            const double d = std::pow(2.0, -j);
            at.push_back(fres * (1 - d));
            at.push_back(fres * (1 + d));
        }
    // The harmonics are samples themselves, so each marker's dot sits on a corner of the drawn
    // line and not beside a chord. The sort then puts all three sets in order, since consecutive
    // samples are joined.
    for (int k = 0; k < 3; ++k) at.push_back(c.harmonic[std::size_t(k)]);
    std::sort(at.begin(), at.end());

    double top = 0, bottom = largest;
    for (const double ghz : at) {
        const double x = net_reactance(in, ghz);
        const double m = std::isfinite(x) ? std::fabs(x) : largest;
        // The kind follows from the side of the resonance and not from the sign of x, which
        // rounding can upset close to it.
        plot.samples.push_back({ghz, m, ghz < fres ? Kind::capacitive : Kind::inductive});
        // A magnitude of 0 has no place on a logarithmic axis, so it sets neither end.
        if (m > 0) top = std::max(top, m), bottom = std::min(bottom, m);
    }
    if (top == 0) top = 1, bottom = 1;
    // The extra hundredth keeps a peak that is itself a power of ten off the top edge: 1000
    // becomes 1010 and the axis ends at 10000. The foot is then no lower than 0.01, a millionth of
    // that.
    plot.x_max = decade_above(std::min(top, largest / 2) * 1.01);
    plot.x_min = std::max(decade_below(bottom), plot.x_max / depth);
    // At least one decade is kept, as to_pixel() divides by the span. It would be 0 where top and
    // bottom both meet the 1e308 cap.
    if (plot.x_max / plot.x_min < 10) plot.x_min = plot.x_max / 10;

    for (int k = 0; k < 3; ++k) {
        const auto i = std::size_t(k);
        // The texts the main window's descriptions give.
        // A label stays short: where not one digit is known, just where it is.
        const Accuracy a = *accuracy(c, k);
        const std::string label = digits_held(a.effective.value, a.effective.error) ? effective_text(c, k)
                                  : std::fabs(a.offset.value) < 0.01                ? "at resonance"
                                                                                    : "not known to one digit";
        const std::string name(names_of(k).term);
        plot.markers.push_back(
            {name, c.harmonic[i], (*c.net)[i], label, name + ": " + harmonic_read_out(c, k), c.effective[i]});
    }
    // At resonance X is 0; what the arithmetic gives there is rounding.
    const std::string fres_text = resonance_text(c);
    // The empty effective value is what marks this as the resonance: marker_point(),
    // resonance_line(), place_labels() and markers_table() all tell it from the harmonics by that.
    const Marker resonance{"Fres", fres, 0, "Fres " + fres_text, "Fres: " + fres_text + ", X = 0 \u03A9, resonance",
                           {}};
    // Markers stay in order of frequency, which is the order next_marker() steps through. At an
    // equal frequency the resonance comes after the harmonic.
    plot.markers.insert(std::upper_bound(plot.markers.begin(), plot.markers.end(), fres,
                                         [](double v, const Marker& m) { return v < m.frequency; }),
                        resonance);

    plot.f_ticks = ticks(plot.f_min, plot.f_max, 9, "Hz");
    plot.x_ticks = ticks(plot.x_min, plot.x_max, 0, "\u03A9");
    plot.description =
        "The magnitude of the net reactance |X| in \u03A9 against frequency, both on logarithmic axes, from " +
        tick_label(plot.f_min, 9, "Hz") + " to " + tick_label(plot.f_max, 9, "Hz") + ": " +
        std::string(words_of(Kind::capacitive).adjective) + " below the resonance at " + fres_text + ", " +
        std::string(words_of(Kind::inductive).adjective) + " above it.";
    return plot;
}

std::string read_out(const Inputs& in, double ghz) {
    const Calculation c = calculate(in);
    std::string out = si_text(ghz, 9, "Hz") + ", X = ";
    if (!c.resonance) return out + "not computed: the inputs have no resonance";
    // Bounded as at the harmonics: the subtraction near resonance above all.
    const ReadOut r = read_out_values(in, ghz, *c.resonance);
    if (!std::isfinite(r.reactance.value)) return out + "too large to compute";
    const int digits = digits_held(r.reactance.value, r.reactance.error);
    // As in harmonic_read_out(), an infinite error means the value is unknown, while a finite one
    // that leaves no digit means it cannot be told from 0.
    if (digits == 0 && !std::isfinite(r.reactance.error)) return out + "not known to one digit";
    if (digits == 0) return out + "\u2248 0 \u03A9, at resonance";
    out += si_text(r.reactance.value, 0, "\u03A9", digits) + ", ";
    if (!std::isfinite(r.effective.value)) return out + "an effective value too large to compute";
    const KindWords& kind = words_of(r.kind);
    const int value_digits = digits_held(r.effective.value, r.effective.error);
    if (value_digits == 0) return out + "an effective value not known to one digit";
    return out + si_text(r.effective.value, kind.exponent, kind.base, value_digits) + kind_clause(r.kind);
}

std::string marker_read_out(const Plot& plot, std::size_t marker) { return plot.markers[marker].read_out; }

// A negative `chosen` means none yet: forward starts at the first marker, backward at the last.
// Both directions wrap, so with four markers 3 leads on to 0 and 0 back to 3. Without markers the
// answer is -1, which is no index.
int next_marker(const Plot& plot, int chosen, bool forward) {
    const int count = int(plot.markers.size());
    if (count == 0) return -1;
    if (forward) return chosen < 0 ? 0 : (chosen + 1) % count;
    return chosen <= 0 ? count - 1 : chosen - 1;
}

std::string markers_table(const Plot& plot) {
    std::string out = "Marker\tFrequency (GHz)\tNet reactance (\u03A9)\tEffective value\tUnit\tType\n";
    for (const Marker& m : plot.markers) {
        out += m.name + "\t" + full_precision(m.frequency) + "\t" + full_precision(m.reactance);
        if (m.effective) {
            const KindWords& kind = words_of(m.effective->kind);
            out += "\t" + full_precision(m.effective->value) + "\t" + std::string(kind.unit) + "\t" +
                   std::string(kind.word);
        } else {
            // Three empty cells, so that the resonance's row has the six columns of the heading.
            out += "\t\t\t";
        }
        out += "\n";
    }
    return out;
}

// ---------------------------------------------------------------------------

namespace {

constexpr int gap = 6;      // between a label and what it stands beside
constexpr int padding = 2;  // kept free around every label
constexpr int dot_radius = 4;

Rect grown(const Rect& r, int by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// 0 for a point inside the rectangle, since both differences are then negative and the 0.0 wins.
double distance(Point p, const Rect& r) {
    const double dx = std::max({double(r.x) - p.x, 0.0, p.x - (r.x + r.w)});
    const double dy = std::max({double(r.y) - p.y, 0.0, p.y - (r.y + r.h)});
    return std::hypot(dx, dy);
}

// The squared distance of the point (px, py) from the segment a to b.
double squared_distance(double px, double py, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    // The foot of the perpendicular, held between the segment's ends. Two equal points make a
    // segment of no length, measured as the point a.
    const double t = length > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0) : 0;
    const double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
    return ex * ex + ey * ey;
}

// The pixels of `area` that the curve inks, or comes within `padding` of,
// counted so that any rectangle's count is four look-ups: a summed-area
// table, as a plotting library masks what its labels must not cover.
class Ink {
public:
    // The table has one row and one column more than the area, left at 0, so that neither the sums
    // nor the look-ups need a special case at the top and left edges.
    Ink(const std::vector<Point>& curve, const Rect& area, double reach)
        : area_(area), sum_(std::size_t(area.w + 1) * std::size_t(area.h + 1), 0) {
        if (area.empty()) return;
        std::vector<unsigned char> inked(std::size_t(area.w) * std::size_t(area.h), 0);
        const double r2 = reach * reach;
        for (std::size_t i = 1; i < curve.size(); ++i) {
            const Point a = curve[i - 1], b = curve[i];
            // Each pixel whose centre lies within reach, in the segment's box.
            const int x0 = std::max(area.x, int(std::floor(std::min(a.x, b.x) - reach)));
            const int x1 = std::min(area.right(), int(std::ceil(std::max(a.x, b.x) + reach)));
            const int y0 = std::max(area.y, int(std::floor(std::min(a.y, b.y) - reach)));
            const int y1 = std::min(area.bottom(), int(std::ceil(std::max(a.y, b.y) + reach)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (squared_distance(x + 0.5, y + 0.5, a, b) <= r2)
                        inked[std::size_t(y - area.y) * std::size_t(area.w) + std::size_t(x - area.x)] = 1;
        }
        // Each entry counts the inked pixels above and to the left of its corner: the pixel
        // itself, plus the counts above and to the left, less the part both include. With four
        // inked pixels in a square the last entry is 1 + 2 + 2 - 1 = 4.
        const std::size_t stride = std::size_t(area.w) + 1;
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x)
                sum_[std::size_t(y + 1) * stride + std::size_t(x + 1)] =
                    inked[std::size_t(y) * std::size_t(area.w) + std::size_t(x)] +
                    sum_[std::size_t(y) * stride + std::size_t(x + 1)] +
                    sum_[std::size_t(y + 1) * stride + std::size_t(x)] - sum_[std::size_t(y) * stride + std::size_t(x)];
    }

    // Whether any inked pixel lies in `r`, which lies inside the area.
    bool touches(const Rect& r) const {
        const std::size_t stride = std::size_t(area_.w) + 1;
        const auto at = [&](int x, int y) {
            return sum_[std::size_t(y - area_.y) * stride + std::size_t(x - area_.x)];
        };
        const int x1 = r.x + r.w, y1 = r.y + r.h;
        return at(x1, y1) - at(r.x, y1) - at(x1, r.y) + at(r.x, r.y) > 0;
    }

private:
    Rect area_;
    std::vector<int> sum_;
};

}  // namespace

Scales scales(const Plot& plot, const Rect& area) {
    // Pixels grow downwards, so the reactance axis runs from the area's bottom to its top.
    return {{plot.f_min, plot.f_max, double(area.x), double(area.right())},
            {plot.x_min, plot.x_max, double(area.bottom()), double(area.y)}};
}

Point marker_point(const Plot& plot, const Rect& area, std::size_t marker) {
    const Marker& m = plot.markers[marker];
    const Scales s = scales(plot, area);
    // The resonance's X is 0, at the foot of the axis.
    return {s.f.to_pixel(m.frequency), m.effective ? s.x.to_pixel(std::fabs(m.reactance)) : double(area.bottom())};
}

std::vector<Point> curve_points(const Plot& plot, const Rect& area) {
    const Scales s = scales(plot, area);
    std::vector<Point> out;
    out.reserve(plot.samples.size());
    for (const Sample& sample : plot.samples) out.push_back(s.at(sample.frequency, sample.magnitude));
    return out;
}

Rect marker_dot(Point at) {
    // An odd width, 11 pixels, centres the square on the dot's pixel: the radius of 4 and one
    // pixel more on each side.
    return {int(std::lround(at.x)) - dot_radius - 1, int(std::lround(at.y)) - dot_radius - 1, 2 * dot_radius + 3,
            2 * dot_radius + 3};
}

Rect resonance_line(const Plot& plot, const Rect& area) {
    for (std::size_t i = 0; i < plot.markers.size(); ++i)
        if (!plot.markers[i].effective) return {int(std::lround(marker_point(plot, area, i).x)) - 1, area.y, 3, area.h};
    // Without a resonance marker, as in a plot with nothing to draw, the line has no size.
    return {area.x, area.y, 0, 0};
}

// `widths` and the result run parallel to plot.markers. All dots and the resonance's line are
// taken before the first label is placed, so no label settles on a dot whose turn is still to
// come. Earlier labels have the first choice.
std::vector<PlacedLabel> place_labels(const Plot& plot, const Rect& area, const std::vector<int>& widths, int h) {
    const std::size_t n = plot.markers.size();
    std::vector<PlacedLabel> out(n);
    std::vector<Rect> taken;
    std::size_t resonance = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (plot.markers[i].effective) taken.push_back(marker_dot(marker_point(plot, area, i)));
        else resonance = i;
    }
    if (resonance < n) taken.push_back(resonance_line(plot, area));
    const Ink curve(curve_points(plot, area), area, curve_reach + padding);
    const auto free = [&](const Rect& r) {
        // The order matters: touches() may only be asked about a rectangle inside the area, or its
        // look-ups would leave the table.
        if (!area.contains(r) || curve.touches(r)) return false;
        return std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return grown(t, padding).intersects(r); });
    };
    const auto settle = [&](std::size_t i, const Rect& r, bool leader, bool fits) {
        out[i] = {r, leader, fits};
        taken.push_back(r);
    };
    const int step = h + padding;
    // The last place a label of width w can start at and still end inside.
    const int last_x = area.x + area.w, last_y = area.y + area.h - h;

    // The resonance's label first, beside the top of its line, lower down
    // where that is taken.
    if (resonance < n) {
        const int w = widths[resonance], line = resonance_line(plot, area).x + 1;
        bool done = false;
        // Right of the line is tried before left at each height. Testing `done` again inside keeps
        // the left side from replacing a place just found on the right.
        for (int y = area.y + gap; !done && y <= last_y; y += step)
            for (const int x : {line + gap, line - gap - w})
                if (!done && free({x, y, w, h})) settle(resonance, {x, y, w, h}, false, true), done = true;
        if (!done) settle(resonance, {std::clamp(line + gap, area.x, last_x - w), area.y, w, h}, false, false);
    }

    // Each harmonic's beside its dot, in rings further out where that is
    // taken; then the free place nearest the dot, joined by a leader.
    for (std::size_t i = 0; i < n; ++i) {
        if (i == resonance) continue;
        const int w = widths[i];
        const Point p = marker_point(plot, area, i);
        const int px = int(std::lround(p.x)), py = int(std::lround(p.y));
        const int left = area.x + padding, right = last_x - padding - w;
        // Where a label is wider than the room, `right` falls below `left` and `left` wins; free()
        // then refuses the place.
        const auto clamp_x = [&](int x) { return std::max(left, std::min(x, right)); };
        bool done = false;
        for (int ring = 0; !done && ring * step <= area.h; ++ring) {
            // For a label 14 high a step is 16: the first ring starts at py - 24 and py + 10, the
            // second at py - 40 and py + 26.
            const int above = py - dot_radius - gap - h - ring * step, below = py + dot_radius + gap + ring * step;
            for (const auto& [x, y] : {std::pair{px + gap, above}, std::pair{px + gap, below},
                                       std::pair{px - gap - w, above}, std::pair{px - gap - w, below}}) {
                const Rect r{clamp_x(x), y, w, h};
                if (done || !free(r)) continue;
                // A leader is drawn from more than 22 pixels away. In the first ring an unshifted
                // label is 6 across and 10 down from the dot, about 12 pixels, and needs none.
                settle(i, r, distance(p, r) > 3 * gap + dot_radius, true);
                done = true;
            }
        }
        if (done) continue;
        std::optional<Rect> nearest;
        // A coarse grid, half a step by 4 pixels, keeps the search short. Only a strictly nearer
        // place replaces the last, so of equals the topmost and then leftmost stays.
        for (int y = area.y; y <= last_y; y += step / 2)
            for (int x = area.x; x + w <= last_x; x += 4)
                if (const Rect r{x, y, w, h}; free(r) && (!nearest || distance(p, r) < distance(p, *nearest)))
                    nearest = r;
        // A label with no free place is still put near its dot, marked as not fitting, and counts
        // as taken for those after it.
        if (nearest) settle(i, *nearest, true, true);
        else settle(i, {clamp_x(px + gap), std::clamp(py - h, area.y, last_y), w, h}, false, false);
    }
    return out;
}

}  // namespace velmarin
