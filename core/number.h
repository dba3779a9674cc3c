// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace velmarin {

// Numbers as people read them, every one rounded by the boxes' rule: the
// shortest decimal that reads back as the same double (past 2^53 the
// double's own integer digits, and a subnormal's own digits, which its
// shortest decimal can miss), rounded half away from zero. Every digit
// written is a digit meant: no zero pads out a number whose digits run out
// before its point.

// A value rounded to `digits` significant digits:
// value ~ 0.d1d2... x 10^(exponent + 1), that is d1.d2... x 10^exponent.
// 0 and values that are no number give zeros at exponent 0.
struct Rounded {
    bool negative;
    std::string digits;  // exactly `digits` of them
    int exponent;        // the power of ten of the first digit
};
Rounded round_significant(double value, int digits);

// How many significant digits of `value` hold when the exact value may lie
// up to `error` from it: the most, up to `most`, whose last one the error
// cannot move by more than half a unit, counted from the value's own
// leading digit once rounded; 0 when not even the first. The error counts
// the half step of the double by which a normal value's shortest decimal,
// whose digits are rounded, may stand off. The 0 a text writes for 0 is
// its units digit, held while the error is at most 0.5.
int digits_held(double value, double error, int most = 4);

// A plain number to `digits` significant digits: "0.2265", "12.34", and in
// the exponent form where its exponent passes 10^(largest_plain + 1) or
// falls below 10^-4, or where its integer places would outnumber its
// digits: "1.234e-7", "1.757e16", "2.075e4" for 4 digits of 20746.64, "2e1"
// for one of 24. 0 is "0".
std::string significant(double value, int digits = 4, int largest_plain = 3);

// A bound as a person reads it: `digits` significant digits, rounded up so
// that it still bounds; written as significant() writes.
std::string bound_text(double bound, int digits = 2);

// Where a value lies that holds not one digit: "between 1.4e-323 and
// 2.0e-323", the ends rounded outwards to two digits.
std::string interval_text(double low, double high);

// A value to `digits` significant digits with the SI prefix that puts the
// number in [1, 1000) once rounded: si_text(3.16224, -12, "F") is "3.162 pF",
// si_text(999.95, -12, "F") "1.000 nF". Where fewer digits are held than that
// prefix has integer places, the next prefix up: one digit of 169.1 fΩ is
// "0.2 pΩ", not "200 fΩ". `value` is in units of 10^exponent of `unit`.
// Beyond the prefixes (10^-24 to 10^24) the number is written with its
// exponent; 0 is "0" with the unit's own prefix.
std::string si_text(double value, int exponent, std::string_view unit, int digits = 4);

// The SI prefix of a power of ten, a multiple of 3 from -24 to 24: "p" for -12.
std::string_view si_prefix(int power);

// Where a description writes a value its box also shows, with `digits`
// digits of the `held`: the digits that keep the two from reading as a
// contradiction, `digits` or, where the box's two decimals (number_text)
// would not be this text rounded, or this text not the box's rounded, up to
// two more of those held. Where none does, `digits`, and the half-way
// decimal between the two readings, which the value lies `below` or above.
struct BoxDigits {
    int digits;
    bool agrees;
    std::string half_way;  // when it does not: "3.775"
    bool below = false;
};
BoxDigits digits_beside_box(double value, int digits, int held);

// The shortest text that reads back as the same double, "." as the point,
// in the form std::to_chars chooses as the shorter, plain or with an
// exponent ("2e+10", "1e-20"), and with an exponent from 10^16 on, where
// plain digits would pass for precision the double does not hold.
std::string full_precision(double value);

}  // namespace velmarin
