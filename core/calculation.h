// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

namespace velmarin {

// The calculation alone: numbers in, numbers out, and where it stopped. No
// text is made here; presentation.h turns all of it into what people read.

// The circuit's constants. PI is deliberately this seven-decimal value: every
// result is defined by arithmetic with it, not with full-precision pi.
inline constexpr double PI = 3.1415926;
inline constexpr double zero_ls_reactance = 1e-6;  // ohm, stands in for XL when Ls is 0
inline constexpr double zero_cs_reactance = 1e6;   // ohm, stands in for XC when Cs is 0

// The three inputs as read: Fo in GHz, Ls in nH, Cs in pF.
struct Inputs {
    double frequency, ls, cs;
};

// Which side of resonance a harmonic lies on.
enum class Kind { capacitive, inductive };

// An effective value at one harmonic: pF when capacitive, nH when inductive.
struct Effective {
    double value;
    Kind kind;
};

// Why a run stopped, one value for each thing that can go wrong at each step.
enum class Problem {
    harmonic_too_large,              // steps 3 and 4
    inductive_reactance_too_large,   // step 5
    frequency_zero,                  // step 6: 1000 / (2 PI f Cs) with f = 0
    frequency_times_cs_too_small,    // step 6: the product underflows to 0
    capacitive_reactance_too_large,  // step 6
    net_reactance_too_large,         // step 7
    opposite_signs,                  // step 8: the square root of a negative product
    ls_zero,                         // step 8
    cs_zero,                         // step 8
    ls_and_cs_zero,                  // step 8
    product_too_small,               // step 8: Ls Cs underflows to 0
    product_too_large,               // step 8
    at_resonance,                    // step 10: the harmonic lies where Xk is exactly 0
    effective_too_large,             // step 10
};

// The kind of arithmetic failure behind a problem.
enum class Cause { division_by_zero, negative_square_root, overflow };

struct Stop {
    Problem problem;
    int harmonic = 0;  // 0, 1, 2 for Fo, 2 Fo, 3 Fo, where the problem is at one
};

// The step (2 to 10, in the order they run; the first reads the inputs) a
// run stopped at, and the cause.
int step_of(const Stop& stop);
Cause cause_of(Problem problem);

// Everything one run computed, in the order it computed it; what a run that
// stopped early did not reach is absent.
struct Calculation {
    Inputs inputs{};
    int harmonics_known = 0;                   // how many of f, 2 f, 3 f
    std::array<double, 3> harmonic{};          // GHz
    std::optional<double> xl, xc;              // ohm, at Fo
    std::optional<std::array<double, 3>> net;  // X1, X2, X3 in ohm
    std::optional<double> resonance;           // GHz
    std::array<std::optional<Effective>, 3> effective;
    std::optional<Stop> stop;
};

// The series branch's net reactance at any frequency in GHz, in ohm:
// XL - XC with the same operations and zero substitutions as the run's at
// Fo. Its sign says the kind; it is not finite where a term overflows.
double net_reactance(const Inputs& inputs, double ghz);

// Runs the steps on inputs already read. On a step with no finite result it
// stops there, keeping what the steps before it computed.
Calculation calculate(const Inputs& inputs);

}  // namespace velmarin
