// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calculation.h"

namespace velmarin {

// The circuit across frequency, as a log-log plot of |X(f)| shows it: the
// curve, the marked frequencies and the axes, in values; a window maps them
// to pixels with to_pixel. Made from a calculation's inputs, with the same
// arithmetic, so that the plot and the boxes agree.

// The series branch's net reactance at a frequency in GHz, in ohm: XL - XC,
// with the same zero substitutions as the calculation. Its sign says the kind.
double net_reactance(const Inputs& inputs, double ghz);

struct Sample {
    double frequency;  // GHz
    double magnitude;  // |X| in ohm
    Kind kind;
};

// One marked frequency: a harmonic or the resonance.
struct Marker {
    std::string name;                    // "Fo", "2·Fo", "3·Fo", "Fres"
    double frequency;                    // GHz
    double reactance;                    // X in ohm, signed
    std::string label;                   // what is written beside it: the effective value, or "Fres 8.388 GHz"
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
    std::vector<Marker> markers;  // Fo, 2 Fo, 3 Fo, then Fres if there is one
    std::vector<Tick> f_ticks, x_ticks;
    std::string description;  // what is plotted, in a sentence
};

// The plot of a calculation's inputs. Without a resonance (Ls or Cs 0, or
// of opposite signs) one branch is drawn; the range holds Fo, 3 Fo and Fres
// with a decade below and at least a factor of two above. A calculation
// that stopped before its effective values has nothing to plot: that plot
// says so.
Plot make_plot(const Calculation& calculation);

// A plot with nothing drawn, whose description says so and why, as the
// view shows it before any input calculates.
Plot nothing_to_plot(const std::string& why);

// A value's place between lo and hi on a logarithmic axis, mapped linearly
// onto the pixels p0 to p1.
double to_pixel(double value, double lo, double hi, double p0, double p1);

// What the read-out says at a frequency: "2.500 GHz, X = -15.21 Ω, 2.375 pF, capacitive".
std::string read_out(const Inputs& inputs, double ghz);

// What the read-out says at a marker: "Fo: " and the read-out there, or for
// the resonance "Fres: 8.388 GHz, X = 0 Ω, resonance".
std::string marker_read_out(const Plot& plot, std::size_t marker);

// The markers as a tab-separated table with a header row, at full precision.
std::string markers_table(const Plot& plot);

}  // namespace velmarin
