// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"

#include <cmath>
#include <limits>

namespace velmarin {
namespace {

// One run. Each arithmetic operation checks its result; the first one
// without a finite value records the stop, and the steps return as soon as
// one is recorded, so nothing after the failing step is computed.
class Run {
public:
    explicit Run(const Inputs& in) : f_(in.frequency), ls_(in.ls), cs_(in.cs) { out_.inputs = in; }

    // Callable only on an expiring Run, since step_, harmonic_ and out_ belong to one calculation
    // and are never reset.
    Calculation execute() && {
        steps();
        return out_;
    }

private:
    void steps() {
        step_ = 2;
        out_.harmonic[0] = f_;
        out_.harmonics_known = 1;
        // k is a harmonic's place, 0 for Fo, 1 for 2 Fo, 2 for 3 Fo, as
        // everywhere; n = k + 1 is its multiple of Fo.
        for (int k = 1; k < 3; ++k) {
            const int n = k + 1;
            step_ = n + 1;
            harmonic_ = k;
            const double fk = mul(n, f_);
            if (stopped()) return;
            out_.harmonic[static_cast<std::size_t>(k)] = fk;
            out_.harmonics_known = k + 1;
        }

        step_ = 5;
        const double xl = ls_ == 0 ? zero_ls_reactance : mul(mul(2 * PI, f_), ls_);
        if (stopped()) return;
        out_.xl = xl;

        step_ = 6;
        const double xc = cs_ == 0 ? zero_cs_reactance : div(1000, mul(mul(2 * PI, f_), cs_));
        if (stopped()) return;
        out_.xc = xc;

        step_ = 7;
        std::array<double, 3> x{};
        for (int k = 0; k < 3; ++k) {
            const int n = k + 1;
            harmonic_ = k;
            x[static_cast<std::size_t>(k)] = n == 1 ? sub(xl, xc) : sub(mul(n, xl), div(xc, n));
            if (stopped()) return;
        }
        out_.net = x;

        step_ = 8;
        const double fres = div(1, mul(2 * PI, root_of_scaled_product()));
        if (stopped()) return;
        out_.resonance = fres;

        step_ = 10;
        for (int k = 0; k < 3; ++k) {
            const int n = k + 1;
            harmonic_ = k;
            const auto i = static_cast<std::size_t>(k);
            const double w = mul(mul(2 * n, PI), f_);
            // Strict: a harmonic exactly at resonance counts as inductive.
            const bool capacitive = out_.harmonic[i] < fres;
            const double e = capacitive ? div(-1000, mul(w, x[i])) : div(x[i], w);
            if (stopped()) return;
            out_.effective[i] = Effective{e, capacitive ? Kind::capacitive : Kind::inductive};
        }
    }

    // √((Ls·Cs)·0.001), also where Ls·Cs alone lies beyond a double's range
    // but (Ls·Cs)·0.001 does not. Then both magnitudes exceed 1, and the same
    // operations on Ls·2^-64 give the result times 2^-32 exactly: scaling by
    // a power of two commutes with rounding while the values stay normal.
    double root_of_scaled_product() {
        const double product = ls_ * cs_;
        if (std::isfinite(product)) return root(mul(product, 0.001));
        // An infinite product keeps its sign, so minus infinity is still reported as opposite
        // signs and not as overflow.
        if (product < 0) return root(product);
        const double scaled = ((ls_ * 0x1p-64) * cs_) * 0.001;
        if (scaled > std::numeric_limits<double>::max() * 0x1p-64) {
            fail(Cause::overflow);
            return 0;
        }
        return std::sqrt(scaled) * 0x1p32;
    }

    bool stopped() const { return out_.stop.has_value(); }

    // The value is returned even after a failure, so nested calls run to the end of their
    // expression; steps() tests stopped() before it stores anything.
    double check(double v) {
        if (!stopped() && !std::isfinite(v)) fail(Cause::overflow);
        return v;
    }
    double mul(double a, double b) { return check(a * b); }
    double sub(double a, double b) { return check(a - b); }
    double div(double a, double b) {
        // Tested before dividing, because the infinity or NaN from a zero divisor would look like
        // an overflow to check().
        if (b == 0) {
            fail(Cause::division_by_zero);
            return 0;
        }
        return check(a / b);
    }
    double root(double a) {
        if (a < 0) {
            fail(Cause::negative_square_root);
            return 0;
        }
        return check(std::sqrt(a));
    }

