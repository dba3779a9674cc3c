// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantity.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "text.h"

namespace velmarin {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// ASCII letters, or any byte of a UTF-8 sequence (as in "µ"); unlike
// std::isalpha this does not depend on the process's locale.
bool is_letter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

constexpr char32_t minus_sign = 0x2212;  // as typeset documents write a minus

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view s) { return '"' + printable(s) + '"'; }

std::string not_a_number(const Quantity& q, std::string_view text) {
    return std::string(q.caption) + ": " + quoted(text) + " is not a number.";
}

std::string unit_list(const Quantity& q) {
    std::string list;
    std::size_t shown = 0;
    std::size_t total = static_cast<std::size_t>(
        std::count_if(q.prefixes.begin(), q.prefixes.end(), [](const Prefix& p) { return !p.alias; }));
    for (const Prefix& p : q.prefixes) {
        if (p.alias) continue;
        if (shown > 0) list += (shown + 1 == total) ? " or " : ", ";
        list += p.symbol;
        list += q.base_unit;
        ++shown;
    }
    return list;
}

// The power of ten that turns a value in `unit` into the box's unit, if the
// quantity takes that unit.
std::optional<int> unit_shift(const Quantity& q, std::string_view unit) {
    if (unit.empty()) return 0;
    for (const Prefix& p : q.prefixes) {
        if (unit.size() == p.symbol.size() + q.base_unit.size() && unit.starts_with(p.symbol) &&
            unit.ends_with(q.base_unit))
            return p.exponent - q.box_exponent;
    }
    return std::nullopt;
}

bool is_understood(char32_t c) {
    return (c >= 0x20 && c < 0x7F) || is_space(c) || c == minus_sign || c == 0xB5 || c == 0x3BC;
}

// The text with every kind of blank as " " and the minus sign as "-", so
// that the grammar below is read on ASCII; or, when a character is outside
// what numbers and units are written with, the sentence that names it.
struct Normalised {
    std::string text;
    std::string problem;
};

Normalised normalise(std::string_view text, const Quantity& q) {
    Normalised n;
    n.text.reserve(text.size());
    std::size_t position = 1;
    for (std::size_t i = 0; i < text.size(); ++position) {
        const CodePoint c = decode_at(text, i);
        // A unit's own letters are understood where the unit is ("\u03A9").
        const bool in_unit =
            c.valid && c.size > 1 && q.base_unit.find(text.substr(i, c.size)) != std::string_view::npos;
        if (!c.valid || (!is_understood(c.value) && !in_unit)) {
            const std::string where = " at position " + std::to_string(position);
            std::string what;
            if (!c.valid) what = "the byte " + code_of(c) + where + " is not UTF-8 text";
            else if (is_invisible(c.value))
                what = "the invisible character " + code_of(c) + where + " is not understood";
            else what = "the character \"" + visible_form(c) + "\" (" + code_of(c) + ")" + where + " is not understood";
            n.problem = std::string(q.caption) + ": " + quoted(text) + " is not a number: " + what + ".";
            return n;
        }
        if (is_space(c.value)) n.text += ' ';
        else if (c.value == minus_sign) n.text += '-';
        else n.text.append(text.substr(i, c.size));
        i += c.size;
    }
    return n;
}

}  // namespace

