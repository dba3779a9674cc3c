// SPDX-License-Identifier: GPL-3.0-or-later
#include "accuracy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmarin {
namespace {

constexpr double unit = rounding_unit;
constexpr double smallest_normal = 0x1p-1022;
// The smallest subnormal: twice what rounding into the subnormals can lose,
// and what every bound is rounded up by.
constexpr double smallest_step = 0x1p-1074;
constexpr double infinity = std::numeric_limits<double>::infinity();

// What rounding an exact result to the double `v` can have lost.
double rounding(double v) {
    return std::fabs(v) >= smallest_normal ? std::max(unit * std::fabs(v), smallest_step) : smallest_step;
}

// A bound as computed in doubles, raised past what computing it may have
// lost: a few roundings of its own, and the subnormals' coarseness.
double up(double e) { return e == 0 ? 0 : e * (1 + 0x1p-50) + smallest_step; }
// A divisor computed in doubles, lowered likewise.
double down(double d) { return d * (1 - 0x1p-50); }

// p q, where a 0 on either side gives 0 whatever the other.
double times(double p, double q) { return p == 0 || q == 0 ? 0 : p * q; }

}  // namespace

Bounded operator*(const Bounded& a, const Bounded& b) {
    const double v = a.value * b.value;
    // A product with a factor exactly 0 is exactly 0.
    const double own = (a.value == 0 && a.error == 0) || (b.value == 0 && b.error == 0) ? 0 : rounding(v);
    return {
        v, up(times(std::fabs(a.value), b.error) + times(std::fabs(b.value), a.error) + times(a.error, b.error) + own)};
}

Bounded operator/(const Bounded& a, const Bounded& b) {
    const double v = a.value / b.value;
    if (!(b.error < std::fabs(b.value))) return {v, infinity};
    // |A/B - a/b| <= (ea + |a/b| eb) / (|b| - eb), and |a/b| lies within
    // one rounding of |v|.
    const double own = a.value == 0 && a.error == 0 ? 0 : rounding(v);
    const double quotient = std::fabs(v) + own;
    return {v, up((a.error + times(quotient, b.error)) / down(std::fabs(b.value) - b.error) + own)};
}

Bounded operator+(const Bounded& a, const Bounded& b) {
    const double v = a.value + b.value;
    // A sum in the subnormals, or 0, is exact.
    const double own = std::fabs(v) >= smallest_normal ? unit * std::fabs(v) : 0;
    return {v, up(a.error + b.error + own)};
}

Bounded operator-(const Bounded& a) { return {-a.value, a.error}; }
Bounded operator-(const Bounded& a, const Bounded& b) { return a + -b; }

Bounded root(const Bounded& a) {
    const double v = std::sqrt(a.value);
    if (a.error == 0) return {v, a.value == 0 ? 0 : rounding(v)};
    if (a.value == 0) return {v, up(std::sqrt(a.error))};
    // |√A - √a| = |A - a| / (√A + √a), at its largest for the smallest A.
    const double low = std::sqrt(std::max(0.0, a.value - a.error));
    return {v, up(a.error / down(v + low) + rounding(v))};
}

Bounded scaled(const Bounded& a, int power) {
    const double v = std::ldexp(a.value, power);
    const bool exact = std::fabs(v) >= smallest_normal || std::ldexp(v, -power) == a.value;
    return {v, up(std::ldexp(a.error, power) + (exact ? 0 : smallest_step))};
}

Bounded tripled(const Bounded& a) {
    // 3 a is 2 a + a, and 2 a is exact: the sum's rounding error is then
    // exactly what Knuth's two-sum recovers, subnormal or not.
    const double twice = 2 * a.value, v = twice + a.value;
    const double back = v - twice;
    const double lost = (twice - (v - back)) + (a.value - back);
    return {v, up(3 * a.error + std::fabs(lost))};
}

Bounded log10_of(const Bounded& a) {
    const double magnitude = std::fabs(a.value), relative = a.error / magnitude;
    const double l = std::log10(magnitude);
    if (!(relative < 0.5)) return {l, infinity};
    // |log10(1 + e)| <= -log10(1 - |e|) for the relative error e.
    return {l, up(-std::log1p(-relative) / std::log(10.0) + 4 * unit * std::fabs(l))};
}

Bounded harmonic(const Calculation& c, int k) {
    const Bounded f = exactly(c.inputs.frequency);
    return k == 0 ? f : k == 1 ? scaled(f, 1) : tripled(f);
}

std::optional<Bounded> resonance(const Calculation& c) {
    if (!c.resonance) return std::nullopt;
    const Bounded ls = exactly(c.inputs.ls), cs = exactly(c.inputs.cs), thousandth = exactly(0.001);
    // As the calculation does it, beyond a double's range too (Ls Cs scaled
    // by a power of two, which commutes with the roundings there).
    const Bounded root_of_product = std::isfinite(c.inputs.ls * c.inputs.cs)
                                        ? root(ls * cs * thousandth)
                                        : scaled(root(scaled(ls, -64) * cs * thousandth), 32);
    return exactly(1) / (exactly(2 * PI) * root_of_product);
}

