// SPDX-License-Identifier: GPL-3.0-or-later
// Every digit a description prints is a digit held: the texts that read
// wrong, as they were, and as they are, against the exact value of the
// calculation's operations, computed once with Python's fractions and
// mpmath (the program's PI and 0.001 as the doubles they are).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "design.h"
#include "presentation.h"

namespace velmarin {
namespace {

// A number as a text writes it, scaled by 10^power, and the unit of its
// last digit; its exponent is applied with the power, so that a text of a
// value no double holds ("1.500e-332") reads in a unit that holds it.
struct Number {
    double value, unit;
};
Number number(std::string_view text, int power) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double mantissa = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), mantissa, std::chars_format::fixed);
    EXPECT_EQ(error, std::errc()) << text;
    const std::string_view written(text.data(), std::size_t(end - text.data()));
    const std::size_t point = written.find('.');
    int exponent = 0;
    if (end < text.data() + text.size() && *end == 'e') std::from_chars(end + 1, text.data() + text.size(), exponent);
    const int decimals = point == std::string_view::npos ? 0 : int(written.size() - point - 1);
    return {mantissa * std::pow(10.0, exponent + power), std::pow(10.0, exponent - decimals + power)};
}

// Within one unit of its last digit of the exact value: half for the
// rounding, half for the arithmetic.
bool holds(const Number& n, double exact) { return std::fabs(n.value - exact) <= n.unit * (1 + 1e-9); }

std::string line_of(const std::string& text, int n) {
    std::size_t from = 0;
    for (int i = 0; i < n; ++i) from = text.find('\n', from) + 1;
    return text.substr(from, text.find('\n', from) - from);
}

// What a text was, what it is, and the exact value of the number in it:
// the number as it stands in each, with the power of ten that takes it to
// the exact value's unit.
enum class Fault {
    not_held,     // it printed digits the arithmetic does not hold
    timid,        // it held more than it printed
    contradicts,  // it read against its box, or against itself
    no_number,    // it printed no number at all
};
struct Reading {
    const char* text;
    const char* number;  // as it stands in the text, or nullptr where there is none
    int power;
};
struct Example {
    const char* what;
    Inputs inputs;
    std::optional<Inputs> before;
    int harmonic;
    int line;  // of the description; -1 the harmonic's own, -2 the resonance's
    Reading was, is;
    Fault fault;
    double exact;
};

