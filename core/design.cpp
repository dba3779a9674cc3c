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
#include "text.h"

namespace velmarin {
namespace {

// The series as their makers write them: two or three digits a decade.
constexpr int e6[] = {10, 15, 22, 33, 47, 68};
constexpr int e12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr int e24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
// From three digits on, the first entry is 100, and values_around uses that to tell these tables
// from the two-digit ones. Each table must therefore start with its smallest entry.
constexpr int e48[] = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
                       215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
                       464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr int e96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                       147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                       215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                       316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                       464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                       681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

// The RF steps have no table of their own: they borrow E24 for the values from 10 up, and
// values_around adds the 0.1 steps below that.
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
    // The number goes into the front of the buffer and the exponent straight after it. to_chars
    // writes no terminator, so the texts are cut by the returned pointers. For n = 47 and p = -2
    // the text is "47e-2", which reads as 0.47.
    std::array<char, 32> buf{};
    char* const mid = std::to_chars(buf.data(), buf.data() + 15, n).ptr;
    const std::string text =
        std::string(buf.data(), mid) + "e" + std::string(mid, std::to_chars(mid, buf.data() + buf.size(), p).ptr);
    double v = 0;
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || stop != text.data() + text.size() || !std::isnormal(v) || v <= 0) return std::nullopt;
    return v;
}

// The series' values in the decades around x, in rising order. The RF
// steps, 0.1 apart from their smallest part to 9.9, stand for E24 there,
// and nothing below the smallest is offered.
std::vector<double> values_around(Series series, Part part, double x) {
    // x must be positive and finite, as its logarithm picks the decade. solve keeps to this by
    // giving back no other value.
    std::vector<double> out;
    const bool rf = series == Series::rf_fine;
    const double smallest = rf_smallest(part);
    // An answer below the smallest part is moved up to it, so that the list still starts where the
    // series does.
    if (rf) x = std::max(x, smallest);
    const std::span<const int> m = mantissas(series);
    const int digits = m[0] >= 100 ? 3 : 2;
    const int decade = int(std::floor(std::log10(x)));
    // The decades either side supply neighbours across a power of ten: just below 1.0 in E6 come
    // 0.68 and 0.47, which belong to the decade before.
    for (int d = decade - 1; d <= decade + 1; ++d)
        for (const int n : m) {
            // The exponent puts the first digit in decade d: for d = 0, the two-digit 47 becomes
            // 47 x 10^-1 = 4.7 and the three-digit 475 becomes 475 x 10^-2 = 4.75.
            const std::optional<double> v = scaled(n, d - digits + 1);
            // Below 10 the 0.1 steps stand in for E24, so the E24 values there are dropped. Values
            // that a double cannot hold are left out as well.
            if (!v || (rf && *v < 10)) continue;
            out.push_back(*v);
        }
    // Counts in tenths, so that each step is read from its decimal text and not built by repeated
    // addition: from 1 (0.1 pF) or 6 (0.6 nH) to 99 (9.9). From 100 up, the lowest decade taken
    // starts at 10 and needs no steps.
    if (rf && x < 100)
        for (int n = int(std::lround(smallest * 10)); n < 100; ++n) out.push_back(*scaled(n, -1));
    // nearest_in_series does a binary search in this list, so it must be sorted. A repeated value
    // would use up one of the places it counts on each side.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// A part's box, and how its values are written: a capacitance's as a
// capacitive value's, an inductance's as an inductive one's.
struct PartUnit {
    // These are references, so a PartUnit must not outlive the quantity and words it names.
    const Quantity& quantity;
    const KindWords& words;
};
PartUnit unit_of(Part p) {
    return p == Part::cs ? PartUnit{capacitance, words_of(Kind::capacitive)}
                         : PartUnit{inductance, words_of(Kind::inductive)};
}
Part other_of(Part p) { return p == Part::cs ? Part::ls : Part::cs; }

// The multiple of Fo a goal speaks of: its resonance or the harmonic its
// margin is from.
int goal_multiple(Goal goal) {
    switch (goal) {
    case Goal::resonance_at_2fo:
    case Goal::capacitive_to_2fo: return 2;
    case Goal::resonance_at_3fo:
    case Goal::capacitive_to_3fo: return 3;
    default: return 1;
    }
}

// n Fo, as the calculation forms it.
Bounded harmonic_of(double fo, int n) {
    // Takes the Bounded overload of scaled, which doubles by a power of two, not the scaled above
    // that reads a decimal text.
    return n == 1 ? exactly(fo) : n == 2 ? scaled(exactly(fo), 1) : tripled(exactly(fo));
}

bool at_harmonic(Goal goal) {
    return goal == Goal::resonance_at_fo || goal == Goal::resonance_at_2fo || goal == Goal::resonance_at_3fo;
}

// Inputs holds the frequency, then Ls, then Cs, so the solved value goes last for Cs and in the
// middle for Ls. Swapping them would compile without a warning, as all three are doubles.
Inputs inputs_for(Part part, double fo, double solved, double other) {
    return part == Part::cs ? Inputs{fo, other, solved} : Inputs{fo, solved, other};
}

// A per cent with the digits its bound holds, or where it holds none,
// where it lies.
std::string percent_text(const Bounded& v) {
    if (!std::isfinite(v.value)) return "beyond range";
    // A 0 as computed says no more than its bound.
    if (const int digits = v.value == 0 && v.error > 0 ? 0 : digits_held(v.value, v.error)) {
        // Gives a value without a minus sign a plus, so that a deviation reads as signed in both
        // directions.
        const std::string t = significant(v.value, digits, 5);
        return (t.front() == '-' ? t : "+" + t) + " %";
    }
    // The interval forms below need two finite ends.
    if (!std::isfinite(std::fabs(v.value) + v.error)) return "not known to one digit";
    // The bound reaches across 0, so not even the sign is known. The text gives the farthest the
    // value can lie from 0: a value of 0.01 with an error of 0.02 is within 0.03.
    if (std::fabs(v.value) <= v.error) return "\u2248 0 % (within " + bound_text(std::fabs(v.value) + v.error) + " %)";
    return interval_text(v.value - v.error, v.value + v.error) + " %";
}

// A value in the box unit of 10^exponent with the digits its bound holds.
std::string held_text(double value, double error, int exponent, std::string_view base) {
    if (const int digits = digits_held(value, error)) return si_text(value, exponent, base, digits);
    // An intermediate result beyond a double's range bounds nothing.
    if (!std::isfinite(std::fabs(value) + error)) return "not known to one digit";
    // With no digit held, the two ends are shown instead: a value of 3 with an error of 2 is given
    // as the interval from 1 to 5.
    return interval_text(value - error, value + error) + " " + std::string(si_prefix(exponent)) + std::string(base);
}

// The part in its box unit, the series' own, with the digits its bound
// holds: "0.3341 nH" where the candidates are 0.3 and 0.4 nH.
std::string part_text(double value, double error, const PartUnit& unit) {
    const std::string u = " " + std::string(unit.words.unit);
    if (const int digits = digits_held(value, error)) return significant(value, digits) + u;
    if (!std::isfinite(std::fabs(value) + error)) return "not known to one digit";
    return interval_text(value - error, value + error) + u;
}

// The design window's own boxes, read as the main window's are.
constexpr Quantity target_frequency{"target", "Target resonance (GHz)", "Hz", 9, frequency_prefixes};
// A target effective value's box takes the unit of its kind's.
const std::string target_capacitance_caption =
    "Target effective value (" + std::string(words_of(Kind::capacitive).unit) + ")";
const std::string target_inductance_caption =
    "Target effective value (" + std::string(words_of(Kind::inductive).unit) + ")";
// The two captions above must stay defined before these quantities. Objects at namespace scope in
// one source file are initialised in the order of their definitions, and each quantity is built
// from its caption.
const Quantity target_capacitance{"target", target_capacitance_caption, capacitance.base_unit, capacitance.box_exponent,
                                  component_prefixes};
const Quantity target_inductance{"target", target_inductance_caption, inductance.base_unit, inductance.box_exponent,
                                 component_prefixes};
constexpr Prefix no_prefix[] = {{"", 0}};
// The one prefix is empty with exponent 0, so a per cent is read as it is typed, with no scaling.
constexpr Quantity margin_quantity{"margin", "Margin (%)", "%", 0, no_prefix};
// A quantity of none would fall through to the frequency box, so target_label and design test for
// none before they call this.
const Quantity& target_box(TargetQuantity q) {
    return q == TargetQuantity::capacitance  ? target_capacitance
           : q == TargetQuantity::inductance ? target_inductance
                                             : target_frequency;
}

}  // namespace

