// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target over the core's public interface. The input, up to its
// first NUL byte, is split at its first two newlines into the three box
// texts; after that byte come, a line each, the texts of a run before it
// (for what a box held then), the design window's target, tolerances and
// margin, a line whose bytes choose its part, goal, series and kind, and a
// reference impedance for the Touchstone writer, as its save dialog reads
// it; after a second NUL byte, the branch's: its losses, Z0, sweep and
// choices. Every word of the whole input is also an argument on a command
// line. Every outcome must be well formed, with no number that is not one in
// any text; every digit printed must be held (held_digits.h), the branch's
// too; a Touchstone file of the branch must read back as what the core
// computed; and every text that the documented
// grammar accepts must be read as the number an independent reading (strtod
// in the C locale, on the text rewritten in plain ASCII with the unit folded
// in by moving the decimal point) gives; every other text must be refused.
#include "command_line.h"
#include "design.h"
#include "held_digits.h"
#include "losses.h"
#include "plot.h"
#include "presentation.h"
#include "quantity.h"
#include "response.h"
#include "sweep.h"
#include "touchstone.h"
#include "touchstone_reader.h"

#include <locale.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using fuzz::check;

// ---------------------------------------------------------------------------
// Well-formed outcomes.

// "  ", an optional "-", digits, ".", two digits, then the suffix.
bool is_number_text(std::string_view t, std::string_view suffix) {
    if (!t.ends_with(suffix)) return false;
    t.remove_suffix(suffix.size());
    if (!t.starts_with("  ")) return false;
    t.remove_prefix(2);
    if (t.starts_with('-')) t.remove_prefix(1);
    const std::size_t point = t.find('.');
    if (point == std::string_view::npos || point == 0 || t.size() != point + 3) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (i != point && (t[i] < '0' || t[i] > '9')) return false;
    return true;
}

// Well-formed UTF-8 with no control, bidirectional or zero-width character,
// checked here independently of the implementation's own decoder.
// `lines`: tabs and line feeds allowed, as in a table or a tooltip.
bool is_clean_utf8(std::string_view s, bool lines = false) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if ((b < 0x20 && !(lines && (b == '\n' || b == '\t'))) || b == 0x7F) return false;
            ++i;
            continue;
        }
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (n == 0 || b > 0xF4 || i + n > s.size()) return false;
        char32_t c = b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            c = (c << 6) | (t & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
        if ((c >= 0x80 && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
            (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF)
            return false;
        i += n;
    }
    return true;
}

// "inf" or "nan" as a word of its own, as a number that is not one prints.
bool shows_non_finite(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const std::string_view word : {"inf", "nan"})
        for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
            if ((at == 0 || !letter(text[at - 1])) && (at + 3 >= text.size() || !letter(text[at + 3]))) return true;
    return false;
}

// A refusal quotes what was typed, which may hold "nan"; no other text does.
void text_ok(const std::string& text, const char* what, bool quotes_input = false) {
    check(is_clean_utf8(text, true), what, text);
    check(quotes_input || !shows_non_finite(text), what, text);
    check(text.size() < 2000, what, text);
}

