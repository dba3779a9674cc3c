// SPDX-License-Identifier: GPL-3.0-or-later
#include "accuracy.h"

#include <cmath>
#include <limits>

namespace velmarin {
namespace {

constexpr double unit = rounding_unit;

}  // namespace

double subtraction_error(double a, double b, double x) {
    return 6 * unit * (std::fabs(a) + std::fabs(b)) + 2 * unit * std::fabs(x);
}

std::optional<Accuracy> accuracy(const Calculation& c, int k) {
    const auto i = static_cast<std::size_t>(k);
    if (!c.effective[i] || !c.xl || !c.xc || !c.net) return std::nullopt;
    // The two terms exactly as the calculation formed them.
    const double a = k == 0 ? *c.xl : (k + 1) * *c.xl;
    const double b = k == 0 ? *c.xc : *c.xc / (k + 1);
    const double x = (*c.net)[i];
    Accuracy out{};
    out.reactance_absolute = subtraction_error(a, b, x);
    out.reactance = x == 0 ? std::numeric_limits<double>::infinity() : out.reactance_absolute / std::fabs(x);
    out.effective = out.reactance + 6 * unit;  // w and the division
    // (k Fo / Fres)^2 = a / b, so k Fo / Fres - 1 = (x / b) / (ratio + 1).
    // Where a / b leaves a double's range, the harmonic is far from
    // resonance and the offset is only ever shown as a ratio, from logarithms.
    const double squared = a / b;
    if (std::isfinite(squared) && squared > 0) {
        const double ratio = std::sqrt(squared);
        out.offset = x / b / (ratio + 1);
        out.offset_absolute = out.reactance_absolute / std::fabs(b) / (ratio + 1) + 4 * unit * std::fabs(out.offset);
    } else {
        out.offset = squared > 0 ? std::numeric_limits<double>::infinity() : -1;
        out.offset_absolute = 0;
    }
    // ln |E| moves with Xk, and Xk with each term: d ln |E| / d ln Cs is
    // -b / Xk below resonance and b / Xk above; for Ls, a in place of b.
    if (x != 0) {
        const double sign = c.effective[i]->kind == Kind::capacitive ? -1 : 1;
        out.sensitivity = {sign * b / x, sign * a / x};
    }
    out.sensitivity_error = out.reactance + 3 * unit;
    return out;
}

std::optional<Sensitivity> sensitivity(const Calculation& c, int k) {
    const std::optional<Effective>& e = c.effective[static_cast<std::size_t>(k)];
    if (!e || e->value == 0) return std::nullopt;
    return accuracy(c, k)->sensitivity;
}

}  // namespace velmarin