bool is_margin_goal(Goal goal) {
    return goal == Goal::capacitive_to_2fo || goal == Goal::capacitive_to_3fo || goal == Goal::inductive_from_fo;
}

// None covers two cases: a resonance at a harmonic, which has no box to fill, and a margin, which
// has a box of its own. Code that must tell them apart tests is_margin_goal first.
TargetQuantity target_quantity(Goal goal, Kind kind) {
    if (goal == Goal::resonance) return TargetQuantity::frequency;
    if (goal != Goal::effective) return TargetQuantity::none;
    return kind == Kind::capacitive ? TargetQuantity::capacitance : TargetQuantity::inductance;
}

std::string target_label(Goal goal, Kind kind) {
    if (is_margin_goal(goal)) return std::string(margin_quantity.caption);
    if (target_quantity(goal, kind) == TargetQuantity::none) return {};
    return std::string(target_box(target_quantity(goal, kind)).caption);
}

// Chooses what the target box holds after the goal or kind changes. Text that still means the same
// quantity is kept; otherwise the box is filled from a fresh run on the main window's three texts,
// or emptied where they give nothing.
TargetText target_after_switch(TargetQuantity before, TargetQuantity after, std::string_view text, std::string_view fo,
                               std::string_view ls, std::string_view cs) {
    // With no target to type, the old text is carried along unchanged.
    if (after == before || after == TargetQuantity::none) return {std::string(text), {}};
    const Reading f = read_quantity(fo, frequency), l = read_quantity(ls, inductance),
                  c = read_quantity(cs, capacitance);
    // One unreadable input is enough to leave the box empty, with no note on where a value came
    // from.
    if (!f.value || !l.value || !c.value) return {};
    const Calculation run = calculate({*f.value, *l.value, *c.value});
    // Four digits, as a person would type them, that the box reads back.
    const auto typed = [](double v, std::string_view what, std::string_view unit) {
        std::string t = significant(v);
        // Marks where an exponent starts, or the end of the text, so that the zeros trimmed are
        // those of the fraction: "2.500e-05" becomes "2.5e-05". Without a point nothing is
        // trimmed, so "1200" keeps its zeros.
        const std::size_t e = std::min(t.find('e'), t.size());
        std::size_t end = e;
        if (t.find('.') < e) {
            while (t[end - 1] == '0') --end;
            if (t[end - 1] == '.') --end;
        }
        t.erase(end, e - end);
        return TargetText{t, "From the main window: " + std::string(what) + " = " + t + " " + std::string(unit) + "."};
    };
    // The resonance is computed before the effective values, so it can be offered even where the
    // run stopped at a later step.
    if (after == TargetQuantity::frequency) return run.resonance ? typed(*run.resonance, "Fres", "GHz") : TargetText{};
    const Kind kind = after == TargetQuantity::capacitance ? Kind::capacitive : Kind::inductive;
    const std::string unit(words_of(kind).unit);
    // The effective value is offered where it is of the kind asked for. Otherwise the part with
    // the same unit stands in, Cs for a capacitance and Ls for an inductance, since a value of the
    // other kind would be in the wrong unit.
    if (run.effective[0] && run.effective[0]->kind == kind && run.effective[0]->value > 0)
        return typed(run.effective[0]->value, "the effective value at Fo", unit);
    return typed(kind == Kind::capacitive ? *c.value : *l.value, kind == Kind::capacitive ? "Cs" : "Ls", unit);
}

