// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation.h"

namespace velmarin {
namespace {

constexpr std::array<std::string_view, 3> harmonic_names{"Fo", "2 Fo", "3 Fo"};

std::string_view unit_of(Kind kind) { return kind == Kind::capacitive ? " pF" : " nH"; }
std::string_view word_of(Kind kind) { return kind == Kind::capacitive ? " Cap" : " Ind"; }

}  // namespace

std::vector<Write> box_texts(const Calculation& c) {
    std::vector<Write> writes;
    writes.reserve(result_boxes.size());
    const auto write = [&](Holds holds, int k, std::string&& text) {
        writes.push_back(Write{result_boxes[box_index(holds, k)].name, std::move(text)});
    };
    for (int k = 0; k < c.harmonics_known; ++k) write(Holds::harmonic, k, number_text(c.harmonic[std::size_t(k)]));
    if (c.resonance) write(Holds::resonance, 0, number_text(*c.resonance));
    for (int k = 0; k < 3; ++k) {
        const std::optional<Effective>& e = c.effective[std::size_t(k)];
        if (!e) break;
        write(Holds::effective, k, number_text(e->value, unit_of(e->kind)));
        write(Holds::type, k, std::string(word_of(e->kind)));
    }
    return writes;
}

std::string failure_message(const Stop& stop) {
    const std::string F(frequency.caption), L(inductance.caption), C(capacitance.caption);
    const std::string at(harmonic_names[static_cast<std::size_t>(stop.harmonic)]);
    const std::string resonance = "The resonant frequency cannot be computed because ";
    switch (stop.problem) {
    case Problem::unreadable_input:
        // The reading says what is wrong with the text; see calculate().
        return "The input cannot be read.";
    case Problem::harmonic_too_large:
        return at + " is too large to compute. Enter a smaller " + F + ".";
    case Problem::inductive_reactance_too_large:
        return "The inductive reactance is too large to compute. Enter a smaller " + F + " or " + L + ".";
    case Problem::frequency_zero:
        return "The capacitive reactance cannot be computed because " + F + " is 0. Enter another frequency.";
    case Problem::frequency_times_cs_too_small:
        return "The capacitive reactance cannot be computed because " + F + " \u00D7 " + C +
               " is too small. Enter a larger " + F + " or " + C + ".";
    case Problem::capacitive_reactance_too_large:
        return "The capacitive reactance is out of range. Change " + F + " or " + C + ".";
    case Problem::net_reactance_too_large:
        return "The net reactance at " + at + " is too large to compute. Change " + F + ", " + L + " or " + C + ".";
    case Problem::opposite_signs:
        return resonance + L + " and " + C + " have opposite signs. Enter both with the same sign.";
    case Problem::ls_zero:
        return resonance + L + " is 0. Enter an inductance other than 0.";
    case Problem::cs_zero:
        return resonance + C + " is 0. Enter a capacitance other than 0.";
    case Problem::ls_and_cs_zero:
        return resonance + L + " and " + C + " are 0. Enter values other than 0.";
    case Problem::product_too_small:
        return resonance + L + " \u00D7 " + C + " is too small. Enter a larger " + L + " or " + C + ".";
    case Problem::product_too_large:
        return resonance + L + " \u00D7 " + C + " is too large. Enter a smaller " + L + " or " + C + ".";
    case Problem::at_resonance:
        return "The effective value at " + at + " cannot be computed because " + at +
               " lies at the resonant frequency. Change " + F + " slightly.";
    case Problem::effective_too_large:
        return "The effective value at " + at + " is too large to compute. Change " + F + ", " + L + " or " + C + ".";
    }
    return {};
}

Outcome calculate(std::string_view freq, std::string_view ls, std::string_view cs) {
    // All three texts are read before anything is written, so that a typing
    // mistake never leaves some boxes updated and others not.
    const Reading readings[] = {
        read_quantity(freq, frequency),
        read_quantity(ls, inductance),
        read_quantity(cs, capacitance),
    };
    for (int i = 0; i < 3; ++i) {
        const Reading& r = readings[i];
        if (!r.value) {
            Outcome out;
            out.failure = Failure{1, Cause::unreadable_input, Problem::unreadable_input, r.problem};
            return out;
        }
    }
    Outcome out;
    out.calculation = velmarin::calculate(Inputs{*readings[0].value, *readings[1].value, *readings[2].value});
    out.writes = box_texts(*out.calculation);
    if (const std::optional<Stop>& stop = out.calculation->stop)
        out.failure = Failure{step_of(*stop), cause_of(stop->problem), stop->problem, failure_message(*stop)};
    return out;
}

}  // namespace velmarin