namespace {

// The two terms of Xk exactly as the calculation forms them.
struct Terms {
    Bounded a, b;
};
Terms terms(const Inputs& in, int k) {
    const Bounded f = exactly(in.frequency), w = exactly(2 * PI) * f;
    const Bounded xl = in.ls == 0 ? exactly(zero_ls_reactance) : w * exactly(in.ls);
    const Bounded xc = in.cs == 0 ? exactly(zero_cs_reactance) : exactly(1000) / (w * exactly(in.cs));
    if (k == 0) return {xl, xc};
    if (k == 1) return {scaled(xl, 1), scaled(xc, -1)};
    return {tripled(xl), xc / exactly(3)};
}

// (2k PI) f as the calculation forms it: 2 PI and 4 PI are exact, 6 PI is
// rounded once.
Bounded angular(double f, int k) {
    const Bounded two_pi = scaled(exactly(PI), 1);
    const Bounded c = k == 0 ? two_pi : k == 1 ? scaled(two_pi, 1) : tripled(two_pi);
    return c * exactly(f);
}

// The calculation's 0.001 is 1/1000 (1 + kappa), kappa = 3 x 2^-57, so that
// (k Fo / Fres)^2 is (A / B)(1 + kappa) exactly for the exact terms A, B.
constexpr double kappa = 3 * 0x1p-57;

}  // namespace

std::optional<Accuracy> accuracy(const Calculation& c, int k) {
    const auto i = static_cast<std::size_t>(k);
    if (!c.effective[i] || !c.xl || !c.xc || !c.net) return std::nullopt;
    const auto [a, b] = terms(c.inputs, k);
    const Bounded x = a - b;
    const bool capacitive = c.effective[i]->kind == Kind::capacitive;
    const Bounded w = angular(c.inputs.frequency, k);
    Accuracy out{};
    out.harmonic = harmonic(c, k);
    out.reactance = x;
    out.effective = capacitive ? exactly(-1000) / (w * x) : x / w;

    // |k Fo| / Fres - 1 = ((k Fo / Fres)^2 - 1) / (|k Fo| / Fres + 1), whose
    // numerator is (Xk + kappa A) / B: no subtraction of nearly equal terms.
    // Where a / b leaves a double's range, the harmonic is far from
    // resonance and the offset is only ever shown as a ratio.
    const Bounded squared = a / b;
    if (std::isinf(squared.value)) {
        out.offset = {infinity, 0};
    } else {
        Bounded ratio = root(squared);
        ratio.error = up(ratio.error + ratio.value * kappa);
        out.offset = (x + exactly(kappa) * a) / (b * (ratio + exactly(1)));
        if (std::isnormal(squared.value)) out.ratio = ratio;
    }
    if (!std::isnormal(squared.value)) out.ratio = {0, infinity};
    // log10 (k Fo / Fres) = (log10 |a| - log10 |b| + log10 (1 + kappa)) / 2.
    out.log10_ratio = scaled(log10_of(a) - log10_of(b), -1);
    out.log10_ratio.error = up(out.log10_ratio.error + kappa);
    // From the terms the ratio escapes the computed Fres's error, which an
    // underflow under its root can make large; k Fo / Fres escapes theirs.
    // Whichever holds more.
    const Bounded fres = *resonance(c), h = Bounded{std::fabs(out.harmonic.value), out.harmonic.error};
    const Bounded direct = h / fres, direct_log = log10_of(h) - log10_of(fres);
    if (std::isnormal(direct.value) && !(out.ratio.error / out.ratio.value <= direct.error / direct.value))
        out.ratio = direct;
    if (!(out.log10_ratio.error <= direct_log.error)) out.log10_ratio = direct_log;

    // ln |E| moves with Xk, and Xk with each term: d ln |E| / d ln Cs is
    // -b / Xk below resonance and b / Xk above; for Ls, a in place of b.
    const Bounded sign = exactly(capacitive ? -1 : 1);
    if (x.value != 0) {
        out.to_cs = sign * (b / x);
        out.to_ls = sign * (a / x);
    } else {
        out.to_cs = out.to_ls = {0, infinity};
    }
    return out;
}

Bounded bounded_reactance(const Inputs& in, double ghz) {
    const auto [a, b] = terms({ghz, in.ls, in.cs}, 0);
    return a - b;
}

ReadOut read_out_values(const Inputs& in, double ghz, double fres) {
    const Bounded w = exactly(2 * PI) * exactly(ghz);
    const Bounded x = bounded_reactance(in, ghz);
    const Kind kind = ghz < fres ? Kind::capacitive : Kind::inductive;
    return {x, kind == Kind::capacitive ? exactly(-1000) / (w * x) : x / w, kind};
}

std::optional<Sensitivity> sensitivity(const Calculation& c, int k) {
    const std::optional<Effective>& e = c.effective[static_cast<std::size_t>(k)];
    if (!e || e->value == 0) return std::nullopt;
    const Accuracy a = *accuracy(c, k);
    return Sensitivity{a.to_cs.value, a.to_ls.value};
}

Bounded change_in_percent(const Bounded& now, const Bounded& was) {
    return (now - was) / Bounded{std::fabs(was.value), was.error} * exactly(100);
}

}  // namespace velmarin