// What small RF parts are sold as: 0.1 pF capacitors, and 0.6 nH, where
// thin-film inductors start.
double rf_smallest(Part part) { return part == Part::cs ? 0.1 : 0.6; }

// The name is looked up by the enum's value, so part_names must list the parts in the order Part
// declares them.
std::string tolerance_caption(Part part) { return "Tolerance of " + std::string(part_names[std::size_t(part)]); }

std::string tolerance_example(Part part) { return "none, or 0.1 " + std::string(unit_of(part).words.unit) + ", 2 %"; }

// Takes off a leading sign, then tries the rest as a per cent, as the part's own unit and, if both
// fail, as the other part's. Which of these succeed tells what was meant, and a problem comes back
// with an empty tolerance.
ToleranceReading read_tolerance(std::string_view text, Part part) {
    const std::string caption = tolerance_caption(part);
    const std::string typed = "\"" + printable(text) + "\"";
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    // An empty or blank box means no tolerance and is not a mistake, so no problem is reported.
    if (t.empty()) return {};
    // A sign of its own only in front: "5±1 %" is not 5 % or 51 %.
    for (const std::string_view sign : {"\u00B1", "+/-"})
        if (t.starts_with(sign)) {
            // The number is read from what follows the sign, while messages go on quoting the
            // whole text as typed.
            t.remove_prefix(sign.size());
            if (t.find_first_not_of(" \t") == std::string_view::npos)
                return {{}, caption + ": " + typed + " has no number after the \u00B1; enter one, as \u00B12 %."};
            break;
        }
    // A leading sign is already gone here, so one found now is a second sign or stands inside the
    // text, as in "5±1 %" or "±±2 %".
    for (const std::string_view sign : {"\u00B1", "+/-"})
        if (t.find(sign) != std::string_view::npos)
            return {
                {},
                caption + ": " + typed + " is not a tolerance; a \u00B1 stands only before its number, as \u00B12 %."};
    // The one reader of typed numbers, once for each reading the text may have.
    const PartUnit own = unit_of(part), other = unit_of(other_of(part));
    // These quantities carry the box's own caption, so that a problem reported by read_quantity
    // names the tolerance box and not the part's.
    const Quantity percent{"tolerance", caption, "%", 0, no_prefix};
    const Quantity absolute{"tolerance", caption, own.quantity.base_unit, own.quantity.box_exponent,
                            component_prefixes};
    const Quantity foreign{"tolerance", caption, other.quantity.base_unit, other.quantity.box_exponent,
                           component_prefixes};
    const Reading relative = read_quantity(t, percent), in_unit = read_quantity(t, absolute);
    // Both readings succeed where the text has no unit, as in "5", which could be 5 % or 5 pF.
    if (relative.value && in_unit.value) {
        if (*relative.value == 0) return {};  // no tolerance, whichever it is
        // No unit: a per cent and the part's unit differ too much to guess.
        std::string_view number = t;
        while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.remove_suffix(1);
        // Trailing blanks are cut so that the two suggestions read well: "5 " gives "5 % or 5 pF".
        const std::string n = printable(number);
        return {{},
                caption + ": " + typed + " has no unit. Enter " + n + " % or " + n + " " + std::string(own.words.unit) +
                    "."};
    }
    // Tried last, so that a plain number has already been dealt with. For Cs, a text such as "2
    // nH" ends here with a message that names the mix-up.
    if (!relative.value && !in_unit.value && read_quantity(t, foreign).value)
        return {{},
                caption + ": " + typed + " is in a unit of " + std::string(part_names[std::size_t(other_of(part))]) +
                    "; a tolerance of " + std::string(part_names[std::size_t(part)]) + " is in " +
                    std::string(own.words.unit) + " or %."};
    const Reading& r = relative.value ? relative : in_unit;
    // Both readings failed and each has its own complaint. A per cent sign in the text shows which
    // one fits what the user was typing.
    if (!r.value) return {{}, t.find('%') != std::string_view::npos ? relative.problem : in_unit.problem};
    if (*r.value < 0)
        return {{},
                caption + ": " + typed + " is negative; a tolerance is how far the part may lie either side, " +
                    "as 2 % for \u00B12 %."};
    // Only a per cent can be checked here, because the part's value is not known yet. An absolute
    // tolerance that reaches 0 or below shows up in worst_case, which then marks its result
    // incomplete.
    if (relative.value && *r.value >= 100)
        return {{}, caption + ": " + typed + " is 100 % or more, which would take the part to 0 or below it."};
    return {{*r.value, relative.value.has_value()}, {}};
}

std::string series_name(Series series, Part part) {
    // Looked up by the enum's value, so the names must follow the order of Series. The RF steps
    // have no entry, as their name is put together below from the part's smallest value and unit.
    constexpr std::array<std::string_view, series_count - 1> names{"E6", "E12", "E24", "E48", "E96"};
    if (series != Series::rf_fine) return std::string(names[std::size_t(series)]);
    const std::string unit(unit_of(part).words.unit);
    return (part == Part::cs ? "RF capacitors: " : "RF inductors: ") + full_precision(rf_smallest(part)) +
           "\u20139.9 " + unit + " in 0.1 " + unit + " steps, E24 above";
}

