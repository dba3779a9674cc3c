// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculation.h"
#include "quantity.h"

namespace velmarin {

// The frequencies a Touchstone file is written at, as the user chooses
// them to line up with a measurement or a simulation: from a start to a
// stop, a number of points, spaced evenly on a logarithmic or a linear
// scale; Fo, 2·Fo, 3·Fo and Fres are added where they lie within.

enum class Spacing { logarithmic, linear };
inline constexpr std::array<std::string_view, 2> spacing_names{"Logarithmic", "Linear"};

// The most points a sweep takes: a file of some 18 MB.
inline constexpr int most_sweep_points = 100000;

struct Sweep {
    double start, stop;  // GHz, 0 < start < stop
    int points;          // 2 to most_sweep_points
    Spacing spacing;
};

// The sweep the view draws: its frequency axis for this calculation (a
// decade below Fo and Fres to a factor of two above 3 Fo and Fres, in whole
// decades), 653 points, logarithmic; where an end of it lies beyond what X
// can be computed at, that end halved or doubled until it can. For a
// calculation that did not reach its effective values, 10 MHz to 10 GHz.
inline constexpr int default_sweep_points = 653;
Sweep default_sweep(const Calculation& calculation);

// The sweep's boxes, as their refusals name them.
inline constexpr Quantity sweep_start_box{"sweep_start_txt", "Start (GHz)", "Hz", 9, frequency_prefixes};
inline constexpr Quantity sweep_stop_box{"sweep_stop_txt", "Stop (GHz)", "Hz", 9, frequency_prefixes};
inline constexpr Quantity sweep_points_box{"sweep_points_txt", "Points", "", 0, no_prefixes};

// What the sweep's boxes hold, as typed; and the texts a sweep fills them with.
struct SweepTexts {
    std::string_view start, stop, points;
    Spacing spacing = Spacing::logarithmic;
};
std::array<std::string, 3> sweep_texts(const Sweep& sweep);

// The sweep, or a sentence that names the box and says what is wrong: a
// start or stop that is no frequency or not above 0, a stop not above the
// start, a number of points that is not a whole number from 2 to
// most_sweep_points, or a sweep that cannot be computed for these inputs
// (see sweep_problem).
struct SweepReading {
    std::optional<Sweep> sweep;
    std::string problem;
};
SweepReading read_sweep(const SweepTexts& texts, const Inputs& inputs);

// Why this sweep cannot be computed for these inputs, naming the box to
// change: an end where the branch's reactance leaves a double's range, or
// points too close to be told apart as they are written; empty where it can.
std::string sweep_problem(const Sweep& sweep, const Inputs& inputs);

// The frequencies in rising order, each once: the points as spaced, every
// one the double nearest its value to 12 significant digits (so that a
// linear sweep from 10 MHz in 10 MHz steps is written 0.01, 0.02, 0.03, as
// the instrument it is compared with lists it), the start and stop exactly
// as given; and Fo, 2·Fo, 3·Fo and Fres, as the calculation has them, where
// they lie within. For a valid sweep (sweep_problem empty).
std::vector<double> sweep_frequencies(const Sweep& sweep, const Calculation& calculation);

}  // namespace velmarin
