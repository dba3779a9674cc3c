// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculate.h"

#include <cmath>
#include <limits>
#include <utility>

namespace velmarin {
namespace {

// The circuit's constants. PI is deliberately this seven-decimal value: every
// result is defined by arithmetic with it, not with full-precision pi.
constexpr double PI = 3.1415926;
constexpr double zero_ls_reactance = 1e-6;  // ohm, stands in for XL when Ls is 0
constexpr double zero_cs_reactance = 1e6;   // ohm, stands in for XC when Cs is 0

constexpr std::array<std::string_view, 3> harmonic_names{"Fo", "2 Fo", "3 Fo"};

// What the user reads when a step has no finite result: what could not be
// computed, why, and which input to change.
std::string failure_message(int step, Cause cause, int harmonic, double f, double ls, double cs) {
    const std::string F(frequency.caption), L(inductance.caption), C(capacitance.caption);
    const std::string at(harmonic_names[static_cast<std::size_t>(harmonic)]);
    switch (step) {
    case 3:
    case 4:
        return at + " is too large to compute. Enter a smaller " + F + ".";
    case 5:
        return "The inductive reactance is too large to compute. Enter a smaller " + F + " or " + L + ".";
    case 6:
        if (cause != Cause::division_by_zero)
            return "The capacitive reactance is out of range. Change " + F + " or " + C + ".";
        if (f == 0) return "The capacitive reactance cannot be computed because " + F + " is 0. Enter another frequency.";
        return "The capacitive reactance cannot be computed because " + F + " \u00D7 " + C +
               " is too small. Enter a larger " + F + " or " + C + ".";
    case 7:
        return "The net reactance at " + at + " is too large to compute. Change " + F + ", " + L + " or " + C + ".";
    case 8: {
        const std::string what = "The resonant frequency cannot be computed because ";
        if (cause == Cause::negative_square_root)
            return what + L + " and " + C + " have opposite signs. Enter both with the same sign.";
        if (cause != Cause::division_by_zero)
            return what + L + " \u00D7 " + C + " is too large. Enter a smaller " + L + " or " + C + ".";
        if (ls == 0 && cs == 0) return what + L + " and " + C + " are 0. Enter values other than 0.";
        if (ls == 0) return what + L + " is 0. Enter an inductance other than 0.";
        if (cs == 0) return what + C + " is 0. Enter a capacitance other than 0.";
        return what + L + " \u00D7 " + C + " is too small. Enter a larger " + L + " or " + C + ".";
    }
    default:  // step 10
        if (cause == Cause::division_by_zero)
            return "The effective value at " + at + " cannot be computed because " + at +
                   " lies at the resonant frequency. Change " + F + " slightly.";
        return "The effective value at " + at + " is too large to compute. Change " + F + ", " + L + " or " + C + ".";
    }
}

// One run of the command. Each arithmetic operation checks its result; the
// first one without a finite value records the failure, and the steps return
// as soon as one is recorded, so nothing after the failing step is written.
class Run {
public:
    Run(double f, double ls, double cs) : f_(f), ls_(ls), cs_(cs) { out_.writes.reserve(10); }

    Outcome execute() && {
        steps();
        return std::move(out_);
    }

private:
    void steps() {
        step_ = 2;
        write(harmonic_boxes[0].frequency, number_text(f_));

        step_ = 3;
        harmonic_ = 1;
        const double f2 = mul(2, f_);
        if (failed()) return;
        write(harmonic_boxes[1].frequency, number_text(f2));

        step_ = 4;
        harmonic_ = 2;
        const double f3 = mul(3, f_);
        if (failed()) return;
        write(harmonic_boxes[2].frequency, number_text(f3));

        step_ = 5;
        const double xl = ls_ == 0 ? zero_ls_reactance : mul(mul(2 * PI, f_), ls_);
        if (failed()) return;

        step_ = 6;
        const double xc = cs_ == 0 ? zero_cs_reactance : div(1000, mul(mul(2 * PI, f_), cs_));
        if (failed()) return;

        step_ = 7;
        const std::array<double, 3> harmonic_frequency{f_, f2, f3};
        std::array<Reactance, 3> x{};
        for (int k = 1; k <= 3; ++k) {
            harmonic_ = k - 1;
            const double ohms = k == 1 ? sub(xl, xc) : sub(mul(k, xl), div(xc, k));
            if (failed()) return;
            x[static_cast<std::size_t>(k - 1)] = {harmonic_frequency[static_cast<std::size_t>(k - 1)], ohms};
        }
        out_.reactances = x;

        step_ = 8;
        const double fres = div(1, mul(2 * PI, root_of_scaled_product()));
        if (failed()) return;
        out_.resonance = fres;

        step_ = 9;
        write(resonance_box, number_text(fres));

        step_ = 10;
        for (int k = 1; k <= 3; ++k) {
            harmonic_ = k - 1;
            const auto& [fk, xk] = x[static_cast<std::size_t>(k - 1)];
            const HarmonicBoxes& boxes = harmonic_boxes[static_cast<std::size_t>(k - 1)];
            const double w = mul(mul(2 * k, PI), f_);
            // Strict: a harmonic exactly at resonance counts as inductive.
            const bool capacitive = fk < fres;
            const double e = capacitive ? div(-1000, mul(w, xk)) : div(xk, w);
            if (failed()) return;
            write(boxes.effective, number_text(e, capacitive ? " pF" : " nH"));
            write(boxes.type, capacitive ? " Cap" : " Ind");
        }
    }

    // √((Ls·Cs)·0.001), also where Ls·Cs alone lies beyond a double's range
    // but (Ls·Cs)·0.001 does not. Then both magnitudes exceed 1, and the same
    // operations on Ls·2^-64 give the result times 2^-32 exactly: scaling by
    // a power of two commutes with rounding while the values stay normal.
    double root_of_scaled_product() {
        const double product = ls_ * cs_;
        if (std::isfinite(product)) return root(mul(product, 0.001));
        if (product < 0) return root(product);
        const double scaled = ((ls_ * 0x1p-64) * cs_) * 0.001;
        if (scaled > std::numeric_limits<double>::max() * 0x1p-64) {
            fail(Cause::overflow);
            return 0;
        }
        return std::sqrt(scaled) * 0x1p32;
    }

    bool failed() const { return out_.failure.has_value(); }

    double check(double v) {
        if (!failed() && !std::isfinite(v)) fail(Cause::overflow);
        return v;
    }
    double mul(double a, double b) { return check(a * b); }
    double sub(double a, double b) { return check(a - b); }
    double div(double a, double b) {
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

    void fail(Cause cause) {
        if (!failed()) out_.failure = Failure{step_, cause, failure_message(step_, cause, harmonic_, f_, ls_, cs_)};
    }
    void write(std::string_view box, std::string&& text) { out_.writes.push_back(Write{box, std::move(text)}); }

    const double f_, ls_, cs_;
    int step_ = 1;
    int harmonic_ = 0;
    Outcome out_;
};

}  // namespace

Outcome calculate(std::string_view freq, std::string_view ls, std::string_view cs) {
    // All three texts are read before anything is written, so that a typing
    // mistake never leaves some boxes updated and others not.
    const Reading readings[] = {
        read_quantity(freq, frequency),
        read_quantity(ls, inductance),
        read_quantity(cs, capacitance),
    };
    for (const Reading& r : readings) {
        if (!r.value) {
            Outcome out;
            out.failure = Failure{1, Cause::unreadable_input, r.problem};
            return out;
        }
    }
    return Run(*readings[0].value, *readings[1].value, *readings[2].value).execute();
}

}  // namespace velmarin
