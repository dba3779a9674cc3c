// SPDX-License-Identifier: GPL-3.0-or-later
#include "number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "quantity.h"

namespace velmarin {
namespace {

// Turns doubles into decimal text. round_significant rounds the shortest digits that read back as
// the same double, and significant and si_text lay the result out as a plain, exponent or prefixed
// number. digits_held turns a relative error into the digit count that callers hand to them.
// full_precision skips the rounding and gives the shortest digits themselves.
constexpr std::array<std::string_view, 17> si_prefixes{"y", "z", "a", "f", "p", "n", "\u00B5", "m", "",
                                                       "k", "M", "G", "T", "P", "E", "Z",      "Y"};
constexpr int smallest_prefix = -24;

std::string exponent_text(int e) {
    std::array<char, 12> buf{};
    return std::string(buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), e).ptr);
}

// The digits with `integers` of them before the point; where that is 0 or
// less, "0." and zeros before them. Callers never ask for more integer
// places than there are digits.
std::string with_point(const std::string& digits, int integers) {
    const auto n = static_cast<int>(digits.size());
    if (integers <= 0) return "0." + std::string(std::size_t(-integers), '0') + digits;
    if (integers >= n) return digits + std::string(std::size_t(integers - n), '0');
    return digits.substr(0, std::size_t(integers)) + "." + digits.substr(std::size_t(integers));
}

// A rounded value as significant() writes it.
std::string plain_or_exponent(const Rounded& r, int largest_plain) {
    const std::string sign = r.negative ? "-" : "";
    const auto digits = static_cast<int>(r.digits.size());
    if (r.exponent >= 0 && r.exponent <= largest_plain && r.exponent < digits)
        return sign + with_point(r.digits, r.exponent + 1);
    if (r.exponent < 0 && r.exponent >= -4) return sign + with_point(r.digits, r.exponent + 1);
    return sign + with_point(r.digits, 1) + "e" + exponent_text(r.exponent);
}

// One unit more in the last digit, carried.
void increment(Rounded& r) {
    std::size_t i = r.digits.size();
    while (i > 0 && r.digits[i - 1] == '9') r.digits[--i] = '0';
    if (i > 0) {
        ++r.digits[i - 1];
        return;
    }
    r.digits.insert(r.digits.begin(), '1');
    r.digits.pop_back();
    ++r.exponent;
}

// `value` to `digits` significant digits rounded away from zero (`away`) or
// towards it, from its exact decimal expansion: a bound so rounded still
// bounds, among the subnormals too, where a short decimal stands for a
// range of values.
Rounded directed(double value, int digits, bool away) {
    const auto n = std::size_t(std::max(digits, 1));
    // 767 significant digits hold any double exactly.
    std::array<char, 800> buf{};
    const char* end =
        std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific, 766).ptr;
    const std::string_view text(buf.data(), std::size_t(end - buf.data()));
    const std::size_t e = text.find('e');
    std::string all = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
    int exponent = 0;
    std::string_view power = text.substr(e + 1);
    if (power.starts_with('+')) power.remove_prefix(1);
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    Rounded r{value < 0, all.substr(0, n), exponent};
    if (away && all.find_first_not_of('0', n) != std::string::npos) increment(r);
    return r;
}

// Half a unit of the decimal place 10^place, a hair under so that a
// comparison with it never errs on the side of a digit.
double half_unit(int place) { return 0.5 * std::pow(10.0, place) * (1 - 0x1p-50); }

// A decimal's digits from the place 10^place up, rounded half away from
// zero on the digit below it: `digits` start at the place 10^first.
std::string at_place(const std::string& digits, int first, int place) {
    const int keep = first - place + 1;  // how many of the digits stand at or above the place
    if (keep < 0) return "0";
    std::string out = "0" + digits.substr(0, std::size_t(std::min<int>(keep, int(digits.size()))));
    if (keep > int(digits.size())) out.append(std::size_t(keep - int(digits.size())), '0');
    if (keep < int(digits.size()) && digits[std::size_t(keep)] >= '5') {
        std::size_t i = out.size();
        while (out[i - 1] == '9') out[--i] = '0';
        ++out[i - 1];
    }
    out.erase(0, std::min(out.find_first_not_of('0'), out.size() - 1));
    return out;
}

}  // namespace

std::string_view si_prefix(int power) { return si_prefixes[static_cast<std::size_t>((power - smallest_prefix) / 3)]; }

