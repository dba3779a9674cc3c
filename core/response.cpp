// SPDX-License-Identifier: GPL-3.0-or-later
#include "response.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "accuracy.h"
#include "number.h"
#include "presentation.h"

namespace velmarin {
namespace {

constexpr double unit = rounding_unit;
constexpr double tiny = std::numeric_limits<double>::denorm_min();
constexpr double infinite = std::numeric_limits<double>::infinity();
// dB from a natural logarithm of a magnitude, and degrees from radians:
// units of the result, so with full-precision pi, not the circuit's PI.
constexpr double db_per_neper = 20 / std::numbers::ln10;
constexpr double degrees_per_radian = 180 / std::numbers::pi;
constexpr std::string_view beyond_range = "beyond the range of numbers Velmarin can hold";

// log10 |p + jx|, for p and x finite and not both 0, scaled so that
// neither the square nor the root leaves the normal range.
double log10_abs(double p, double x) {
    const double m = std::max(std::fabs(p), std::fabs(x));
    if (m > 0x1p-500 && m < 0x1p500) return std::log10(std::hypot(p, x));
    const int e = std::ilogb(m);
    return std::log10(std::hypot(std::scalbn(p, -e), std::scalbn(x, -e))) + e * std::log10(2.0);
}

// How far |w| may move, as a fraction of itself, when w = u + jv moves by
// at most eu and ev: | |w'| - |w| | = |2 w.d + |d|^2| / (|w'| + |w|), at most
// (2 (|u| eu + |v| ev) + e^2) / (2 |w| - e) for e the length of (eu, ev);
// infinite where w may be 0. In ratios of |w|, which stay in range.
double magnitude_spread(double u, double v, double eu, double ev, double magnitude) {
    const double e = std::hypot(eu, ev) / magnitude;
    if (!(e < 1)) return infinite;
    const double along = (std::fabs(u) / magnitude) * (eu / magnitude) + (std::fabs(v) / magnitude) * (ev / magnitude);
    return (2 * along + e * e) / (2 - e) * (1 + 8 * unit);
}

// How far ln |w| may move when |w| moves by a fraction r of itself.
double log_spread(double r) { return r < 1 ? -std::log1p(-r) : infinite; }

// The pair of ratios b / (A + b) and A / (A + b) for A = p + jx, from
// rho = p / b >= 0 and t = x / b, divided through by the larger of 1 + rho
// and |t|. Every sum adds terms of one sign.
struct Ratios {
    std::complex<double> through, across;
};
Ratios ratios(double rho, double t) {
    const double a = 1 + rho;
    if (!std::isfinite(a)) return {{0, 0}, {1, 0}};  // open: nothing passes
    if (std::fabs(t) <= a) {
        const double u = t / a, d = 1 + u * u, ad = a * d;
        return {{1 / ad, -u / ad}, {(rho / a + u * u) / d, u / ad}};
    }
    const double r = a / t, q = 1 / t, d = 1 + r * r;
    return {{r * q / d, -q / d}, {(rho * r * q + 1) / d, q / d}};
}

// 20 log10 |b / (A + b)|, at most 0. Near 0 dB from log1p, which keeps the
// digits of a small loss; further out from the two logarithms.
Level through_level(const Bounded& p, const Bounded& x, double b) {
    const double pb = p.value + b;
    Level level;
    double rounding;
    if (pb <= 2 * b && std::fabs(x.value) <= 2 * b) {
        const double rho = p.value / b, t = x.value / b;
        level.db.value = -db_per_neper / 2 * std::log1p(rho * (rho + 2) + t * t);
        rounding = 16 * unit * std::fabs(level.db.value);
    } else {
        const double l1 = log10_abs(pb, x.value), l2 = std::log10(b);
        level.db.value = -20 * (l1 - l2);
        rounding = 20 * unit * (2 + 2 * (std::fabs(l1) + std::fabs(l2))) + 2 * unit * std::fabs(level.db.value);
    }
    const double h = std::hypot(pb, x.value);
    level.db.error = db_per_neper * log_spread(magnitude_spread(pb, x.value, p.error, x.error, h)) + rounding;
    return level;
}

// 20 log10 |A / (A + b)|, at most 0; no level where A is 0.
Level across_level(const Bounded& p, const Bounded& x, double b) {
    Level level;
    if (p.value == 0 && x.value == 0) {
        level.zero = p.error == 0 && x.error == 0;
        level.db.error = infinite;
        return level;
    }
    const double pb = p.value + b, h = std::hypot(pb, x.value);
    const double s = (b / h) * (2 * (p.value / h) + b / h);  // 1 - |A|^2 / |A + b|^2
    const double rh = magnitude_spread(pb, x.value, p.error, x.error, h);
    if (s < 0.5) {
        level.db.value = db_per_neper / 2 * std::log1p(-s);
        // s = b (2 p + b) / |A + b|^2 moves by a fraction of itself; the
        // level with it, so that a small level keeps its digits.
        const double rs = (p.error / (p.value + b / 2) + rh * (2 - rh)) / ((1 - rh) * (1 - rh));
        const double moved = s * (1 + rs);
        level.db.error = rh < 1 && moved < 1 ? db_per_neper / 2 * s * rs / (1 - moved) : infinite;
        level.db.error += 24 * unit * std::fabs(level.db.value);
    } else {
        const double l1 = log10_abs(p.value, x.value), l2 = log10_abs(pb, x.value);
        level.db.value = 20 * (l1 - l2);
        const double ra = magnitude_spread(p.value, x.value, p.error, x.error, std::hypot(p.value, x.value));
        level.db.error = db_per_neper * (log_spread(ra) + log_spread(rh)) +
                         20 * unit * (2 + 2 * (std::fabs(l1) + std::fabs(l2))) + 2 * unit * std::fabs(level.db.value);
    }
    return level;
}

// What a value at most `bound` in size is written as where no digit is held.
std::string within(double bound, std::string_view unit_text) {
    return "\u2248 0" + std::string(unit_text) + " (within " + bound_text(bound) + std::string(unit_text) + ")";
}

std::string level_text(const Level& level, std::string_view name, std::string_view none) {
    if (level.zero) return std::string(name) + ": " + std::string(none);
    if (const int digits = digits_held(level.db.value, level.db.error))
        return std::string(name) + " = " + significant(level.db.value, digits) + " dB";
    if (const double bound = std::fabs(level.db.value) + level.db.error; std::isfinite(bound))
        return std::string(name) + " " + within(bound, " dB");
    return std::string(name) + ": not known to one digit";
}

std::string_view mounted(Mounting mounting) {
    return mounting == Mounting::series ? "in series between the ports" : "from the line to ground";
}

}  // namespace

SParameters s_parameters(double resistance, double reactance, Mounting mounting, double z0) {
    if (mounting == Mounting::series) {
        const Ratios r = ratios(resistance / (2 * z0), reactance / (2 * z0));
        return {r.across, r.through};
    }
    // 2 Z / (2 Z + Z0) = Z / (Z + Z0 / 2): halving Z0 is exact, doubling Z may overflow.
    const Ratios r = ratios(resistance / (z0 / 2), reactance / (z0 / 2));
    return {-r.through, r.across};
}

Response respond(const Bounded& resistance, const Bounded& reactance, Mounting mounting, double z0) {
    Response out{};
    out.mounting = mounting;
    out.z0 = z0;
    out.resistance = resistance;
    out.reactance = reactance;
    const double r = resistance.value, x = reactance.value;
    const double e = std::hypot(resistance.error, reactance.error);
    const double z = std::hypot(r, x);
    // |Z| moves by at most e, and less where the errors lie across Z; beyond
    // a double's range it is known to be that.
    out.magnitude = {z, e};
    if (!std::isfinite(z)) out.magnitude.error = 0;
    else if (z > 0)
        out.magnitude.error =
            std::min(e, z * magnitude_spread(r, x, resistance.error, reactance.error, z)) + 2 * unit * z + tiny;

    // The angle between Z and any point within e of it: its sine is at
    // most |R dX - X dR| / (|Z| (|Z| - e)), and under 90 degrees.
    const double phase = std::atan2(x, r) * degrees_per_radian;
    out.phase = {phase, infinite};
    if (e < z) {
        const double near = z - e;
        const double sine = (r / z) * (reactance.error / near) + (std::fabs(x) / z) * (resistance.error / near);
        out.phase.error = std::asin(std::min(sine, 1.0)) * degrees_per_radian + 6 * unit * std::fabs(phase);
    }

    if (r > 0) out.q = Bounded{std::fabs(x), reactance.error} / resistance;

    if (mounting == Mounting::series) {
        out.s21 = through_level(resistance, reactance, 2 * z0);
        out.s11 = across_level(resistance, reactance, 2 * z0);
    } else {
        out.s21 = across_level(resistance, reactance, z0 / 2);
        out.s11 = through_level(resistance, reactance, z0 / 2);
    }
    return out;
}

std::optional<std::array<Response, 4>> responses(const Calculation& c, const Losses& losses, Mounting mounting,
                                                 double z0) {
    if (!c.effective[2] || !c.resonance) return std::nullopt;
    const Bounded r = series_resistance(losses, c.inputs.ls);
    if (!std::isfinite(r.value)) return std::nullopt;
    std::array<Response, 4> out{};
    for (std::size_t k = 0; k < 3; ++k) {
        const Bounded x = accuracy(c, int(k))->reactance;
        out[k] = respond(r, x, mounting, z0);
        out[k].name = harmonic_names[k].term;
        out[k].frequency = c.harmonic[k];
    }
    Response& at = out[3];
    at = respond(r, {0, 0}, mounting, z0);
    at.name = "Fres";
    at.frequency = *c.resonance;
    at.resonance = true;
    if (r.value > 0) at.q = exactly(2 * PI) * *resonance(c) * exactly(std::fabs(c.inputs.ls)) / r;
    return out;
}

double reactance_at(const Calculation& c, double ghz) {
    if (c.resonance && ghz == *c.resonance) return 0;
    for (std::size_t k = 0; c.net && k < 3; ++k)
        if (ghz == c.harmonic[k]) return (*c.net)[k];
    return net_reactance(c.inputs, ghz);
}

Response response_at(const Inputs& inputs, const Losses& losses, Mounting mounting, double z0, double ghz) {
    Response out = respond(series_resistance(losses, inputs.ls), bounded_reactance(inputs, ghz), mounting, z0);
    out.frequency = ghz;
    return out;
}

std::string magnitude_text(const Response& r) {
    const Bounded& z = r.magnitude;
    if (!std::isfinite(z.value)) return "|Z| " + std::string(beyond_range);
    if (const int digits = digits_held(z.value, z.error)) return "|Z| = " + si_text(z.value, 0, "\u03A9", digits);
    if (std::isfinite(z.value + z.error)) return "|Z| " + within(z.value + z.error, " \u03A9");
    return "|Z| not known to one digit";
}

std::string phase_text(const Response& r) {
    if (r.magnitude.value == 0) return "no phase (|Z| = 0)";
    if (const int digits = digits_held(r.phase.value, r.phase.error))
        return "phase " + significant(r.phase.value, digits) + "\u00B0";
    return "phase not known to one digit";
}

std::string q_text(const Response& r) {
    if (!r.q) return "no loss entered";
    if (!std::isfinite(r.q->value)) return (r.resonance ? "Q0 " : "Q ") + std::string(beyond_range);
    if (const int digits = digits_held(r.q->value, r.q->error))
        return (r.resonance ? "Q0 = " : "Q = ") + significant(r.q->value, digits);
    if (std::isfinite(r.q->value + r.q->error)) return "Q " + within(r.q->value + r.q->error, "");
    return "Q not known to one digit";
}

std::string insertion_loss_text(const Response& r) { return level_text(r.s21, "|S21|", "no transmission"); }
std::string return_loss_text(const Response& r) { return level_text(r.s11, "|S11|", "no reflection"); }

std::string response_description(const Response& r) {
    std::string out = r.name.empty() ? "" : std::string(r.name) + ", ";
    out += si_text(r.frequency, 9, "Hz") + ": " + magnitude_text(r) + ", " + phase_text(r) + ", " + q_text(r) + "\n";
    return out + "In " + full_precision(r.z0) + " \u03A9, " + std::string(mounted(r.mounting)) + ": " +
           insertion_loss_text(r) + ", " + return_loss_text(r);
}

}  // namespace velmarin
