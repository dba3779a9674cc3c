// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <string>
#include <string_view>

#include "calculation.h"
#include "losses.h"

namespace velmarin {

// What the branch with its losses, Z = R + jX, does between two ports of
// reference impedance Z0: its impedance, its Q, and how much it passes and
// reflects, with the bounds the arithmetic gives and the texts that show
// only the digits they hold. X is the ideal calculation's own.

// The two-port, reciprocal and symmetric (S12 = S21, S22 = S11). In series
// between the ports, S11 = Z / (Z + 2 Z0) and S21 = 2 Z0 / (Z + 2 Z0); from
// the line to ground, S11 = -Z0 / (2 Z + Z0) and S21 = 2 Z / (2 Z + Z0).
// Both are one pair of ratios, b / (A + b) and A / (A + b), formed scaled by
// the larger of |A + b|'s parts so that nothing overflows and nothing is
// subtracted; with R = 0 in series it is, bit for bit, what the ideal
// branch's file has always held.
struct SParameters {
    std::complex<double> s11, s21;
};
SParameters s_parameters(double resistance, double reactance, Mounting mounting, double z0);

// 20 log10 |S| in dB, or `zero` where |S| is exactly 0 (no level at all:
// a lossless trap at resonance transmits nothing).
struct Level {
    Bounded db;
    bool zero = false;
};

// The branch at one frequency.
struct Response {
    std::string_view name;  // "Fo", "2·Fo", "3·Fo", "Fres"; empty elsewhere
    double frequency;       // GHz
    bool resonance;         // at Fres, where X is 0 by definition
    Bounded resistance;     // R, ohm
    Bounded reactance;      // X, ohm
    Bounded magnitude;      // |Z|, ohm
    Bounded phase;          // of Z, in degrees; unknown (infinite error) where |Z| is 0
    // |X| / R; at the resonance, where X is 0, the resonator's Q,
    // 2 PI Fres |Ls| / R, which sets the notch's width. None for no loss.
    std::optional<Bounded> q;
    Level s21, s11;  // insertion loss and return loss as |S| in dB, in Z0
    Mounting mounting;
    double z0;  // ohm
};

// The branch of given R and X (bounded), mounted, in Z0 (1 mΩ to 1 MΩ).
Response respond(const Bounded& resistance, const Bounded& reactance, Mounting mounting, double z0);

// At Fo, 2·Fo, 3·Fo and the resonance, in that order, where X is the
// calculation's own, and 0 at the resonance, so that |Z| there is R: the
// notch's floor. None for a calculation that did not reach its effective
// values, or losses whose resistance is not finite (loss_problem).
std::optional<std::array<Response, 4>> responses(const Calculation& calculation, const Losses& losses,
                                                 Mounting mounting, double z0);

// X at a frequency as a file or a curve of the calculation takes it: the
// calculation's own at Fo, 2·Fo and 3·Fo, 0 at Fres (which wins where a
// harmonic is Fres), and net_reactance elsewhere.
double reactance_at(const Calculation& calculation, double ghz);

// At any frequency, with X as the view's curve has it (net_reactance): for
// the curves, and for a design candidate's insertion loss at its goal.
Response response_at(const Inputs& inputs, const Losses& losses, Mounting mounting, double z0, double ghz);

// The texts, each with the digits its bound holds (at most 4):
// "|Z| = 26.49 Ω", "phase -89.89°", "Q = 529.8", "|S21| = -0.9876 dB",
// "|S11| = -6.543 dB"; where |S| is 0, "|S21|: no transmission" and
// "|S11|: no reflection"; where not one digit is held, the bound the value
// lies within, "|Z| ≈ 0 Ω (within 0.0012 Ω)", or where there is
// none, that no digit is known.
std::string magnitude_text(const Response& response);
std::string phase_text(const Response& response);
std::string q_text(const Response& response);
std::string insertion_loss_text(const Response& response);
std::string return_loss_text(const Response& response);

// Two lines: where, |Z|, its phase and Q; then, in Z0 and mounted, both
// levels: "Fo, 1.900 GHz: |Z| = 26.49 Ω, phase -89.89°, Q = 529.8\n
// In 50 Ω, in series between the ports: |S21| = -0.9876 dB, |S11| = -6.543 dB".
std::string response_description(const Response& response);

}  // namespace velmarin
