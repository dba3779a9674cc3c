// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "losses.h"
#include "plot.h"
#include "quantity.h"
#include "sweep.h"

namespace velmarin {

// The series branch as a two-port in Touchstone 1.1, the file simulators
// and network tools exchange: the option line "# GHz S RI R 50", comment
// lines naming the parts and the program, and a line per frequency of the
// plot (Fo, 2 Fo, 3 Fo and Fres among them, exactly) with S11 S21 S12 S22
// as real and imaginary parts at full precision, "." as the point whatever
// the locale. For a series impedance Z = jX between the ports,
// S11 = S22 = Z / (Z + 2 Z0) and S21 = S12 = 2 Z0 / (Z + 2 Z0); X is the
// calculation's own at the harmonics and 0 at Fres. Empty for a plot with
// nothing drawn.
std::string touchstone(const Plot& plot, std::string_view version, double z0 = 50);

// The box of the reference impedance, in ohms.
inline constexpr Prefix impedance_prefixes[] = {{"m", -3}, {"", 0}, {"k", 3}, {"M", 6}};
inline constexpr Quantity reference_impedance{"reference_impedance", "Reference impedance (\u03A9)", "\u03A9", 0,
                                              impedance_prefixes};

// The branch with its losses, mounted in series or from the line to ground,
// in Z0, over a sweep: the option line "# GHz S RI R <Z0>", comment lines
// naming the model (losses.h: model_text), the mounting, the parts and the
// sweep, and a line per frequency of sweep_frequencies, S11 S21 S12 S22
// (response.h: s_parameters) as real and imaginary parts, every number the
// shortest decimal that reads back as its double. X is the calculation's
// own at the harmonics, 0 at Fres, and net_reactance elsewhere. Empty for
// inputs that do not calculate to their effective values, losses with no
// finite resistance, a Z0 that is not above 0 and finite, or a sweep with a
// problem (sweep_problem).
std::string touchstone(const Inputs& inputs, const Losses& losses, Mounting mounting, double z0, const Sweep& sweep,
                       std::string_view version);

// The reference impedance as its box reads it, in ohms: as every box reads a
// number, with a unit of "m\u03A9", "\u03A9", "k\u03A9" or "M\u03A9" if any, and
// refused outside the impedances a reference takes, 1 m\u03A9 to 1 M\u03A9.
Reading read_reference_impedance(std::string_view text);

// Why a file could not be written, from the error the system gave (an errno
// value), in words that end a sentence: "the disk is full."
std::string why_not_written(int error);

}  // namespace velmarin
