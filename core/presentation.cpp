// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velmarin {
namespace {

constexpr std::array<std::string_view, 3> harmonic_names{"Fo", "2 Fo", "3 Fo"};
// As a ratio is written: "2·Fo/Fres".
constexpr std::array<std::string_view, 3> harmonic_terms{"Fo", "2\u00B7Fo", "3\u00B7Fo"};

std::string_view unit_of(Kind kind) { return kind == Kind::capacitive ? " pF" : " nH"; }
std::string_view word_of(Kind kind) { return kind == Kind::capacitive ? " Cap" : " Ind"; }

// The number text without its two leading blanks: "3.16 pF".
std::string trimmed_number(double value, std::string_view suffix = {}) { return number_text(value, suffix).substr(2); }

// A value rounded to 4 significant digits: the digits, and the power of ten
// of the first one; to_chars rounds the double itself, never a rounded copy.
struct FourDigits {
    bool negative;
    std::string digits;  // 4 of them
    int exponent;
};
FourDigits four_digits(double value) {
    std::array<char, 32> buf{};
    const char* end =
        std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific, 3).ptr;
    const std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));  // d.ddde±xx
    int exponent = 0;
    const std::size_t e = text.find('e');
    const char* from = text.data() + e + 1;
    if (*from == '+') ++from;
    std::from_chars(from, text.data() + text.size(), exponent);
    return {value < 0, std::string(1, text[0]) + std::string(text.substr(2, 3)), exponent};
}

// The 4 digits with `integers` of them before the point (1 to 4).
std::string with_point(const std::string& digits, int integers) {
    return integers >= 4 ? digits
                         : digits.substr(0, std::size_t(integers)) + "." + digits.substr(std::size_t(integers));
}

// A plain number to 4 significant digits: "0.2265", "12.34", "1.234e-07".
std::string significant(double value) {
    if (value == 0) return "0";
    const FourDigits d = four_digits(value);
    std::string out = d.negative ? "-" : "";
    if (d.exponent >= 0 && d.exponent < 4) return out + with_point(d.digits, d.exponent + 1);
    if (d.exponent < 0 && d.exponent >= -4)
        return out + "0." + std::string(std::size_t(-d.exponent - 1), '0') + d.digits;
    return out + with_point(d.digits, 1) + "e" + std::to_string(d.exponent);
}

constexpr std::array<std::string_view, 17> si_prefixes{"y", "z", "a", "f", "p", "n", "\u00B5", "m", "",
                                                       "k", "M", "G", "T", "P", "E", "Z",      "Y"};
constexpr int smallest_prefix = -24;

std::string_view prefix_of(int power) { return si_prefixes[static_cast<std::size_t>((power - smallest_prefix) / 3)]; }

// Signed, with two decimals: "+2.37", "-0.05".
std::string signed_two_decimals(double value) {
    const std::string text = trimmed_number(value);
    return text.front() == '-' ? text : "+" + text;
}

// The shortest text that reads back as the same double, "." as the point.
std::string full(double value) {
    std::array<char, 32> buf{};
    return std::string(buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr);
}

std::string html_escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string si_text(double value, int exponent, std::string_view unit) {
    if (!std::isfinite(value)) return trimmed_number(value) + " " + std::string(unit);
    if (value == 0) return "0 " + std::string(prefix_of(exponent)) + std::string(unit);
    const FourDigits d = four_digits(value);
    const int power = d.exponent + exponent;
    // The prefix's power: the multiple of 3 at or below the value's.
    const int chosen = power >= 0 ? power / 3 * 3 : -((-power + 2) / 3 * 3);
    const std::string sign = d.negative ? "-" : "";
    if (chosen < smallest_prefix || chosen > -smallest_prefix)
        return sign + with_point(d.digits, 1) + "e" + std::to_string(power) + " " + std::string(unit);
    return sign + with_point(d.digits, power - chosen + 1) + " " + std::string(prefix_of(chosen)) + std::string(unit);
}

std::optional<Sensitivity> sensitivity(const Calculation& c, int k) {
    const std::optional<Effective>& e = c.effective[static_cast<std::size_t>(k)];
    if (!e || e->value == 0) return std::nullopt;
    // Capacitive, E = Cs / (1 - u) with u = w^2 Ls Cs: d ln E / d ln Cs = E / Cs
    // and d ln E / d ln Ls = E / Cs - 1. Inductive, E = Ls - 1 / (w^2 Cs):
    // d ln E / d ln Ls = Ls / E and d ln E / d ln Cs = (Ls - E) / E.
    if (e->kind == Kind::capacitive) return Sensitivity{e->value / c.inputs.cs, e->value / c.inputs.cs - 1};
    return Sensitivity{(c.inputs.ls - e->value) / e->value, c.inputs.ls / e->value};
}