Reading read_quantity(std::string_view text, const Quantity& q) {
    // Text typed on a keyboard is plain ASCII and needs no rewriting.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x7F) || is_blank(c);
    });
    Normalised normalised;
    if (!plain) {
        normalised = normalise(text, q);
        if (!normalised.problem.empty()) return {std::nullopt, normalised.problem};
    }
    const std::string_view s = trim(plain ? text : std::string_view(normalised.text));
    if (s.empty()) return {std::nullopt, std::string(q.caption) + ": the box is empty; enter a number.", true};

    std::size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';

    // Mantissa, rebuilt with "." so that one conversion reads it whichever
    // decimal point was typed. Typed numbers are short; a long paste goes
    // to the heap.
    constexpr std::size_t exponent_room = 24;
    std::array<char, 64> small;
    std::string large;
    char* const decimal = s.size() + exponent_room <= small.size()
                              ? small.data()
                              : (large.resize(s.size() + exponent_room), large.data());
    char* out = decimal;
    if (negative) *out++ = '-';
    const std::size_t mantissa_at = i;
    std::size_t digits = 0, integer_digits = 0;
    char point = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (is_digit(c)) {
            *out++ = c;
            ++digits;
            if (!point) ++integer_digits;
        } else if ((c == '.' || c == ',') && !point) {
            point = c;
            *out++ = '.';
        } else {
            break;
        }
    }
    if (digits == 0) return {std::nullopt, not_a_number(q, text)};
    const std::string_view mantissa = s.substr(mantissa_at, i - mantissa_at);

    // An exponent far beyond a double's range means the same whatever its
    // size, once it outweighs every digit typed; capping it there keeps the
    // arithmetic in range without changing the value.
    const long long exponent_cap = static_cast<long long>(s.size()) + 400;
    long long exponent = 0;
    bool has_exponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool exp_negative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp_negative = s[j++] == '-';
        if (j >= s.size() || !is_digit(s[j])) return {std::nullopt, not_a_number(q, text)};
        for (; j < s.size() && is_digit(s[j]); ++j) exponent = std::min(exponent * 10 + (s[j] - '0'), exponent_cap);
        if (exp_negative) exponent = -exponent;
        has_exponent = true;
        i = j;
    }

    const std::string_view unit = trim(s.substr(i));
    const std::optional<int> shift = unit_shift(q, unit);
    if (!shift) {
        // Only a word of letters is taken for a mistyped unit; anything else
        // after the number (a second number, hex digits, punctuation) is not one.
        if (!std::all_of(unit.begin(), unit.end(), is_letter)) return {std::nullopt, not_a_number(q, text)};
        if (q.base_unit.empty())
            return {std::nullopt,
                    std::string(q.caption) + ": " + quoted(text) + " has a unit; this box takes a number alone."};
        return {std::nullopt, std::string(q.caption) + ": " + quoted(text) +
                                  " has a unit this box does not take; use " + unit_list(q) + "."};
    }

    // "2,200" may be 2.2 or, with a thousands separator, 2200: a thousandfold
    // difference that must not be guessed.
    if (point == ',' && !has_exponent && integer_digits >= 1 && integer_digits <= 3 && mantissa[0] != '0' &&
        digits - integer_digits == 3) {
        const std::string sign = negative ? "-" : "";
        const std::string_view whole = mantissa.substr(0, integer_digits),
                               thousandths = mantissa.substr(integer_digits + 1);
        std::string fraction(thousandths);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        const std::string in_unit = unit.empty() ? "" : " " + std::string(unit);
        const std::string as_decimal = sign + std::string(whole) + (fraction.empty() ? "" : "." + fraction) + in_unit;
        const std::string as_thousands = sign + std::string(whole) + std::string(thousandths) + in_unit;
        return {std::nullopt, std::string(q.caption) + ": " + quoted(text) +
                                  " is ambiguous: the comma may be a decimal point or a thousands separator. Enter " +
                                  as_decimal + " or " + as_thousands + "."};
    }

    *out++ = 'e';
    out = std::to_chars(out, out + exponent_room - 1, exponent + *shift).ptr;

    double value = 0;
    const auto [end, ec] = std::from_chars(decimal, out, value);
    if (ec == std::errc::result_out_of_range)
        return {std::nullopt,
                std::string(q.caption) + ": " + quoted(text) + " is beyond the range of numbers Velmarin can hold."};
    if (ec != std::errc{} || end != out) return {std::nullopt, not_a_number(q, text)};
    return {value, {}};
}

