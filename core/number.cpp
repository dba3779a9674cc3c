// SPDX-License-Identifier: GPL-3.0-or-later
#include "number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace velmarin {
namespace {

// Turns doubles into decimal text. round_significant rounds the shortest digits that read back as
// the same double, and significant and si_text lay the result out as a plain, exponent or prefixed
// number. digits_held turns a relative error into the digit count that callers hand to them.
// full_precision skips the rounding and gives the shortest digits themselves.
constexpr std::array<std::string_view, 17> si_prefixes{"y", "z", "a", "f", "p", "n", "\u00B5", "m", "",
                                                       "k", "M", "G", "T", "P", "E", "Z",      "Y"};
constexpr int smallest_prefix = -24;

// The power must be a multiple of 3 from -24 to 24, as nothing checks it here: -12 gives index 4,
// "p".
std::string_view prefix_of(int power) { return si_prefixes[static_cast<std::size_t>((power - smallest_prefix) / 3)]; }

std::string exponent_text(int e) {
    std::array<char, 12> buf{};
    return std::string(buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), e).ptr);
}

// The digits with `integers` of them before the point; zeros fill in where
// there are more integer places than digits.
std::string with_point(std::string digits, int integers) {
    const auto n = static_cast<int>(digits.size());
    if (integers >= n) return digits + std::string(std::size_t(integers - n), '0');
    return digits.substr(0, std::size_t(integers)) + "." + digits.substr(std::size_t(integers));
}

}  // namespace

Rounded round_significant(double value, int digits) {
    // "d.ddde±xx", the shortest form; its digits are what gets rounded.
    std::array<char, 40> buf{};
    const char* end =
        std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific).ptr;
    const std::string_view text(buf.data(), std::size_t(end - buf.data()));
    const std::size_t e = text.find('e');
    std::string all(1, text[0]);
    // A single digit has no point, as in "5e+00", so 'e' then stands at index 1 and there is
    // nothing to add.
    if (e > 1) all += text.substr(2, e - 2);
    int exponent = 0;
    const char* from = text.data() + e + 1;
    // from_chars takes a minus sign but rejects a plus.
    if (*from == '+') ++from;
    std::from_chars(from, text.data() + text.size(), exponent);

    const auto n = std::size_t(std::max(digits, 1));
    // Decided on the decimal digits, not the binary value: 2.675 to 3 digits is "2675", its fourth
    // digit is 5, and the result is 268 although the double lies just below 2.675.
    const bool up = all.size() > n && all[n] >= '5';  // a half rounds away from zero
    all.resize(n, '0');
    if (up) {
        std::size_t i = n;
        while (i > 0 && all[i - 1] == '9') all[--i] = '0';
        // Every kept digit was a 9: 9.996 to 3 digits becomes "000", then "100" with the exponent
        // one higher, so the length stays n.
        if (i == 0) {
            all.insert(all.begin(), '1');
            all.pop_back();
            ++exponent;
        } else {
            ++all[i - 1];
        }
    }
    return {value < 0, all, exponent};
}

int digits_held(double relative_error, int most) {
    // With d digits the last one's unit is at least 10^-d of the value.
    int d = 0;
    // Each further digit needs a tenth of the error: 0.003 passes 0.05 and 0.005 but not 0.0005,
    // which gives 2. A NaN error fails the first comparison and gives 0.
    double allowed = 0.05;
    while (d < most && relative_error <= allowed) ++d, allowed /= 10;
    return d;
}

std::string significant(double value, int digits, int largest_plain) {
    if (value == 0) return "0";
    const Rounded r = round_significant(value, digits);
    const std::string sign = r.negative ? "-" : "";
    if (r.exponent >= 0 && r.exponent <= largest_plain) return sign + with_point(r.digits, r.exponent + 1);
    if (r.exponent < 0 && r.exponent >= -4)
        return sign + "0." + std::string(std::size_t(-r.exponent - 1), '0') + r.digits;
    return sign + with_point(r.digits, 1) + "e" + exponent_text(r.exponent);
}

std::string si_text(double value, int exponent, std::string_view unit, int digits) {
    if (!std::isfinite(value)) return "beyond range " + std::string(unit);
    if (value == 0) return "0 " + std::string(prefix_of(exponent)) + std::string(unit);
    const Rounded r = round_significant(value, digits);
    // Uses the exponent after rounding, so a carry to 1000 moves on to the next prefix. Integer
    // division truncates towards zero, hence the + 2 for negative powers: -7 gives -9, with three
    // integer digits.
    const int power = r.exponent + exponent;
    // The prefix's power: the multiple of 3 at or below the value's.
    const int chosen = power >= 0 ? power / 3 * 3 : -((-power + 2) / 3 * 3);
    const std::string sign = r.negative ? "-" : "";
    if (chosen < smallest_prefix || chosen > -smallest_prefix)
        return sign + with_point(r.digits, 1) + "e" + exponent_text(power) + " " + std::string(unit);
    return sign + with_point(r.digits, power - chosen + 1) + " " + std::string(prefix_of(chosen)) + std::string(unit);
}

std::string full_precision(double value) {
    std::array<char, 40> buf{};
    const auto format = std::fabs(value) >= 1e16 ? std::chars_format::scientific : std::chars_format{};
    char* const end = format == std::chars_format{}
                          ? std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr
                          : std::to_chars(buf.data(), buf.data() + buf.size(), value, format).ptr;
    return std::string(buf.data(), end);
}

}  // namespace velmarin