// The plot of a completed run: finite coordinates within reach of the
// plot, texts with no number that is not one, and labels that never
// overlap at the view's smallest and default sizes.
void check_plot(const velmarin::Calculation& c) {
    const velmarin::Plot plot = velmarin::make_plot(c);
    text_ok(plot.description, "a plot description with a non-number");
    if (plot.samples.empty()) return;
    check(std::isfinite(plot.f_min) && std::isfinite(plot.f_max) && plot.f_min > 0 && plot.f_max > plot.f_min,
          "a frequency axis that is not one");
    check(std::isfinite(plot.x_min) && std::isfinite(plot.x_max) && plot.x_min > 0 && plot.x_max > plot.x_min,
          "a reactance axis that is not one");
    for (const velmarin::Sample& s : plot.samples) {
        const double x = velmarin::LogScale{plot.f_min, plot.f_max, 0, 1000}.to_pixel(s.frequency);
        const double y = velmarin::LogScale{plot.x_min, plot.x_max, 1000, 0}.to_pixel(s.magnitude);
        check(x >= -1000 && x <= 2000 && y >= -1000 && y <= 2000, "a sample beyond the plot's reach");
    }
    for (const velmarin::Tick& t : plot.f_ticks) text_ok(t.label, "a tick label with a non-number");
    for (const velmarin::Tick& t : plot.x_ticks) text_ok(t.label, "a tick label with a non-number");
    for (const velmarin::Marker& m : plot.markers) {
        text_ok(m.label, "a marker label with a non-number");
        text_ok(m.read_out, "a marker read-out with a non-number");
    }
    for (const double ghz : {plot.f_min, plot.f_max, std::sqrt(plot.f_min) * std::sqrt(plot.f_max)}) {
        const std::string r = velmarin::read_out(plot.inputs, ghz);
        text_ok(r, "a read-out with a non-number");
        fuzz::check_read_out(plot.inputs, ghz, r);
    }
    for (const auto& [w, h] : {std::pair{480, 300}, std::pair{640, 400}}) {
        const velmarin::Rect area{78, 27, w - 96, h - 75};
        std::vector<int> widths;
        for (const velmarin::Marker& m : plot.markers) widths.push_back(7 * int(m.label.size()));
        const std::vector<velmarin::PlacedLabel> placed = velmarin::place_labels(plot, area, widths, 15);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i].fits) continue;
            check(area.contains(placed[i].rect), "a label outside the plot", plot.markers[i].label);
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                check(!placed[j].fits || !placed[i].rect.intersects(placed[j].rect), "two labels over each other",
                      plot.markers[i].label);
        }
    }
}

void check_outcome(const velmarin::Outcome& out, const velmarin::Calculation* before) {
    check(out.writes.size() <= 10, "more than ten writes");
    for (std::size_t i = 0; i < out.writes.size(); ++i) {
        const velmarin::Write& w = out.writes[i];
        const std::string_view name = velmarin::result_boxes[i].name;
        check(w.box == i, "a box out of the writing order", name);
        const bool type_box = name.starts_with("LC");
        const bool effective_box = name.starts_with("eff");
        if (type_box) check(w.text == " Cap" || w.text == " Ind", "a type that is neither Cap nor Ind", w.text);
        else if (effective_box)
            check(is_number_text(w.text, " pF") || is_number_text(w.text, " nH"), "a malformed effective value",
                  w.text);
        else check(is_number_text(w.text, ""), "a malformed number text", w.text);
    }
    if (out.failure) {
        check(out.writes.size() < 10, "a failure after every box was written");
        check(out.failure->step >= 1 && out.failure->step <= 10, "a failure at no step");
        check(!out.failure->message.empty(), "a failure without a message");
        // It quotes the input: safe to show and of a size that fits a message box.
        check(is_clean_utf8(out.failure->message), "a message with invisible characters or no UTF-8",
              out.failure->message);
        check(out.failure->message.size() < 600, "an overlong message", out.failure->message);
    } else {
        check(out.writes.size() == 10, "a run that ended early without a failure");
    }
    // Every other text made of the outcome: clean, and of a size a tooltip,
    // a screen reader or a clipboard takes.
    const auto readable = [](const std::string& text, const char* what) {
        check(is_clean_utf8(text, true), what, text);
        check(text.size() < 2000, what, text);
    };
    readable(velmarin::summary(out), "a malformed summary");
    if (out.calculation) {
        for (int k = 0; k < 3; ++k) {
            for (const velmarin::Calculation* then : {&*out.calculation, before}) {
                const std::string d = velmarin::effective_description(*out.calculation, k, then);
                readable(d, "a malformed description");
                check(!shows_non_finite(d), "a description with a non-number", d);
            }
            const std::string h = velmarin::harmonic_description(*out.calculation, k);
            readable(h, "a malformed harmonic description");
            check(!shows_non_finite(h), "a harmonic description with a non-number", h);
        }
        const std::string r = velmarin::resonance_description(*out.calculation);
        readable(r, "a malformed resonance description");
        check(!shows_non_finite(r), "a resonance description with a non-number", r);
        fuzz::check_held_digits(out, before);
        if (!out.failure) check_plot(*out.calculation);
    }
    const velmarin::Table table = velmarin::results_table(out, {});
    check(is_clean_utf8(table.text, true), "a malformed table", table.text);
    check(table.html.starts_with("<!DOCTYPE html>\n") &&
              table.html.ends_with("</table><!--EndFragment-->\n</body>\n</html>\n"),
          "an unclosed table", table.html);
    // One line per row, one cell per column, in the text as in the HTML.
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = table.html.find("<tr>", at)) != std::string::npos; ++at) ++rows;
    check(rows == std::size_t(std::count(table.text.begin(), table.text.end(), '\n')), "a row the text lacks",
          table.text);
}