// Inverts the calculation: given one part and a goal, finds the other part. A resonance or margin
// goal is first turned into the frequency Fres must have; an effective value uses a formula for
// each pairing of part and kind. The result is a value with its error, or a sentence saying why
// there is none.
Solution solve(Part part, Goal goal, double fo, double other, double target, Kind kind, double margin) {
    const std::string_view name = part_names[std::size_t(part)], other_name = part_names[std::size_t(other_of(part))];
    // Written as "not greater than" so that a NaN is refused together with 0 and negative values.
    // The tests on the target, Fo and the margin below use the same form.
    if (!(other > 0))
        return {std::nullopt, "The design takes a positive " + std::string(other_name) + "; the main window's is " +
                                  significant(other) + "."};
    // Refuses an infinite result and also one that has shrunk to 0, which is no usable part
    // either.
    const auto finite = [&](const Bounded& v) -> Solution {
        if (std::isfinite(v.value) && v.value > 0) return {v.value, {}, v.error};
        return {std::nullopt,
                "The " + std::string(name) + " this needs is beyond the range of numbers Velmarin can hold."};
    };
    // The inputs enter as exact values, and each operation on Bounded carries an error along with
    // the value, up to the one returned with the answer.
    const Bounded one = exactly(1), o = exactly(other), t = exactly(target);
    if (goal != Goal::effective) {
        Bounded f = t;
        if (goal == Goal::resonance) {
            if (!(target > 0)) return {std::nullopt, "A resonance lies at a frequency above 0."};
        } else {
            if (!(fo > 0)) return {std::nullopt, std::string(goal_names[std::size_t(goal)]) + " needs a Fo above 0."};
            f = harmonic_of(fo, goal_multiple(goal));
            if (is_margin_goal(goal)) {
                if (!(margin >= 0)) return {std::nullopt, "The margin is a per cent of 0 or more."};
                // At 100 % the frequency asked for would be 0, and the division further down would
                // have nothing to divide by.
                if (goal == Goal::inductive_from_fo && !(margin < 100))
                    return {std::nullopt, "A resonance below Fo lies less than 100 % below it."};
                const Bounded m = exactly(margin) / exactly(100);
                // A harmonic is capacitive while it lies below Fres, so that margin puts Fres
                // above it: 10 % over 2 Fo at 1 GHz asks for 2.2 GHz. Inductive from Fo puts Fres
                // below instead, at 0.9 GHz.
                f = f * (goal == Goal::inductive_from_fo ? one - m : one + m);
            }
        }
        // C = 1 / ((2 PI F)^2 0.001 L), and L likewise.
        const Bounded w = exactly(2 * PI) * f;
        // Ls and Cs enter the resonance only as a product, so one line solves for either. For 1
        // GHz and an Ls of 1 nH, w squared is 39.478 and Cs = 1 / 0.039478 = 25.33 pF.
        return finite(one / (w * w * exactly(0.001) * o));
    }
    // The effective value at Fo, from the calculation's own formula:
    // capacitive E = Cs / (1 - a Ls Cs), inductive E = Ls - 1 / (a Cs),
    // with a = (2 PI Fo)^2 / 1000. Each is solved in a form that subtracts
    // only the two inputs, which is exact where they are close.
    if (!(fo > 0)) return {std::nullopt, "An effective value at Fo needs a Fo above 0."};
    if (!(target > 0)) return {std::nullopt, "The design takes a positive effective value."};
    // The division by 1000 brings GHz, nH and pF together, as the 0.001 does in the resonance
    // formula. At 1 GHz, a is 0.039478.
    const Bounded w = exactly(2 * PI) * exactly(fo), a = w * w / exactly(1000);
    const bool capacitive = kind == Kind::capacitive;
    // The target's unit is its kind's, the other part's the other kind's.
    const std::string unit = " " + std::string(words_of(kind).unit);
    const std::string other_unit = " " + std::string(unit_of(other_of(part)).words.unit);
    if (part == Part::cs) {
        // The divisor is above 1 for positive inputs, so each positive target has a Cs, and it
        // lies below the target.
        if (capacitive) return finite(t / (one + t * a * o));
        // Equality is refused too, since it would need an infinite Cs: the difference below would
        // be 0.
        if (target >= other)
            return {std::nullopt, "No Cs gives an effective inductance of " + significant(target) + unit +
                                      ": a series Cs lowers the inductance below Ls (" + significant(other) +
                                      other_unit + "), never above it."};
        // With a = 0.039478, an Ls of 3 nH and a target of 2 nH, Cs is 1 / 0.039478 = 25.33 pF.
        // That Cs takes 1 nH off Ls, which leaves the 2 nH.
        return finite(one / (a * (o - t)));
    }
    // The series Cs takes 1 / (a Cs) off the inductance, so Ls has to be larger than the target by
    // just that much, and each positive target has an answer.
    if (!capacitive) return finite(t + one / (a * o));
    if (target <= other)
        return {std::nullopt, "No Ls gives an effective capacitance of " + significant(target) + unit +
                                  ": a series Ls raises the capacitance above Cs (" + significant(other) + other_unit +
                                  "), never below it."};
    // Ls = (1 - Cs / E) / (a Cs), written so that 1 - Cs / E, which cancels
    // where E is close to Cs, is never formed.
    return finite((t - o) / (a * o * t));
}

// Gives up to each_side values below x and as many from x up, in rising order. For 3.4 in E6 with
// two a side these are 2.2, 3.3, 4.7 and 6.8.
std::vector<double> nearest_in_series(Series series, Part part, double x, int each_side) {
    const std::vector<double> all = values_around(series, part, x);
    // A value equal to x is the first of the upper group, so an exact match takes one of the
    // places above and none below.
    const auto split = std::lower_bound(all.begin(), all.end(), x);
    // Stops at the ends of the list, so near the smallest RF part fewer values, or none, come from
    // below.
    const auto from = split - std::min<std::ptrdiff_t>(each_side, split - all.begin());
    const auto to = split + std::min<std::ptrdiff_t>(each_side, all.end() - split);
    return {from, to};
}

// An exact comparison works because the series values are read from decimal text, as a typed value
// is. A match is the first value not below it, so one neighbour on each side is enough.
bool in_series(Series series, Part part, double value) {
    const std::vector<double> at = nearest_in_series(series, part, value, 1);
    return std::find(at.begin(), at.end(), value) != at.end();
}

