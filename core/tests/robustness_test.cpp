// SPDX-License-Identifier: GPL-3.0-or-later
// Random texts and random numbers: whatever is typed, a run either goes to its
// end or names the step it stopped at, and what it wrote is a prefix of the
// fixed writing order.
#include "presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace velmarin {
namespace {

// Drives the path from typed text to written result with generated input, and holds it to rules
// that do not depend on particular values. Two tests pass three generated texts at a time to
// calculate_texts and give the outcome to expect_well_formed, which checks it against the names
// listed here. A third reads numbers back through read_quantity, and the last compares number_text
// with a digit-by-digit reference. Each test takes a new generator from seeded(), so its sequence
// does not depend on which tests ran before it.
constexpr std::array<std::string_view, 10> writing_order{"fo_txt", "fo2_txt",  "fo3_txt", "Fres_txt", "eff_txt",
                                                         "LC_txt", "eff2_txt", "LC2_txt", "eff3_txt", "LC3_txt"};

std::mt19937_64 seeded() {
    std::uint64_t seed = 20261221;
    // Text that does not start with a number makes strtoull return 0, so the run then uses seed 0,
    // and the line printed below shows it.
    if (const char* s = std::getenv("VELMARIN_FUZZ_SEED")) seed = std::strtoull(s, nullptr, 10);
    std::cout << "seed " << seed << " (set VELMARIN_FUZZ_SEED to repeat another)\n";
    return std::mt19937_64(seed);
}

std::string shortest(double v) {
    std::array<char, 32> buf{};
    // to_chars writes no terminating null, so the string is built from the end pointer. The
    // longest shortest form of a double has 24 characters, such as -2.2250738585072014e-308, which
    // fits in 32.
    return {buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr};
}

// Texts near the grammar: digits, signs, separators, exponents, units, blanks,
// bytes of UTF-8 and odd bytes.
std::string random_text(std::mt19937_64& rng) {
    static const std::string_view pieces[] = {"0",
                                              "1",
                                              "9",
                                              "5",
                                              ".",
                                              ",",
                                              "-",
                                              "+",
                                              "e",
                                              "E",
                                              "e-3",
                                              "e308",
                                              " ",
                                              "\t",
                                              "MHz",
                                              "GHz",
                                              "pF",
                                              "nH",
                                              "\u00B5",
                                              "H",
                                              "F",
                                              "x",
                                              "inf",
                                              "nan",
                                              "\xff",
                                              std::string_view("\0", 1),
                                              "123456789012345678901234567890"};
    // Both ends of the distribution are included, hence the size less one. Zero pieces gives an
    // empty text.
    std::uniform_int_distribution<std::size_t> count(0, 8), pick(0, std::size(pieces) - 1);
    std::string s;
    for (std::size_t n = count(rng); n > 0; --n) s += pieces[pick(rng)];
    return s;
}

// Any finite double, by its bits, so that every magnitude is reached.
double random_double(std::mt19937_64& rng) {
    for (;;) {
        // Infinities and NaNs share one exponent pattern out of 2048, so a second draw is rarely
        // needed.
        const double v = std::bit_cast<double>(rng());
        if (std::isfinite(v)) return v;
    }
}

void expect_well_formed(const Outcome& out, const std::string& inputs) {
    SCOPED_TRACE(inputs);
    // A failed ASSERT returns from this helper alone, before the loop could index past
    // writing_order. The calling test goes on, which is why it checks HasFailure itself.
    ASSERT_LE(out.writes.size(), writing_order.size());
    for (std::size_t i = 0; i < out.writes.size(); ++i) {
        EXPECT_EQ(result_boxes[out.writes[i].box].name, writing_order[i]);
        EXPECT_TRUE(out.writes[i].text.starts_with(' '));
    }
    // A stopped run must have written fewer than all ten boxes, and a run without a failure
    // exactly ten.
    if (out.failure) {
        EXPECT_GE(out.failure->step, 1);
        EXPECT_LE(out.failure->step, 10);
        EXPECT_LT(out.writes.size(), writing_order.size());
        EXPECT_FALSE(out.failure->message.empty());
    } else {
        EXPECT_EQ(out.writes.size(), writing_order.size());
    }
}

TEST(Robustness, RandomTextsNeverCrashAndEitherFinishOrNameTheirStep) {
    auto rng = seeded();
    for (int i = 0; i < 20000; ++i) {
        // Separate declarators are evaluated left to right, so a seed always gives the same three
        // texts. Drawn as function arguments, their order would be unspecified.
        const std::string f = random_text(rng), l = random_text(rng), c = random_text(rng);
        expect_well_formed(calculate_texts(f, l, c), f + " | " + l + " | " + c);
        if (HasFailure()) return;
    }
}

TEST(Robustness, RandomNumbersNeverCrashAndEitherFinishOrNameTheirStep) {
    auto rng = seeded();
    for (int i = 0; i < 20000; ++i) {
        const std::string f = shortest(random_double(rng)), l = shortest(random_double(rng)),
                          c = shortest(random_double(rng));
        expect_well_formed(calculate_texts(f, l, c), f + " | " + l + " | " + c);
        if (HasFailure()) return;
    }
}

TEST(Robustness, ShortestFormsReadBackExactlyAndNumberTextsStayWithinHalfAHundredth) {
    auto rng = seeded();
    for (int i = 0; i < 20000; ++i) {
        const double v = random_double(rng);
        const Reading r = read_quantity(shortest(v), frequency);
        ASSERT_TRUE(r.value.has_value()) << shortest(v) << ": " << r.problem;
        // Equality is exact, without a tolerance: the shortest form must lead back to the same
        // double.
        ASSERT_EQ(*r.value, v) << shortest(v);

        const Reading shown = read_quantity(number_text(v), frequency);
        ASSERT_TRUE(shown.value.has_value()) << number_text(v);
        // Half a hundredth, plus the rounding of reading the text back.
        const double tolerance = 0.005 + 4 * std::numeric_limits<double>::epsilon() * std::fabs(v);
        // The relative part matters for large values: at 1e300 it allows about 8.9e284, beside
        // which 0.005 vanishes.
        EXPECT_LE(std::fabs(*shown.value - v), tolerance) << shortest(v) << " -> " << number_text(v);
    }
}

// A plain restatement of the rounding rule, on the shortest form's digits as
// text: the formatter's fast path must agree with it everywhere, above all
// next to the thousandths where the fast path hands over.
std::string reference_number_text(double v) {
    std::array<char, 400> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::fixed).ptr;
    std::string digits(buf.data(), end);
    if (digits.find('.') == std::string::npos) digits += '.';
    // The padding guarantees a third decimal to look at: 5 becomes "5.000".
    digits += "000";
    const std::size_t point = digits.find('.');
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, 2);
    // The decision rests on the shortest decimal digits, not the binary value. 1.005 is stored
    // slightly below 1.005, yet its third decimal is 5, so "100" becomes "101" and the text 1.01.
    if (digits[point + 3] >= '5') {
        std::size_t k = kept.size();
        while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
        // The carry ran through every digit: 9.996 keeps "999", turns to "000", and gains a
        // leading 1 to read 10.00.
        if (k == 0) kept.insert(kept.begin(), '1');
        else ++kept[k - 1];
    }
    // For all zeros the search returns npos, and the cap keeps three digits, one before the point
    // and two after.
    kept.erase(0, std::min(kept.find_first_not_of('0'), kept.size() - 3));
    // Tested after rounding, so -0.004 gives 0.00 without a minus sign.
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    return std::string("  ") + (v < 0 && !zero ? "-" : "") + kept.substr(0, kept.size() - 2) + "." +
           kept.substr(kept.size() - 2);
}

TEST(Robustness, NumberTextAgreesWithTheRoundingRuleNearEveryThousandth) {
    auto rng = seeded();
    std::uniform_int_distribution<std::int64_t> thousandths(-2'000'000'000, 2'000'000'000);
    std::uniform_int_distribution<int> ulps(-3, 3);
    std::uniform_real_distribution<double> magnitude(-3, 12);
    for (int i = 0; i < 50000; ++i) {
        // Values a few ulps either side of a multiple of 0.001, and values anywhere.
        double v = static_cast<double>(thousandths(rng)) / 1000;
        // The sign of n picks the direction and its size the number of steps; 0 leaves the
        // multiple itself.
        for (int n = ulps(rng); n != 0; n += n > 0 ? -1 : 1) v = std::nextafter(v, n > 0 ? HUGE_VAL : -HUGE_VAL);
        const double w = std::pow(10.0, magnitude(rng)) * (rng() % 2 ? 1 : -1);
        for (double x : {v, w}) ASSERT_EQ(number_text(x), reference_number_text(x)) << shortest(x);
    }
}

}  // namespace
}  // namespace velmarin