    // What went wrong, from the step, the arithmetic and the inputs.
    Problem problem(Cause cause) const {
        const bool by_zero = cause == Cause::division_by_zero;
        switch (step_) {
        case 3:
        case 4: return Problem::harmonic_too_large;
        case 5: return Problem::inductive_reactance_too_large;
        case 6:
            if (!by_zero) return Problem::capacitive_reactance_too_large;
            return f_ == 0 ? Problem::frequency_zero : Problem::frequency_times_cs_too_small;
        case 7: return Problem::net_reactance_too_large;
        case 8:
            if (cause == Cause::negative_square_root) return Problem::opposite_signs;
            if (!by_zero) return Problem::product_too_large;
            // Both zeros are tested first, or ls_zero would hide that Cs is zero too. With neither
            // zero, the divisor can only have become 0 by underflow.
            if (ls_ == 0 && cs_ == 0) return Problem::ls_and_cs_zero;
            if (ls_ == 0) return Problem::ls_zero;
            if (cs_ == 0) return Problem::cs_zero;
            return Problem::product_too_small;
        default:  // step 10
            return by_zero ? Problem::at_resonance : Problem::effective_too_large;
        }
    }

    void fail(Cause cause) {
        // Only the first failure counts; later ones in the same expression merely follow from it.
        // harmonic_ keeps its last value between loops, so the index in a Stop has meaning only
        // for steps 3, 4, 7 and 10.
        if (!stopped()) out_.stop = Stop{problem(cause), harmonic_};
    }

    const double f_, ls_, cs_;
    int step_ = 1;
    int harmonic_ = 0;
    Calculation out_;
};

}  // namespace

int step_of(const Stop& stop) {
    switch (stop.problem) {
    case Problem::harmonic_too_large: return 2 + stop.harmonic;  // 3 for 2 Fo, 4 for 3 Fo
    case Problem::inductive_reactance_too_large: return 5;
    case Problem::frequency_zero:
    case Problem::frequency_times_cs_too_small:
    case Problem::capacitive_reactance_too_large: return 6;
    case Problem::net_reactance_too_large: return 7;
    case Problem::opposite_signs:
    case Problem::ls_zero:
    case Problem::cs_zero:
    case Problem::ls_and_cs_zero:
    case Problem::product_too_small:
    case Problem::product_too_large: return 8;
    case Problem::at_resonance:
    case Problem::effective_too_large: return 10;
    }
    return 0;
}

Cause cause_of(Problem problem) {
    switch (problem) {
    case Problem::frequency_zero:
    case Problem::frequency_times_cs_too_small:
    case Problem::ls_zero:
    case Problem::cs_zero:
    case Problem::ls_and_cs_zero:
    case Problem::product_too_small:
    case Problem::at_resonance: return Cause::division_by_zero;
    case Problem::opposite_signs: return Cause::negative_square_root;
    case Problem::harmonic_too_large:
    case Problem::inductive_reactance_too_large:
    case Problem::capacitive_reactance_too_large:
    case Problem::net_reactance_too_large:
    case Problem::product_too_large:
    case Problem::effective_too_large: return Cause::overflow;
    }
    return Cause::overflow;
}

Calculation calculate(const Inputs& inputs) { return Run(inputs).execute(); }

// Groups the products as steps() does, so at Fo the rounding agrees. Nothing is checked here: 0
// GHz with a nonzero Cs divides by zero and gives an infinity. The values used for a zero Ls or Cs
// stay constant over frequency, whereas the run multiplies or divides them by k.
double net_reactance(const Inputs& in, double ghz) {
    const double w = (2 * PI) * ghz;
    const double xl = in.ls == 0 ? zero_ls_reactance : w * in.ls;
    const double xc = in.cs == 0 ? zero_cs_reactance : 1000 / (w * in.cs);
    return xl - xc;
}

}  // namespace velmarin