// Runs the calculation at the four corners of the two tolerances. That is enough because raising
// either part lowers Fres and raises each reactance, and raises an effective value too as long as
// the harmonic stays on one side of resonance, so the extremes lie at corners.
WorstCase worst_case(const Inputs& nominal, Part part, const Tolerance& solved, const Tolerance& other) {
    const double s = part == Part::cs ? nominal.cs : nominal.ls, o = part == Part::cs ? nominal.ls : nominal.cs;
    WorstCase out;
    // Starts with the ends the wrong way round, so that the first calculated corner replaces both.
    // The low end starts at infinity and the high end at minus infinity.
    out.resonance = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    std::array<std::optional<Kind>, 3> kind;
    std::array<bool, 3> mixed{};
    std::array<Range, 3> e{};
    bool first = true;
    for (const double sv : {solved.low(s), solved.high(s)})
        for (const double ov : {other.low(o), other.high(o)}) {
            const Calculation c = calculate(inputs_for(part, nominal.frequency, sv, ov));
            // A corner with no full result, or with a part of 0 or less, is skipped and marks the
            // whole as incomplete. The ranges then cover the remaining corners, so design and
            // design_table show them only when complete is set.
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
                // The value and its bound come as a pair, so that widen can keep the error that
                // belongs to the corner an end was taken from.
                const Bounded value = accuracy(c, int(k))->effective;
                const Bounded x = accuracy(c, int(k))->reactance;
                // The first calculated corner supplies the starting range and the kind the other
                // corners are compared with. It need not be the first one tried, as earlier ones
                // may have been skipped.
                if (first) {
                    kind[k] = ek.kind, e[k] = {ek.value, ek.value, value.error, value.error};
                    out.reactance[k] = {x.value, x.value, x.error, x.error};
                }
                mixed[k] = mixed[k] || ek.kind != *kind[k];
                widen(e[k], value);
                widen(out.reactance[k], x);
            }
            first = false;
        }
    if (first) return out;  // no corner calculated
    for (std::size_t k = 0; k < 3; ++k) {
        const double h = double(k + 1) * nominal.frequency;
        // The kind can change where two corners differ, or where the harmonic lies within the
        // range of Fres, its ends included.
        out.flips[k] = mixed[k] || (h >= out.resonance.low && h <= out.resonance.high);
        // Tests whether the range of Fres overlaps the band in which the harmonic is within 1 % of
        // it. For a harmonic at 1 GHz that band runs from 1 / 1.01 = 0.990 to 1 / 0.99 = 1.010
        // GHz.
        out.near_resonance[k] = out.resonance.low < h / 0.99 && out.resonance.high > h / 1.01;
        // Left empty where the kind can change, because the values then pass through resonance and
        // no two ends, in a single unit, would enclose them.
        if (!out.flips[k] && out.complete) out.effective[k] = e[k];
    }
    return out;
}

namespace {

// The copy: the inputs, the goal and its target, the answer, then a row for
// each candidate, every number a number with its unit in the cell after it
// (a range's ends after its nominal value), its marks and warnings.
Table design_table(const DesignScreen& out, const DesignRequest& r, double fo, double other, double target) {
    using Row = std::vector<Cell>;
    const PartUnit unit = unit_of(r.part);
    const Part other_part = other_of(r.part);
    const std::string part_name(part_names[std::size_t(r.part)]), part_unit(unit.words.unit);
    // The problem is tested first, since a refused tolerance also has an amount of 0 and would
    // otherwise be listed as "none".
    const auto tolerance_row = [&](Part p, const Tolerance& t, const std::string& problem) -> Row {
        if (!problem.empty()) return {tolerance_caption(p), "refused", "", problem};
        if (!(t.amount > 0)) return {tolerance_caption(p), "none", "", ""};
        return {tolerance_caption(p), t.amount, t.relative ? "%" : std::string(unit_of(p).words.unit), ""};
    };
    const bool margin_goal = is_margin_goal(r.goal);
    std::vector<Row> rows{
        {"Quantity", "Value", "Unit", "Note"},
        {"Fo", fo, "GHz", ""},
        {std::string(part_names[std::size_t(other_part)]), other, std::string(unit_of(other_part).words.unit), ""},
        tolerance_row(other_part, out.other_tolerance, out.tolerance_problems[1]),
        tolerance_row(r.part, out.tolerance, out.tolerance_problems[0]),
        {"Goal", std::string(goal_names[std::size_t(r.goal)]), "", ""},
    };
    // Inductive from Fo needs a low Fres and so a large part, which makes the answer a lower
    // limit. The capacitive goals need a high Fres, which makes it an upper one.
    const std::string bound = !margin_goal ? "" : r.goal == Goal::inductive_from_fo ? "at least" : "at most";
    if (margin_goal) rows.push_back({"Margin", target, "%", ""});
    else if (target_quantity(r.goal, r.target_kind) == TargetQuantity::none)
        rows.push_back({"Target resonance", harmonic_of(fo, goal_multiple(r.goal)).value, "GHz", ""});
    else {
        const std::string label = out.target_name;  // "Target resonance (GHz)": the name, then its unit
        // Cuts off " (" in front of the unit and ")" behind it. "Target resonance (GHz)" is 22
        // long with the cut at 16, so 22 - 16 - 3 = 3 characters remain, "GHz".
        const std::size_t open = label.rfind(" (");
        rows.push_back({label.substr(0, open), target, label.substr(open + 2, label.size() - open - 3), ""});
    }
    // The value is there to read because design returns before it builds the table when nothing
    // was solved.
    rows.push_back({part_name, *out.solution.value, part_unit, bound});
    if (out.worst)
        rows.push_back({part_name + " in every corner of the tolerance",
                        out.worst->value ? Cell(*out.worst->value) : Cell(""), out.worst->value ? part_unit : "",
                        out.worst->value ? bound : "no part keeps the margin"});
    for (const std::string& note : {out.series_note, out.nominal_only})
        if (!note.empty()) rows.push_back({"Note", note, "", ""});
    // An empty row sets the summary apart from the candidates, which have columns of their own.
    rows.push_back({});

    // The header and the candidate rows below must keep the same order and number of cells: 6
    // here, 5 for each harmonic's value, 4 for each reactance, and 6 at the end, 39 in all.
    Row header{part_name, "Unit", "Fres", "Fres low", "Fres high", "Unit"};
    for (const HarmonicNames& h : harmonic_names)
        header.insert(header.end(), {"At " + std::string(h.term), "low", "high", "Unit", "Type"});
    for (const HarmonicNames& h : harmonic_names)
        header.insert(header.end(), {"X at " + std::string(h.term), "low", "high", "Unit"});
    header.insert(header.end(),
                  {margin_goal ? "Margin" : "Against the target", "low", "high", "Unit", "Marks", "Warnings"});
    rows.push_back(header);
    // A per cent beyond a double says what its cell says.
    const auto percent = [](const Bounded& v) {
        return std::isfinite(v.value) ? Cell(v.value) : Cell(percent_text(v));
    };
    for (const Candidate& cand : out.candidates) {
        Row row{cand.value, part_unit};
        // Calculated again so that the copy holds the numbers themselves and not the rounded texts
        // of the screen's cells.
        const Calculation c = calculate(inputs_for(r.part, fo, cand.value, other));
        if (c.stop || !c.resonance) {
            // The second cell of a stopped candidate holds its failure message, and its row ends
            // there.
            row.push_back(cand.cells[1]);
            rows.push_back(std::move(row));
            continue;
        }
        const WorstCase& wc = cand.worst_case;
        const bool ranged = (out.tolerance.amount > 0 || out.other_tolerance.amount > 0) && wc.complete;
        // Adds two cells even when there is no range, since leaving them out would shift the rest
        // of the row under the wrong headings.
        const auto ends = [&](bool known, double low, double high) {
            row.push_back(known ? Cell(low) : Cell(""));
            row.push_back(known ? Cell(high) : Cell(""));
        };
        row.push_back(*c.resonance);
        ends(ranged, wc.resonance.low, wc.resonance.high);
        row.push_back("GHz");
        for (std::size_t k = 0; k < 3; ++k) {
            const Effective& e = *c.effective[k];
            row.push_back(e.value);
            const std::optional<Range>& er = wc.effective[k];
            // A harmonic whose kind can change has no range, and its two cells stay empty though
            // the other ranges in the row are filled.
            ends(ranged && er, er ? er->low : 0, er ? er->high : 0);
            row.insert(row.end(), {std::string(words_of(e.kind).unit), std::string(words_of(e.kind).word)});
        }
        for (std::size_t k = 0; k < 3; ++k) {
            row.push_back((*c.net)[k]);
            ends(ranged, wc.reactance[k].low, wc.reactance[k].high);
            row.push_back("\u03A9");
        }
        // A candidate of the other kind has no deviation to give, so its words and three empty
        // cells take the place of the value, two ends and unit.
        if (cand.other_kind) row.insert(row.end(), {"other kind", "", "", ""});
        else {
            row.push_back(percent(cand.against));
            if (cand.against_range)
                row.insert(row.end(), {percent((*cand.against_range)[0]), percent((*cand.against_range)[1])});
            else row.insert(row.end(), {"", ""});
            row.push_back("%");
        }
        // Marks and warnings are a candidate's last two cells. design adds them in its final loop,
        // so this table can be built only after that loop.
        row.insert(row.end(), {cand.cells[cand.cells.size() - 2], cand.cells.back()});
        rows.push_back(std::move(row));
    }
    return make_table(rows, r.decimal);
}

}  // namespace

