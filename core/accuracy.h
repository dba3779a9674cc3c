// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "calculation.h"

namespace velmarin {

// How far what a run computed may lie from exact arithmetic on the same
// inputs and the same operations (the program's PI and 0.001 as the
// doubles they are). Every step but one costs a few roundings; the net
// reactance Xk = k XL - XC / k subtracts two nearly equal terms near
// resonance, and what it loses there grows as (|k XL| + |XC / k|) / |Xk|,
// about 1 / delta for delta = |k Fo / Fres - 1|.

// A computed value and how far from it the exact value of the operations
// that gave it may lie. Each operation below does what the calculation
// does in doubles and carries the bound: its operands' errors, in full
// rather than to first order only, and its own rounding, at most 2^-53 of
// a normal result and, where the result is subnormal or 0, the smallest
// subnormal. A bound is rounded up as it is computed; an operation known
// to be exact adds nothing.
struct Bounded {
    double value = 0;
    double error = 0;  // absolute, in the value's unit; infinite where nothing is known
};

// The error of one rounding, relative to a normal result.
inline constexpr double rounding_unit = 0x1p-53;

inline constexpr Bounded exactly(double v) { return {v, 0}; }
Bounded operator*(const Bounded& a, const Bounded& b);
Bounded operator/(const Bounded& a, const Bounded& b);
Bounded operator+(const Bounded& a, const Bounded& b);
Bounded operator-(const Bounded& a, const Bounded& b);
Bounded operator-(const Bounded& a);
Bounded root(const Bounded& a);
// a x 2^power, exact but where the result is subnormal.
Bounded scaled(const Bounded& a, int power);
// 3 a: its rounding, 2 a + a, found exactly.
Bounded tripled(const Bounded& a);
// log10 |a|, for a value other than 0: the value's own error, and the
// logarithm's few roundings.
Bounded log10_of(const Bounded& a);

// The per-cent change of the effective value at harmonic k for one per cent
// more Cs and one per cent more Ls: the derivatives of its logarithm.
struct Sensitivity {
    double to_cs, to_ls;
};

struct Accuracy {
    Bounded harmonic;   // k Fo, GHz
    Bounded reactance;  // Xk, ohm
    Bounded effective;  // pF or nH
    // |k Fo| / Fres - 1, signed, computed without the cancellation of the
    // subtraction; +inf where (k Fo / Fres)^2 leaves a double's range.
    Bounded offset;
    // |k Fo| / Fres, where its square is a normal double; its log10 always.
    Bounded ratio, log10_ratio;
    Bounded to_cs, to_ls;  // the sensitivities, where Xk is not 0
};

// For a harmonic whose effective value the run reached.
std::optional<Accuracy> accuracy(const Calculation& calculation, int k);

// The harmonic k Fo, for a harmonic the run reached; Fres, where it did.
Bounded harmonic(const Calculation& calculation, int k);
std::optional<Bounded> resonance(const Calculation& calculation);

// The net reactance and the effective value as the plot's read-out
// computes them at any frequency, where both parts are not 0.
struct ReadOut {
    Bounded reactance, effective;
    Kind kind;
};
ReadOut read_out_values(const Inputs& inputs, double ghz, double resonance);

// The net reactance at any frequency, as net_reactance computes it, with
// its bound: for a branch's response away from the harmonics.
Bounded bounded_reactance(const Inputs& inputs, double ghz);

// Just the sensitivities, for a harmonic whose effective value the run
// reached and is not 0.
std::optional<Sensitivity> sensitivity(const Calculation& calculation, int k);

// The per-cent change from `was` to `now`, (now - was) / |was| x 100, with
// the error of both, the divisor's included.
Bounded change_in_percent(const Bounded& now, const Bounded& was);

}  // namespace velmarin