Rounded round_significant(double value, int digits) {
    const auto n = std::size_t(std::max(digits, 1));
    if (!std::isfinite(value) || value == 0) return {std::signbit(value), std::string(n, '0'), 0};
    const double magnitude = std::fabs(value);
    std::array<char, 320> buf{};
    std::string all;
    int exponent = 0;
    if (magnitude >= 0x1p53) {
        // Every double from 2^53 on is an integer, and its box shows its digits.
        const char* end =
            std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, 0).ptr;
        all.assign(buf.data(), std::size_t(end - buf.data()));
        exponent = static_cast<int>(all.size()) - 1;
    } else if (magnitude < 0x1p-1022) {
        // A subnormal's shortest decimal can stand far off it, in its last
        // digits as in its few: its own digits are rounded instead.
        const Rounded exact = directed(magnitude, 767, false);
        all = exact.digits;
        exponent = exact.exponent;
    } else {
        // "d.ddde±xx", the shortest form; its digits are what gets rounded.
        const char* end =
            std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific).ptr;
        const std::string_view text(buf.data(), std::size_t(end - buf.data()));
        const std::size_t e = text.find('e');
        if (e == std::string_view::npos || e == 0) return {value < 0, std::string(n, '0'), 0};
        all.assign(1, text[0]);
        if (e > 1) all += text.substr(2, e - 2);
        std::string_view power = text.substr(e + 1);
        if (power.starts_with('+')) power.remove_prefix(1);
        std::from_chars(power.data(), power.data() + power.size(), exponent);
    }

    Rounded r{value < 0, all.substr(0, std::min(n, all.size())), exponent};
    r.digits.resize(n, '0');
    if (all.size() > n && all[n] >= '5') increment(r);  // a half rounds away from zero
    return r;
}

int digits_held(double value, double error, int most) {
    if (!(error >= 0) || !std::isfinite(error) || !std::isfinite(value)) return 0;
    if (value == 0) return error <= half_unit(0) ? 1 : 0;
    // The digits rounded are the shortest decimal's, which lies up to half
    // a step of the double from it; a subnormal's are its own.
    const double magnitude = std::fabs(value);
    if (magnitude >= 0x1p-1022) error += (std::nextafter(magnitude, INFINITY) - magnitude) / 2;
    for (int d = most; d >= 1; --d) {
        const Rounded r = round_significant(value, d);
        if (error <= half_unit(r.exponent - d + 1)) return d;
    }
    return 0;
}

std::string significant(double value, int digits, int largest_plain) {
    if (value == 0) return "0";
    if (!std::isfinite(value)) return "beyond range";
    return plain_or_exponent(round_significant(value, digits), largest_plain);
}

std::string bound_text(double bound, int digits) {
    if (!std::isfinite(bound)) return "beyond range";
    if (bound <= 0) return "0";
    return plain_or_exponent(directed(bound, digits, true), 3);
}

std::string interval_text(double low, double high) {
    // Rounded away from the values between: down at the low end, up at the
    // high, which is away from zero on its side of it and towards zero on
    // the other.
    const auto outward = [](double v, bool upward) {
        if (v == 0 || !std::isfinite(v)) return std::string(v == 0 ? "0" : "beyond range");
        return plain_or_exponent(directed(v, 2, upward == (v > 0)), 3);
    };
    return "between " + outward(low, false) + " and " + outward(high, true);
}

std::string si_text(double value, int exponent, std::string_view unit, int digits) {
    if (!std::isfinite(value)) return "beyond range " + std::string(unit);
    if (value == 0) return "0 " + std::string(si_prefix(exponent)) + std::string(unit);
    const Rounded r = round_significant(value, digits);
    const int power = r.exponent + exponent;
    // The prefix's power: the multiple of 3 at or below the value's, or the
    // one above where the digits would not fill its integer places.
    int chosen = power >= 0 ? power / 3 * 3 : -((-power + 2) / 3 * 3);
    if (power - chosen + 1 > int(r.digits.size())) chosen += 3;
    const std::string sign = r.negative ? "-" : "";
    if (chosen < smallest_prefix || chosen > -smallest_prefix)
        return sign + with_point(r.digits, 1) + "e" + exponent_text(power) + " " + std::string(unit);
    return sign + with_point(r.digits, power - chosen + 1) + " " + std::string(si_prefix(chosen)) + std::string(unit);
}

BoxDigits digits_beside_box(double value, int digits, int held) {
    if (!std::isfinite(value) || value == 0 || digits <= 0) return {digits, true, {}};
    // The box's digits down to its hundredths: the number text without its
    // blanks, sign and point.
    std::string box = number_text(value);
    box.erase(std::remove_if(box.begin(), box.end(), [](char c) { return c < '0' || c > '9'; }), box.end());
    const int box_first = static_cast<int>(box.size()) - 3;
    // Each of the two readings rounded to the coarser one's last place.
    struct Readings {
        std::string text, box;
        int place;
    };
    const auto readings = [&](int d) {
        const Rounded r = round_significant(value, d);
        const int place = std::max(r.exponent - d + 1, -2);
        return Readings{at_place(r.digits, r.exponent, place), at_place(box, box_first, place), place};
    };
    for (int d = digits; d <= std::min(std::max(held, digits), digits + 2); ++d)
        if (const Readings r = readings(d); r.text == r.box) return {d, true, {}};

    // The two are neighbours at that place. The value lies on the side of
    // whichever of them rounds it directly, the coarser: the box where the
    // text is at least as fine, else the text.
    const Readings r = readings(digits);
    const auto smaller = [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    const bool box_smaller = smaller(r.box, r.text);
    const std::string& low = box_smaller ? r.box : r.text;
    Rounded half{value < 0, low + "5", r.place + static_cast<int>(low.size()) - 1};
    if (low == "0") half = {value < 0, "5", r.place - 1};
    const bool direct_is_box = r.place == -2;
    const bool magnitude_below = direct_is_box ? box_smaller : !box_smaller;
    return {digits, false, plain_or_exponent(half, 1000), magnitude_below != (value < 0)};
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