// Reads the texts, solves for the exact part, tightens it for the tolerances, judges the series
// values around it, then picks the best and builds the copy. An early return leaves solved unset,
// with the reason in the answer and no candidates.
DesignScreen design(const DesignRequest& r) {
    DesignScreen out;
    const bool margin_goal = is_margin_goal(r.goal), below = r.goal == Goal::inductive_from_fo;
    const TargetQuantity target_q = target_quantity(r.goal, r.target_kind);
    out.target_name = target_label(r.goal, r.target_kind);
    const PartUnit unit = unit_of(r.part), other_unit = unit_of(other_of(r.part));
    const std::string part_name(part_names[std::size_t(r.part)]);
    // These come to 11 columns: the part, Fres, three effective values, three reactances, the
    // verdict, the marks and the warnings. Each candidate's cells are added in the same order.
    out.columns = {part_name, "Fres"};
    for (const HarmonicNames& h : harmonic_names) out.columns.push_back("At " + std::string(h.term));
    for (const HarmonicNames& h : harmonic_names) out.columns.push_back("X at " + std::string(h.term));
    out.columns.insert(out.columns.end(), {margin_goal ? "Margin" : "Against the target", "Marks", "Warnings"});

    const Reading fo = read_quantity(r.fo, frequency), other = read_quantity(r.other, other_unit.quantity);
    // A resonance at a harmonic has no target to type.
    const Reading target = margin_goal                        ? read_quantity(r.margin, margin_quantity)
                           : target_q == TargetQuantity::none ? Reading{0.0, {}}
                                                              : read_quantity(r.target, target_box(target_q));
    // The first text that cannot be read gives the answer. Fo and the other part are typed in the
    // main window, so their problems say where to look, while the target belongs to the design's
    // own boxes.
    for (const Reading* reading : {&fo, &other, &target})
        if (!reading->value) {
            out.answer = reading == &target ? reading->problem : "In the main window: " + reading->problem;
            return out;
        }
    // A tolerance that cannot be read does not stop the design: its amount stays 0 and its problem
    // is reported separately.
    const ToleranceReading tol = read_tolerance(r.tolerance, r.part),
                           other_tol = read_tolerance(r.other_tolerance, other_of(r.part));
    const double margin = margin_goal ? *target.value : 0;
    const Solution exact =
        solve(r.part, r.goal, *fo.value, *other.value, margin_goal ? 0 : *target.value, r.target_kind, margin);
    out.solution = exact;
    if (!exact.value) {
        out.answer = exact.problem;
        return out;
    }
    out.solved = true;
    out.tolerance = tol.tolerance;
    out.other_tolerance = other_tol.tolerance;
    const bool toleranced = out.tolerance.amount > 0 || out.other_tolerance.amount > 0;
    const std::string bound = !margin_goal ? "" : below ? " at least" : " at most";
    out.answer = part_name + " = " + part_text(exact.value.value_or(0), exact.error, unit) + bound;
    // A margin kept in every corner: capacitive up to a harmonic, where
    // both parts are at their highest (the lowest Fres), and inductive from
    // Fo where both are at their lowest.
    if (margin_goal && toleranced) {
        // Takes the other part at the end of its tolerance that is hardest on the margin, and
        // solves for the edge this part may reach in that corner.
        const double corner = below ? out.other_tolerance.low(*other.value) : out.other_tolerance.high(*other.value);
        Solution w = solve(r.part, r.goal, *fo.value, corner, 0, r.target_kind, margin);
        if (w.value) {
            const Tolerance& t = out.tolerance;
            const Bounded edge{*w.value, w.error}, a = exactly(t.amount), one = exactly(1);
            // Moves the nominal value away from the edge, so that the part's own tolerance just
            // reaches it. With an upper edge of 10 pF and 5 %, that is 10 / 1.05 = 9.524 pF; with
            // 0.1 pF it is 9.9 pF.
            const Bounded v = t.relative ? edge / (below ? one - a / exactly(100) : one + a / exactly(100))
                              : below    ? edge + a
                                         : edge - a;
            // An absolute tolerance as large as the edge leaves 0 or less, and then no part keeps
            // the margin in every corner.
            w = std::isfinite(v.value) && v.value > 0 ? Solution{v.value, {}, v.error} : Solution{};
        }
        std::string with;
        for (const auto& [t, p] : {std::pair{out.tolerance, r.part}, std::pair{out.other_tolerance, other_of(r.part)}})
            if (t.amount > 0)
                with += (with.empty() ? "" : " and ") + std::string("\u00B1") + full_precision(t.amount) +
                        (t.relative ? " %" : " " + std::string(unit_of(p).words.unit)) + " on " +
                        std::string(part_names[std::size_t(p)]);
        out.answer += "; with " + with + ", " +
                      (w.value ? part_text(*w.value, w.error, unit) + bound
                               : "no " + part_name + " keeps the margin in every corner");
        out.worst = w;
    }
    out.tolerance_problems = {tol.problem, other_tol.problem};
    if (!tol.problem.empty() || !other_tol.problem.empty())
        out.nominal_only = "A tolerance was refused: the table shows nominal values only.";
    // The candidates lie around the answer the tolerance leaves, where there is one.
    const double centre = out.worst && out.worst->value ? *out.worst->value : *exact.value;
    if (r.series == Series::rf_fine && centre < rf_smallest(r.part))
        out.series_note = "The answer lies below the smallest part of the series, " +
                          full_precision(rf_smallest(r.part)) + " " + std::string(unit.words.unit) + ".";

    // The main window's value, or none that any candidate equals.
    const double in_use = read_quantity(r.solved, unit.quantity).value.value_or(std::nan(""));
    const Bounded t = exactly(*target.value), hundred = exactly(100), one = exactly(1);
    const Bounded h = harmonic_of(*fo.value, goal_multiple(r.goal));
    // The goal's per cent from Fres, as computed and with its bound: near
    // the target the difference is mostly the candidate's rounding.
    const auto from_resonance = [&](const Bounded& f) {
        // For a resonance of 2 GHz wanted and 2.1 GHz reached, this gives (2.1 - 2) / 2 = 5 %.
        if (r.goal == Goal::resonance) return (f - t) / t * hundred;
        if (at_harmonic(r.goal)) return (f - h) / h * hundred;
        // Fres above the harmonic, or below Fo, in per cent of it.
        return below ? (one - f / h) * hundred : (f / h - one) * hundred;
    };
    const std::string asked = full_precision(margin) + " %";
    for (const double v : nearest_in_series(r.series, r.part, centre)) {
        const Inputs in = inputs_for(r.part, *fo.value, v, *other.value);
        const Calculation c = calculate(in);
        Candidate cand;
        cand.value = v;
        // Compares the numbers and not the texts, so "4.70" in the main window still matches the
        // candidate 4.7.
        cand.in_use = v == in_use;
        cand.box_text = full_precision(v);
        const std::string label = cand.box_text + " " + std::string(unit.words.unit);
        cand.use_label = "Use " + label;
        // Each cell in one line, and as the window sets it out: the range
        // under the nominal value.
        const auto add_cell = [&cand](const std::string& nominal, const std::string& range = {}) {
            cand.lines.push_back({nominal, range});
            cand.cells.push_back(range.empty() ? nominal : nominal + " (" + range + ")");
        };
        add_cell(label);
        if (c.stop || !c.resonance) {
            // A stopped candidate cannot be the best. A run without a resonance has also stopped,
            // so there is a stop to take the message from. It keeps two cells, which the final
            // loop uses to leave out its marks and warnings.
            cand.meets = false;
            add_cell(failure_message(*c.stop));
            cand.description = label + ": " + cand.cells.back();
            out.candidates.push_back(std::move(cand));
            continue;
        }
        const WorstCase& wc = cand.worst_case = worst_case(in, r.part, tol.tolerance, other_tol.tolerance);
        // Ranges are shown only where all four corners were calculated; otherwise they would look
        // narrower than the tolerance allows.
        const bool ranged = toleranced && wc.complete;
        const auto range = [](const std::string& low, const std::string& high) { return low + " to " + high; };
        std::string fres_range;
        if (ranged)
            fres_range = range(held_text(wc.resonance.low, wc.resonance.low_error, 9, "Hz"),
                               held_text(wc.resonance.high, wc.resonance.high_error, 9, "Hz"));
        add_cell(resonance_text(c), fres_range);
        cand.description = label + ": Fres " + cand.cells.back();
        for (int k = 0; k < 3; ++k) {
            const auto i = std::size_t(k);
            const Effective& e = *c.effective[i];
            const KindWords& kind = words_of(e.kind);
            const std::string term(names_of(k).term);
            std::string effective_range;
            if (const std::optional<Range>& er = wc.effective[i]; toleranced && er)
                effective_range = range(held_text(er->low, er->low_error, kind.exponent, kind.base),
                                        held_text(er->high, er->high_error, kind.exponent, kind.base));
            add_cell(effective_text(c, k) + " " + std::string(kind.word), effective_range);
            cand.description += "; at " + term + " " + cand.cells.back();
            const double offset = accuracy(c, k)->offset.value;
            // Gives at most one of these warnings for each harmonic, the most serious first: a
            // possible change of kind, then coming close to resonance within the tolerance, then
            // lying close at the nominal value.
            if (toleranced && wc.flips[i])
                cand.warnings.push_back(term + " can change between " + std::string(kind_words[0].word) + " and " +
                                        std::string(kind_words[1].word) + " within the tolerance");
            else if (toleranced && wc.near_resonance[i])
                cand.warnings.push_back(term + " can come within 1 % of resonance within the tolerance");
            else if (std::fabs(offset) < 0.01) cand.warnings.push_back(term + " lies within 1 % of resonance");
            // The test for an empty list keeps this from being repeated for each harmonic, and
            // leaves it out where another warning is already given.
            if (toleranced && !wc.complete && cand.warnings.empty())
                cand.warnings.push_back("the tolerance reaches a part of 0 or less");
        }
        for (int k = 0; k < 3; ++k) {
            const auto i = std::size_t(k);
            add_cell(reactance_text(accuracy(c, k)->reactance),
                     ranged ? range(reactance_text({wc.reactance[i].low, wc.reactance[i].low_error}),
                                    reactance_text({wc.reactance[i].high, wc.reactance[i].high_error}))
                            : std::string());
            cand.description += "; X at " + std::string(names_of(k).term) + " " + cand.cells.back();
        }

        // The verdict: nominal, and over the tolerance from the corners'
        // ends, the lowest first.
        if (r.goal == Goal::effective) {
            // The deviation is worked out only when the kinds agree, since a value in pF cannot be
            // compared with a target in nH.
            cand.other_kind = c.effective[0]->kind != r.target_kind;
            if (cand.other_kind) {
                cand.meets = false;
                cand.warnings.push_back("at Fo it is of the other kind");
            } else {
                // An effective value of 2.1 against a target of 2 gives +5 %.
                cand.against = (accuracy(c, 0)->effective - t) / t * hundred;
                if (ranged && wc.effective[0])
                    cand.against_range = {
                        (Bounded{wc.effective[0]->low, wc.effective[0]->low_error} - t) / t * hundred,
                        (Bounded{wc.effective[0]->high, wc.effective[0]->high_error} - t) / t * hundred};
                // A kind that can change within the tolerance is not the kind asked.
                if (toleranced && wc.flips[0]) cand.meets = false;
            }
        } else {
            cand.against = from_resonance(*resonance(c));
            if (ranged) {
                const Bounded low = from_resonance({wc.resonance.low, wc.resonance.low_error}),
                              high = from_resonance({wc.resonance.high, wc.resonance.high_error});
                // Below Fo a higher Fres leaves a smaller margin, so the ends are swapped to keep
                // the lowest first. The test of the margin and the choice of the best both read
                // the first end as the worst.
                cand.against_range = below ? std::array{high, low} : std::array{low, high};
            }
        }
        if (margin_goal) {
            // Without a range the nominal margin stands in for the worst one.
            const Bounded& worst = cand.against_range ? (*cand.against_range)[0] : cand.against;
            cand.meets = worst.value >= margin;
            if (!cand.meets)
                cand.warnings.push_back(cand.against_range
                                            ? "in its worst corner the margin is " + percent_text(worst) +
                                                  ", less than the " + asked + " asked"
                                            : "its margin is less than the " + asked + " asked");
        }
        // Says on the button itself why the value falls short. The last case is an effective value
        // of the right kind that can change within the tolerance.
        if (!cand.meets)
            cand.use_label += cand.other_kind ? " (other kind)"
                              : margin_goal   ? " (misses the margin)"
                                              : " (can change kind)";
        std::string verdict = cand.other_kind ? "other kind" : percent_text(cand.against);
        if (margin_goal) verdict += " margin";
        add_cell(verdict, cand.against_range
                              ? range(percent_text((*cand.against_range)[0]), percent_text((*cand.against_range)[1]))
                              : std::string());
        cand.description += "; " + cand.cells.back() + (margin_goal || cand.other_kind ? "" : " against the target");
        out.candidates.push_back(std::move(cand));
    }

    // The best: of those that meet the goal in every corner, the one
    // nearest it there; for a margin, the one that keeps the least of it.
    std::optional<double> best_score;
    // Points into the candidates, so the list must not grow between here and the line that sets
    // the mark.
    Candidate* best = nullptr;
    for (Candidate& cand : out.candidates) {
        if (!cand.meets) continue;
        // The lowest score wins. For a margin it is the worst corner's, so the part that just
        // keeps it comes first. Otherwise it is the larger deviation of the two ends: a range of
        // -3 % to +1 % scores 3.
        const double score = margin_goal          ? (cand.against_range ? (*cand.against_range)[0] : cand.against).value
                             : cand.against_range ? std::max(std::fabs((*cand.against_range)[0].value),
                                                             std::fabs((*cand.against_range)[1].value))
                                                  : std::fabs(cand.against.value);
        // With equal scores the earlier candidate stays, which is the smaller part, as the list
        // runs in rising order.
        if (std::isfinite(score) && (!best_score || score < *best_score)) best_score = score, best = &cand;
    }
    if (best) best->best = true;
    // A second pass, because "best" is known only after all the candidates have been scored.
    for (Candidate& cand : out.candidates) {
        std::string marks, warnings;
        if (cand.best) marks = "best";
        if (cand.in_use) marks += (marks.empty() ? "" : ", ") + std::string("in use");
        for (const std::string& w : cand.warnings) warnings += (warnings.empty() ? "" : "; ") + w;
        // A full candidate has 9 cells here and takes these 2 to fill the 11 columns. A stopped
        // one has 2 and is left as it is, with its marks going into the description alone.
        if (cand.cells.size() + 2 == out.columns.size())
            for (const std::string& cell : {marks, warnings}) {
                cand.lines.push_back({cell, {}});
                cand.cells.push_back(cell);
            }
        if (!marks.empty()) cand.description += "; " + marks;
        if (!warnings.empty()) cand.description += ". " + warnings;
    }
    // Built last, as it reads the marks and warnings that were just added to the cells.
    out.table = design_table(out, r, *fo.value, *other.value, *target.value);
    return out;
}

}  // namespace velmarin
