// SPDX-License-Identifier: GPL-3.0-or-later
#include "held_digits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "accuracy.h"
#include "quantity.h"

namespace fuzz {

void broken(const char* what, std::string_view detail) {
    std::fprintf(stderr, "broken: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view detail) {
    if (!ok) broken(what, detail);
}

namespace {

using L = long double;
static_assert(std::numeric_limits<L>::digits >= 64 && std::numeric_limits<L>::max_exponent10 >= 4000,
              "the reference needs 11 bits and a range beyond a double's");

// One rounding of the reference, and room for the few of each value.
constexpr L unit = 0x1p-64L;
constexpr L infinity = std::numeric_limits<L>::infinity();

// ---------------------------------------------------------------------------
// The exact value of the calculation's operations, to within `slack`.

struct Exact {
    L value = 0, slack = infinity;  // infinite: no reference
};

struct Reference {
    std::array<Exact, 3> harmonic, reactance, effective, offset, ratio, to_cs, to_ls;
    Exact resonance;
};

Reference reference(const velmarin::Calculation& c) {
    const L f = c.inputs.frequency, ls = c.inputs.ls, cs = c.inputs.cs, pi = velmarin::PI;
    Reference r;
    // Every double is exact in a long double, and so are k f and 2k PI.
    for (int k = 0; k < 3; ++k) r.harmonic[std::size_t(k)] = {(k + 1) * f, 0};
    if (c.resonance && ls * cs > 0) {
        const L fres = 1 / (2 * pi * std::sqrt(ls * cs * L(0.001)));
        r.resonance = {fres, 8 * unit * fres};
    }
    if (!r.resonance.slack || !std::isfinite(r.resonance.value)) return r;
    for (int k = 0; k < 3; ++k) {
        const auto i = std::size_t(k);
        if (!c.effective[i]) break;
        const L n = k + 1, w = 2 * pi * f;
        const L a = n * (ls == 0 ? L(velmarin::zero_ls_reactance) : w * ls);
        const L b = (cs == 0 ? L(velmarin::zero_cs_reactance) : 1000 / (w * cs)) / n;
        const L x = a - b, x_slack = 8 * unit * (std::fabs(a) + std::fabs(b));
        r.reactance[i] = {x, x_slack};
        const L relative = x_slack / std::fabs(x);
        if (relative < 1e-3L) {
            const bool capacitive = c.effective[i]->kind == velmarin::Kind::capacitive;
            const L wk = 2 * n * pi * f;
            const L e = capacitive ? -1000 / (wk * x) : x / wk;
            r.effective[i] = {e, (relative + 8 * unit) * std::fabs(e)};
            const L sign = capacitive ? -1 : 1;
            r.to_cs[i] = {sign * b / x, (relative + 4 * unit) * std::fabs(b / x)};
            r.to_ls[i] = {sign * a / x, (relative + 4 * unit) * std::fabs(a / x)};
        }
        const L ratio = n * f / r.resonance.value;
        r.ratio[i] = {ratio, 16 * unit * std::fabs(ratio)};
        r.offset[i] = {std::fabs(ratio) - 1, 16 * unit * std::fabs(ratio)};
    }
    return r;
}

// ---------------------------------------------------------------------------
// Numbers as the texts print them, read back independently.

struct Printed {
    L value = 0, unit = 0;  // in the quantity's own unit: the value and its last digit's
    int digits = 0;         // significant digits printed
    bool power_of_ten = false;
    std::string decimal;  // the digits, without leading zeros
    int first = 0;        // the place of the first of them, 10^first in the quantity's unit
};

constexpr std::array<std::pair<std::string_view, int>, 17> prefixes{{{"y", -24},
                                                                     {"z", -21},
                                                                     {"a", -18},
                                                                     {"f", -15},
                                                                     {"p", -12},
                                                                     {"n", -9},
                                                                     {"\u00B5", -6},
                                                                     {"m", -3},
                                                                     {"k", 3},
                                                                     {"M", 6},
                                                                     {"G", 9},
                                                                     {"T", 12},
                                                                     {"P", 15},
                                                                     {"E", 18},
                                                                     {"Z", 21},
                                                                     {"Y", 24},
                                                                     {"", 0}}};

bool digit(char c) { return c >= '0' && c <= '9'; }

// "-304.9", "+2.075e4", "0.2": from the start of `t`, which it moves past.
std::optional<Printed> read_number(std::string_view& t) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    std::string all;
    int decimals = 0;
    bool point = false;
    for (; i < t.size() && (digit(t[i]) || (t[i] == '.' && !point)); ++i) {
        if (t[i] == '.') point = true;
        else all += t[i], decimals += point;
    }
    if (all.empty()) return std::nullopt;
    int exponent = 0;
    if (i + 1 < t.size() && t[i] == 'e' && (digit(t[i + 1]) || t[i + 1] == '-')) {
        const auto [end, ec] = std::from_chars(t.data() + i + 1, t.data() + t.size(), exponent);
        if (ec != std::errc()) return std::nullopt;
        i = std::size_t(end - t.data());
    }
    t.remove_prefix(i);
    Printed p;
    const std::size_t lead = std::min(all.find_first_not_of('0'), all.size());
    p.decimal = all.substr(lead);
    p.digits = p.decimal.empty() ? 1 : int(p.decimal.size());
    const int last = exponent - decimals;
    p.first = last + p.digits - 1;
    p.unit = std::pow(10.0L, L(last));
    L mantissa = 0;
    for (const char c : all) mantissa = mantissa * 10 + (c - '0');
    p.value = (negative ? -mantissa : mantissa) * p.unit;
    p.power_of_ten =
        !p.decimal.empty() && p.decimal[0] == '1' && p.decimal.find_first_not_of('0', 1) == std::string::npos;
    return p;
}

// "304.9 µΩ" as a number of 10^exponent `unit`s, moving past it.
std::optional<Printed> read_si(std::string_view& t, std::string_view unit, int exponent) {
    std::optional<Printed> p = read_number(t);
    if (!p || !t.starts_with(' ')) return std::nullopt;
    t.remove_prefix(1);
    for (const auto& [symbol, power] : prefixes) {
        if (!t.starts_with(symbol) || !t.substr(symbol.size()).starts_with(unit)) continue;
        t.remove_prefix(symbol.size() + unit.size());
        const L scale = std::pow(10.0L, L(power - exponent));
        p->value *= scale;
        p->unit *= scale;
        p->first += power - exponent;
        return p;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// The property.

// How far the digits a text rounds may stand off the double they stand
// for: a normal value's shortest decimal, half a step; a subnormal's
// digits are its own, and 0's are 0.
L representation(double computed) {
    const double magnitude = std::fabs(computed);
    return magnitude >= 0x1p-1022 ? (std::nextafter(magnitude, INFINITY) - magnitude) / 2.0L : 0;
}

// A printed number against the exact value and the bound the program
// states for the `computed` value it rounds, whose shortest decimal, the
// digits rounded, may stand half a step of the double off (0 where the
// digits come from logarithms, or the value is 0 itself). `most`: the
// digits it shows where it holds them all; 0 where that varies.
void held(const Printed& p, const Exact& exact, double computed, L bound, int most, const char* what,
          const std::string& text) {
    bound += representation(computed);
    const L half = p.unit / 2 * (1 + 1e-12L);
    if (!(bound <= half)) broken("a digit printed beyond what its bound holds", std::string(what) + ": " + text);
    if (std::isfinite(exact.slack))
        check(std::fabs(p.value - exact.value) <= half + bound + exact.slack + 4 * unit * std::fabs(p.value), what,
              text);
    // Tight: one more digit would not be held. A 1 followed by zeros may
    // have rounded up into a longer number, whose next unit is smaller; a 0
    // has no further digit.
    if (most > 0 && p.digits < most && !p.power_of_ten && !p.decimal.empty())
        check(!(bound <= p.unit / 20 * (1 - 1e-12L)), "a digit held but not shown", text);
}

// Words for a value that holds no digit: its bound really exceeds half
// the unit of its first digit.
void holds_none(double value, double bound, const std::string& text) {
    if (value == 0 || !std::isfinite(bound)) return;
    const L magnitude = std::fabs(L(value));
    L first = std::pow(10.0L, std::floor(std::log10(magnitude)));
    if (magnitude >= 9.5L * first) first *= 10;
    check(bound + representation(value) > first / 2 * (1 - 1e-9L), "words where a digit is held", text);
}

// "within B": the exact value lies there.
void within(std::string_view t, const Exact& exact, const char* what, const std::string& text) {
    const std::size_t at = t.find("within ");
    check(at != std::string_view::npos, "no bound where one was expected", text);
    std::string_view rest = t.substr(at + 7);
    const std::optional<Printed> b = read_number(rest);
    check(b.has_value(), "an unreadable bound", text);
    if (std::isfinite(exact.slack)) check(std::fabs(exact.value) <= b->value * (1 + 1e-12L) + exact.slack, what, text);
}

// "between L and H unit": the exact value lies there.
void between(std::string_view t, const Exact& exact, const std::string& text) {
    t.remove_prefix(std::string_view("between ").size());
    const std::optional<Printed> low = read_number(t);
    check(low && t.starts_with(" and "), "an unreadable interval", text);
    t.remove_prefix(5);
    const std::optional<Printed> high = read_number(t);
    check(high.has_value(), "an unreadable interval", text);
    if (std::isfinite(exact.slack))
        check(exact.value >= low->value * (1 - 1e-12L) - exact.slack &&
                  exact.value <= high->value * (1 + 1e-12L) + exact.slack,
              "an interval that misses the exact value", text);
}

// The digits of a decimal from the place 10^place up, rounded half away
// from zero: how a reader rounds a text to another's last place.
std::string rounded_at(const std::string& digits, int first, int place) {
    std::string out = "0";
    for (int p = first, i = 0; p >= place; --p, ++i) out += i < int(digits.size()) ? digits[std::size_t(i)] : '0';
    const int next = first - place + 1;
    if (next >= 0 && next < int(digits.size()) && digits[std::size_t(next)] >= '5') {
        std::size_t i = out.size();
        while (out[i - 1] == '9') out[--i] = '0';
        ++out[i - 1];
    }
    return out.substr(std::min(out.find_first_not_of('0'), out.size() - 1));
}

// A description's number beside its box's: the finer, rounded to the
// coarser's last place, reads as the coarser; or a note says what the box
// rounds.
void agrees_with_box(const Printed& p, const std::string& box, bool noted, const std::string& text) {
    if (noted || p.decimal.empty()) return;
    std::string digits;
    for (const char c : box)
        if (digit(c)) digits += c;
    const int box_first = int(digits.size()) - 3;
    const int place = std::max(p.first - p.digits + 1, -2);
    check(rounded_at(p.decimal, p.first, place) == rounded_at(digits, box_first, place),
          "a description whose digits contradict its box", text + " | " + box);
}

std::string box_text(const velmarin::Outcome& out, velmarin::Holds holds, int k) {
    const std::size_t box = velmarin::box_index(holds, k);
    for (const velmarin::Write& w : out.writes)
        if (w.box == box) return w.text;
    return {};
}

std::string line_of(const std::string& text, int n) {
    std::size_t from = 0;
    for (int i = 0; i < n && from != std::string::npos; ++i) {
        from = text.find('\n', from);
        if (from != std::string::npos) ++from;
    }
    if (from == std::string::npos) return {};
    return text.substr(from, text.find('\n', from) - from);
}

// Words where a value holds no digit: the interval it lies in, or, where
// its bound is not finite, that much. True where `t` is words.
bool in_words(std::string_view t, const Exact& exact, const velmarin::Bounded& stated, const std::string& text) {
    if (t.starts_with("between ")) between(t, exact, text);
    else if (t.starts_with("not known to one digit"))
        check(!std::isfinite(std::fabs(stated.value) + stated.error), "words for a bound", text);
    else return false;
    holds_none(stated.value, stated.error, text);
    return true;
}

// A frequency as the descriptions write it: "8.388 GHz", or words.
void frequency_text(std::string_view t, const Exact& exact, const velmarin::Bounded& stated, int most,
                    const std::string& text, const std::string* box = nullptr) {
    if (in_words(t, exact, stated, text)) return;
    const std::optional<Printed> p = read_si(t, "Hz", 9);
    check(p.has_value(), "an unreadable frequency", text);
    held(*p, exact, stated.value, stated.error, most, "a frequency that the exact value does not hold", text);
    if (box) agrees_with_box(*p, *box, t.find("; the box's ") != std::string_view::npos, text);
}

// A net reactance as reactance_text writes it: its digits, its bound, or words.
void reactance_held(std::string_view t, const Exact& exact, const velmarin::Bounded& stated, const std::string& d) {
    if (t.starts_with("\u2248 0")) {
        within(t, exact, "a reactance outside its bound", d);
        holds_none(stated.value, stated.error, d);
    } else if (!in_words(t, exact, stated, d)) {
        const std::optional<Printed> x = read_si(t, "\u03A9", 0);
        check(x.has_value(), "an unreadable reactance", d);
        held(*x, exact, stated.value, stated.error, 4, "a reactance that the exact value does not hold", d);
    }
}

void check_effective(const velmarin::Outcome& out, int k, const Reference& ref, const velmarin::Calculation* before) {
    const velmarin::Calculation& c = *out.calculation;
    const auto i = std::size_t(k);
    const velmarin::Accuracy a = *velmarin::accuracy(c, k);
    const std::string d = velmarin::effective_description(c, k, before);
    const bool capacitive = c.effective[i]->kind == velmarin::Kind::capacitive;

    // The net reactance at the harmonic.
    std::string line = line_of(d, 0);
    std::string_view t = line;
    check(t.starts_with("Net reactance at "), "a description without its reactance", d);
    t.remove_prefix(17);
    const std::size_t colon = t.find(": ");
    frequency_text(t.substr(0, colon), ref.harmonic[i], a.harmonic, 4, d);
    t.remove_prefix(colon + 2);
    reactance_held(t, ref.reactance[i], a.reactance, d);

    // The value.
    line = line_of(d, 1);
    t = line;
    if (t.starts_with("at resonance (within ")) {
        within(t, ref.offset[i], "an effective value at resonance farther from it than said", d);
        holds_none(a.effective.value, a.effective.error, d);
    } else if (in_words(t, ref.effective[i], a.effective, d)) {
    } else {
        const std::optional<Printed> e = read_si(t, capacitive ? "F" : "H", capacitive ? -12 : -9);
        check(e.has_value(), "an unreadable effective value", d);
        held(*e, ref.effective[i], a.effective.value, a.effective.error, 4,
             "an effective value that the exact value does not hold", d);
        agrees_with_box(*e, box_text(out, velmarin::Holds::effective, k),
                        line.find("; the box's ") != std::string::npos, d);
    }

    // Its place against resonance.
    line = line_of(d, 2);
    t = line;
    t.remove_prefix(std::min(t.find("/Fres = "), t.size()));
    check(t.starts_with("/Fres = "), "a description without its place", d);
    t.remove_prefix(8);
    const bool negative = c.inputs.frequency < 0;
    const std::string_view one = negative ? "-1 " : "1 ";
    if (t.starts_with("not known to one digit")) {
        const bool ratio_unknown =
            velmarin::digits_held(a.ratio.value, a.ratio.error) == 0 && !std::isfinite(a.log10_ratio.error);
        check(!std::isfinite(a.offset.error) || ratio_unknown, "a place against resonance in words that holds a digit",
              d);
    } else if (t.starts_with(one) && t.substr(one.size()).starts_with("within ")) {
        within(t, ref.offset[i], "a harmonic farther from resonance than said", d);
        holds_none(std::fabs(a.offset.value), a.offset.error, d);
    } else if (t.starts_with(one) &&
               (t.substr(one.size()).starts_with("+ ") || t.substr(one.size()).starts_with("- "))) {
        const bool plus = t[one.size()] == '+';
        t.remove_prefix(one.size() + 2);
        std::optional<Printed> o = read_number(t);
        check(o.has_value(), "an unreadable distance from resonance", d);
        // 1 + o, or -1 - o: the distance of |k Fo| / Fres from 1.
        if (plus == negative) o->value = -o->value;
        held(*o, ref.offset[i], a.offset.value, a.offset.error, 4,
             "a distance from resonance that the exact value does not hold", d);
    } else if (!t.starts_with("of the order")) {
        const std::optional<Printed> q = read_number(t);
        check(q.has_value(), "an unreadable ratio", d);
        // Beyond a double's range the ratio comes from logarithms, whose
        // error is a part of the mantissa.
        const bool from_logarithms = velmarin::digits_held(a.ratio.value, a.ratio.error) == 0;
        const L bound = from_logarithms ? (std::expm1(std::log(10.0L) * a.log10_ratio.error) + 4 * 0x1p-53L) *
                                              std::pow(10.0L, L(a.log10_ratio.value))
                                        : a.ratio.error;
        held(*q, ref.ratio[i], from_logarithms ? 0 : a.ratio.value, bound, from_logarithms ? 0 : 4,
             "a ratio that the exact value does not hold", d);
    }

    // The sensitivities.
    line = line_of(d, 3);
    if (line.find(" % per % Cs, ") != std::string::npos) {
        t = line;
        const std::optional<Printed> s_cs = read_number(t);
        t.remove_prefix(std::min(t.find(", ") + 2, t.size()));
        const std::optional<Printed> s_ls = read_number(t);
        check(s_cs && s_ls, "unreadable sensitivities", d);
        held(*s_cs, ref.to_cs[i], a.to_cs.value, a.to_cs.error, s_cs->value == 0 ? 0 : 4,
             "a sensitivity that the exact value does not hold", d);
        held(*s_ls, ref.to_ls[i], a.to_ls.value, a.to_ls.error, s_ls->value == 0 ? 0 : 4,
             "a sensitivity that the exact value does not hold", d);
    }

    // What the box held before, and the change.
    const std::size_t was = d.find("\nwas ");
    if (was == std::string::npos || !before) return;
    line = d.substr(was + 5);
    const Reference then = reference(*before);
    const velmarin::Accuracy b = *velmarin::accuracy(*before, k);
    const bool was_capacitive = before->effective[i]->kind == velmarin::Kind::capacitive;
    t = line;
    if (digit(t.front()) || t.front() == '-') {
        const std::optional<Printed> w = read_si(t, was_capacitive ? "F" : "H", was_capacitive ? -12 : -9);
        check(w.has_value(), "an unreadable earlier value", d);
        held(*w, then.effective[i], b.effective.value, b.effective.error, 4,
             "an earlier value that the exact value does not hold", d);
    }
    const std::size_t change_at = line.rfind(": ");
    if (change_at == std::string::npos || !line.ends_with(" %") || line.find(": a change ") != std::string::npos)
        return;
    t = std::string_view(line).substr(change_at + 2);
    const std::optional<Printed> p = read_number(t);
    check(p.has_value(), "an unreadable change", d);
    const velmarin::Bounded change = velmarin::change_in_percent(a.effective, b.effective);
    Exact exact;
    const Exact &e = ref.effective[i], &w = then.effective[i];
    if (std::isfinite(e.slack) && std::isfinite(w.slack))
        exact = {(e.value - w.value) / std::fabs(w.value) * 100,
                 (e.slack + w.slack + std::fabs(e.value - w.value) * 4 * unit) / std::fabs(w.value) * 100 +
                     std::fabs((e.value - w.value) / w.value) * (w.slack / std::fabs(w.value)) * 100};
    if (std::isfinite(change.value)) {
        held(*p, exact, change.value, change.error, 4, "a change that the exact value does not hold", d);
    } else {
        // From logarithms, as the description writes it beyond a double.
        const velmarin::Bounded l = velmarin::log10_of(a.effective) - velmarin::log10_of(b.effective);
        const L error =
            l.error + std::fabs(b.effective.value / a.effective.value) + 4 * 0x1p-53L * (std::fabs(l.value) + 2);
        held(*p, exact, 0, (std::expm1(std::log(10.0L) * error) + 4 * 0x1p-53L) * std::pow(10.0L, L(l.value) + 2), 0,
             "a change beyond a double that the exact value does not hold", d);
    }
}

}  // namespace

void check_held_digits(const velmarin::Outcome& out, const velmarin::Calculation* before) {
    if (!out.calculation) return;
    const velmarin::Calculation& c = *out.calculation;
    const Reference ref = reference(c);
    for (int k = 0; k < c.harmonics_known; ++k) {
        const std::string d = velmarin::harmonic_description(c, k);
        const std::string box = box_text(out, velmarin::Holds::harmonic, k);
        frequency_text(std::string_view(d).substr(d.find(" = ") + 3), ref.harmonic[std::size_t(k)],
                       velmarin::harmonic(c, k), 4, d, &box);
    }
    if (const std::optional<velmarin::Bounded> fres = velmarin::resonance(c)) {
        const std::string d = velmarin::resonance_description(c);
        const std::string box = box_text(out, velmarin::Holds::resonance, 0);
        frequency_text(d, ref.resonance, *fres, 4, d, &box);
    }
    for (int k = 0; k < 3; ++k)
        if (c.effective[std::size_t(k)]) check_effective(out, k, ref, before);
}

void check_read_out(const velmarin::Inputs& in, double ghz, const std::string& text) {
    // "2.500 GHz, X = -15.21 Ω, 2.375 pF, capacitive"
    const std::size_t x_at = text.find(", X = ");
    if (x_at == std::string::npos) return;
    std::string_view t = std::string_view(text).substr(x_at + 6);
    if (!digit(t.front()) && t.front() != '-') return;
    const velmarin::Calculation c = velmarin::calculate(in);
    if (!c.resonance) return;
    const velmarin::ReadOut r = velmarin::read_out_values(in, ghz, *c.resonance);
    const L pi = velmarin::PI, w = 2 * pi * L(ghz);
    const L a = w * L(in.ls), b = 1000 / (w * L(in.cs)), x = a - b, x_slack = 8 * unit * (std::fabs(a) + std::fabs(b));
    const std::optional<Printed> px = read_si(t, "\u03A9", 0);
    check(px.has_value(), "an unreadable read-out", text);
    held(*px, {x, x_slack}, r.reactance.value, r.reactance.error, 4,
         "a read-out reactance that the exact value does not hold", text);
    if (!t.starts_with(", ")) return;
    t.remove_prefix(2);
    if (!digit(t.front()) && t.front() != '-') return;
    const bool capacitive = r.kind == velmarin::Kind::capacitive;
    const std::optional<Printed> pe = read_si(t, capacitive ? "F" : "H", capacitive ? -12 : -9);
    check(pe.has_value(), "an unreadable read-out value", text);
    const L relative = x_slack / std::fabs(x);
    if (relative < 1e-3L) {
        const L e = capacitive ? -1000 / (w * x) : x / w;
        held(*pe, {e, (relative + 8 * unit) * std::fabs(e)}, r.effective.value, r.effective.error, 4,
             "a read-out value that the exact value does not hold", text);
    }
}

namespace {

// The design's own boxes, read as the window reads them.
constexpr velmarin::Prefix no_prefix[] = {{"", 0}};
constexpr velmarin::Quantity margin_box{"margin", "Margin (%)", "%", 0, no_prefix};

// Fres of a candidate's parts, exactly.
Exact fres_of(const velmarin::Inputs& in) {
    const L pi = velmarin::PI, p = L(in.ls) * L(in.cs) * L(0.001);
    if (!(p > 0)) return {};
    const L f = 1 / (2 * pi * std::sqrt(p));
    return {f, 8 * unit * f};
}

// What a percentage cell says: "+1.234 %", "≈ 0 % (within B %)" or an interval.
void percent_cell(std::string_view t, const Exact& exact, const velmarin::Bounded& stated, const std::string& text) {
    if (t.starts_with("\u2248 0 %")) return within(t, exact, "a per cent outside its bound", text);
    if (in_words(t, exact, stated, text)) return;
    if (t.starts_with("beyond range")) return check(!std::isfinite(stated.value), "a per cent said beyond range", text);
    const std::optional<Printed> p = read_number(t);
    check(p.has_value(), "an unreadable per cent", text);
    held(*p, exact, stated.value, stated.error, stated.value == 0 ? 0 : 4,
         "a per cent that the exact value does not hold", text);
}

}  // namespace

void check_design_digits(const velmarin::DesignRequest& r, const velmarin::DesignScreen& screen) {
    if (!screen.solved) return;
    using velmarin::Goal, velmarin::Part;
    const bool margin_goal = velmarin::is_margin_goal(r.goal);
    const bool typed = r.goal == Goal::resonance || r.goal == Goal::effective;
    const int n = r.goal == Goal::capacitive_to_2fo || r.goal == Goal::resonance_at_2fo   ? 2
                  : r.goal == Goal::capacitive_to_3fo || r.goal == Goal::resonance_at_3fo ? 3
                                                                                          : 1;
    const velmarin::Quantity& target_box = r.goal == Goal::resonance                     ? velmarin::frequency
                                           : r.target_kind == velmarin::Kind::capacitive ? velmarin::capacitance
                                                                                         : velmarin::inductance;
    const double fo = *velmarin::read_quantity(r.fo, velmarin::frequency).value;
    const double other =
        *velmarin::read_quantity(r.other, r.part == Part::cs ? velmarin::inductance : velmarin::capacitance).value;
    const double target = margin_goal ? *velmarin::read_quantity(r.margin, margin_box).value
                          : typed     ? *velmarin::read_quantity(r.target, target_box).value
                                      : 0;

    // The exact part, from the goal's equation in long double.
    const L pi = velmarin::PI, o = other, t = target;
    L exact = 0;
    if (r.goal != Goal::effective) {
        const L f = r.goal == Goal::resonance           ? t
                    : r.goal == Goal::inductive_from_fo ? L(fo) * (1 - t / 100)
                                                        : n * L(fo) * (margin_goal ? 1 + t / 100 : 1);
        exact = 1 / ((2 * pi * f) * (2 * pi * f) * L(0.001) * o);
    } else {
        const L a = (2 * pi * L(fo)) * (2 * pi * L(fo)) / 1000;
        const bool cap = r.target_kind == velmarin::Kind::capacitive;
        exact = r.part == Part::cs ? (cap ? t / (1 + t * a * o) : 1 / (a * (o - t)))
                                   : (cap ? (t - o) / (a * o * t) : t + 1 / (a * o));
    }
    const std::string& answer = screen.answer;
    std::string_view at = answer;
    at.remove_prefix(std::min(at.find(" = ") + 3, at.size()));
    const bool cs = r.part == Part::cs;
    const velmarin::Bounded stated{screen.solution.value.value_or(0), screen.solution.error};
    if (!in_words(at, {exact, 16 * unit * std::fabs(exact)}, stated, answer)) {
        const std::optional<Printed> p = read_si(at, cs ? "F" : "H", cs ? -12 : -9);
        check(p.has_value(), "an unreadable answer", answer);
        held(*p, {exact, 16 * unit * std::fabs(exact)}, *screen.solution.value, screen.solution.error, 4,
             "an answer that the exact part does not hold", answer);
    }
    // The part that keeps the margin in every corner: the edge for the other
    // part's worst corner, as computed, less the part's own tolerance.
    if (screen.worst && screen.worst->value) {
        const bool below = r.goal == Goal::inductive_from_fo;
        const L corner = below ? screen.other_tolerance.low(other) : screen.other_tolerance.high(other);
        const L f = n * L(fo) * (below ? 1 - t / 100 : 1 + t / 100);
        const L edge = 1 / ((2 * pi * f) * (2 * pi * f) * L(0.001) * corner), a = screen.tolerance.amount;
        const L worst = screen.tolerance.relative ? edge / (below ? 1 - a / 100 : 1 + a / 100)
                        : below                   ? edge + a
                                                  : edge - a;
        const Exact w{worst, 16 * unit * (std::fabs(edge) + std::fabs(worst))};
        std::string_view rest = answer;
        rest.remove_prefix(std::min(rest.find(", ", rest.find("; with ")) + 2, rest.size()));
        const velmarin::Bounded said{*screen.worst->value, screen.worst->error};
        if (!in_words(rest, w, said, answer)) {
            const std::optional<Printed> p = read_si(rest, cs ? "F" : "H", cs ? -12 : -9);
            check(p.has_value(), "an unreadable answer in every corner", answer);
            held(*p, w, said.value, said.error, 4, "an answer in every corner that the exact part does not hold",
                 answer);
        }
    }

    for (const velmarin::Candidate& cand : screen.candidates) {
        if (cand.cells.size() < 6) continue;  // a candidate that does not calculate
        const velmarin::Inputs in =
            cs ? velmarin::Inputs{fo, other, cand.value} : velmarin::Inputs{fo, cand.value, other};
        const velmarin::Calculation c = velmarin::calculate(in);
        const Exact fres = fres_of(in);
        // Fres, and its range over the corners of the tolerance.
        std::string_view cell = cand.cells[1];
        if (!in_words(cell, fres, *velmarin::resonance(c), cand.cells[1])) {
            const std::optional<Printed> f = read_si(cell, "Hz", 9);
            check(f.has_value(), "an unreadable candidate Fres", cand.cells[1]);
            held(*f, fres, velmarin::resonance(c)->value, velmarin::resonance(c)->error, 0,
                 "a candidate's Fres that the exact value does not hold", cand.cells[1]);
            if (cell.starts_with(" (")) {
                cell.remove_prefix(2);
                const velmarin::WorstCase& w = cand.worst_case;
                std::vector<Exact> at_corners;
                const double s = cs ? in.cs : in.ls, p = cs ? in.ls : in.cs;
                for (const double sv : {screen.tolerance.low(s), screen.tolerance.high(s)})
                    for (const double ov : {screen.other_tolerance.low(p), screen.other_tolerance.high(p)})
                        at_corners.push_back(fres_of(cs ? velmarin::Inputs{fo, ov, sv} : velmarin::Inputs{fo, sv, ov}));
                for (const auto& [end, value, stated] : {std::tuple{0, w.resonance.low, w.resonance.low_error},
                                                         std::tuple{1, w.resonance.high, w.resonance.high_error}}) {
                    // With the half step by which its shortest decimal may stand off.
                    const L error = stated + representation(value);
                    if (cell.starts_with("between ") || cell.starts_with("not known")) break;
                    const std::optional<Printed> e = read_si(cell, "Hz", 9);
                    check(e.has_value(), "an unreadable range", cand.cells[1]);
                    check(error <= e->unit / 2 * (1 + 1e-12L), "a range end printed beyond its bound", cand.cells[1]);
                    // The end is one corner's: some corner's exact Fres lies there.
                    check(std::any_of(at_corners.begin(), at_corners.end(),
                                      [&](const Exact& x) {
                                          return std::fabs(e->value - x.value) <=
                                                 e->unit / 2 * (1 + 1e-12L) + error + x.slack;
                                      }),
                          "a range end that no corner holds", cand.cells[1]);
                    if (end == 0) {
                        if (!cell.starts_with(" to ")) break;
                        cell.remove_prefix(4);
                    }
                }
            }
        }
        // Against the target, or the margin.
        Exact against;
        const L h = n * L(fo);
        if (r.goal == Goal::resonance || (!typed && !margin_goal)) {
            const L to = r.goal == Goal::resonance ? t : h;
            against = {(fres.value - to) / to * 100,
                       fres.slack / to * 100 + 8 * unit * std::fabs(fres.value - to) / to * 100};
        } else if (r.goal == Goal::effective) {
            const Reference ref = reference(c);
            if (c.effective[0] && c.effective[0]->kind == r.target_kind && std::isfinite(ref.effective[0].slack))
                against = {(ref.effective[0].value - t) / t * 100,
                           (ref.effective[0].slack + 8 * unit * std::fabs(ref.effective[0].value - t)) / t * 100};
        } else if (r.goal == Goal::inductive_from_fo) {
            against = {(1 - fres.value / h) * 100, (fres.slack / h + 8 * unit) * 100};
        } else {
            against = {(fres.value / h - 1) * 100, (fres.slack / h + 8 * unit) * 100};
        }
        // The net reactances, nominal.
        const Reference candidate = reference(c);
        for (int k = 0; k < 3; ++k)
            if (c.effective[std::size_t(k)])
                reactance_held(cand.cells[std::size_t(5 + k)], candidate.reactance[std::size_t(k)],
                               velmarin::accuracy(c, k)->reactance, cand.cells[std::size_t(5 + k)]);
        if (r.goal == Goal::effective && !(c.effective[0] && c.effective[0]->kind == r.target_kind)) {
            check(cand.cells[8] == "other kind", "a candidate of the other kind with a per cent", cand.cells[8]);
            continue;
        }
        percent_cell(cand.cells[8], against, cand.against, cand.cells[8]);
    }
}

namespace {

// ---------------------------------------------------------------------------
// The branch with its losses.

constexpr L degrees_per_radian = 180 / 3.141592653589793238462643383279502884L;
constexpr L db_per_neper = 20 / 2.302585092994045684017991454684364208L;

// 20 log10 |b / (A + b)| and 20 log10 |A / (A + b)| for A = R + jX and b > 0,
// near 0 dB from log1p, as a small level keeps its digits only so. Every
// square lies in a long double's range.
L through_db(L r, L x, L b) {
    const L rho = r / b, t = x / b;
    return -db_per_neper / 2 * std::log1p(rho * (rho + 2) + t * t);
}
L across_db(L r, L x, L b) {
    const L h2 = (r + b) * (r + b) + x * x, s = b * (2 * r + b) / h2;
    return s < 0.5L ? db_per_neper / 2 * std::log1p(-s) : db_per_neper / 2 * std::log((r * r + x * x) / h2);
}

// -ln(1 - e) for a fraction e of a magnitude, as far as ln of it may move;
// infinite from 1/2 on, where the reference says nothing.
L spread(L e) { return e < 0.5L ? 2 * e : infinity; }

// "= 26.49 Ω", "≈ 0 Ω (within 0.0012 Ω)", "not known to one digit" or
// "beyond the range ...": after a value's name, with `unit` after the
// number (" Ω" read with its prefix, " dB", "°" or nothing).
void bounded_text(std::string_view t, std::string_view unit, const Exact& exact, const velmarin::Bounded& stated,
                  const char* what, const std::string& text) {
    if (t.starts_with(" beyond the range")) {
        check(!std::isfinite(stated.value), "a value beyond range that is not", text);
        return;
    }
    if (t.starts_with(" not known to one digit") || t.starts_with(": not known to one digit")) {
        holds_none(stated.value, stated.error, text);
        return;
    }
    if (t.starts_with(" \u2248 0")) {
        within(t, exact, what, text);
        holds_none(stated.value, stated.error, text);
        return;
    }
    if (t.starts_with(" = ")) t.remove_prefix(3);
    else if (t.starts_with(' ')) t.remove_prefix(1);
    const std::optional<Printed> p = unit == " \u03A9" ? read_si(t, "\u03A9", 0) : read_number(t);
    check(p.has_value() && (unit == " \u03A9" || t == unit), "an unreadable branch value", text);
    held(*p, exact, stated.value, stated.error, 4, what, text);
}

}  // namespace

void check_response_digits(const velmarin::Calculation& c, const std::array<velmarin::Response, 4>& responses) {
    const Reference ref = reference(c);
    for (std::size_t k = 0; k < 4; ++k) {
        const velmarin::Response& r = responses[k];
        check(r.magnitude.error >= 0 && r.phase.error >= 0 && r.s21.db.error >= 0 && r.s11.db.error >= 0,
              "a negative bound");
        check(r.s21.zero || r.s21.db.value <= r.s21.db.error, "a branch that gains");
        // R as the responses took it, within its own bound; X as the
        // calculation's operations give it, and 0 at Fres by definition.
        const L rv = r.resistance.value, re = r.resistance.error;
        const Exact x = k < 3 ? ref.reactance[k] : Exact{0, 0};
        if (k == 3) check(r.magnitude.value == r.resistance.value, "|Z| at Fres that is not R");
        if (!std::isfinite(x.slack) || !std::isfinite(re)) continue;
        const L e = std::hypot(re, x.slack), z = std::hypot(rv, x.value);

        const std::string mag = velmarin::magnitude_text(r);
        bounded_text(std::string_view(mag).substr(3), " \u03A9", {z, e + 4 * unit * z}, r.magnitude,
                     "|Z| that the exact value does not hold", mag);
        const std::string phase = velmarin::phase_text(r);
        if (phase.starts_with("phase"))
            bounded_text(std::string_view(phase).substr(5), "\u00B0",
                         {std::atan2(x.value, rv) * degrees_per_radian,
                          z > 0 ? spread(e / z) * degrees_per_radian + 8 * unit * 180 : infinity},
                         r.phase, "a phase that the exact value does not hold", phase);
        if (r.q && rv > re) {
            // |X| / R, or 2 PI Fres |Ls| / R at Fres, within R's bound.
            const L pi = velmarin::PI, ls = std::fabs(L(c.inputs.ls));
            const Exact top = k < 3 ? Exact{std::fabs(x.value), x.slack}
                                    : Exact{2 * pi * ref.resonance.value * ls, 2 * pi * ref.resonance.slack * ls};
            const L q = top.value / rv;
            const std::string t = velmarin::q_text(r);
            bounded_text(std::string_view(t).substr(t.find(' ')), "",
                         {q, (top.slack + q * re) / (rv - re) + 8 * unit * q}, *r.q,
                         "a Q that the exact value does not hold", t);
        }
        // The levels in Z0, mounted: b / (A + b) and A / (A + b) for A = Z,
        // b = 2 Z0 in series, and for A = Z, b = Z0 / 2 from the line to
        // ground (the halves of 2 Z / (2 Z + Z0) and Z0 / (2 Z + Z0)).
        const bool series = r.mounting == velmarin::Mounting::series;
        const L b = series ? 2 * L(r.z0) : L(r.z0) / 2, h = std::hypot(rv + b, x.value);
        const Exact through{through_db(rv, x.value, b), db_per_neper * spread(e / h) + 32 * unit},
            across{across_db(rv, x.value, b), db_per_neper * (spread(e / z) + spread(e / h)) + 32 * unit};
        const Exact& s21 = series ? through : across;
        const Exact& s11 = series ? across : through;
        for (const auto& [level, exact, name] : {std::tuple{&r.s21, s21, "|S21|"}, std::tuple{&r.s11, s11, "|S11|"}}) {
            if (level->zero) continue;
            const std::string t =
                std::string_view(name) == "|S21|" ? velmarin::insertion_loss_text(r) : velmarin::return_loss_text(r);
            bounded_text(std::string_view(t).substr(5), " dB",
                         {exact.value, exact.slack + 32 * unit * std::fabs(exact.value)}, level->db,
                         "a level that the exact value does not hold", t);
        }
    }
}

}  // namespace fuzz
