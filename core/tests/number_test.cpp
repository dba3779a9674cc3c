// SPDX-License-Identifier: GPL-3.0-or-later
#include "number.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "quantity.h"

namespace velmarin {
namespace {

TEST(SiText, FourDigitsWithThePrefixThatPutsTheNumberBetweenOneAndAThousand) {
    // The exponent is the power of ten the value is counted in, so 0.035570 with -9 is 0.035570 nH
    // and comes out as 35.57 pH.
    const struct {
        double value;
        int exponent;
        const char *unit, *text;
    } cases[] = {
        {3.16224, -12, "F", "3.162 pF"},    {0.035570, -9, "H", "35.57 pH"},
        {1198.0, -9, "H", "1.198 \u00B5H"}, {8.38820, 9, "Hz", "8.388 GHz"},
        {999.94, -12, "F", "999.9 pF"},     {999.95, -12, "F", "1.000 nF"},  // rounds up into the next prefix
        {1000, -12, "F", "1.000 nF"},       {0.5, -15, "F", "500.0 aF"},
        {-3.16224, -12, "F", "-3.162 pF"},  {0, -9, "H", "0 nH"},
        {1e-30, -12, "F", "1.000e-42 F"},  // past the prefixes
        {1e20, 9, "Hz", "1.000e29 Hz"},
    };
    for (const auto& c : cases) EXPECT_EQ(si_text(c.value, c.exponent, c.unit), c.text) << c.value;
}

// Every digit written is held: where the digits run out before the point,
// the next prefix up, and past the last prefix the exponent. 169.1 and 24.6
// in each prefix, the texts written once with Python's decimal.
TEST(SiText, NeverPadsWithZerosTheDigitsDoNotHold) {
    const struct {
        int power;
        std::array<const char*, 3> digits_169;  // to 1, 2 and 3 digits
        const char* one_digit_of_24;
    } cases[] = {
        {-24, {"0.2 z\u03A9", "0.17 z\u03A9", "169 y\u03A9"}, "0.02 z\u03A9"},
        {-21, {"0.2 a\u03A9", "0.17 a\u03A9", "169 z\u03A9"}, "0.02 a\u03A9"},
        {-18, {"0.2 f\u03A9", "0.17 f\u03A9", "169 a\u03A9"}, "0.02 f\u03A9"},
        {-15, {"0.2 p\u03A9", "0.17 p\u03A9", "169 f\u03A9"}, "0.02 p\u03A9"},
        {-12, {"0.2 n\u03A9", "0.17 n\u03A9", "169 p\u03A9"}, "0.02 n\u03A9"},
        {-9, {"0.2 \u00B5\u03A9", "0.17 \u00B5\u03A9", "169 n\u03A9"}, "0.02 \u00B5\u03A9"},
        {-6, {"0.2 m\u03A9", "0.17 m\u03A9", "169 \u00B5\u03A9"}, "0.02 m\u03A9"},
        {-3, {"0.2 \u03A9", "0.17 \u03A9", "169 m\u03A9"}, "0.02 \u03A9"},
        {0, {"0.2 k\u03A9", "0.17 k\u03A9", "169 \u03A9"}, "0.02 k\u03A9"},
        {3, {"0.2 M\u03A9", "0.17 M\u03A9", "169 k\u03A9"}, "0.02 M\u03A9"},
        {6, {"0.2 G\u03A9", "0.17 G\u03A9", "169 M\u03A9"}, "0.02 G\u03A9"},
        {9, {"0.2 T\u03A9", "0.17 T\u03A9", "169 G\u03A9"}, "0.02 T\u03A9"},
        {12, {"0.2 P\u03A9", "0.17 P\u03A9", "169 T\u03A9"}, "0.02 P\u03A9"},
        {15, {"0.2 E\u03A9", "0.17 E\u03A9", "169 P\u03A9"}, "0.02 E\u03A9"},
        {18, {"0.2 Z\u03A9", "0.17 Z\u03A9", "169 E\u03A9"}, "0.02 Z\u03A9"},
        {21, {"0.2 Y\u03A9", "0.17 Y\u03A9", "169 Z\u03A9"}, "0.02 Y\u03A9"},
        {24, {"2e26 \u03A9", "1.7e26 \u03A9", "169 Y\u03A9"}, "2e25 \u03A9"},
    };
    for (const auto& c : cases) {
        for (int d = 1; d <= 3; ++d)
            EXPECT_EQ(si_text(169.1, c.power, "\u03A9", d), c.digits_169[std::size_t(d - 1)]) << c.power << " " << d;
        EXPECT_EQ(si_text(24.6, c.power, "\u03A9", 1), c.one_digit_of_24) << c.power;
    }
    // Plain numbers likewise take the exponent form: four digits of 20746.64, one of 24.
    EXPECT_EQ(significant(20746.64, 4, 5), "2.075e4");
    EXPECT_EQ(significant(24, 1), "2e1");
    EXPECT_EQ(significant(1234.5, 4, 5), "1235");
    EXPECT_EQ(significant(-500000, 4, 5), "-5.000e5");
}

// Bounds round up, so that they still bound, and where no digit is held
// the interval is rounded outwards.
TEST(Rounding, BoundsRoundUpAndIntervalsOutwards) {
    EXPECT_EQ(bound_text(4.43e-15), "4.5e-15");
    EXPECT_EQ(bound_text(4.4e-15), "4.4e-15");
    EXPECT_EQ(bound_text(9.91), "10");
    EXPECT_EQ(bound_text(123), "1.3e2");
    EXPECT_EQ(interval_text(1.4e-323, 2.46e-323), "between 1.4e-323 and 2.5e-323");
    EXPECT_EQ(interval_text(-0.104, 0.101), "between -0.11 and 0.11");
    EXPECT_EQ(interval_text(0.99, 1.001), "between 0.98 and 1.1");  // the double 0.99 lies below 0.99
}

// One rule for every rounded text, the boxes' own: a tie in the shortest
// decimal goes away from zero, so that a box and its description agree.
TEST(Rounding, FourDigitTextsRoundAsTheBoxesDo) {
    EXPECT_EQ(number_text(10.625, " pF"), "  10.63 pF");
    EXPECT_EQ(si_text(10.625, -12, "F"), "10.63 pF");
    EXPECT_EQ(si_text(-10.625, -12, "F"), "-10.63 pF");
    EXPECT_EQ(si_text(1000.5, -12, "F"), "1.001 nF");
    EXPECT_EQ(si_text(999.95, -12, "F", 3), "1.00 nF");
    EXPECT_EQ(si_text(866.04, 6, "Hz"), "866.0 MHz");
    EXPECT_EQ(si_text(-0.0003021, 0, "\u03A9"), "-302.1 \u00B5\u03A9");
    EXPECT_EQ(si_text(2.4e-13, -9, "H", 2), "0.24 zH");
    const struct {
        double value;
        int digits, largest_plain;
        const char* text;
    } cases[] = {
        {0.22654, 4, 3, "0.2265"},
        {0.22655, 4, 3, "0.2266"},
        {1.7575e16, 4, 5, "1.758e16"},
        {999999.4, 4, 5, "1.000e6"},
        {9999995, 4, 5, "1.000e7"},
        {3.4e-5, 4, 3, "3.400e-5"},
        {-2.5, 1, 3, "-3"},
        {0, 4, 3, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(significant(c.value, c.digits, c.largest_plain), c.text) << c.value;
}

// A digit is held where the error cannot move it by more than half a unit,
// counted from the value's own leading digit: the same relative error
// holds a digit more of 1.0 than of 9.0.
TEST(Rounding, DigitsHeldFollowTheErrorBoundAndTheLeadingDigit) {
    const struct {
        double value, error;
        int digits;
    } cases[] = {
        {1.0, 0, 4},    {1.0, 1e-16, 4}, {9.99, 4.99e-4, 4}, {9.99, 5.01e-4, 3}, {1.0, 0.004, 3},     {9.0, 0.036, 2},
        {1.0, 0.49, 1}, {1.0, 0.51, 0},  {9.4, 0.49, 1},     {1e300, 1e300, 0},  {-2.5e-7, 6e-11, 3}, {0, 0.49, 1},
        {0, 0.6, 0},    {1.0, 1e300, 0}, {9.9996, 4e-3, 4},  // rounds to 10.00, whose last unit is 0.01
    };
    for (const auto& c : cases) EXPECT_EQ(digits_held(c.value, c.error), c.digits) << c.value << " " << c.error;
    // The shortest decimal, whose digits are rounded, may stand half a step off the double.
    EXPECT_EQ(digits_held(3.0149999999999997, 0, 17), 16);
    // A subnormal's digits are its own: the double nearest 1e-321 is 9.980e-322, which its shortest decimal misses.
    EXPECT_EQ(digits_held(1e-321, 0), 4);
    EXPECT_EQ(si_text(1e-321, 0, "F"), "9.980e-322 F");
    EXPECT_EQ(digits_held(1, std::nan(""), 17), 0);
}

TEST(Rounding, FullPrecisionReadsBackAndNeverPretendsToDigits) {
    EXPECT_EQ(full_precision(8.388202160501809), "8.388202160501809");
    // Written out plainly, this would show twenty digits, more than a double holds; the exponent
    // form stops at the sixteen that read back.
    EXPECT_EQ(full_precision(62137492214098583552.0), "6.213749221409858e+19");
    EXPECT_EQ(full_precision(1234567890123456.0), "1234567890123456");
    EXPECT_EQ(full_precision(-1e-20), "-1e-20");
}

}  // namespace
}  // namespace velmarin