// ---------------------------------------------------------------------------
// The documented grammar, read independently of the implementation.

struct Unit {
    std::string_view symbol;
    int shift;  // powers of ten to the box's unit
};
const std::vector<Unit> frequency_units{{"Hz", -9}, {"kHz", -6}, {"MHz", -3}, {"GHz", 0}, {"THz", 3}};
const std::vector<Unit> inductance_units{{"fH", -6},     {"pH", -3},     {"nH", 0}, {"uH", 3},
                                         {"\u00B5H", 3}, {"\u03BCH", 3}, {"mH", 6}, {"H", 9}};
const std::vector<Unit> capacitance_units{{"fF", -3},     {"pF", 0},      {"nF", 3}, {"uF", 6},
                                          {"\u00B5F", 6}, {"\u03BCF", 6}, {"mF", 9}, {"F", 12}};

// Every blank a paste may bring, and the typeset minus, in their UTF-8 bytes.
const std::pair<std::string_view, char> replacements[] = {
    {"\u00A0", ' '}, {"\u1680", ' '}, {"\u2000", ' '}, {"\u2001", ' '}, {"\u2002", ' '}, {"\u2003", ' '},
    {"\u2004", ' '}, {"\u2005", ' '}, {"\u2006", ' '}, {"\u2007", ' '}, {"\u2008", ' '}, {"\u2009", ' '},
    {"\u200A", ' '}, {"\u202F", ' '}, {"\u205F", ' '}, {"\u3000", ' '}, {"\u2212", '-'},
};

std::string to_ascii(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : replacements) {
            if (text.substr(i).starts_with(from)) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

struct Expected {
    bool accepted = false;
    std::string decimal;  // for strtod, when accepted
    bool nonzero = false;
};

Expected expected_reading(std::string_view text, const std::vector<Unit>& units) {
    const std::string ascii = to_ascii(text);
    std::string_view s = ascii;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);

    // The unit: the longest symbol that ends the text, after optional blanks.
    int shift = 0;
    for (const Unit& u : units) {
        if (s.ends_with(u.symbol)) {
            const std::string_view before = s.substr(0, s.size() - u.symbol.size());
            // A bare "H" or "F" must not be the tail of a longer word.
            if (!before.empty() && before.back() != ' ' && !(before.back() >= '0' && before.back() <= '9') &&
                before.back() != '.' && before.back() != ',')
                continue;
            shift = u.shift;
            s = before;
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            break;
        }
    }
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return {};

    std::size_t i = 0;
    std::string sign;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? "-" : "";
    std::string whole, fraction;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') whole += s[i++];
    char separator = 0;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) separator = s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') fraction += s[i++];
    if (whole.empty() && fraction.empty()) return {};
    std::string exponent;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent += s[i++];
        const std::size_t digits_at = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') exponent += s[i++];
        if (i == digits_at) return {};
    }
    if (i != s.size()) return {};
    if (separator == ',' && exponent.empty() && !whole.empty() && whole.size() <= 3 && whole[0] != '0' &&
        fraction.size() == 3)
        return {};  // ambiguous: refused with both readings

    // The unit folded in by moving the decimal point.
    std::string digits = whole + fraction;
    long point = static_cast<long>(whole.size()) + shift;
    if (point < 0) digits.insert(0, static_cast<std::size_t>(-point), '0'), point = 0;
    if (point > static_cast<long>(digits.size())) digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    Expected e;
    e.accepted = true;
    e.decimal = sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
                digits.substr(static_cast<std::size_t>(point)) + (exponent.empty() ? "" : "e" + exponent);
    if (e.decimal.starts_with(".") || e.decimal.starts_with("-.")) e.decimal.insert(sign.size(), "0");
    e.nonzero = digits.find_first_not_of('0') != std::string::npos;
    return e;
}