const Example examples[] = {
    {"a reactance of one digit, padded",
     {8.38820216050192, 0.12, 3.0},
     std::nullopt,
     0,
     0,
     {"Net reactance at 8.388 GHz: 200 f\u03A9", "200", -15},
     {"Net reactance at 8.388 GHz: 0.17 p\u03A9", "0.17", -12},
     Fault::not_held,
     1.691170504e-13},
    {"its distance from resonance, to the digits it holds",
     {8.38820216050192, 0.12, 3.0},
     std::nullopt,
     0,
     2,
     {"Fo/Fres = 1 + 1e-14, above resonance", "1e-14", 0},
     {"Fo/Fres = 1 + 1.3e-14, above resonance", "1.3e-14", 0},
     Fault::timid,
     1.33802851e-14},
    {"a sensitivity at the cap of four digits, padded",
     {4.194, 0.12, 3.0},
     std::nullopt,
     1,
     3,
     {"+20750 % per % Cs, +20750 % per % Ls", "20750", 0},
     {"+2.075e4 % per % Cs, +2.075e4 % per % Ls", "2.075e4", 0},
     Fault::not_held,
     20746.6423137},
    {"the change from a value of one digit, with its divisor's error",
     {10, 0.12, 3.0},
     Inputs{8.38820216050192, 0.12, 3.0},
     0,
     4,
     {"was 3 yH at 8.388 GHz: +1.105e15 %", "1.105e15", 0},
     {"was 3 yH at 8.388 GHz: +1.1e15 %", "1.1e15", 0},
     Fault::not_held,
     1.108389593e15},
    {"a reactance near resonance, to the digits it holds",
     {8.388202160510197, 0.12, 3.0},
     std::nullopt,
     0,
     0,
     {"Net reactance at 8.388 GHz: 13 p\u03A9", "13", -12},
     {"Net reactance at 8.388 GHz: 12.65 p\u03A9", "12.65", -12},
     Fault::timid,
     1.264910096e-11},
    {"a distance from resonance of one digit, where words stood",
     {8.3882021605018, 0.12, 3.0},
     std::nullopt,
     0,
     2,
     {"Fo/Fres = 1 within 1.8e-15, at resonance", nullptr, 0},
     {"Fo/Fres = 1 - 1e-15, below resonance", "1e-15", 0},
     Fault::timid,
     1.019971684e-15},
    {"the defaults' 2 Fo beside its box of 3.77",
     {1.9, 0.12, 3.0},
     std::nullopt,
     1,
     1,
     {"3.775 pF, capacitive", "3.775", 0},
     {"3.7747 pF, capacitive", "3.7747", 0},
     Fault::contradicts,
     3.7746512996},
    {"Fo 1005 MHz's 3 Fo beside its box of 3.01",
     {1.005, 0.12, 3.0},
     std::nullopt,
     2,
     -1,
     {"3\u00B7Fo = 3.015 GHz", "3.015", 9},
     {"3\u00B7Fo = 3.015 GHz; the box's 3.01 rounds the computed value, which lies below 3.015 GHz", "3.015", 9},
     Fault::contradicts,
     3.0149999999999996803e9},
    {"Fres where Ls Cs 0.001 is subnormal",
     {1.179691456327879e160, 9.579715465638489e-188, 4.7499788636933176e-133},
     std::nullopt,
     0,
     -2,
     {"2.387e169 Hz", "2.387e169", 0},
     {"2e169 Hz", "2e169", 0},
     Fault::not_held,
     2.359380553e169},
    {"2 Fo above the exact Fres, below the computed one",
     {1.179691456327879e160, 9.579715465638489e-188, 4.7499788636933176e-133},
     std::nullopt,
     1,
     2,
     {"2\u00B7Fo/Fres = 1 + 1.000e-6, below resonance", "1.000e-6", 0},
     {"2\u00B7Fo/Fres = 1 + 1.000e-6, above resonance (the computed Fres lies above it, and the calculation takes it "
      "as capacitive)",
      "1.000e-6", 0},
     Fault::contradicts,
     1.00000000003e-6},
    {"a subnormal effective value",
     {1e300, 1.5e-323, 1e3},
     std::nullopt,
     0,
     1,
     {"1.500e-332 H, inductive", "1.500e-332", 330},
     {"between 4.9e-324 and 2.5e-323 nH, not known to one digit", nullptr, 321},
     Fault::not_held,
     0.01482196938},
    // in 1e-330 H
    {"a negative Fo at -Fres",
     {-8.388202160501809, 0.12, 3.0},
     std::nullopt,
     0,
     2,
     {"Fo/Fres = 1 within 7.7e-16, at resonance", "1", 0},
     {"Fo/Fres = -1 within 3.6e-16, at resonance", nullptr, 0},
     Fault::not_held,
     -1 - 3.88707267e-17},
    {"a negative Fo near -Fres",
     {-8.3882, 0.12, 3.0},
     std::nullopt,
     0,
     2,
     {"Fo/Fres = 1 - 2.576e-7, below resonance", nullptr, 0},
     {"Fo/Fres = -1 + 2.576e-7, below resonance", "2.576e-7", 0},
     Fault::not_held,
     2.575643467e-7},
    // The smallest subnormal Fo: its own digits, and its reactance, whose XC
    // divides by a subnormal, in words.
    {"a subnormal Fo",
     {-4e-324, 111e6, 19e16},
     std::nullopt,
     0,
     0,
     {"Net reactance at -5.000e-315 Hz: 1.775e308 \u03A9", "-5.000e-315", 0},
     {"Net reactance at -4.941e-315 Hz: not known to one digit", "-4.941e-315", 0},
     Fault::not_held,
     -4.9406564584124654e-315},
    // The fuzzer's crash: log10 of a negative quotient, a NaN turned into an integer.
    {"a negative Fo whose ratio underflows",
     {-1e-292, 1e-288, 162},
     std::nullopt,
     0,
     2,
     {"Fo/Fres = n.n00e-9223372036854775808, below resonance", nullptr, 0},
     {"Fo/Fres = -2.529e-436, below resonance", "-2.529e-436", 0},
     Fault::no_number,
     0},
};

