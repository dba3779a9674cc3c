// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "accuracy.h"
#include "calculation.h"
#include "quantity.h"

namespace velmarin {

// The parts as they are bought: each with a loss, which the ideal branch
// leaves out. One model serves every window and the export: a resistance
// in series with Ls and Cs, the same at every frequency, the sum of the
// capacitor's ESR and the inductor's. Datasheets give an inductor's loss
// as a Q at a frequency ("Q 30 at 1 GHz"); it stands for the resistance
// that gives that Q there, R = 2 PI f Ls / Q, with the program's PI, as
// every reactance has it: so the inductor's Q at f, as the program computes
// XL / R, is the Q entered. Nothing entered is no loss: the branch is the
// ideal calculation's, to the bit.

// How the inductor's loss is given.
enum class InductorLoss { esr, q };

struct Losses {
    double cs_esr = 0;  // ohm
    InductorLoss ls_form = InductorLoss::esr;
    double ls_esr = 0;  // ohm, when given as an ESR
    // When given as a Q: the Q, 0 for none, at this frequency in GHz.
    double ls_q = 0, ls_q_frequency = 0;
};

// The branch's series resistance in ohm for an inductance `ls` in nH:
// Cs's ESR plus Ls's, given or from its Q. Exactly 0 for no loss. It leaves
// a double's range only for a Q that stands for a resistance beyond it.
Bounded series_resistance(const Losses& losses, double ls);

// Where the losses give no finite resistance with this inductance, the
// sentence that says so and names the Q's box; else empty.
std::string loss_problem(const Losses& losses, double ls);

// The loss's boxes, as their refusals name them: resistances in ohm, with
// a prefix if any; the Q, a number alone; the frequency of the Q as Fo is.
inline constexpr Prefix resistance_prefixes[] = {
    {"\u00B5", -6}, {"u", -6}, {"\u03BC", -6, true}, {"m", -3}, {"", 0}, {"k", 3}, {"M", 6},
};
inline constexpr Quantity cs_esr_box{"cs_esr_txt", "ESR of Cs (\u03A9)", "\u03A9", 0, resistance_prefixes};
inline constexpr Quantity ls_esr_box{"ls_esr_txt", "ESR of Ls (\u03A9)", "\u03A9", 0, resistance_prefixes};
inline constexpr Quantity ls_q_box{"ls_q_txt", "Q of Ls", "", 0, no_prefixes};
inline constexpr Quantity ls_q_frequency_box{"ls_q_freq_txt", "Q of Ls at (GHz)", "Hz", 9, frequency_prefixes};

// What the loss's boxes hold, as typed.
struct LossTexts {
    std::string_view cs_esr{};  // "50 m\u03A9", "0.05", "0,05"; empty for none
    InductorLoss ls_form = InductorLoss::esr;
    std::string_view ls_esr{};                  // for esr
    std::string_view ls_q{}, ls_q_frequency{};  // for q: "30" at "1 GHz"; an empty Q for none
};

// The losses, or a sentence that names the box and says what is wrong with
// it: not a number, negative, or in a unit of another quantity; a Q of 0 or
// less, or with no frequency above 0 to be given at. The box of the form
// not chosen is not read. The losses are read apart from the parts, so that
// one entry serves every Ls a window tries.
struct LossReading {
    std::optional<Losses> losses;
    std::string problem;
};
LossReading read_losses(const LossTexts& texts);

// How the branch sits between the two ports of a network: in series
// between them (a DC block), or from the line between them to ground (a
// trap, a decoupling capacitor).
enum class Mounting { series, shunt };
inline constexpr std::array<std::string_view, 2> mounting_names{"In series between the ports",
                                                                "From the line to ground"};

// The model in words, in ASCII (it heads a Touchstone file):
// "series R L C, ESR 0.05 ohm (Cs) + 0.2 ohm (Ls, Q 30 at 1 GHz) = 0.25 ohm,
// the same at every frequency", or "..., lossless" where R is 0.
std::string model_text(const Losses& losses, double ls);

}  // namespace velmarin