std::string effective_description(const Calculation& now, int k, const Calculation* before) {
    const auto at = static_cast<std::size_t>(k);
    const std::optional<Effective>& e = now.effective[at];
    if (!e || !now.net || !now.resonance) return {};
    const bool capacitive = e->kind == Kind::capacitive;
    std::string out = "Net reactance at " + trimmed_number(now.harmonic[at]) +
                      " GHz: " + trimmed_number((*now.net)[at]) + " \u03A9\n";
    out += si_text(e->value, capacitive ? -12 : -9, capacitive ? "F" : "H") +
           (capacitive ? ", capacitive\n" : ", inductive\n");
    out += std::string(harmonic_terms[at]) + "/Fres = " + significant(now.harmonic[at] / *now.resonance) +
           (capacitive ? ", below resonance" : ", above resonance");
    if (const std::optional<Sensitivity> s = sensitivity(now, k))
        out += "\n" + signed_two_decimals(s->to_cs) + " % per % Cs, " + signed_two_decimals(s->to_ls) + " % per % Ls";
    if (before && before->effective[at] &&
        (before->inputs.frequency != now.inputs.frequency || before->inputs.ls != now.inputs.ls ||
         before->inputs.cs != now.inputs.cs)) {
        const Effective& was = *before->effective[at];
        out += "\nwas " + trimmed_number(was.value, unit_of(was.kind));
        if (was.kind != e->kind) out += was.kind == Kind::capacitive ? ", capacitive" : ", inductive";
        else if (was.value != 0)
            out += ": " + signed_two_decimals((e->value - was.value) / std::fabs(was.value) * 100) + " %";
    }
    return out;
}

std::string resonance_description(const Calculation& c) {
    return c.resonance ? si_text(*c.resonance, 9, "Hz") : std::string();
}

std::string summary(const Outcome& outcome) {
    if (outcome.failure) return outcome.failure->message;
    const Calculation& c = *outcome.calculation;
    std::string out = "Resonance " + trimmed_number(*c.resonance) + " GHz.";
    for (std::size_t k = 0; k < 3; ++k) {
        const Effective& e = *c.effective[k];
        out += (k == 0 ? " At " : "; at ") + trimmed_number(c.harmonic[k]) + " GHz " +
               trimmed_number(e.value, unit_of(e.kind)) + (e.kind == Kind::capacitive ? ", capacitive" : ", inductive");
    }
    return out + ".";
}

Table results_table(const Outcome& outcome, const Shown& shown) {
    using Row = std::array<std::string, 6>;
    std::vector<Row> rows{{"Quantity", "Frequency (GHz)", "Net reactance (\u03A9)", "Value", "Unit", "Type"}};
    const std::optional<Calculation>& c = outcome.calculation;
    if (!outcome.failure && c && c->effective[2]) {
        for (std::size_t k = 0; k < 3; ++k) {
            const Effective& e = *c->effective[k];
            rows.push_back({std::string(harmonic_names[k]), full(c->harmonic[k]), full((*c->net)[k]), full(e.value),
                            std::string(unit_of(e.kind).substr(1)), std::string(word_of(e.kind).substr(1))});
        }
        rows.push_back({"Fres", full(*c->resonance), "", full(*c->resonance), "GHz", ""});
    } else {
        // What the boxes show, each earlier result marked.
        const auto cell = [&](Holds holds, int k) {
            const std::size_t i = box_index(holds, k);
            std::string text = shown.texts[i];
            const std::size_t first = text.find_first_not_of(' ');
            text = first == std::string::npos ? std::string() : text.substr(first);
            return text.empty() || !shown.earlier[i] ? text : text + " (earlier result)";
        };
        for (int k = 0; k < 3; ++k)
            rows.push_back({std::string(harmonic_names[std::size_t(k)]), cell(Holds::harmonic, k), "",
                            cell(Holds::effective, k), "", cell(Holds::type, k)});
        rows.push_back({"Fres", cell(Holds::resonance, 0), "", cell(Holds::resonance, 0), "GHz", ""});
    }
    if (c) {
        rows.push_back({"Input Fo", "", "", full(c->inputs.frequency), "GHz", ""});
        rows.push_back({"Input Ls", "", "", full(c->inputs.ls), "nH", ""});
        rows.push_back({"Input Cs", "", "", full(c->inputs.cs), "pF", ""});
    }
    if (outcome.failure) rows.push_back({"Message", outcome.failure->message, "", "", "", ""});

    Table table;
    table.html = "<table>\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const char* tag = r == 0 ? "th" : "td";
        table.html += "<tr>";
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            table.text += (i ? "\t" : "") + rows[r][i];
            table.html += std::string("<") + tag + ">" + html_escaped(rows[r][i]) + "</" + tag + ">";
        }
        table.text += "\n";
        table.html += "</tr>\n";
    }
    table.html += "</table>\n";
    return table;
}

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
    case Problem::harmonic_too_large: return at + " is too large to compute. Enter a smaller " + F + ".";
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
    case Problem::ls_zero: return resonance + L + " is 0. Enter an inductance other than 0.";
    case Problem::cs_zero: return resonance + C + " is 0. Enter a capacitance other than 0.";
    case Problem::ls_and_cs_zero: return resonance + L + " and " + C + " are 0. Enter values other than 0.";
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
