// SPDX-License-Identifier: GPL-3.0-or-later
#include "losses.h"

#include <cmath>

#include "number.h"
#include "text.h"

namespace velmarin {
namespace {

// Turns the loss boxes' text into checked numbers, then into one series resistance with its error
// bound, and words either the result or the reason there is none. Reading stops at the first box
// that fails and returns that box's problem in place of the losses. Both texts about a calculation
// take their total from series_resistance, so they agree with it on what is lossless and what is
// out of range.
std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

// A resistance box: empty is no loss.
Reading read_resistance(std::string_view text, const Quantity& box) {
    Reading r = read_quantity(text, box);
    // A blank box becomes a value of 0, so callers need only test whether a value is present.
    if (r.blank) return {0.0, {}};
    if (r.value && *r.value < 0)
        return {std::nullopt,
                std::string(box.caption) + ": " + quoted(text) + " is negative; a loss is 0 \u03A9 or more."};
    if (r.value) *r.value += 0.0;  // -0 is no loss, and is written as 0
    return r;
}

// R = 2 PI f |Ls| / Q. A negative Ls (with a negative Cs) changes the sign
// of the reactance, not of the loss.
Bounded from_q(double q, double ghz, double ls) {
    // GHz times nH cancels to 1, so no scale factor is needed: 1 GHz, 1 nH and Q 100 give 2 PI /
    // 100, about 0.0628 ohm. Callers keep q above 0, since it divides.
    return exactly(2 * PI) * exactly(ghz) * exactly(std::fabs(ls)) / exactly(q);
}

}  // namespace

LossReading read_losses(const LossTexts& texts) {
    Losses losses;
    const Reading cs = read_resistance(texts.cs_esr, cs_esr_box);
    if (!cs.value) return {std::nullopt, cs.problem};
    losses.cs_esr = *cs.value;
    losses.ls_form = texts.ls_form;
    if (texts.ls_form == InductorLoss::esr) {
        const Reading ls = read_resistance(texts.ls_esr, ls_esr_box);
        if (!ls.value) return {std::nullopt, ls.problem};
        losses.ls_esr = *ls.value;
        return {losses, {}};
    }
    const Reading q = read_quantity(texts.ls_q, ls_q_box);
    // Without a Q the frequency box is not read, so whatever it holds raises no problem.
    if (q.blank) return {losses, {}};
    if (!q.value) return {std::nullopt, q.problem};
    // Written as a negated test so that NaN is refused along with 0 and negatives.
    if (!(*q.value > 0))
        return {std::nullopt,
                std::string(ls_q_box.caption) + ": " + quoted(texts.ls_q) + " is not a Q, which is above 0."};
    const Reading f = read_quantity(texts.ls_q_frequency, ls_q_frequency_box);
    if (!f.value) return {std::nullopt, f.problem};
    if (!(*f.value > 0))
        return {std::nullopt, std::string(ls_q_frequency_box.caption) + ": " + quoted(texts.ls_q_frequency) +
                                  " is not a frequency above 0, which a Q is given at."};
    // Stored only once both have passed, so a Q above 0 set here comes with a frequency above 0.
    losses.ls_q = *q.value;
    losses.ls_q_frequency = *f.value;
    return {losses, {}};
}

Bounded series_resistance(const Losses& l, double ls) {
    Bounded rl{};
    if (l.ls_form == InductorLoss::esr) rl = exactly(l.ls_esr);
    else if (l.ls_q > 0) rl = from_q(l.ls_q, l.ls_q_frequency, ls);
    // A sum with an exact 0 is exact: one part's loss alone is as entered.
    if (rl.value == 0 && rl.error == 0) return exactly(l.cs_esr);
    return l.cs_esr == 0 ? rl : exactly(l.cs_esr) + rl;
}

std::string loss_problem(const Losses& l, double ls) {
    if (std::isfinite(series_resistance(l, ls).value)) return {};
    // Tested before blaming the sum, because a Q term that overflows makes the sum overflow too: 1
    // GHz and 1 nH with Q 1e-308 already pass the largest double.
    if (l.ls_form == InductorLoss::q && !std::isfinite(from_q(l.ls_q, l.ls_q_frequency, ls).value))
        return std::string(ls_q_box.caption) + ": a Q of " + significant(l.ls_q) + " at " +
               si_text(l.ls_q_frequency, 9, "Hz") + " with Ls " + si_text(ls, -9, "H") +
               " stands for a resistance beyond the range of numbers Velmarin can hold.";
    return std::string(cs_esr_box.caption) + " and " + std::string(ls_esr_box.caption) +
           ": the two together are beyond the range of numbers Velmarin can hold.";
}

std::string model_text(const Losses& l, double ls) {
    const Bounded r = series_resistance(l, ls);
    if (r.value == 0) return "series R L C, lossless: R = 0 ohm, the ideal L C";
    if (!std::isfinite(r.value)) return "series R L C, R beyond the range of numbers Velmarin can hold";
    std::string out = "series R L C, ESR " + full_precision(l.cs_esr) + " ohm (Cs) + ";
    if (l.ls_form == InductorLoss::esr) out += full_precision(l.ls_esr) + " ohm (Ls)";
    else if (l.ls_q == 0) out += "0 ohm (Ls)";
    else
        out += full_precision(from_q(l.ls_q, l.ls_q_frequency, ls).value) + " ohm (Ls, Q " + full_precision(l.ls_q) +
               " at " + full_precision(l.ls_q_frequency) + " GHz)";
    // The Q term is worked out at the Q's own frequency and then held, which is why R does not
    // vary with frequency.
    return out + " = " + full_precision(r.value) + " ohm, the same at every frequency";
}

}  // namespace velmarin
