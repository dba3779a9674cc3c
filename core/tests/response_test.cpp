// SPDX-License-Identifier: GPL-3.0-or-later
#include "response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accuracy.h"
#include "branch_texts.h"

namespace velmarin {
namespace {

// What ngspice 39's AC analysis of the same branch gives, at Fo, 2·Fo, 3·Fo
// and Fres. The netlist: a 1 V source behind Z0, the branch (R, L, C in
// series) between that node and a Z0 load, or from that node to ground
// beside it; S21 = 2 V(out), S11 = 2 V(in) - 1; |Z| and its phase from a
// 1 A source into the branch alone, Q0 from the inductor's own voltage
// there. ngspice's pi is the full one: it is given each frequency times
// PI / pi, so that its 2 pi f is the program's 2 PI f, and the Q's
// resistance as the program's PI gives it. The table is one file, which
// ngspice_test.py holds against ngspice itself; it says how it is laid out.
constexpr std::string_view ngspice_table =
#include "ngspice_table.txt"
    ;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

TEST(Response, AgreesWithNgspiceToTheDigitsShown) {
    std::optional<Branch> branch;
    std::string_view branch_line;
    int points = 0;
    for (const std::string_view line : split(ngspice_table, '\n')) {
        if (line.starts_with('#')) continue;
        if (line.empty()) {
            branch.reset();
            continue;
        }
        const std::vector<std::string_view> f = split(line, '\t');
        SCOPED_TRACE(std::string(branch_line) + " / " + std::string(line));
        if (!branch) {
            ASSERT_EQ(f.size(), 7u) << "a branch has seven fields";
            branch = read_branch({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
            ASSERT_TRUE(branch->calculation) << branch->problem;
            branch_line = line;
            continue;
        }
        ASSERT_EQ(f.size(), 6u) << "a point has a name and five texts";
        const auto r = responses(*branch->calculation, branch->losses, branch->mounting, branch->z0);
        ASSERT_TRUE(r);
        const auto at = std::find_if(r->begin(), r->end(), [&](const Response& p) { return p.name == f[0]; });
        ASSERT_NE(at, r->end()) << "no point of that name";
        EXPECT_EQ(magnitude_text(*at), f[1]);
        EXPECT_EQ(phase_text(*at), f[2]);
        EXPECT_EQ(q_text(*at), f[3]);
        EXPECT_EQ(insertion_loss_text(*at), f[4]);
        EXPECT_EQ(return_loss_text(*at), f[5]);
        ++points;
    }
    EXPECT_GT(points, 0) << "the table read as empty";
}

// The two lines a description shows, for the first branch of that table.
TEST(Response, Description) {
    const auto r = responses(calculate({1.9, 0.12, 3.0}), {0.05, InductorLoss::q, 0, 30, 1}, Mounting::series, 50);
    ASSERT_TRUE(r);
    EXPECT_EQ(response_description((*r)[1]),
              "2\u00B7Fo, 3.800 GHz: |Z| = 11.10 \u03A9, phase -89.61\u00B0, Q = 147.7\n"
              "In 50 \u03A9, in series between the ports: |S21| = -0.05959 dB, |S11| = -19.16 dB");
    const auto shunt = responses(calculate({1.9, 0.12, 3.0}), {0.05, InductorLoss::q, 0, 30, 1}, Mounting::shunt, 50);
    EXPECT_EQ(response_description((*shunt)[3]),
              "Fres, 8.388 GHz: |Z| = 75.13 m\u03A9, phase 0\u00B0, Q0 = 84.18\n"
              "In 50 \u03A9, from the line to ground: |S21| = -50.47 dB, |S11| = -0.02606 dB");
}

// No loss is the ideal branch to the bit: X is the calculation's own, |Z|
// is |X|, and at Fres there is nothing: no impedance, no reflection in
// series and no transmission in shunt.
TEST(Response, LosslessIsTheIdealCalculation) {
    for (const Inputs& in : {Inputs{1.9, 0.12, 3.0}, Inputs{5, 0.12, 3.0}, Inputs{1.9, -0.12, -3.0}}) {
        const Calculation c = calculate(in);
        for (const Mounting m : {Mounting::series, Mounting::shunt}) {
            const auto r = responses(c, {}, m, 50);
            ASSERT_TRUE(r);
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ((*r)[k].frequency, c.harmonic[k]);
                EXPECT_EQ((*r)[k].reactance.value, (*c.net)[k]);
                EXPECT_EQ((*r)[k].reactance.error, accuracy(c, int(k))->reactance.error);
                EXPECT_EQ((*r)[k].resistance.value, 0);
                EXPECT_EQ((*r)[k].magnitude.value, std::fabs((*c.net)[k]));
                EXPECT_EQ(std::fabs((*r)[k].phase.value), 90);
                EXPECT_FALSE((*r)[k].q);
            }
            const Response& at = (*r)[3];
            EXPECT_EQ(at.frequency, *c.resonance);
            EXPECT_EQ(magnitude_text(at), "|Z| = 0 \u03A9");
            EXPECT_EQ(phase_text(at), "no phase (|Z| = 0)");
            EXPECT_EQ(q_text(at), "no loss entered");
            EXPECT_EQ(insertion_loss_text(at), m == Mounting::series ? "|S21| = 0 dB" : "|S21|: no transmission");
            EXPECT_EQ(return_loss_text(at), m == Mounting::series ? "|S11|: no reflection" : "|S11| = 0 dB");
        }
    }
    // In series and lossless, the S-parameters are the ideal file's, to the
    // bit: these are its values at Fo with Z0 50 and Z0 1 (where |X| / 2 Z0
    // passes 1), computed with Python's doubles as that file does.
    const double x = (*calculate({1.9, 0.12, 3.0}).net)[0];
    const SParameters s = s_parameters(0, x, Mounting::series, 50);
    EXPECT_EQ(s.s11, std::complex<double>(0.06556778885447964, -0.24752505715424855));
    EXPECT_EQ(s.s21, std::complex<double>(0.9344322111455203, 0.24752505715424855));
    const SParameters one = s_parameters(0, x, Mounting::series, 1);
    EXPECT_EQ(one.s11, std::complex<double>(0.9943317556545299, -0.07507406577181124));
    EXPECT_EQ(one.s21, std::complex<double>(0.005668244345470193, 0.07507406577181124));
}

// The two-ports from their definitions, in complex arithmetic, across the
// ranges a branch reaches: R from 0 to far above Z0, X either side of 0
// and beyond a double's square; reciprocity of the ratios, and |S| no more
// than 1 for a branch that only loses.
TEST(Response, SParametersAreTheDefinitions) {
    for (const double r : {0.0, 1e-3, 0.5, 50.0, 1e5, 1e300}) {
        for (const double x : {0.0, 1e-9, -26.5, 99.9, 100.1, -1e4, 1e200, -1e307}) {
            for (const double z0 : {50.0, 1e-3, 1e6}) {
                SCOPED_TRACE(std::to_string(r) + " + j" + std::to_string(x) + " in " + std::to_string(z0));
                const SParameters series = s_parameters(r, x, Mounting::series, z0);
                const SParameters shunt = s_parameters(r, x, Mounting::shunt, z0);
                for (const SParameters& s : {series, shunt}) {
                    EXPECT_LE(std::norm(s.s11) + std::norm(s.s21), 1 + 1e-15);
                    EXPECT_TRUE(std::isfinite(s.s11.real()) && std::isfinite(s.s11.imag()));
                    EXPECT_TRUE(std::isfinite(s.s21.real()) && std::isfinite(s.s21.imag()));
                }
                if (std::fabs(r) > 1e100 || std::fabs(x) > 1e100) continue;  // beyond what complex division holds
                const std::complex<double> z(r, x);
                const auto close = [](std::complex<double> a, std::complex<double> b) {
                    return std::abs(a - b) <= 1e-14 * std::max(1.0, std::abs(b));
                };
                EXPECT_TRUE(close(series.s11, z / (z + 2 * z0))) << series.s11;
                EXPECT_TRUE(close(series.s21, 2 * z0 / (z + 2 * z0))) << series.s21;
                EXPECT_TRUE(close(shunt.s11, -z0 / (2.0 * z + z0))) << shunt.s11;
                EXPECT_TRUE(close(shunt.s21, 2.0 * z / (2.0 * z + z0))) << shunt.s21;
            }
        }
    }
}

// Levels near 0 dB keep their digits (a tiny loss is not rounded away), and
// every bound holds the exact value, from long double arithmetic, at any R
// and X within their own bounds.
TEST(Response, LevelsKeepTheirDigitsAndBoundsHold) {
    const Response tiny = respond({1e-9, 0}, {1e-9, 0}, Mounting::series, 50);
    EXPECT_EQ(insertion_loss_text(tiny), "|S21| = -8.686e-11 dB");
    for (const double r : {1e-6, 0.05, 3.0, 400.0}) {
        for (const double x : {-1e4, -26.5, 0.0, 0.3, 150.0}) {
            for (const Mounting m : {Mounting::series, Mounting::shunt}) {
                const double er = r * 1e-9, ex = 1e-7;
                const Response got = respond({r, er}, {x, ex}, m, 50);
                for (const long double lr : {r - (long double)er, r + (long double)er}) {
                    for (const long double lx : {x - (long double)ex, x + (long double)ex}) {
                        SCOPED_TRACE(std::to_string(double(lr)) + " + j" + std::to_string(double(lx)));
                        const long double a = m == Mounting::series ? 1 : 2, b = m == Mounting::series ? 100 : 50;
                        const long double h = std::hypot(a * lr + b, a * lx);
                        const long double through = 20 * std::log10(b / h);
                        const long double across = 20 * std::log10(std::hypot(a * lr, a * lx) / h);
                        const long double s21 = m == Mounting::series ? through : across;
                        const long double s11 = m == Mounting::series ? across : through;
                        // Long double's own logarithm of a level near 0 dB is off by some 1e-18.
                        const long double off = 0x1p-56L * (1 + std::fabs(s21) + std::fabs(s11));
                        EXPECT_LE(std::fabs(got.s21.db.value - s21), got.s21.db.error + off);
                        EXPECT_LE(std::fabs(got.s11.db.value - s11), got.s11.db.error + off);
                        EXPECT_LE(std::fabs(got.magnitude.value - std::hypot(lr, lx)), got.magnitude.error);
                        EXPECT_LE(std::fabs(got.phase.value - std::atan2(lx, lr) * 180 / 3.14159265358979323846L),
                                  got.phase.error);
                        if (got.q) {
                            EXPECT_LE(std::fabs(got.q->value - std::fabs(lx) / lr), got.q->error);
                        }
                    }
                }
            }
        }
    }
}

// At the ends of a double's range the texts say what is known: a shunt
// branch of R near the largest double (whose 2 R is beyond it), a |Z| or a
// Q beyond the range. Expected values from mpmath at 800 digits on the same
// doubles, rounded to the digits shown.
TEST(Response, AtTheEndsOfADoublesRange) {
    const std::string beyond = "beyond the range of numbers Velmarin can hold";
    const struct {
        Bounded r, x;
        Mounting mounting;
        std::array<std::string, 4> texts;  // |Z|, Q, |S21|, |S11|
    } cases[] = {
        {{1e308, 0},
         {0, 0},
         Mounting::shunt,
         {"|Z| = 1.000e308 \u03A9", "Q = 0", "|S21| = -2.171e-306 dB", "|S11| = -6132 dB"}},
        {{1e308, 0},
         {1e308, 0},
         Mounting::shunt,
         {"|Z| = 1.414e308 \u03A9", "Q = 1.000", "|S21| = -1.086e-306 dB", "|S11| = -6135 dB"}},
        {{1e308, 0},
         {1e308, 0},
         Mounting::series,
         {"|Z| = 1.414e308 \u03A9", "Q = 1.000", "|S21| = -6123 dB", "|S11| = -4.343e-306 dB"}},
        // |S11| is -2.555e-306 dB and |S21| -6.387e-307 dB: 0 to the units.
        {{1.7e308, 0},
         {1.7e308, 0},
         Mounting::series,
         {"|Z| " + beyond, "Q = 1.000", "|S21| = -6128 dB", "|S11| = 0 dB"}},
        {{1.7e308, 0},
         {-1.7e308, 0},
         Mounting::shunt,
         {"|Z| " + beyond, "Q = 1.000", "|S21| = 0 dB", "|S11| = -6140 dB"}},
        {{1e-310, 0},
         {1e300, 0},
         Mounting::series,
         {"|Z| = 1.000e300 \u03A9", "Q " + beyond, "|S21| = -5960 dB", "|S11| = 0 dB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r.value) + " + j" + std::to_string(c.x.value));
        const Response got = respond(c.r, c.x, c.mounting, 50);
        EXPECT_EQ(magnitude_text(got), c.texts[0]);
        EXPECT_EQ(q_text(got), c.texts[1]);
        EXPECT_EQ(insertion_loss_text(got), c.texts[2]);
        EXPECT_EQ(return_loss_text(got), c.texts[3]);
        for (const Bounded& b : {got.magnitude, got.phase, got.s21.db, got.s11.db}) EXPECT_GE(b.error, 0);
    }
}

// An error that lies across Z, X's near 0 beside R or R's beside a large
// X, moves |Z| and the levels in second order only, and their digits stay
// (mpmath, as above, at the ends of each error).
TEST(Response, ErrorsAcrossZMoveItLess) {
    const struct {
        Bounded r, x;
        Mounting mounting;
        std::array<std::string, 3> texts;  // |Z|, |S21|, |S11|
    } cases[] = {
        {{0, 0}, {1e10, 1e-6}, Mounting::shunt, {"|Z| = 10.00 G\u03A9", "|S21| = -2.714e-17 dB", "|S11| = -172.0 dB"}},
        {{0.05, 0}, {0, 1e-4}, Mounting::series, {"|Z| = 50.00 m\u03A9", "|S21| = -0.004342 dB", "|S11| = -66.02 dB"}},
        {{0.05, 0}, {0, 1e-4}, Mounting::shunt, {"|Z| = 50.00 m\u03A9", "|S21| = -54.00 dB", "|S11| = -0.01735 dB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r.value) + " + j" + std::to_string(c.x.value));
        const Response got = respond(c.r, c.x, c.mounting, 50);
        EXPECT_EQ(magnitude_text(got), c.texts[0]);
        EXPECT_EQ(insertion_loss_text(got), c.texts[1]);
        EXPECT_EQ(return_loss_text(got), c.texts[2]);
    }
}

// Where not one digit is held, a text gives the bound the value lies
// within, or says that none is known: X of 0.1 mOhm within 1 mOhm puts |Z|
// within 1.1 mOhm and |S21| in series within 5.255e-10 dB of 0 (mpmath),
// each bound rounded up to two digits; Q of 1 within 1 lies within 2.
TEST(Response, WhereNoDigitIsHeld) {
    const struct {
        Bounded r, x;
        std::array<std::string, 5> texts;  // |Z|, phase, Q, |S21|, |S11|
    } cases[] = {
        {{0, 0},
         {1e-4, 1e-3},
         {"|Z| \u2248 0 \u03A9 (within 0.0012 \u03A9)", "phase not known to one digit", "no loss entered",
          "|S21| \u2248 0 dB (within 5.3e-10 dB)", "|S11|: not known to one digit"}},
        {{1e308, 0},
         {1e308, 1e308},
         {"|Z| not known to one digit", "phase not known to one digit", "Q \u2248 0 (within 2.1)",
          "|S21|: not known to one digit", "|S11|: not known to one digit"}},
    };
    for (const auto& c : cases) {
        const Response got = respond(c.r, c.x, Mounting::series, 50);
        EXPECT_EQ(magnitude_text(got), c.texts[0]);
        EXPECT_EQ(phase_text(got), c.texts[1]);
        EXPECT_EQ(q_text(got), c.texts[2]);
        EXPECT_EQ(insertion_loss_text(got), c.texts[3]);
        EXPECT_EQ(return_loss_text(got), c.texts[4]);
    }
}

}  // namespace
}  // namespace velmarin
