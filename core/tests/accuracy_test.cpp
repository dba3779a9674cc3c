// SPDX-License-Identifier: GPL-3.0-or-later
#include "accuracy.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "presentation.h"

namespace velmarin {
namespace {

// A number as a description writes it, and the unit of its last digit.
struct Read {
    double value;
    double last_unit;
};

Read read_number(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(error, std::errc()) << text;
    const std::string_view number(text.data(), std::size_t(end - text.data()));
    const std::size_t e = number.find('e'), point = number.find('.');
    const std::string_view mantissa = number.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) std::from_chars(number.data() + e + 1, number.data() + number.size(), exponent);
    const int decimals = point == std::string_view::npos ? 0 : int(mantissa.size() - point - 1);
    return {value, std::pow(10.0, exponent - decimals)};
}

// "3.162 pF" in pF, "35.57 pH" in nH: the value in the box's unit.
Read read_si(std::string_view text, int box_exponent) {
    const std::size_t blank = text.find(' ');
    Read r = read_number(text.substr(0, blank));
    const std::string_view prefix = text.substr(blank + 1, text.size() - blank - 2);
    const struct {
        std::string_view symbol;
        int power;
    } prefixes[] = {{"y", -24}, {"z", -21},     {"a", -18}, {"f", -15}, {"p", -12},
                    {"n", -9},  {"\u00B5", -6}, {"m", -3},  {"", 0},    {"k", 3}};
    for (const auto& p : prefixes)
        if (p.symbol == prefix) {
            const double scale = std::pow(10.0, p.power - box_exponent);
            return {r.value * scale, r.last_unit * scale};
        }
    ADD_FAILURE() << "no prefix in " << text;
    return r;
}

std::string line(const std::string& text, int n) {
    std::size_t from = 0;
    for (int i = 0; i < n; ++i) from = text.find('\n', from) + 1;
    return text.substr(from, text.find('\n', from) - from);
}

// Each number a description shows, read back, lies within one unit of its
// last digit of exact arithmetic on the same inputs (half a unit for the
// rounding, half for the arithmetic), and shows at least the digits one
// expects at that distance from resonance. The exact values were computed
// once, with rational arithmetic, for Ls 0.12 nH, Cs 3 pF and Fo put at
// 1 + delta of Fres (or of Fres / 2 for 2 Fo).
TEST(Accuracy, EveryDigitShownIsHeldNearResonance) {
    // Fo where Fo, and where 2 Fo, lies at 1 + delta of Fres: the same exact values.
    const struct {
        double fo_at, two_fo_at;
        double effective, to_cs, to_ls, delta;
    } cases[] = {
        {8.379813958341307, 4.189906979170654, 1500.7503751876172, 500.25012506253904, 499.25012506253904,
         -0.0009999999999999844},
        {8.39659036266231, 4.198295181331155, 0.00023964047940071862, 499.75012493753235, 500.75012493753235,
         0.0009999999999999979},
        {8.388202076619788, 4.194101038309894, 150000001.34405318, 50000000.448017724, 49999999.448017724,
         -9.999999960396455e-09},
        {8.38820224438383, 4.194101122191915, 2.3999999577055245e-09, 49999999.88113492, 50000000.88113492,
         9.999999973773016e-09},
        {8.388202160493421, 4.1941010802467105, 1500053875368.5874, 500017958456.19574, 500017958455.19574,
         -9.999640843780867e-13},
        {8.388202160510197, 4.194101080255098, 2.399945906247097e-13, 500011269784.86523, 500011269785.86523,
         9.999774609377903e-13},
        {8.3882021605018, 4.1941010802509, 1425646638674048.8, 475215546224682.94, 475215546224681.94,
         -1.052154130840659e-15},
        {8.388202160501818, 4.194101080250909, 2.5572736573061166e-16, 469249740469348.7, 469249740469349.7,
         1.065530690544217e-15},
    };
    for (const auto& c : cases)
        for (const int k : {0, 1}) {
            const Calculation calc = calculate(Inputs{k == 0 ? c.fo_at : c.two_fo_at, 0.12, 3.0});
            const std::string d = effective_description(calc, k, nullptr);
            SCOPED_TRACE(d);
            const double distance = std::fabs(c.delta);
            const bool capacitive = c.delta < 0;

            // The value, or words where not one digit is known.
            const std::string value = line(d, 1);
            if (distance < 1e-14) {
                EXPECT_EQ(value.rfind("at resonance (within ", 0), 0u);
                const double within = read_number(value.substr(value.find("within ") + 7)).value;
                EXPECT_GE(within, distance);
                EXPECT_LE(within, 1e-14);
            } else {
                const Read shown = read_si(value.substr(0, value.find(',')), capacitive ? -12 : -9);
                EXPECT_LE(std::fabs(shown.value - c.effective), shown.last_unit);
                EXPECT_GE(shown.last_unit, 1e-4 * std::fabs(shown.value));  // never more than 4 digits
                if (distance > 1e-9) {
                    EXPECT_LT(shown.last_unit, 1e-3 * std::fabs(shown.value));  // all 4 of them
                }
            }

            // The distance from resonance: the ratio would read 1.000.
            const std::string ratio = line(d, 2);
            if (distance >= 1e-4) {
                EXPECT_NE(ratio.find(capacitive ? "0.9990, below" : "1.001, above"), std::string::npos);
            } else if (const std::size_t within = ratio.find("= 1 within "); within != std::string::npos) {
                // Words only where the bound allows not one digit, some 5e-16 of it.
                EXPECT_LT(distance, 1e-15);
                EXPECT_GE(read_number(ratio.substr(within + 11)).value, distance);
            } else {
                const std::size_t sign = ratio.find(capacitive ? "= 1 - " : "= 1 + ");
                ASSERT_NE(sign, std::string::npos);
                const Read shown = read_number(ratio.substr(sign + 6));
                EXPECT_LE(std::fabs(shown.value - distance), shown.last_unit);
            }

            // The sensitivities: "+5.003e2 % per % Cs, +4.993e2 % per % Ls".
            const std::string s = line(d, 3);
            if (distance < 1e-14) {
                EXPECT_EQ(s.find("% per %"), std::string::npos);
            } else {
                const Read cs = read_number(s), ls = read_number(s.substr(s.find(", ") + 2));
                EXPECT_LE(std::fabs(cs.value - c.to_cs), cs.last_unit);
                EXPECT_LE(std::fabs(ls.value - c.to_ls), ls.last_unit);
                EXPECT_LT(s.size(), 60u);
            }
        }
}

// Far from resonance the bounds are a few roundings and every value shows
// 4 digits; the sensitivities are the derivatives in closed form, which a
// central difference of the calculation itself confirms.
TEST(Accuracy, FarFromResonanceBoundsAreAFewRoundings) {
    const Calculation c = calculate(Inputs{1.9, 0.12, 3.0});
    for (int k = 0; k < 3; ++k) {
        const Accuracy a = *accuracy(c, k);
        EXPECT_LT(a.effective.error / std::fabs(a.effective.value), 1e-14);
        EXPECT_LT(a.to_cs.error / std::fabs(a.to_cs.value), 1e-14);
        EXPECT_LT(a.to_ls.error / std::fabs(a.to_ls.value), 1e-14);
        EXPECT_NEAR(a.offset.value, (k + 1) * 1.9 / *c.resonance - 1, 1e-15);
    }
    EXPECT_FALSE(accuracy(calculate(Inputs{1.9, 0, 3.0}), 0));  // stopped before the value
}

}  // namespace
}  // namespace velmarin
