// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace velmarin {

// Numbers as people read them, every one rounded by the boxes' rule: the
// shortest decimal that reads back as the same double, rounded half away
// from zero. A description and its box therefore never disagree: 10.625
// is "10.63" in both.

// A finite value other than 0 rounded to `digits` significant digits:
// value ~ 0.d1d2... x 10^(exponent + 1), that is d1.d2... x 10^exponent.
struct Rounded {
    bool negative;
    std::string digits;  // exactly `digits` of them
    int exponent;        // the power of ten of the first digit
};
Rounded round_significant(double value, int digits);

// How many significant digits a value holds when it may lie a fraction
// `relative_error` from the exact one: the most (up to `most`) whose last
// one the error cannot change by half a unit; 0 when not even the first.
int digits_held(double relative_error, int most = 4);

// A plain number to `digits` significant digits: "0.2265", "12.34", and
// with its exponent past 10^(largest_plain + 1) or below 10^-4:
// "1.234e-7", "1.757e16". 0 is "0".
std::string significant(double value, int digits = 4, int largest_plain = 3);

// A value to `digits` significant digits with the SI prefix that puts the
// number in [1, 1000) once rounded: si_text(3.16224, -12, "F") is "3.162 pF",
// si_text(999.95, -12, "F") "1.000 nF". `value` is in units of 10^exponent
// of `unit`. Beyond the prefixes (10^-24 to 10^24) the number is written
// with its exponent; 0 is "0" with the unit's own prefix.
std::string si_text(double value, int exponent, std::string_view unit, int digits = 4);

// The shortest text that reads back as the same double, "." as the point,
// with an exponent from 10^16 on, where plain digits would pass for
// precision the double does not hold.
std::string full_precision(double value);

}  // namespace velmarin