TEST(HeldDigits, WhatReadWrongAgainstTheExactValues) {
    for (const Example& e : examples) {
        SCOPED_TRACE(e.what);
        const Calculation c = calculate(e.inputs);
        const std::optional<Calculation> before = e.before ? std::optional(calculate(*e.before)) : std::nullopt;
        const std::string text =
            e.line == -1   ? harmonic_description(c, e.harmonic)
            : e.line == -2 ? resonance_description(c)
                           : line_of(effective_description(c, e.harmonic, before ? &*before : nullptr), e.line);
        EXPECT_EQ(text, e.is.text);
        if (e.is.number && e.exact != 0) {  // 0: beyond a double, where the fuzzer checks it
            EXPECT_NE(std::string_view(e.is.text).find(e.is.number), std::string_view::npos);
            EXPECT_TRUE(holds(number(e.is.number, e.is.power), e.exact)) << e.is.number << " against " << e.exact;
        } else if (!e.is.number) {
            // Words: the bound they give contains the exact value.
            const std::string_view is(e.is.text);
            const std::size_t within = is.find("within "), between = is.find("between ");
            if (within != std::string_view::npos) {
                EXPECT_GE(number(is.substr(within + 7), 0).value, std::fabs(std::fabs(e.exact) - 1));
            } else {
                ASSERT_NE(between, std::string_view::npos);
                const std::size_t and_at = is.find(" and ");
                EXPECT_LE(number(is.substr(between + 8), e.is.power).value, e.exact);
                EXPECT_GE(number(is.substr(and_at + 5), e.is.power).value, e.exact);
            }
        }
        // What it was: digits that the exact value does not hold, fewer than
        // it holds, or a reading against its box or itself.
        if (!e.was.number) continue;
        const Number was = number(e.was.number, e.was.power);
        switch (e.fault) {
        case Fault::not_held: EXPECT_FALSE(holds(was, e.exact)) << e.was.number; break;
        case Fault::timid: EXPECT_TRUE(holds(was, e.exact) && was.unit > number(e.is.number, e.is.power).unit); break;
        case Fault::contradicts: EXPECT_TRUE(holds(was, e.exact)) << "right, yet read as a contradiction"; break;
        case Fault::no_number: break;
        }
    }
}

// The design: an answer that cancelled, a target one step of a double from
// a candidate, and a range's end a tolerance brings 1e-12 short of
// resonance, each to the digits its own bound holds.
TEST(HeldDigits, DesignAgainstTheExactValues) {
    DesignRequest r;
    r.fo = "1.9";
    r.other = "3";
    r.part = Part::ls;
    r.goal = Goal::effective;
    r.target = "3.0000000000000004";  // one step above Cs
    const DesignScreen cancelled = design(r);
    EXPECT_EQ(cancelled.answer, "Ls = 3.462e-16 nH");  // was 2.597e-25 H, from 1 - Cs / E
    EXPECT_TRUE(holds(number("3.462e-25", 9), 3.462268846e-16));
    EXPECT_FALSE(holds(number("2.597e-25", 9), 3.462268846e-16));

    r = {};
    r.fo = "1.9";
    r.other = "0.12";
    r.target = "3.7513180479785295";  // one step above the Fres of 15 pF
    const DesignScreen one_step = design(r);
    ASSERT_EQ(one_step.candidates.size(), 4u);
    // Was "-1.184e-14 %"; exact -1.187496703e-14 %, inside the bound.
    EXPECT_EQ(one_step.candidates[2].cells[8], "\u2248 0 % (within 5.7e-14 %)");
    EXPECT_FALSE(holds(number("-1.184e-14", 0), -1.187496703e-14));
    EXPECT_GE(5.7e-14, 1.187496703e-14);

    // A target so small that the per cent leaves a double: words, in the copy too.
    DesignRequest tiny;
    tiny.fo = "5.9";
    tiny.other = "3";
    tiny.part = Part::ls;
    tiny.goal = Goal::effective;
    tiny.target_kind = Kind::inductive;
    tiny.target = "1e-311";
    const DesignScreen beyond = design(tiny);
    ASSERT_EQ(beyond.candidates.size(), 4u);
    EXPECT_EQ(beyond.candidates[2].cells[8], "beyond range");  // was "+i.f00 %"
    EXPECT_EQ(beyond.table.text.find("inf"), std::string::npos);

    r.target = "5.7";
    r.series = Series::e24;
    r.tolerance = "4.789466960513625 %";  // 6.2 pF's upper corner 1e-12 short of resonance at 3 Fo
    const DesignScreen corner = design(r);
    ASSERT_EQ(corner.candidates.size(), 4u);
    EXPECT_EQ(corner.candidates[1].cells[4], "135.7 pF Cap (64.58 pF to 3.25 F)");  // was "... to 3.248 F)"
    EXPECT_TRUE(holds(number("3.25", 12), 3.248363878e12));
    const Range& range = *corner.candidates[1].worst_case.effective[2];
    EXPECT_GT(range.high_error, 0.0005e12);  // its bound holds no fourth digit
}

}  // namespace
}  // namespace velmarin
