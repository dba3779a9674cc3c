// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "number.h"

namespace velmarin {
namespace {

// What follows the number in an effective value's box, and the type box's text: " pF", " Cap".
std::string unit_suffix(Kind kind) { return " " + std::string(words_of(kind).unit); }
std::string type_text(Kind kind) { return " " + std::string(words_of(kind).word); }

// The number text without its two leading blanks: "3.16 pF".
std::string trimmed_number(double value, std::string_view suffix = {}) { return number_text(value, suffix).substr(2); }

// Signed: "+2.370", "-0.05", "+0".
std::string with_sign(const std::string& text) { return text.front() == '-' ? text : "+" + text; }

// A value with the digits its bound holds (at most 4), with its SI prefix;
// where not one is held, the interval it lies in.
std::string held_si(const Bounded& v, int exponent, std::string_view unit) {
    if (const int digits = digits_held(v.value, v.error)) return si_text(v.value, exponent, unit, digits);
    if (!std::isfinite(std::fabs(v.value) + v.error)) return "not known to one digit";
    return interval_text(v.value - v.error, v.value + v.error) + " " + std::string(si_prefix(exponent)) +
           std::string(unit);
}

// A value with the digits its bound holds, beside a box that shows it in
// its unit (`box_unit`): with the digits that keep the two from reading as
// a contradiction, and where no digit it holds does that, a note that says
// what the box rounds.
struct BesideBox {
    std::string text, note;
};
BesideBox beside_box(const Bounded& v, int exponent, std::string_view unit, std::string_view box_unit) {
    const int held = digits_held(v.value, v.error, 17);
    if (held == 0) return {held_si(v, exponent, unit), {}};
    const BoxDigits d = digits_beside_box(v.value, std::min(held, 4), held);
    BesideBox out{si_text(v.value, exponent, unit, d.digits), {}};
    if (!d.agrees)
        out.note = "the box's " + trimmed_number(v.value) + " rounds the computed value, which lies " +
                   (d.below ? "below " : "above ") + d.half_way + " " + std::string(box_unit);
    return out;
}

// 10^l, negative or not, with the digits its bound holds, for quotients
// beyond a double's range; where it holds none, words.
struct Power {
    std::string text;
    bool held;
};
Power power_text(bool negative, const Bounded& l) {
    if (!std::isfinite(l.value) || !std::isfinite(l.error) || !(std::fabs(l.value) < 1e6))
        return {"not known to one digit", false};
    double whole = std::floor(l.value);
    double mantissa = std::pow(10.0, l.value - whole);
    if (mantissa >= 10) mantissa /= 10, whole += 1;
    // The logarithm's error, as a part of the mantissa, and pow's own.
    const double relative = std::expm1(std::log(10.0) * l.error) + 4 * rounding_unit;
    const int digits = digits_held(mantissa, mantissa * relative);
    const auto power = [](int p) {
        std::array<char, 12> buf{};
        return std::string(buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), p).ptr);
    };
    const std::string sign = negative ? "-" : "";
    if (digits == 0) return {"of the order of " + sign + "1e" + power(static_cast<int>(whole)), false};
    const Rounded r = round_significant(mantissa, digits);
    return {sign + r.digits.substr(0, 1) + (digits > 1 ? "." + r.digits.substr(1) : "") + "e" +
                power(static_cast<int>(whole) + r.exponent),
            true};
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

// A cell is one cell: a tab or a line break in what a box shows would
// start another.
std::string one_cell(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

// Compared exactly, so the smallest change in an input counts as different inputs.
bool same_inputs(const Inputs& a, const Inputs& b) {
    return a.frequency == b.frequency && a.ls == b.ls && a.cs == b.cs;
}

// Within 1 % of resonance: where a value that holds no digit is at
// resonance, rather than beyond what a double holds.
bool near_resonance(const Accuracy& a) { return std::fabs(a.offset.value) < 0.01; }

// "Fres", or "-Fres" for a negative Fo, whose harmonics lie near -Fres.
std::string fres_of(const Calculation& c) { return c.inputs.frequency < 0 ? "-Fres" : "Fres"; }

// The effective value as effective_text() writes it, whether it holds a
// digit, and the note its box may need beside it.
struct ValueText {
    std::string text, note;
    bool known;
};
ValueText value_text(const Calculation& c, int k, const Accuracy& a) {
    const KindWords& kind = words_of(c.effective[std::size_t(k)]->kind);
    const Bounded& e = a.effective;
    if (digits_held(e.value, e.error) == 0) {
        if (near_resonance(a) && std::isfinite(a.offset.error))
            return {"at resonance (within " + bound_text(std::fabs(a.offset.value) + a.offset.error) + " of " +
                        fres_of(c) + "): no digit of the effective value is known",
                    {},
                    false};
        if (!std::isfinite(std::fabs(e.value) + e.error)) return {"not known to one digit", {}, false};
        return {held_si(e, kind.exponent, kind.base) + ", not known to one digit", {}, false};
    }
    const BesideBox b = beside_box(e, kind.exponent, kind.base, kind.unit);
    return {b.text, b.note, true};
}

// Where harmonic k lies against resonance: the ratio, or close to it the
// distance from 1 (from -1 for a negative Fo), which the plain ratio would
// round away.
std::string place_text(const Calculation& c, int k, const Accuracy& a) {
    const Kind kind = c.effective[std::size_t(k)]->kind;
    const bool capacitive = kind == Kind::capacitive;
    const bool negative = c.inputs.frequency < 0;
    const Bounded& o = a.offset;
    std::string side = capacitive ? ", below resonance" : ", above resonance";
    // Where the computed Fres errs more than the harmonic's distance from
    // the exact one, the calculation's side is not the exact one; say so.
    const std::string taken = ", and the calculation takes it as " + std::string(words_of(kind).adjective) + ")";
    if (!negative && std::fabs(o.value) > o.error) {
        if (capacitive && o.value > 0) side = ", above resonance (the computed Fres lies above it" + taken;
        else if (!capacitive && o.value < 0) side = ", below resonance (the computed Fres lies at or below it" + taken;
    }
    const std::string term = std::string(names_of(k).term) + "/Fres = ";
    const std::string one = negative ? "-1" : "1";
    if (!(std::fabs(o.value) < 5e-4)) {
        const int digits = digits_held(a.ratio.value, a.ratio.error);
        if (digits > 0) return term + significant(negative ? -a.ratio.value : a.ratio.value, digits) + side;
        return term + power_text(negative, a.log10_ratio).text + side;
    }
    if (const int digits = digits_held(std::fabs(o.value), o.error))
        return term + one + ((o.value < 0) != negative ? " - " : " + ") + significant(std::fabs(o.value), digits) +
               side;
    if (!std::isfinite(o.error)) return term + "not known to one digit";
    return term + one + " within " + bound_text(std::fabs(o.value) + o.error) + ", at resonance";
}

}  // namespace

std::string box_unit(const Quantity& q) { return std::string(si_prefix(q.box_exponent)) + std::string(q.base_unit); }

std::string inputs_text(const Inputs& inputs) {
    std::string out;
    for (const InputName& n : input_names)
        out += (out.empty() ? "" : ", ") + std::string(n.symbol) + " " + full_precision(inputs.*n.value) + " " +
               box_unit(n.quantity);
    return out;
}

std::string accessible_name(const ResultBox& box) {
    const std::string at(names_of(box.harmonic).plain);
    switch (box.holds) {
    case Holds::harmonic: return "Harmonic " + at + " (GHz)";
    case Holds::resonance: return "Resonant Freq (GHz)";
    case Holds::effective: return "Effective value at " + at + " (" + either(&KindWords::unit) + ")";
    case Holds::type: return "Type at " + at + " (" + either(&KindWords::word) + ")";
    }
    return {};
}

std::string reactance_text(const Bounded& x) {
    if (const int digits = digits_held(x.value, x.error)) return si_text(x.value, 0, "\u03A9", digits);
    if (const double within = std::fabs(x.value) + x.error; std::isfinite(within))
        return "\u2248 0 \u03A9 (within " + bound_text(within) + " \u03A9)";
    return "not known to one digit";  // a term beyond what a double holds
}

std::string effective_text(const Calculation& c, int k) {
    const std::optional<Accuracy> acc = accuracy(c, k);
    return acc ? value_text(c, k, *acc).text : std::string();
}

std::string effective_description(const Calculation& now, int k, const Calculation* before) {
    const auto at = static_cast<std::size_t>(k);
    const std::optional<Accuracy> acc = accuracy(now, k);
    if (!acc || !now.resonance) return {};
    const Accuracy& a = *acc;
    const Effective& e = *now.effective[at];
    const Bounded& x = a.reactance;

    std::string out = "Net reactance at " + held_si(a.harmonic, 9, "Hz") + ": " + reactance_text(x) + "\n";

    const ValueText value = value_text(now, k, a);
    out += value.text;
    if (value.known) out += kind_clause(e.kind);
    // Both parts negative: every reactance changes sign, and so does the value.
    if (now.inputs.ls < 0) out += " (Ls and Cs are negative, which reverses the sign of the reactance)";
    if (!value.note.empty()) out += "; " + value.note;
    out += "\n" + place_text(now, k, a);

    if (e.value != 0 && x.value != 0) {
        const int cs_digits = digits_held(a.to_cs.value, a.to_cs.error),
                  ls_digits = digits_held(a.to_ls.value, a.to_ls.error);
        if (cs_digits > 0 && ls_digits > 0)
            out += "\n" + with_sign(significant(a.to_cs.value, cs_digits, 5)) + " % per % Cs, " +
                   with_sign(significant(a.to_ls.value, ls_digits, 5)) + " % per % Ls";
        else if (near_resonance(a))
            out += "\nHow the value follows Cs and Ls is not known to one digit this close to resonance";
        else out += "\nHow the value follows Cs and Ls is not known to one digit";
    }

    if (before && before->effective[at] && !same_inputs(before->inputs, now.inputs)) {
        const Effective& was = *before->effective[at];
        const Accuracy b = *accuracy(*before, k);
        const ValueText then = value_text(*before, k, b);
        out += "\nwas " + (then.known          ? then.text
                           : near_resonance(b) ? std::string("at resonance, not known to one digit")
                                               : std::string("not known to one digit"));
        if (before->harmonic[at] != now.harmonic[at])
            out += (then.known ? " at " : ", at ") + held_si(b.harmonic, 9, "Hz");
        if (!then.known || !value.known) {
            // Nothing to compare with.
        } else if (was.kind != e.kind) {
            out += kind_clause(was.kind);
        } else if (e.value == was.value) {
            out += ": no change";
        } else if (was.value != 0) {
            const Bounded change = change_in_percent(a.effective, b.effective);
            if (!std::isfinite(change.value)) {
                // Beyond a double: |E / W| x 100 from logarithms, E - W being
                // E to within |W / E| of it.
                Bounded l = log10_of(a.effective) - log10_of(b.effective) + exactly(2);
                l.error += std::fabs(was.value / e.value);
                const Power power = power_text(e.value < was.value, l);
                out += (power.held ? ": " + with_sign(power.text) : ": a change " + power.text) + " %";
            } else if (const int digits = digits_held(change.value, change.error)) {
                out += ": " + with_sign(significant(change.value, digits, 5)) + " %";
            } else if (std::fabs(change.value) <= change.error) {
                out += ": a change finer than the arithmetic resolves";
            } else {
                out += ": a change not known to one digit";
            }
        }
    }
    return out;
}

std::string resonance_text(const Calculation& c) {
    const std::optional<Bounded> fres = resonance(c);
    return fres ? beside_box(*fres, 9, "Hz", "GHz").text : std::string();
}

std::string resonance_description(const Calculation& c) {
    const std::optional<Bounded> fres = resonance(c);
    if (!fres) return {};
    const BesideBox b = beside_box(*fres, 9, "Hz", "GHz");
    return b.note.empty() ? b.text : b.text + "; " + b.note;
}

std::string harmonic_text(const Calculation& c, int k) {
    return k < c.harmonics_known ? held_si(harmonic(c, k), 9, "Hz") : std::string();
}

std::string harmonic_description(const Calculation& c, int k) {
    if (k >= c.harmonics_known) return {};
    const BesideBox b = beside_box(harmonic(c, k), 9, "Hz", "GHz");
    return std::string(names_of(k).term) + " = " + b.text + (b.note.empty() ? "" : "; " + b.note);
}

std::string summary(const Outcome& outcome) {
    if (outcome.failure) return outcome.failure->message;
    const Calculation& c = *outcome.calculation;
    std::string out = "Resonance " + trimmed_number(*c.resonance) + " GHz.";
    for (std::size_t k = 0; k < 3; ++k) {
        const Effective& e = *c.effective[k];
        out += (k == 0 ? " At " : "; at ") + trimmed_number(c.harmonic[k]) + " GHz " +
               trimmed_number(e.value, unit_suffix(e.kind)) + kind_clause(e.kind);
    }
    return out + ".";
}

Table results_table(const Outcome& outcome, const Shown& shown, std::string_view decimal) {
    using Row = std::vector<Cell>;
    std::vector<Row> rows{{"Quantity", "Frequency (GHz)", "Net reactance (\u03A9)", "Value", "Unit", "Type", "Note"}};
    const std::optional<Calculation>& c = outcome.calculation;
    if (!outcome.failure && c && c->effective[2]) {
        for (std::size_t k = 0; k < 3; ++k) {
            const Effective& e = *c->effective[k];
            rows.push_back({std::string(harmonic_names[k].plain), c->harmonic[k], (*c->net)[k], e.value,
                            std::string(words_of(e.kind).unit), std::string(words_of(e.kind).word), ""});
        }
        rows.push_back({"Fres", *c->resonance, "", *c->resonance, "GHz", "", ""});
    } else {
        // What the boxes show: a number, read as the input boxes read one and
        // in its box's unit (an effective value's the kind's whose unit it
        // carries), or a text.
        struct Shown_cell {
            Cell value;
            std::string unit;
            bool earlier;
        };
        const auto cell = [&](Holds holds, int k) {
            const std::size_t i = box_index(holds, k);
            std::string text = shown.texts[i];
            const std::size_t first = text.find_first_not_of(' ');
            text = first == std::string::npos ? std::string() : text.substr(first);
            Shown_cell out{Cell(text), "", !text.empty() && shown.earlier[i]};
            const auto take = [&](const Reading& r, std::string unit) {
                if (!r.value) return false;
                out.value = Cell(*r.value);
                out.unit = std::move(unit);
                return true;
            };
            if (holds == Holds::harmonic || holds == Holds::resonance) take(read_quantity(text, frequency), "");
            if (holds != Holds::effective) return out;
            const Reading as_capacitance = read_quantity(text, capacitance),
                          as_inductance = read_quantity(text, inductance);
            // A number that both read carries no unit: no kind to give it.
            if (as_capacitance.value && as_inductance.value) take(as_capacitance, "");
            else if (!take(as_capacitance, box_unit(capacitance))) take(as_inductance, box_unit(inductance));
            return out;
        };
        const auto note = [](std::initializer_list<std::pair<const Shown_cell*, const char*>> cells) {
            std::string which;
            std::size_t earlier = 0, shown_cells = 0;
            for (const auto& [c, name] : cells) {
                if (c->value.number || !c->value.text.empty()) ++shown_cells;
                if (!c->earlier) continue;
                ++earlier;
                which += (which.empty() ? "" : ", ") + std::string(name);
            }
            if (earlier == 0) return std::string();
            return earlier == shown_cells ? std::string("earlier result") : "earlier result: " + which;
        };
        for (int k = 0; k < 3; ++k) {
            const Shown_cell f = cell(Holds::harmonic, k), v = cell(Holds::effective, k), t = cell(Holds::type, k);
            rows.push_back({std::string(names_of(k).plain), f.value, "", v.value, v.unit, t.value,
                            note({{&f, "frequency"}, {&v, "value"}, {&t, "type"}})});
        }
        const Shown_cell r = cell(Holds::resonance, 0);
        rows.push_back({"Fres", r.value, "", r.value, "GHz", "", note({{&r, "frequency"}})});
    }
    if (c) {
        for (const InputName& n : input_names)
            rows.push_back(
                {"Input " + std::string(n.symbol), "", "", c->inputs.*n.value, box_unit(n.quantity), "", ""});
    }
    if (outcome.failure) rows.push_back({"Message", outcome.failure->message, "", "", "", "", ""});
    return make_table(rows, decimal);
}

// Writes the text and the HTML in one pass over the same cells, so the two cannot differ in what
// they show. The first row becomes the header. Rows are written with as many cells as they have,
// so the caller keeps them equally long.
Table make_table(const std::vector<std::vector<Cell>>& rows, std::string_view decimal) {
    Table table;
    // A document of its own, with its character set, as every receiver
    // reads it: without one, "\u03A9" arrives as two Latin-1 letters.
    table.html =
        "<!DOCTYPE html>\n<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\n"
        "<head><meta charset=\"utf-8\"><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "</head>\n<body>\n<!--StartFragment--><table>\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const char* tag = r == 0 ? "th" : "td";
        table.html += "<tr>";
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const Cell& cell = rows[r][i];
            // Cleaned before it goes into either form, since a tab or line break would shift the
            // columns of the plain text.
            std::string shown = one_cell(cell.text);
            std::string attributes;
            if (cell.number) {
                // Kept with "." for the attributes, while the visible copy gets the caller's
                // decimal point: 12.5 with a comma shows "12,5" but still has sdval "12.5".
                const std::string value = full_precision(*cell.number);
                shown = value;
                if (const std::size_t point = shown.find('.'); point != std::string::npos)
                    shown.replace(point, 1, decimal);
                // LibreOffice takes sdval with its format, "General" in
                // English (1033); Excel takes x:num; both as written here.
                attributes = " sdval=\"" + value + "\" sdnum=\"1033;0;General\" x:num=\"" + value +
                             "\" style=\"mso-number-format:General\"";
            }
            table.text += (i ? "\t" : "") + shown;
            // Only the visible text is escaped, as it can come from a box; the attributes hold
            // digits from full_precision and fixed text.
            table.html += std::string("<") + tag + attributes + ">" + html_escaped(shown) + "</" + tag + ">";
        }
        table.text += "\n";
        table.html += "</tr>\n";
    }
    // The fragment's marks, which Windows' HTML Format measures the table by.
    table.html += "</table><!--EndFragment-->\n</body>\n</html>\n";
    return table;
}