void check_reading(std::string_view text, const velmarin::Quantity& q, const std::vector<Unit>& units) {
    const velmarin::Reading r = velmarin::read_quantity(text, q);
    if (!r.value) {
        check(r.problem.starts_with(std::string(q.caption) + ": "), "a refusal that does not name its box", r.problem);
    }
    const Expected e = expected_reading(text, units);
    if (!e.accepted) {
        check(!r.value.has_value(), "a text outside the grammar was read as a number", text);
        return;
    }
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double reference = strtod_l(e.decimal.c_str(), nullptr, c_locale);
    if (std::isinf(reference) || (reference == 0 && e.nonzero)) {
        check(!r.value.has_value(), "a number beyond a double's range was read", text);
        return;
    }
    check(r.value.has_value(), "a text of the grammar was refused", text);
    check(std::memcmp(&*r.value, &reference, sizeof reference) == 0, "a text was read as another number", text);
}

// ---------------------------------------------------------------------------
// The branch with its losses, mounted, and its file over a sweep.

const std::vector<Unit> resistance_units{{"\u00B5\u03A9", -6}, {"u\u03A9", -6}, {"\u03BC\u03A9", -6}, {"m\u03A9", -3},
                                         {"\u03A9", 0},        {"k\u03A9", 3},  {"M\u03A9", 6}};
const std::vector<Unit> no_units{{"", 0}};

bool names_a_box(const std::string& problem, std::initializer_list<const velmarin::Quantity*> boxes) {
    for (const velmarin::Quantity* box : boxes)
        if (problem.starts_with(std::string(box->caption) + ": ") ||
            problem.starts_with(std::string(box->caption) + " and "))
            return true;
    return false;
}

