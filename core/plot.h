// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calculation.h"

namespace velmarin {

// The circuit across frequency, as a log-log plot of |X(f)| shows it: the
// curve, the marked frequencies, the axes and where the labels go, in
// values and pixels; a window only paints them.

struct Sample {
    double frequency;  // GHz
    double magnitude;  // |X| in ohm
    Kind kind;
};

// One marked frequency: a harmonic or the resonance.
struct Marker {
    std::string name;                    // "Fo", "2·Fo", "3·Fo", "Fres"
    double frequency;                    // GHz
    double reactance;                    // X in ohm, signed: the calculation's own at a harmonic
    std::string label;                   // what is written beside it: the effective value, or "Fres 8.388 GHz"
    std::string read_out;                // what the read-out says at it, from the calculation's own values
    std::optional<Effective> effective;  // the calculation's own; none for the resonance
};

struct Tick {
    double value;
    std::string label;
    bool decade;  // a power of ten, labelled first when room is short
};

struct Plot {
    Inputs inputs;
    double f_min, f_max;          // GHz, the x axis
    double x_min, x_max;          // ohm, the y axis
    std::vector<Sample> samples;  // in rising frequency
    std::vector<Marker> markers;  // in rising frequency, the resonance among them
    std::vector<Tick> f_ticks, x_ticks;
    std::string description;  // what is plotted, in a sentence
    std::string inputs_text;  // the inputs as read, for a copy of the picture
};

inline constexpr const char* frequency_title = "Frequency";
inline constexpr const char* reactance_title = "|X| (\u03A9)";

// The plot of a completed calculation's inputs: the range holds Fo, 3 Fo
// and Fres with a decade below and at least a factor of two above. A
// calculation that stopped before its effective values has nothing to
// plot: that plot says so.
Plot make_plot(const Calculation& calculation);

// A plot with nothing drawn, whose description says so and why, as the
// view shows it before any input calculates.
Plot nothing_to_plot(const std::string& why);

// A logarithmic axis from `lo` to `hi`, mapped linearly onto the pixels
// `p0` to `p1` (p1 above p0 for an axis that rises up the screen), computed
// in logarithms so that any span of doubles maps.
struct LogScale {
    double lo, hi;  // the values at the axis's ends
    double p0, p1;  // their pixels
    // A value's pixel. Values outside the axis map outside the pixels, but
    // never further than the axis's length beyond either end: every result
    // is finite and in reach of an int.
    double to_pixel(double value) const;
    // The value at a pixel: to_pixel's inverse on [p0, p1], and an end of
    // the axis beyond them.
    double from_pixel(double pixel) const;
};

// What the read-out says at a frequency: "2.500 GHz, X = -15.21 Ω, 2.375 pF, capacitive".
std::string read_out(const Inputs& inputs, double ghz);

// What the read-out says at a marker: its name and its read-out.
std::string marker_read_out(const Plot& plot, std::size_t marker);

// The marker after (or before) `chosen` in frequency, round the ends; -1
// chooses none, from which the first step goes to an end.
int next_marker(const Plot& plot, int chosen, bool forward);

// The markers as a tab-separated table with a header row, at full precision.
std::string markers_table(const Plot& plot);

// ---------------------------------------------------------------------------
// Where the markers' labels go.

// A rectangle of pixels, as Qt's QRect has it: right() and bottom() are the
// last column and row inside it.
struct Rect {
    int x, y, w, h;
    int right() const { return x + w - 1; }
    int bottom() const { return y + h - 1; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool intersects(const Rect& o) const {
        return !empty() && !o.empty() && x <= o.right() && o.x <= right() && y <= o.bottom() && o.y <= bottom();
    }
    bool contains(const Rect& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
};

struct PlacedLabel {
    Rect rect;
    bool leader;  // drawn away from its marker: a line joins the two
    bool fits;    // false only where the plot is too small for every label
};

// The markers' pixel points in `area` (x right, y down).
struct Point {
    double x, y;
};

// The plot's axes in `area`: frequency from its left column to its right,
// |X| from its bottom row up to its top.
struct Scales {
    LogScale f, x;
    Point at(double ghz, double ohm) const { return {f.to_pixel(ghz), x.to_pixel(ohm)}; }
};
Scales scales(const Plot& plot, const Rect& area);

Point marker_point(const Plot& plot, const Rect& area, std::size_t marker);

// The curve as it is drawn in `area`: a line through every sample's point,
// in order (a view colours each run of one kind, but draws every segment).
std::vector<Point> curve_points(const Plot& plot, const Rect& area);

// How far from its line the curve's pen inks a pixel, its antialiasing
// included: the view draws it 2 pixels wide.
inline constexpr double curve_reach = 2;

// The dot drawn at a marker, and the resonance's line, which no label covers.
Rect marker_dot(Point at);
Rect resonance_line(const Plot& plot, const Rect& area);

// A rectangle for each marker's label, `widths[i]` wide and `height` high,
// inside `area`: none over another, over a marker's dot, over the
// resonance's line or over the curve; beside its marker where there is room,
// else as near as there is, with a leader.
std::vector<PlacedLabel> place_labels(const Plot& plot, const Rect& area, const std::vector<int>& widths, int height);

}  // namespace velmarin