std::vector<Write> box_texts(const Calculation& c) {
    std::vector<Write> writes;
    writes.reserve(result_boxes.size());
    const auto write = [&](Holds holds, int k, std::string&& text) {
        writes.push_back(Write{box_index(holds, k), std::move(text)});
    };
    for (int k = 0; k < c.harmonics_known; ++k) write(Holds::harmonic, k, number_text(c.harmonic[std::size_t(k)]));
    if (c.resonance) write(Holds::resonance, 0, number_text(*c.resonance));
    for (int k = 0; k < 3; ++k) {
        const std::optional<Effective>& e = c.effective[std::size_t(k)];
        if (!e) break;
        write(Holds::effective, k, number_text(e->value, unit_suffix(e->kind)));
        write(Holds::type, k, type_text(e->kind));
    }
    return writes;
}

std::string failure_message(const Stop& stop) {
    const std::string F(frequency.caption), L(inductance.caption), C(capacitance.caption);
    const std::string at(names_of(stop.harmonic).plain);
    const std::string resonance = "The resonant frequency cannot be computed because ";
    switch (stop.problem) {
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

Outcome calculate_texts(std::string_view freq, std::string_view ls, std::string_view cs) {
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
            // The reading says what is wrong with the text.
            out.failure = Failure{1, std::nullopt, std::nullopt, r.problem};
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