// The lines after a second NUL byte: the ESR of Cs, of Ls, the Q and its
// frequency, Z0, the sweep's start, stop and points, and a line of choices:
// the inductor's form, the mounting, the spacing, a byte each.
void check_branch(const velmarin::Outcome& now, std::string_view rest) {
    std::array<std::string_view, 9> l{};
    for (std::string_view& line : l) {
        const std::size_t cut = rest.find('\n');
        line = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    }
    const auto choice = [&](std::size_t i) { return i < l[8].size() && static_cast<unsigned char>(l[8][i]) % 2; };
    const auto form = choice(0) ? velmarin::InductorLoss::q : velmarin::InductorLoss::esr;
    const auto mounting = choice(1) ? velmarin::Mounting::shunt : velmarin::Mounting::series;
    const auto spacing = choice(2) ? velmarin::Spacing::linear : velmarin::Spacing::logarithmic;

    check_reading(l[0], velmarin::cs_esr_box, resistance_units);
    check_reading(l[1], velmarin::ls_esr_box, resistance_units);
    check_reading(l[2], velmarin::ls_q_box, no_units);
    check_reading(l[3], velmarin::ls_q_frequency_box, frequency_units);
    check_reading(l[5], velmarin::sweep_start_box, frequency_units);
    check_reading(l[6], velmarin::sweep_stop_box, frequency_units);
    check_reading(l[7], velmarin::sweep_points_box, no_units);

    // A loss is what its box reads, 0 for a blank one, and never negative.
    const velmarin::LossReading read = velmarin::read_losses({l[0], form, l[1], l[2], l[3]});
    check(read.losses.has_value() == read.problem.empty(), "losses both read and refused", read.problem);
    if (!read.losses) {
        check(names_a_box(read.problem, {&velmarin::cs_esr_box, &velmarin::ls_esr_box, &velmarin::ls_q_box,
                                         &velmarin::ls_q_frequency_box}),
              "a refused loss that names no box", read.problem);
        text_ok(read.problem, "a malformed refusal of a loss", true);
    } else {
        const velmarin::Losses& got = *read.losses;
        const auto box = [](std::string_view text, const velmarin::Quantity& q) {
            const velmarin::Reading r = velmarin::read_quantity(text, q);
            return r.blank ? 0.0 : r.value.value_or(-1.0);
        };
        check(got.cs_esr == box(l[0], velmarin::cs_esr_box) && got.cs_esr >= 0, "an ESR that is not its box's", l[0]);
        check(got.ls_form == form, "a loss of the other form");
        if (form == velmarin::InductorLoss::esr) {
            check(got.ls_esr == box(l[1], velmarin::ls_esr_box) && got.ls_esr >= 0, "an ESR that is not its box's",
                  l[1]);
        } else if (got.ls_q != 0) {
            check(got.ls_q == box(l[2], velmarin::ls_q_box) && got.ls_q > 0, "a Q that is not its box's", l[2]);
            check(got.ls_q_frequency == box(l[3], velmarin::ls_q_frequency_box) && got.ls_q_frequency > 0,
                  "a Q's frequency that is not its box's", l[3]);
        } else {
            check(box(l[2], velmarin::ls_q_box) == 0, "a Q read as none", l[2]);
        }
    }
    const velmarin::Reading z0_read = velmarin::read_reference_impedance(l[4]);
    check(z0_read.value.has_value() == z0_read.problem.empty(), "a reference impedance both read and refused", l[4]);
    const double z0 = z0_read.value.value_or(50);
    if (!now.calculation || now.failure) return;
    const velmarin::Calculation& c = *now.calculation;
    const velmarin::Losses losses = read.losses.value_or(velmarin::Losses{});

    // What the losses give: every text clean and finite, every digit held.
    const std::string problem = velmarin::loss_problem(losses, c.inputs.ls);
    text_ok(problem, "a malformed loss problem");
    text_ok(velmarin::model_text(losses, c.inputs.ls), "a malformed model");
    const auto responses = velmarin::responses(c, losses, mounting, z0);
    check(responses.has_value() == problem.empty(), "a response where the losses give no resistance", problem);
    if (responses) {
        for (const velmarin::Response& r : *responses)
            for (const std::string& t :
                 {velmarin::magnitude_text(r), velmarin::phase_text(r), velmarin::q_text(r),
                  velmarin::insertion_loss_text(r), velmarin::return_loss_text(r), velmarin::response_description(r)})
                text_ok(t, "a malformed response text");
        fuzz::check_response_digits(c, *responses);
    }

    // The sweep: read, or refused naming its box; the view's always computes.
    const velmarin::SweepReading sweep = velmarin::read_sweep({l[5], l[6], l[7], spacing}, c.inputs);
    check(sweep.sweep.has_value() == sweep.problem.empty(), "a sweep both read and refused", sweep.problem);
    if (!sweep.sweep) {
        check(names_a_box(sweep.problem,
                          {&velmarin::sweep_start_box, &velmarin::sweep_stop_box, &velmarin::sweep_points_box}),
              "a refused sweep that names no box", sweep.problem);
        text_ok(sweep.problem, "a malformed refusal of a sweep", true);
    }
    const velmarin::Sweep view = velmarin::default_sweep(c);
    check(velmarin::sweep_problem(view, c.inputs).empty(), "the view's sweep cannot be computed",
          velmarin::sweep_problem(view, c.inputs));
    velmarin::Sweep s = sweep.sweep.value_or(view);
    s.points = std::min(s.points, 1000);  // a file the fuzzer can read back often
    if (!velmarin::sweep_problem(s, c.inputs).empty()) s = view;
    for (const double ghz : {s.start, s.stop})
        text_ok(velmarin::response_description(velmarin::response_at(c.inputs, losses, mounting, z0, ghz)),
                "a malformed response at a sweep's end");

    // The file: written exactly where the losses give a resistance, and read
    // back whole: every frequency of the sweep and the S-parameters the core
    // computed there, to the bit, passive, symmetric and reciprocal.
    const std::string file = velmarin::touchstone(c.inputs, losses, mounting, z0, s, "fuzz");
    check(file.empty() == !problem.empty(), "a file not written, or written from no resistance");
    if (file.empty()) return;
    check(std::all_of(file.begin(), file.end(), [](char ch) { return ch > 0 && ch < 0x7F; }), "a file not in ASCII");
    check(!shows_non_finite(file), "a file with a number that is none");
    const velmarin::NetworkReading network = velmarin::read_touchstone(file);
    check(network.problem.empty(), "a file that does not read back", network.problem);
    check(network.network.z0 == z0, "a file of another Z0");
    const std::vector<double> frequencies = velmarin::sweep_frequencies(s, c);
    check(network.network.points.size() == frequencies.size(), "a file of other frequencies");
    const double resistance = velmarin::series_resistance(losses, c.inputs.ls).value;
    std::size_t i = 0;
    for (const auto& [f, p] : network.network.points) {
        check(f == frequencies[i++], "a frequency that does not read back as written");
        const velmarin::SParameters sp = velmarin::s_parameters(resistance, velmarin::reactance_at(c, f), mounting, z0);
        check(p[0] == sp.s11 && p[1] == sp.s21, "S-parameters that do not read back as computed");
        check(p[0] == p[3] && p[1] == p[2], "a file that is not symmetric and reciprocal");
        check(std::norm(p[0]) + std::norm(p[1]) <= 1 + 1e-12, "a file of a branch that gains");
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The design window, the Touchstone writer and the command line.

void check_design(const velmarin::DesignRequest& request) {
    const velmarin::DesignScreen screen = velmarin::design(request);
    // What cannot be read is quoted, "nan" among what may be typed.
    check(is_clean_utf8(screen.answer) && screen.answer.size() < 2000, "a malformed design answer", screen.answer);
    if (screen.solved) text_ok(screen.answer, "a design answer that is not one");
    for (const std::string& note : {screen.series_note, screen.nominal_only})
        text_ok(note, "a design note that is not one");
    // A refusal quotes what was typed, "nan" among it.
    for (const std::string& problem : screen.tolerance_problems)
        check(is_clean_utf8(problem) && problem.size() < 2000, "a malformed tolerance refusal", problem);
    check(screen.nominal_only.empty() == (screen.tolerance_problems[0].empty() && screen.tolerance_problems[1].empty()),
          "a refused tolerance the table does not own to", screen.nominal_only);
    check(!screen.answer.empty(), "a design without an answer");
    check(screen.solved || screen.candidates.empty(), "candidates without an answer");
    // A margin kept in every corner asks no more of the part than at nominal values.
    if (screen.worst && screen.worst->value && screen.solution.value)
        check(request.goal == velmarin::Goal::inductive_from_fo ? *screen.worst->value >= *screen.solution.value
                                                                : *screen.worst->value <= *screen.solution.value,
              "a worst-case answer on the wrong side of the nominal one", screen.answer);
    const bool margin_goal = velmarin::is_margin_goal(request.goal);
    double margin = 0;
    if (margin_goal && screen.solved) {
        constexpr velmarin::Prefix none[] = {{"", 0}};
        margin = *velmarin::read_quantity(request.margin, {"margin", "Margin (%)", "%", 0, none}).value;
    }
    int best = 0;
    for (const velmarin::Candidate& c : screen.candidates) {
        best += c.best;
        check(!c.best || c.meets, "a best candidate that misses the goal", c.use_label);
        check(!c.other_kind || (request.goal == velmarin::Goal::effective && !c.meets),
              "a candidate of the other kind where no kind was asked, or meeting the goal", c.use_label);
        check(c.cells.size() == 2 || c.meets == (c.use_label.find(" (") == std::string::npos),
              "a use label that hides a miss", c.use_label);
        if (const auto& range = c.against_range) {
            check(!((*range)[0].value > (*range)[1].value), "a range out of order", c.cells.back());
            if (margin_goal)
                check(c.meets == ((*range)[0].value >= margin), "a verdict not the worst corner's", c.use_label);
        } else if (margin_goal && c.cells.size() > 2) {
            check(c.meets == (c.against.value >= margin), "a nominal verdict not the candidate's", c.use_label);
        }
        const velmarin::WorstCase& w = c.worst_case;
        if (c.cells.size() > 2 && w.complete) {
            check(!(w.resonance.low > w.resonance.high), "a range of Fres out of order", c.cells[1]);
            for (const velmarin::Range& x : w.reactance)
                check(!(x.low > x.high), "a reactance range out of order", c.cells[1]);
        }
        check(c.cells.size() == screen.columns.size() || c.cells.size() == 2, "a candidate of the wrong width");
        for (const std::string& cell : c.cells) text_ok(cell, "a candidate cell that is not one");
        for (const std::string& w : c.warnings) text_ok(w, "a warning that is not one");
        text_ok(c.use_label, "a use label that is not one");
        text_ok(c.description, "a candidate description that is not one");
        check(std::isfinite(c.value) && c.value > 0, "a candidate that is no part");
    }
    check(best <= 1, "more than one best candidate");
    check(is_clean_utf8(screen.table.text, true), "a malformed design table", screen.table.text);
    // What the copy quotes of a refused tolerance is the user's.
    std::string table = screen.table.text;
    for (const std::string& problem : screen.tolerance_problems)
        if (!problem.empty())
            for (std::size_t at; (at = table.find(problem)) != std::string::npos;) table.erase(at, problem.size());
    check(!shows_non_finite(table), "a design table with a non-number", screen.table.text);
    fuzz::check_design_digits(request, screen);
}

double read_field(std::string_view word, const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    check(ec == std::errc() && end == word.data() + word.size() && std::isfinite(v), "a Touchstone field", text);
    return v;
}

// Whole lines: two comments, the option line, then a frequency and the
// four parameters, rising in frequency, those of a lossless branch.
void check_touchstone(const velmarin::Plot& plot, double z0) {
    const std::string text = velmarin::touchstone(plot, "1.00", z0);
    if (plot.samples.empty() || !(z0 > 0) || !std::isfinite(z0)) {
        check(text.empty(), "a Touchstone file of nothing", text);
        return;
    }
    check(is_clean_utf8(text, true) && !shows_non_finite(text), "a Touchstone file with a non-number", text);
    check(text.ends_with('\n'), "a Touchstone file cut short", text);
    std::size_t at = 0, n = 0;
    double last = -INFINITY;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, ++n) {
        const std::string_view line(text.data() + at, end - at);
        if (n < 2) {
            check(line.starts_with("! "), "a comment that is not one", text);
            continue;
        }
        if (n == 2) {
            check(line.starts_with("# GHz S RI R "), "no option line", text);
            continue;
        }
        std::vector<double> f;
        for (std::size_t from = 0; from <= line.size();) {
            const std::size_t blank = std::min(line.find(' ', from), line.size());
            f.push_back(read_field(line.substr(from, blank - from), text));
            from = blank + 1;
        }
        check(f.size() == 9, "a data line of the wrong width", line);
        check(f[0] > last, "frequencies out of order", line);
        last = f[0];
        check(f[1] == f[7] && f[2] == f[8] && f[3] == f[5] && f[4] == f[6], "an unsymmetric two-port", line);
        const double power = f[1] * f[1] + f[2] * f[2] + f[3] * f[3] + f[4] * f[4];
        check(std::fabs(power - 1) < 1e-12, "a lossless branch that loses or gains", line);
    }
    check(n > 3, "a Touchstone file without data", text);
}

void check_command_line(const std::vector<std::string_view>& arguments) {
    const velmarin::CommandLine line = velmarin::read_command_line(arguments);
    if (line.request == velmarin::Request::refused) {
        check(line.complaint.ends_with("; see 'velmarin --help'"), "a refusal without its pointer", line.complaint);
        check(line.complaint.size() < 200, "an overlong complaint", line.complaint);
        for (const char c : line.complaint)
            check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a complaint with a control character",
                  line.complaint);
        return;
    }
    check(line.complaint.empty(), "a complaint for a line that is not refused", line.complaint);
    // What passes to Qt is what changes only how the window looks on this display.
    for (std::size_t i = 0; i < line.qt_arguments.size(); ++i) {
        const std::string& a = line.qt_arguments[i];
        check(a == "-reverse" || ((a == "-display" || a == "-style" || a == "-platform") &&
                                  ++i < line.qt_arguments.size() && !line.qt_arguments[i].empty()),
              "a Qt option that should not pass", a);
    }
    check(line.platform.empty() || std::find(velmarin::built_platforms.begin(), velmarin::built_platforms.end(),
                                             line.platform) != velmarin::built_platforms.end(),
          "a platform not built", line.platform);
    if (!line.platform.empty()) {
        bool named = false;
        for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
            named = named || ((arguments[i] == "-platform" || arguments[i] == "--platform") &&
                              arguments[i + 1] == line.platform);
        check(named, "a platform nobody named", line.platform);
    }
}

