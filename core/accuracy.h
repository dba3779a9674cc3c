// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "calculation.h"

namespace velmarin {

// How far what a run computed may lie from exact arithmetic on the same
// inputs. Every step but one costs a few roundings; the net reactance
// Xk = k XL - XC / k subtracts two nearly equal terms near resonance, and
// what it loses there grows as (|k XL| + |XC / k|) / |Xk|, about 1 / delta
// for delta = |k Fo / Fres - 1|. Bounds are relative unless said otherwise,
// first order in the rounding unit, with room to spare.

// The per-cent change of the effective value at harmonic k for one per cent
// more Cs and one per cent more Ls: the derivatives of its logarithm.
struct Sensitivity {
    double to_cs, to_ls;
};

// The error of one rounding.
inline constexpr double rounding_unit = 0x1p-53;

// What a - b, the two terms as the calculation forms them, may lie from the
// exact difference, in ohm: each term's roundings (XL takes 2 and the
// decimal PI 1, k XL 1 more; XC and XC / k 4 and 1) and the subtraction's
// own. `x` is the computed difference.
double subtraction_error(double a, double b, double x);

struct Accuracy {
    double reactance;           // of Xk
    double reactance_absolute;  // of Xk, in ohm: what bounds it where it is 0
    double effective;           // of the effective value
    // k Fo / Fres - 1, signed, computed without the cancellation of the
    // subtraction, and how far it may be off, in its own units.
    double offset;
    double offset_absolute;
    Sensitivity sensitivity;
    double sensitivity_error;
};

// For a harmonic whose effective value the run reached.
std::optional<Accuracy> accuracy(const Calculation& calculation, int k);

// Just the sensitivities, for a harmonic whose effective value the run
// reached and is not 0.
std::optional<Sensitivity> sensitivity(const Calculation& calculation, int k);

}  // namespace velmarin
