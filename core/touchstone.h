// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "plot.h"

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

}  // namespace velmarin
