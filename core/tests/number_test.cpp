// SPDX-License-Identifier: GPL-3.0-or-later
#include "number.h"

#include <gtest/gtest.h>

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

// One rule for every rounded text, the boxes' own: a tie in the shortest
// decimal goes away from zero, so that a box and its description agree.
TEST(Rounding, FourDigitTextsRoundAsTheBoxesDo) {
    // 10.625 is held exactly in binary, so it is a true tie: rounding half to even would give
    // 10.62. The box text differs from si_text only in its leading blanks.
    EXPECT_EQ(number_text(10.625, " pF"), "  10.63 pF");
    EXPECT_EQ(si_text(10.625, -12, "F"), "10.63 pF");
    EXPECT_EQ(si_text(-10.625, -12, "F"), "-10.63 pF");
    EXPECT_EQ(si_text(1000.5, -12, "F"), "1.001 nF");
    EXPECT_EQ(si_text(999.95, -12, "F", 3), "1.00 nF");
    EXPECT_EQ(si_text(866.04, 6, "Hz"), "866.0 MHz");
    EXPECT_EQ(si_text(-0.0003021, 0, "\u03A9"), "-302.1 \u00B5\u03A9");
    // 2.4e-13 nH is 2.4e-22 H. With two digits asked for, the 0 of 240 only fills the place before
    // the point.
    EXPECT_EQ(si_text(2.4e-13, -9, "H", 2), "240 yH");
    // Whether the exponent form is used is settled after rounding: 999999.4 still has six digits,
    // but at four digits it becomes 1000000, whose power 6 is above the largest plain 5.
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

TEST(Rounding, DigitsHeldFollowTheErrorBound) {
    // A result holds d digits while the error is at most half a unit in the d-th decimal, 0.5 *
    // 10^-d, with 4 as the cap. So 5e-5 still gives 4, and 5.1e-5 gives 3.
    const struct {
        double error;
        int digits;
    } cases[] = {{0, 4}, {1e-16, 4}, {5e-5, 4}, {5.1e-5, 3}, {4e-3, 2}, {0.05, 1}, {0.06, 0}, {1e300, 0}};
    for (const auto& c : cases) EXPECT_EQ(digits_held(c.error), c.digits) << c.error;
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