namespace {

// Digits of a magnitude rounded to hundredths, without the point: every
// integer digit (leading zeros allowed) and then two decimals, written from
// `at`; a carry may add one digit in front, at[-1].
struct Digits {
    char* begin;
    char* end;
};

// Fast path for ordinary magnitudes, exact without a decimal conversion. The
// shortest round-trip form lies within half an ulp of the binary value, so
// unless the value times 1000 is within a hair of an integer N, both have the
// same thousandths. Within that hair the thousandths are N or N - 1, which
// round alike unless N ends in 5; only that halfway case takes the general
// path.
std::optional<Digits> counted_digits(double magnitude, char* at) {
    if (!(magnitude < 1e12)) return std::nullopt;
    const double hi = magnitude * 1000;
    const double lo = std::fma(magnitude, 1000, -hi);  // hi + lo is the exact product
    const double whole = std::floor(hi);
    const double fraction = (hi - whole) + lo;
    const double margin = 0x1p-40 * hi;  // far wider than the round-trip interval
    auto thousandths = static_cast<std::int64_t>(whole);
    if (!(fraction > margin && fraction < 1 - margin)) {
        if (fraction >= 0.5) ++thousandths;
        if (thousandths % 10 == 5) return std::nullopt;
    }
    const std::int64_t hundredths = thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);
    char* end = std::to_chars(at, at + 20, hundredths).ptr;
    if (end - at < 3) {  // at least "0" and two decimals
        const auto pad = 3 - (end - at);
        std::copy_backward(at, end, end + pad);
        std::fill_n(at, pad, '0');
        end += pad;
    }
    return Digits{at, end};
}

// From 2^53 on every double is an integer, and the box shows all of its
// digits: the double's own, not the shortest form's padded with zeros.
Digits integer_digits(double magnitude, char* at) {
    char* end = std::to_chars(at, at + 312, magnitude, std::chars_format::fixed, 0).ptr;
    *end++ = '0';
    *end++ = '0';
    return Digits{at, end};
}

// General path: the value's shortest round-trip form, rounded on its decimal
// digits, below 2^53. `at` must have room for 312 digits.
Digits shortest_form_digits(double magnitude, char* at) {
    if (magnitude >= 0x1p53) return integer_digits(magnitude, at);
    // "d.ddde+XX"; moving the first digit over the point makes one run of them.
    std::array<char, 32> sci;
    char* const sci_end =
        std::to_chars(sci.data(), sci.data() + sci.size(), magnitude, std::chars_format::scientific).ptr;
    char* const e_at = std::find(sci.data(), sci_end, 'e');
    char* digits = sci.data();
    if (e_at - digits > 1) {
        sci[1] = sci[0];
        ++digits;
    }
    const int count = static_cast<int>(e_at - digits);
    int exp10 = 0;
    std::from_chars(e_at + (e_at[1] == '+' ? 2 : 1), sci_end, exp10);

    // Kept places run from the highest integer place down to 10^-2; digit k
    // of the shortest form stands at place 10^(exp10 - k).
    const int top = std::max(exp10, 0);
    const int places = top + 3;
    std::fill(at, at + places, '0');
    const int first_index = top - exp10;
    if (first_index < places) std::copy_n(digits, std::min(count, places - first_index), at + first_index);

    Digits d{at, at + places};
    const int round_at = exp10 + 3;  // the digit at place 10^-3; halves round up
    if (round_at >= 0 && round_at < count && digits[round_at] >= '5') {
        char* p = d.end;
        while (p > d.begin && p[-1] == '9') *--p = '0';
        if (p == d.begin) *--d.begin = '1';
        else ++p[-1];
    }
    return d;
}

}  // namespace

std::string number_text(double value, std::string_view suffix) {
    if (!std::isfinite(value))
        return std::string("  ") + (std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf") + std::string(suffix);

    // Room in front for the blanks, a sign and a carry, and behind for the
    // point and a short suffix.
    std::array<char, 340> buf;
    char* const at = buf.data() + 4;
    const double magnitude = std::fabs(value);
    const std::optional<Digits> counted = counted_digits(magnitude, at);
    auto [begin, end] = counted ? *counted : shortest_form_digits(magnitude, at);

    char* const point = end - 2;
    const bool zero = std::all_of(begin, end, [](char c) { return c == '0'; });
    while (begin < point - 1 && *begin == '0') ++begin;  // one integer digit at least

    // Assembled in place: the point moves in before the decimals, the blanks
    // and the sign go in front, and the result is copied out once.
    point[2] = point[1];
    point[1] = point[0];
    point[0] = '.';
    if (value < 0 && !zero) *--begin = '-';
    *--begin = ' ';
    *--begin = ' ';
    char* last = end + 1;
    if (suffix.size() <= static_cast<std::size_t>(buf.data() + buf.size() - last)) {
        last = std::copy(suffix.begin(), suffix.end(), last);
        suffix = {};
    }
    std::string out(begin, last);
    out.append(suffix);
    return out;
}

}  // namespace velmarin
