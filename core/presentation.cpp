// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "number.h"

namespace velmarin {
namespace {

// Turns calculations into what a person reads: box texts, descriptions, failure messages and a
// table. calculate_texts reads three input texts, calculates, and gathers the calculation, the box
// texts and any failure in one Outcome, which summary and results_table take. effective_text and
// effective_description ask accuracy how many digits hold before they write a number, so a value
// near resonance gets fewer digits, or words in their place. results_table chooses the cells, and
// make_table writes them as tab-separated text and as HTML.
constexpr std::array<std::string_view, 3> harmonic_names{"Fo", "2 Fo", "3 Fo"};

// The leading blank separates the unit from the number it follows; results_table drops it with
// substr(1), so it must stay one character.
std::string_view unit_of(Kind kind) { return kind == Kind::capacitive ? " pF" : " nH"; }
std::string_view word_of(Kind kind) { return kind == Kind::capacitive ? " Cap" : " Ind"; }

// The number text without its two leading blanks: "3.16 pF".
std::string trimmed_number(double value, std::string_view suffix = {}) { return number_text(value, suffix).substr(2); }

// Signed: "+2.370", "-0.05", "+0".
std::string with_sign(const std::string& text) { return text.front() == '-' ? text : "+" + text; }

// A bound as a person reads it: two digits, rounded up so that it still bounds.
std::string bound_text(double bound) { return significant(bound * 1.05, 2); }

// A positive num / den to 4 digits, from logarithms where the quotient
// leaves a double's range.
std::string quotient_text(double num, double den) {
    const double q = num / den;
    // Infinite, zero and subnormal quotients fail this test. A subnormal one is finite but has
    // lost digits, so it is rebuilt from logarithms as well.
    if (std::isnormal(q)) return significant(q);
    // 1e200 / 1e-200 overflows, but its logarithm is 400: the whole part becomes the exponent and
    // the rest the digits, "1.000e400". The exponent from rounding is added for the case where the
    // digits carry to 10.
    const double l = std::log10(num) - std::log10(den);
    const double whole = std::floor(l);
    const Rounded r = round_significant(std::pow(10.0, l - whole), 4);
    return r.digits.substr(0, 1) + "." + r.digits.substr(1) + "e" +
           std::to_string(static_cast<long long>(whole) + r.exponent);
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

}  // namespace

// Empty when the calculation has no accuracy at k. With no digit held it gives a sentence with a
// bound in place of a number, and callers that want something shorter, as make_plot does for its
// labels, must test the digits first.
std::string effective_text(const Calculation& c, int k) {
    const auto at = static_cast<std::size_t>(k);
    const std::optional<Accuracy> acc = accuracy(c, k);
    if (!acc) return {};
    const Effective& e = *c.effective[at];
    const bool capacitive = e.kind == Kind::capacitive;
    const int digits = digits_held(acc->effective);
    if (digits == 0)
        return "at resonance (within " + bound_text(std::fabs(acc->offset) + acc->offset_absolute) +
               " of Fres): no digit of the effective value is known";
    return si_text(e.value, capacitive ? -12 : -9, capacitive ? "F" : "H", digits);
}

// Builds three to five lines: net reactance, effective value, ratio to Fres, then the
// sensitivities and the comparison with an earlier calculation where they apply. Each figure is
// written with the digits its own error leaves, so one line can hold a number while the next says
// that none is known. A null before leaves out the comparison; an empty result means there is no
// effective value at k.
std::string effective_description(const Calculation& now, int k, const Calculation* before) {
    const auto at = static_cast<std::size_t>(k);
    const std::optional<Accuracy> acc = accuracy(now, k);
    if (!acc || !now.resonance) return {};
    const Effective& e = *now.effective[at];
    const bool capacitive = e.kind == Kind::capacitive;
    const double x = (*now.net)[at];
    const std::string term(harmonic_terms[at]);

    std::string out = "Net reactance at " + si_text(now.harmonic[at], 9, "Hz") + ": ";
    if (const int digits = digits_held(acc->reactance)) out += si_text(x, 0, "\u03A9", digits) + "\n";
    else out += "\u2248 0 \u03A9 (within " + bound_text(std::fabs(x) + acc->reactance_absolute) + " \u03A9)\n";

    const int value_digits = digits_held(acc->effective);
    out += effective_text(now, k);
    // effective_text has already said "at resonance" when no digit is known, and a kind after that
    // would claim more than is known.
    if (value_digits > 0) out += capacitive ? ", capacitive" : ", inductive";
    // Both parts negative: every reactance changes sign, and so does the value.
    if (now.inputs.ls < 0) out += " (Ls and Cs are negative, which reverses the sign of the reactance)";
    out += "\n";

    // Close to resonance the plain ratio would read 1.000 either side of it.
    const std::string side = capacitive ? ", below resonance" : ", above resonance";
    // To four digits an offset of +0.0004 would read 1.000, while +0.0005 reads 1.001. Below that
    // limit the offset itself is written, as in "1 + 4.000e-4" or with fewer digits, and below its
    // own error only a bound.
    if (std::fabs(acc->offset) >= 5e-4) {
        out += term + "/Fres = " + quotient_text(now.harmonic[at], *now.resonance) + side;
    } else if (const int digits = digits_held(acc->offset_absolute / std::fabs(acc->offset))) {
        out +=
            term + "/Fres = 1 " + (acc->offset < 0 ? "- " : "+ ") + significant(std::fabs(acc->offset), digits) + side;
    } else {
        out +=
            term + "/Fres = 1 within " + bound_text(std::fabs(acc->offset) + acc->offset_absolute) + ", at resonance";
    }

    // A relative change means nothing for a value of 0, and at X = 0 there is no effective value
    // to follow.
    if (e.value != 0 && x != 0) {
        const Sensitivity& s = acc->sensitivity;
        // The sensitivities grow without limit towards resonance, so they have an error of their
        // own. The 5 allows six integer places before an exponent appears.
        if (const int digits = digits_held(acc->sensitivity_error))
            out += "\n" + with_sign(significant(s.to_cs, digits, 5)) + " % per % Cs, " +
                   with_sign(significant(s.to_ls, digits, 5)) + " % per % Ls";
        else out += "\nHow the value follows Cs and Ls is not known to one digit this close to resonance";
    }

    // The comparison needs an earlier value at the same harmonic and inputs that differ; a
    // repeated calculation adds no line.
    if (before && before->effective[at] && !same_inputs(before->inputs, now.inputs)) {
        const Effective& was = *before->effective[at];
        // The accuracy is dereferenced because the condition above has found an effective value in
        // before.
        const double was_error = accuracy(*before, k)->effective;
        const bool known = digits_held(was_error) > 0;
        out += "\nwas " + (known ? effective_text(*before, k) : std::string("at resonance, not known to one digit"));
        // The frequency is repeated only when it changed, so a change of Ls or Cs alone gives a
        // shorter line.
        if (before->harmonic[at] != now.harmonic[at])
            out += (known ? " at " : ", at ") + si_text(before->harmonic[at], 9, "Hz");
        if (!known || value_digits == 0) {
            // Nothing to compare with.
        } else if (was.kind != e.kind) {
            // Between a capacitance and an inductance a percentage has no meaning, so only the
            // earlier kind is named.
            out += was.kind == Kind::capacitive ? ", capacitive" : ", inductive";
        } else if (was.value != 0) {
            // Divided by the magnitude so that the sign gives the direction for negative values
            // too: from -2 to -1 is +50 %.
            const double change = (e.value - was.value) / std::fabs(was.value) * 100;
            // The absolute errors of both values, as a share of their difference. With a relative
            // error of 1e-6 each, 100 and 100.01 differ by 0.01 with an error of 0.0002, a share
            // of 0.02, so one digit holds.
            const double error = (acc->effective * std::fabs(e.value) + was_error * std::fabs(was.value)) /
                                     std::fabs(e.value - was.value) +
                                 4 * rounding_unit;
            // Tested first, because equal values make the error above a division by 0, which would
            // read as a change too fine to resolve.
            if (e.value == was.value) out += ": no change";
            else if (!std::isfinite(change))
                out += std::string(": ") + (change < 0 ? "-" : "+") +
                       quotient_text(std::fabs(e.value), std::fabs(was.value) / 100) + " %";
            else if (const int digits = digits_held(error))
                out += ": " + with_sign(significant(change, digits, 5)) + " %";
            else out += ": a change finer than the arithmetic resolves";
        }
    }
    return out;
}

std::string resonance_description(const Calculation& c) {
    return c.resonance ? si_text(*c.resonance, 9, "Hz") : std::string();
}

std::string harmonic_description(const Calculation& c, int k) {
    // Harmonics from harmonics_known on were not calculated, so they get no text.
    if (k >= c.harmonics_known) return {};
    return std::string(harmonic_terms[std::size_t(k)]) + " = " + si_text(c.harmonic[std::size_t(k)], 9, "Hz");
}

std::string summary(const Outcome& outcome) {
    // Without a failure the calculation must be complete: the resonance and the three effective
    // values are dereferenced below without a check.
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

// Fills the table from one of two sources. A complete calculation gives its own doubles at full
// precision; otherwise the rows repeat what the boxes show, with a note on results left from an
// earlier calculation. The inputs follow if there is a calculation, and the message if there is a
// failure. decimal is the decimal point for the visible text.
Table results_table(const Outcome& outcome, const Shown& shown, std::string_view decimal) {
    using Row = std::vector<Cell>;
    std::vector<Row> rows{{"Quantity", "Frequency (GHz)", "Net reactance (\u03A9)", "Value", "Unit", "Type", "Note"}};
    const std::optional<Calculation>& c = outcome.calculation;
    if (!outcome.failure && c && c->effective[2]) {
        for (std::size_t k = 0; k < 3; ++k) {
            const Effective& e = *c->effective[k];
            rows.push_back({std::string(harmonic_names[k]), c->harmonic[k], (*c->net)[k], e.value,
                            std::string(unit_of(e.kind).substr(1)), std::string(word_of(e.kind).substr(1)), ""});
        }
        // The resonance fills both the frequency and the value column, so that either can be read
        // alone.
        rows.push_back({"Fres", *c->resonance, "", *c->resonance, "GHz", "", ""});
    } else {
        // What the boxes show: a number with any unit after it, or a text.
        struct Shown_cell {
            Cell value;
            std::string unit;
            bool earlier;
        };
        // Reads one box back into a cell. Leading blanks go, and the first blank after that
        // separates number and unit: "  3.16 pF" becomes the number 3.16 and the unit "pF".
        const auto cell = [&](Holds holds, int k) {
            const std::size_t i = box_index(holds, k);
            std::string text = shown.texts[i];
            const std::size_t first = text.find_first_not_of(' ');
            text = first == std::string::npos ? std::string() : text.substr(first);
            const std::size_t blank = text.find(' ');
            const std::string number = text.substr(0, blank),
                              unit = blank == std::string::npos ? "" : text.substr(blank + 1);
            double v = 0;
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
            // The number must be used up to its last character and the unit must be a single word.
            // Otherwise the whole text stays in the cell, so a message that starts with a number
            // is not cut apart.
            const bool is_number = !number.empty() && error == std::errc() && end == number.data() + number.size() &&
                                   unit.find(' ') == std::string::npos;
            // An empty box is not marked as earlier, since it shows no result that could be out of
            // date.
            return Shown_cell{is_number ? Cell(v) : Cell(text), is_number ? unit : "",
                              !text.empty() && shown.earlier[i]};
        };
        // Says which of a row's cells are left from an earlier result. If every filled cell is,
        // "earlier result" is enough; if the frequency is new but the other two are not, it reads
        // "earlier result: value, type".
        const auto note = [](std::initializer_list<std::pair<const Shown_cell*, const char*>> cells) {
            std::string which;
            std::size_t earlier = 0, shown_cells = 0;
            for (const auto& [c, name] : cells) {
                // Empty cells are left out of the count, or a row with an empty box could not
                // reach the short form.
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
            rows.push_back({std::string(harmonic_names[std::size_t(k)]), f.value, "", v.value, v.unit, t.value,
                            note({{&f, "frequency"}, {&v, "value"}, {&t, "type"}})});
        }
        const Shown_cell r = cell(Holds::resonance, 0);
        rows.push_back({"Fres", r.value, "", r.value, "GHz", "", note({{&r, "frequency"}})});
    }
    // Also for a calculation that stopped early, so the table shows which inputs led to the
    // message below.
    if (c) {
        rows.push_back({"Input Fo", "", "", c->inputs.frequency, "GHz", "", ""});
        rows.push_back({"Input Ls", "", "", c->inputs.ls, "nH", "", ""});
        rows.push_back({"Input Cs", "", "", c->inputs.cs, "pF", "", ""});
    }
    // The message goes in the second column, beside its heading, and the five empty cells keep the
    // row at seven.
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

// Lists what to write into the boxes, only for results the calculation reached. A box without an
// entry gets no write from here, which is how a box can go on showing an earlier result.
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
        // Ends at the first harmonic without an effective value; later ones get neither a value
        // nor a type.
        if (!e) break;
        write(Holds::effective, k, number_text(e->value, unit_of(e->kind)));
        write(Holds::type, k, std::string(word_of(e->kind)));
    }
    return writes;
}

std::string failure_message(const Stop& stop) {
    const std::string F(frequency.caption), L(inductance.caption), C(capacitance.caption);
    // Looked up for every problem, also those whose message does not use it, so stop.harmonic must
    // be 0, 1 or 2 throughout.
    const std::string at(harmonic_names[static_cast<std::size_t>(stop.harmonic)]);
    const std::string resonance = "The resonant frequency cannot be computed because ";
    switch (stop.problem) {
    case Problem::unreadable_input:
        // The reading says what is wrong with the text; see calculate_texts().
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
    // Reached only when the problem matches none of the cases above. A new Problem needs a case of
    // its own, or its message is empty.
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
    // The first text that cannot be read decides the message, in the order frequency, Ls, Cs. The
    // outcome then has no calculation and no writes.
    for (int i = 0; i < 3; ++i) {
        const Reading& r = readings[i];
        if (!r.value) {
            Outcome out;
            out.failure = Failure{1, Cause::unreadable_input, Problem::unreadable_input, r.problem};
            return out;
        }
    }
    Outcome out;
    // The dereferences rely on the loop above, which has returned if one of the values is empty.
    out.calculation = velmarin::calculate(Inputs{*readings[0].value, *readings[1].value, *readings[2].value});
    // Filled in before the stop is looked at, so a calculation that ends early still delivers the
    // results it reached together with its failure.
    out.writes = box_texts(*out.calculation);
    if (const std::optional<Stop>& stop = out.calculation->stop)
        out.failure = Failure{step_of(*stop), cause_of(stop->problem), stop->problem, failure_message(*stop)};
    return out;
}

}  // namespace velmarin
