// SPDX-License-Identifier: GPL-3.0-or-later
#include "design.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>

#include "accuracy.h"
#include "number.h"
#include "quantity.h"

namespace velmarin {
namespace {

// The series as their makers write them: two or three digits a decade.
constexpr int e6[] = {10, 15, 22, 33, 47, 68};
constexpr int e12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr int e24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr int e48[] = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
                       215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
                       464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr int e96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                       147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                       215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                       316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                       464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                       681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

std::span<const int> mantissas(Series s) {
    switch (s) {
    case Series::e6: return e6;
    case Series::e12: return e12;
    case Series::e48: return e48;
    case Series::e96: return e96;
    case Series::e24:
    case Series::rf_fine: break;
    }
    return e24;
}

// n x 10^p as the double nearest it, read from its decimal text as a box
// reads it, however far the exponent: so the value reads back as itself, and
// its shortest text is n's digits. None where that is 0, below the normal
// range (where a double keeps too few digits to be n x 10^p) or beyond it.
std::optional<double> scaled(int n, int p) {
    std::array<char, 32> buf{};
    char* const mid = std::to_chars(buf.data(), buf.data() + 15, n).ptr;
    const std::string text =
        std::string(buf.data(), mid) + "e" + std::string(mid, std::to_chars(mid, buf.data() + buf.size(), p).ptr);
    double v = 0;
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || stop != text.data() + text.size() || !std::isnormal(v) || v <= 0) return std::nullopt;
    return v;
}

// The series' values in the decades around x, in rising order.
std::vector<double> values_around(Series series, double x) {
    std::vector<double> out;
    const std::span<const int> m = mantissas(series);
    const int digits = m[0] >= 100 ? 3 : 2;
    const int decade = int(std::floor(std::log10(x)));
    for (int d = decade - 1; d <= decade + 1; ++d)
        for (const int n : m) {
            const std::optional<double> v = scaled(n, d - digits + 1);
            // The fine steps stand for the series between 0.1 and 10.
            if (!v || (series == Series::rf_fine && *v >= 0.1 && *v < 10)) continue;
            out.push_back(*v);
        }
    if (series == Series::rf_fine && x > 0.01 && x < 100)
        for (int n = 1; n < 100; ++n) out.push_back(*scaled(n, -1));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// A part's box, and how its values are written: a capacitance's as a
// capacitive value's, an inductance's as an inductive one's.
struct PartUnit {
    const Quantity& quantity;
    const KindWords& words;
};
PartUnit unit_of(Part p) {
    return p == Part::cs ? PartUnit{capacitance, words_of(Kind::capacitive)}
                         : PartUnit{inductance, words_of(Kind::inductive)};
}
Part other_of(Part p) { return p == Part::cs ? Part::ls : Part::cs; }

Inputs inputs_for(Part part, double fo, double solved, double other) {
    return part == Part::cs ? Inputs{fo, other, solved} : Inputs{fo, solved, other};
}

// A per cent with the digits its bound holds, or where it holds none,
// where it lies.
std::string percent_text(const Bounded& v) {
    if (!std::isfinite(v.value)) return "beyond range";
    // A 0 as computed says no more than its bound.
    if (const int digits = v.value == 0 && v.error > 0 ? 0 : digits_held(v.value, v.error)) {
        const std::string t = significant(v.value, digits, 5);
        return (t.front() == '-' ? t : "+" + t) + " %";
    }
    if (!std::isfinite(std::fabs(v.value) + v.error)) return "not known to one digit";
    if (std::fabs(v.value) <= v.error) return "\u2248 0 % (within " + bound_text(std::fabs(v.value) + v.error) + " %)";
    return interval_text(v.value - v.error, v.value + v.error) + " %";
}

// A value in the box unit of 10^exponent with the digits its bound holds.
std::string held_text(double value, double error, int exponent, std::string_view base) {
    if (const int digits = digits_held(value, error)) return si_text(value, exponent, base, digits);
    // An intermediate result beyond a double's range bounds nothing.
    if (!std::isfinite(std::fabs(value) + error)) return "not known to one digit";
    return interval_text(value - error, value + error) + " " + std::string(si_prefix(exponent)) + std::string(base);
}

// The design window's own boxes, read as the main window's are.
constexpr Quantity target_frequency{"target", "Target resonance (GHz)", "Hz", 9, frequency_prefixes};
// A target effective value's box takes the unit of its kind's.
const std::string target_capacitance_caption =
    "Target effective value (" + std::string(words_of(Kind::capacitive).unit) + ")";
const std::string target_inductance_caption =
    "Target effective value (" + std::string(words_of(Kind::inductive).unit) + ")";
const Quantity target_capacitance{"target", target_capacitance_caption, capacitance.base_unit, capacitance.box_exponent,
                                  component_prefixes};
const Quantity target_inductance{"target", target_inductance_caption, inductance.base_unit, inductance.box_exponent,
                                 component_prefixes};
constexpr Prefix no_prefix[] = {{"", 0}};
constexpr Quantity margin_quantity{"margin", "Margin (%)", "%", 0, no_prefix};

// A tolerance as typed: "0.05 pF", "±0.1 nH", "2 %", or nothing.
struct ToleranceReading {
    Tolerance tolerance;
    std::string problem;
};
ToleranceReading read_tolerance(std::string_view text, Part part, std::string_view caption) {
    std::string t(text);
    for (const std::string_view sign : {"\u00B1", "+/-"})
        if (const std::size_t at = t.find(sign); at != std::string::npos) t.erase(at, sign.size());
    if (t.find_first_not_of(" \t") == std::string::npos) return {};
    const bool relative = t.find('%') != std::string::npos;
    const Quantity q = relative ? Quantity{"tolerance", caption, "%", 0, no_prefix}
                                : Quantity{"tolerance", caption, unit_of(part).quantity.base_unit,
                                           unit_of(part).quantity.box_exponent, component_prefixes};
    const Reading r = read_quantity(t, q);
    if (!r.value) return {{}, r.problem};
    if (*r.value < 0) return {{}, std::string(caption) + ": a tolerance is not negative."};
    return {{*r.value, relative}, {}};
}

}  // namespace

Solution solve(Part part, Goal goal, double fo, double other, double target, Kind kind, double margin) {
    const std::string_view name = part_names[std::size_t(part)], other_name = part_names[std::size_t(other_of(part))];
    if (!(other > 0))
        return {std::nullopt, "The design takes a positive " + std::string(other_name) + "; the main window's is " +
                                  significant(other) + "."};
    const auto finite = [&](const Bounded& v) -> Solution {
        if (std::isfinite(v.value) && v.value > 0) return {v.value, {}, v.error};
        return {std::nullopt,
                "The " + std::string(name) + " this needs is beyond the range of numbers Velmarin can hold."};
    };
    const Bounded one = exactly(1), o = exactly(other), t = exactly(target);
    if (goal == Goal::resonance || goal == Goal::capacitive_to_2fo || goal == Goal::capacitive_to_3fo) {
        Bounded f = t;
        if (goal != Goal::resonance) {
            if (!(fo > 0)) return {std::nullopt, "Capacitive up to a harmonic needs a Fo above 0."};
            if (!(margin >= 0)) return {std::nullopt, "The margin is a per cent of 0 or more."};
            const Bounded h = goal == Goal::capacitive_to_2fo ? scaled(exactly(fo), 1) : tripled(exactly(fo));
            f = h * (one + exactly(margin) / exactly(100));
        } else if (!(target > 0)) {
            return {std::nullopt, "A resonance lies at a frequency above 0."};
        }
        // C = 1 / ((2 PI F)^2 0.001 L), and L likewise.
        const Bounded w = exactly(2 * PI) * f;
        return finite(one / (w * w * exactly(0.001) * o));
    }
    // The effective value at Fo, from the calculation's own formula:
    // capacitive E = Cs / (1 - a Ls Cs), inductive E = Ls - 1 / (a Cs),
    // with a = (2 PI Fo)^2 / 1000. Each is solved in a form that subtracts
    // only the two inputs, which is exact where they are close.
    if (!(fo > 0)) return {std::nullopt, "An effective value at Fo needs a Fo above 0."};
    if (!(target > 0)) return {std::nullopt, "The design takes a positive effective value."};
    const Bounded w = exactly(2 * PI) * exactly(fo), a = w * w / exactly(1000);
    const bool capacitive = kind == Kind::capacitive;
    // The target's unit is its kind's, the other part's the other kind's.
    const std::string unit = " " + std::string(words_of(kind).unit);
    const std::string other_unit = " " + std::string(unit_of(other_of(part)).words.unit);
    if (part == Part::cs) {
        if (capacitive) return finite(t / (one + t * a * o));
        if (target >= other)
            return {std::nullopt, "No Cs gives an effective inductance of " + significant(target) + unit +
                                      ": a series Cs lowers the inductance below Ls (" + significant(other) +
                                      other_unit + "), never above it."};
        return finite(one / (a * (o - t)));
    }
    if (!capacitive) return finite(t + one / (a * o));
    if (target <= other)
        return {std::nullopt, "No Ls gives an effective capacitance of " + significant(target) + unit +
                                  ": a series Ls raises the capacitance above Cs (" + significant(other) + other_unit +
                                  "), never below it."};
    // Ls = (1 - Cs / E) / (a Cs), written so that 1 - Cs / E, which cancels
    // where E is close to Cs, is never formed.
    return finite((t - o) / (a * o * t));
}

std::vector<double> nearest_in_series(Series series, double x, int each_side) {
    const std::vector<double> all = values_around(series, x);
    const auto split = std::lower_bound(all.begin(), all.end(), x);
    const auto from = split - std::min<std::ptrdiff_t>(each_side, split - all.begin());
    const auto to = split + std::min<std::ptrdiff_t>(each_side, all.end() - split);
    return {from, to};
}

bool in_series(Series series, double value) {
    const std::vector<double> at = nearest_in_series(series, value, 1);
    return std::find(at.begin(), at.end(), value) != at.end();
}

WorstCase worst_case(const Inputs& nominal, Part part, const Tolerance& solved, const Tolerance& other) {
    const double s = part == Part::cs ? nominal.cs : nominal.ls, o = part == Part::cs ? nominal.ls : nominal.cs;
    WorstCase out{{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}, {}, {}, {}};
    std::array<std::optional<Kind>, 3> kind;
    std::array<bool, 3> mixed{};
    std::array<Range, 3> e{};
    bool first = true;
    for (const double sv : {solved.low(s), solved.high(s)})
        for (const double ov : {other.low(o), other.high(o)}) {
            const Calculation c = calculate(inputs_for(part, nominal.frequency, sv, ov));
            if (c.stop || !(sv > 0) || !(ov > 0)) {
                out.complete = false;
                continue;
            }
            // Each end with the bound of the corner it comes from.
            const auto widen = [](Range& range, const Bounded& v) {
                if (v.value < range.low) range.low = v.value, range.low_error = v.error;
                if (v.value > range.high) range.high = v.value, range.high_error = v.error;
            };
            widen(out.resonance, *resonance(c));
            for (std::size_t k = 0; k < 3; ++k) {
                const Effective& ek = *c.effective[k];
                const Bounded value = accuracy(c, int(k))->effective;
                if (first) kind[k] = ek.kind, e[k] = {ek.value, ek.value, value.error, value.error};
                mixed[k] = mixed[k] || ek.kind != *kind[k];
                widen(e[k], value);
            }
            first = false;
        }
    if (first) return out;  // no corner calculated
    for (std::size_t k = 0; k < 3; ++k) {
        const double h = double(k + 1) * nominal.frequency;
        out.flips[k] = mixed[k] || (h >= out.resonance.low && h <= out.resonance.high);
        out.near_resonance[k] = out.resonance.low < h / 0.99 && out.resonance.high > h / 1.01;
        if (!out.flips[k] && out.complete) out.effective[k] = e[k];
    }
    return out;
}

DesignScreen design(const DesignRequest& r) {
    DesignScreen out;
    const bool capacitive_goal = r.goal == Goal::capacitive_to_2fo || r.goal == Goal::capacitive_to_3fo;
    const Quantity& target_q = r.goal == Goal::resonance           ? target_frequency
                               : r.target_kind == Kind::capacitive ? target_capacitance
                                                                   : target_inductance;
    out.target_name = capacitive_goal ? std::string(margin_quantity.caption) : std::string(target_q.caption);
    const PartUnit unit = unit_of(r.part), other_unit = unit_of(other_of(r.part));
    out.columns = {std::string(part_names[std::size_t(r.part)]), "Fres"};
    for (const HarmonicNames& h : harmonic_names) out.columns.push_back("At " + std::string(h.term));
    out.columns.insert(out.columns.end(), {capacitive_goal ? "Margin" : "Against the target", "Warnings"});

    const Reading fo = read_quantity(r.fo, frequency), other = read_quantity(r.other, other_unit.quantity);
    const Reading target =
        capacitive_goal ? read_quantity(r.margin, margin_quantity) : read_quantity(r.target, target_q);
    for (const Reading* reading : {&fo, &other, &target})
        if (!reading->value) {
            out.answer = reading == &target ? reading->problem : "In the main window: " + reading->problem;
            return out;
        }
    const ToleranceReading tol =
        read_tolerance(r.tolerance, r.part, "Tolerance of " + std::string(part_names[std::size_t(r.part)]));
    const ToleranceReading other_tol = read_tolerance(
        r.other_tolerance, other_of(r.part), "Tolerance of " + std::string(part_names[std::size_t(other_of(r.part))]));
    const Solution exact = solve(r.part, r.goal, *fo.value, *other.value, capacitive_goal ? 0 : *target.value,
                                 r.target_kind, capacitive_goal ? *target.value : 0);
    out.solution = exact;
    if (!exact.value) {
        out.answer = exact.problem;
        return out;
    }
    out.solved = true;
    out.tolerance = tol.tolerance;
    out.other_tolerance = other_tol.tolerance;
    out.answer = std::string(part_names[std::size_t(r.part)]) + " = " +
                 held_text(*exact.value, exact.error, unit.words.exponent, unit.words.base) +
                 (capacitive_goal ? " at most" : "");
    for (const ToleranceReading* t : {&tol, &other_tol})
        if (!t->problem.empty()) out.answer += ". " + t->problem;

    std::vector<Cell> header{std::string(part_names[std::size_t(r.part)]) + " (" + std::string(unit.words.unit) + ")",
                             "Fres (GHz)"};
    for (const HarmonicNames& h : harmonic_names) header.insert(header.end(), {"At " + std::string(h.plain), "Type"});
    header.insert(header.end(), {capacitive_goal ? "Margin (%)" : "Against the target (%)", "Warnings"});
    std::vector<std::vector<Cell>> rows{header};
    for (const double v : nearest_in_series(r.series, *exact.value)) {
        const Inputs in = inputs_for(r.part, *fo.value, v, *other.value);
        const Calculation c = calculate(in);
        Candidate cand;
        cand.value = v;
        cand.box_text = full_precision(v);
        const std::string label = cand.box_text + " " + std::string(unit.words.unit);
        cand.use_label = "Use " + label;
        cand.cells.push_back(label);
        std::vector<Cell> row{v};
        if (c.stop || !c.resonance) {
            cand.cells.push_back(failure_message(*c.stop));
            cand.description = label + ": " + cand.cells.back();
            out.candidates.push_back(std::move(cand));
            continue;
        }
        const WorstCase& wc = cand.worst_case = worst_case(in, r.part, tol.tolerance, other_tol.tolerance);
        const bool toleranced = tol.tolerance.amount > 0 || other_tol.tolerance.amount > 0;
        std::string fres = resonance_text(c);
        if (toleranced && wc.complete)
            fres += " (" + held_text(wc.resonance.low, wc.resonance.low_error, 9, "Hz") + " to " +
                    held_text(wc.resonance.high, wc.resonance.high_error, 9, "Hz") + ")";
        cand.cells.push_back(fres);
        row.push_back(*c.resonance);
        cand.description = label + ": Fres " + fres;
        for (int k = 0; k < 3; ++k) {
            const auto i = std::size_t(k);
            const Effective& e = *c.effective[i];
            const KindWords& kind = words_of(e.kind);
            const std::string term(names_of(k).term);
            std::string cell = effective_text(c, k) + " " + std::string(kind.word);
            if (const std::optional<Range>& range = wc.effective[i]; toleranced && range)
                cell += " (" + held_text(range->low, range->low_error, kind.exponent, kind.base) + " to " +
                        held_text(range->high, range->high_error, kind.exponent, kind.base) + ")";
            cand.cells.push_back(cell);
            cand.description += "; at " + term + " " + cell;
            row.push_back(e.value);
            row.push_back(std::string(kind.word));
            const double offset = accuracy(c, k)->offset.value;
            if (toleranced && wc.flips[i])
                cand.warnings.push_back(term + " can change between " + std::string(kind_words[0].word) + " and " +
                                        std::string(kind_words[1].word) + " within the tolerance");
            else if (toleranced && wc.near_resonance[i])
                cand.warnings.push_back(term + " can come within 1 % of resonance within the tolerance");
            else if (std::fabs(offset) < 0.01) cand.warnings.push_back(term + " lies within 1 % of resonance");
            if (toleranced && !wc.complete && cand.warnings.empty())
                cand.warnings.push_back("the tolerance reaches a part of 0 or less");
        }
        // As computed, with its bound: near the target the difference is
        // mostly the candidate's rounding.
        Bounded against = exactly(0);
        const Bounded t = exactly(*target.value), hundred = exactly(100);
        if (r.goal == Goal::resonance) against = (*resonance(c) - t) / t * hundred;
        else if (r.goal == Goal::effective) {
            const Effective& e = *c.effective[0];
            if (e.kind == r.target_kind) against = (accuracy(c, 0)->effective - t) / t * hundred;
            else cand.warnings.push_back("at Fo it is of the other kind");
        } else {
            const Bounded h =
                r.goal == Goal::capacitive_to_2fo ? scaled(exactly(*fo.value), 1) : tripled(exactly(*fo.value));
            against = (*resonance(c) / h - exactly(1)) * hundred;
            if (against.value < *target.value)
                cand.warnings.push_back("its margin is less than the " + significant(*target.value) + " % asked");
        }
        cand.against = against;
        cand.cells.push_back(capacitive_goal ? percent_text(against) + " margin" : percent_text(against));
        cand.description += "; " + cand.cells.back() + (capacitive_goal ? "" : " against the target");
        // Beyond a double (a target far below the candidates), the copy
        // says what the cell says.
        if (std::isfinite(against.value)) row.push_back(against.value);
        else row.push_back(percent_text(against));
        std::string warnings;
        for (const std::string& w : cand.warnings) warnings += (warnings.empty() ? "" : "; ") + w;
        cand.cells.push_back(warnings);
        if (!warnings.empty()) cand.description += ". " + warnings;
        row.push_back(warnings);
        rows.push_back(std::move(row));
        out.candidates.push_back(std::move(cand));
    }
    out.table = make_table(rows, r.decimal);
    return out;
}

}  // namespace velmarin