// The texts after the NUL byte, up to a second, a line each; an absent one
// is empty.
struct Extras {
    std::array<std::string_view, 10> lines{};
    bool given = false;
};

Extras extras_of(std::string_view rest) {
    Extras e;
    e.given = true;
    for (std::string_view& line : e.lines) {
        const std::size_t cut = rest.find('\n');
        line = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    std::string_view texts[3];
    std::string_view rest = input.substr(0, nul);
    for (int k = 0; k < 2; ++k) {
        const std::size_t cut = rest.find('\n');
        texts[k] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    }
    texts[2] = rest;
    const std::size_t second = nul == std::string_view::npos ? nul : input.find('\0', nul + 1);
    const Extras extras =
        nul == std::string_view::npos ? Extras{} : extras_of(input.substr(nul + 1, second - (nul + 1)));
    const auto& x = extras.lines;

    // The run before: given, or the window's defaults.
    const velmarin::Outcome before =
        extras.given ? velmarin::calculate_texts(x[0], x[1], x[2]) : velmarin::calculate_texts("1.9", "0.12", "3.0");
    const velmarin::Outcome now = velmarin::calculate_texts(texts[0], texts[1], texts[2]);
    const velmarin::Calculation* then =
        before.calculation && before.calculation->effective[0] ? &*before.calculation : nullptr;
    check_outcome(now, then);
    check_reading(texts[0], velmarin::frequency, frequency_units);
    check_reading(texts[1], velmarin::inductance, inductance_units);
    check_reading(texts[2], velmarin::capacitance, capacitance_units);

    // The design from the main window's boxes: by default, Cs for a
    // resonance at Fo.
    const std::string_view choices = x[7];
    const auto choice = [&](std::size_t i, int n) {
        return i < choices.size() ? static_cast<unsigned char>(choices[i]) % n : 0;
    };
    velmarin::DesignRequest request;
    request.part = velmarin::Part(choice(0, 2));
    request.goal = velmarin::Goal(choice(1, 8));
    request.series = velmarin::Series(choice(2, 6));
    request.target_kind = velmarin::Kind(choice(3, 2));
    request.fo = texts[0];
    request.other = request.part == velmarin::Part::cs ? texts[1] : texts[2];
    request.solved = request.part == velmarin::Part::cs ? texts[2] : texts[1];
    request.target = extras.given ? x[3] : texts[0];
    request.tolerance = x[4];
    request.other_tolerance = x[5];
    if (extras.given) request.margin = x[6];
    check_design(request);

    if (now.calculation && !now.failure) {
        const velmarin::Plot plot = velmarin::make_plot(*now.calculation);
        check_touchstone(plot, 50);
        // And with a reference impedance as the save dialog reads it.
        const velmarin::Reading z0 = velmarin::read_reference_impedance(x[8]);
        check(z0.value.has_value() != !z0.problem.empty(), "a reference impedance both read and refused", x[8]);
        if (z0.value) check_touchstone(plot, *z0.value);
    }

    std::vector<std::string_view> arguments;
    for (std::size_t from = 0; from < input.size();) {
        const std::size_t end = std::min(input.find_first_of(std::string_view(" \n\0", 3), from), input.size());
        if (end > from) arguments.push_back(input.substr(from, end - from));
        from = end + 1;
    }
    check_command_line(arguments);
    // The branch's texts follow a second NUL byte.
    if (second != std::string_view::npos) check_branch(now, input.substr(second + 1));
    return 0;
}
