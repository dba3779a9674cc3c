// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace velmarin {

// Readable failure output for the tables below.
void PrintTo(const Write& w, std::ostream* os) { *os << result_boxes[w.box].name << "=\"" << w.text << '"'; }

namespace {

// A write as the tables below name its box.
Write named(std::string_view box, std::string text) {
    // box must be one of the names in result_boxes, since only a match ends the search; the tables
    // can then name a box instead of counting its position.
    std::size_t i = 0;
    while (result_boxes[i].name != box) ++i;
    // A Write refers to its box by index into result_boxes, which is also how PrintTo finds the
    // name again for the failure output.
    return {i, std::move(text)};
}

// One run from three input texts to the boxes written. A row that ends early lists just the boxes
// written before the failure, with the step, cause and message expected; a row that runs through
// gives 0 as its step and leaves the last two at their defaults.
struct RunCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and made of
    // letters, digits and underscores only, as GoogleTest requires.
    const char* name;
    const char* freq;
    const char* ls;
    const char* cs;
    // In the order the calculation writes them: the whole list is compared, so a swapped, missing
    // or extra box fails the row.
    std::vector<Write> writes;
    int failing_step;                              // 0 when the run goes to its end
    // Compared only where failing_step is not 0, so the default says nothing about a row that runs
    // through.
    std::optional<Cause> cause = Cause::overflow;  // none where an input is unreadable
    // The message the user reads: it must name the input to change.
    const char* message = nullptr;
};

// The texts are compared exactly, so they carry the two leading blanks and the two decimals of the
// boxes: 1.9 gives "  1.90", "  3.80" and "  5.70".
std::vector<Write> harmonics(const char* f1, const char* f2, const char* f3) {
    return {named("fo_txt", f1), named("fo2_txt", f2), named("fo3_txt", f3)};
}

// Joins the boxes of successive steps, a's first. The left list is a copy, so shared lists such as
// default_harmonics stay unchanged from row to row.
std::vector<Write> operator+(std::vector<Write> a, const std::vector<Write>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The resonant frequency comes first, then a value and a kind for Fo, 2 Fo and 3 Fo in turn. The
// unit belongs to the value's text: pF where the kind is Cap, nH where it is Ind.
std::vector<Write> effective(const char* fres, const char* e1, const char* t1, const char* e2, const char* t2,
                             const char* e3, const char* t3) {
    return {named("Fres_txt", fres), named("eff_txt", e1),  named("LC_txt", t1), named("eff2_txt", e2),
            named("LC2_txt", t2),    named("eff3_txt", e3), named("LC3_txt", t3)};
}

// Rows at 1.9 GHz share these, since Ls and Cs have no part in the three frequencies, and a
// failure at step 8 comes after they are written.
const std::vector<Write> default_harmonics = harmonics("  1.90", "  3.80", "  5.70");

// Past 2^53 a box shows the double's own integer digits: these of 1e300,
// 2e300, 3e300 and 1e308 as doubles, computed once with Python's decimal.
const std::string digits_of_1e300 =
    "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137508044"
    "786404370444383288387817694252323536043057564479218478670698284838720092657580373783023379478809"
    "005936895323497079994508111903896764088007465274278014249457925878882005684283811566947219638686"
    "5459400540160";
// Doubling a double is exact while it stays in range, so these are the digits above times two,
// with no rounding of their own.
const std::string digits_of_2e300 =
    "200000000000000010500952051040884049740893716221631830983170823102360491597781639157274275016089"
    "572808740888766576775635388504647072086115128958436957341396569677440185315160747566046758957618"
    "011873790646994159989016223807793528176014930548556028498915851757764011368567623133894439277373"
    "0918801080320";
// The product 3 × 1e300 also comes out exact: these are the digits of 1e300 times three down to
// the last, where ...40160 gives ...20480.
const std::string digits_of_3e300 =
    "300000000000000015751428076561326074611340574332447746474756234653540737396672458735911412524134"
    "359213111333149865163453082756970608129172693437655436012094854516160277972741121349070138436427"
    "017810685970491239983524335711690292264022395822834042748373777636646017052851434700841658916059"
    "6378201620480";
// 1e308 is still finite, but twice it passes the largest double, about 1.797e308; the row using it
// therefore expects Fo in its box and a failure at 2 Fo.
const std::string digits_of_1e308 =
    "100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328978494"
    "688899061249669721172515611590283743140088328307009198146046031271664502933027185697489699588559"
    "043338384466165001178426897626212945177628091195786707458122783970171784415105291802893207873272"
    "974885715430223118336";

// The joined strings are temporaries that last until the end of the return expression; by then
// named has its own copies of the texts. Doubles this large are whole numbers, hence the ".00".
std::vector<Write> harmonics_of_1e300() {
    return harmonics(("  " + digits_of_1e300 + ".00").c_str(), ("  " + digits_of_2e300 + ".00").c_str(),
                     ("  " + digits_of_3e300 + ".00").c_str());
}

// Takes the expected texts from the table in worked_example.h, so that table must list its boxes
// in the order they are written.
std::vector<Write> worked_example_results() {
    std::vector<Write> writes;
    for (const worked_example::BoxText& r : worked_example::results)
        writes.push_back(named(r.box, std::string(r.text)));
    return writes;
}

// GoogleTest would otherwise print a row as raw bytes; the name is enough to find it in the table.
void PrintTo(const RunCase& r, std::ostream* os) { *os << r.name; }

class WholeRun : public testing::TestWithParam<RunCase> {};

// Starts from the raw texts, so reading, calculating, formatting and the failure message are
// checked in one pass.
TEST_P(WholeRun, WritesTheBoxesInOrderAndStopsWhereExpected) {
    const RunCase& r = GetParam();
    const Outcome out = calculate_texts(r.freq, r.ls, r.cs);
    // Checked for failing rows too: the boxes written up to the failure have to be there, and none
    // after them.
    EXPECT_EQ(out.writes, r.writes);
    if (r.failing_step == 0) {
        // The message is read only if the expectation fails, which is just when failure holds a
        // value.
        EXPECT_FALSE(out.failure.has_value()) << out.failure->message;
    } else {
        // ASSERT ends the test here, as the lines below read through the optional.
        ASSERT_TRUE(out.failure.has_value());
        EXPECT_EQ(out.failure->step, r.failing_step);
        EXPECT_EQ(out.failure->cause, r.cause);
        // A std::string cannot be compared with a null pointer, so a failing row without a message
        // has to stop here.
        ASSERT_NE(r.message, nullptr) << "a failing row must say the message it expects";
        EXPECT_EQ(out.failure->message, r.message);
    }
}

// The extreme rows each pick one operation that leaves the range of a double. In ProductUnderflows
// 1e-200 × 1e-200 is 1e-400, which becomes 0, so the division is by zero; in
// CapacitiveReactanceOverflows 1e-160 × 1e-160 is 1e-320, still not 0, so the quotient overflows
// instead. In NetReactanceOverflows both reactances are finite, about 1.57e308 and -1.59e308 ohms,
// and only their difference, about 3.16e308, is too large. With Freq and Cs both 0 the failure
// expected is step 8 and not 6, so the message asks for Cs first.
INSTANTIATE_TEST_SUITE_P(
    Calculate, WholeRun,
    testing::Values(
        RunCase{"WorkedExample", worked_example::freq.data(), worked_example::ls.data(), worked_example::cs.data(),
                worked_example_results(), 0},
        RunCase{"AllAboveResonance", "10", "0.12", "3.0",
                harmonics("  10.00", "  20.00", "  30.00") +
                    effective("  8.39", "  0.04 nH", " Ind", "  0.10 nH", " Ind", "  0.11 nH", " Ind"),
                0},
        RunCase{"FundamentalBelowHarmonicsAbove", "5", "0.12", "3.0",
                harmonics("  5.00", "  10.00", "  15.00") +
                    effective("  8.39", "  4.65 pF", " Cap", "  0.04 nH", " Ind", "  0.08 nH", " Ind"),
                0},
        RunCase{"UnitValues", "1", "1", "1",
                harmonics("  1.00", "  2.00", "  3.00") +
                    effective("  5.03", "  1.04 pF", " Cap", "  1.19 pF", " Cap", "  1.55 pF", " Cap"),
                0},
        RunCase{
            "BothComponentsNegative", "1.9", "-0.12", "-3.0",
            default_harmonics + effective("  8.39", "  -3.16 pF", " Cap", "  -3.77 pF", " Cap", "  -5.57 pF", " Cap"),
            0},
        // Fo is exactly the double of the resonant frequency: inductive, and the
        // net reactance there rounds to a tiny negative that must not show "-0.00".
        RunCase{"FundamentalExactlyAtResonance", "91.8881508044082", "0.01", "0.3",
                harmonics("  91.89", "  183.78", "  275.66") +
                    effective("  91.89", "  0.00 nH", " Ind", "  0.01 nH", " Ind", "  0.01 nH", " Ind"),
                0},
        // One double below resonance the net reactance is exactly zero.
        RunCase{"JustBelowResonance", "41.093630305081746", "0.01", "1.5",
                harmonics("  41.09", "  82.19", "  123.28") + std::vector<Write>{named("Fres_txt", "  41.09")}, 10,
                Cause::division_by_zero,
                "The effective value at Fo cannot be computed because Fo lies at the resonant frequency. Change Freq "
                "(GHz) slightly."},
        RunCase{"ZeroLs", "1.9", "0", "3.0", default_harmonics, 8, Cause::division_by_zero,
                "The resonant frequency cannot be computed because Ls (nH) is 0. Enter an inductance other than 0."},
        RunCase{"ZeroCs", "1.9", "0.12", "0", default_harmonics, 8, Cause::division_by_zero,
                "The resonant frequency cannot be computed because Cs (pF) is 0. Enter a capacitance other than 0."},
        RunCase{"ZeroFrequency", "0", "0.12", "3.0", harmonics("  0.00", "  0.00", "  0.00"), 6,
                Cause::division_by_zero,
                "The capacitive reactance cannot be computed because Freq (GHz) is 0. Enter another frequency."},
        RunCase{"ZeroFrequencyAndCs", "0", "0.12", "0", harmonics("  0.00", "  0.00", "  0.00"), 8,
                Cause::division_by_zero,
                "The resonant frequency cannot be computed because Cs (pF) is 0. Enter a capacitance other than 0."},
        RunCase{"OppositeSigns", "1.9", "-0.12", "3.0", default_harmonics, 8, Cause::negative_square_root,
                "The resonant frequency cannot be computed because Ls (nH) and Cs (pF) have opposite signs. Enter both "
                "with the same sign."},
        RunCase{"ProductUnderflows", "1e-200", "0.12", "1e-200", harmonics("  0.00", "  0.00", "  0.00"), 6,
                Cause::division_by_zero,
                "The capacitive reactance cannot be computed because Freq (GHz) \u00d7 Cs (pF) is too small. Enter a "
                "larger "
                "Freq (GHz) or Cs (pF)."},
        RunCase{"FrequencyOverflowsWhenDoubled",
                "1e308",
                "0.12",
                "3.0",
                {named("fo_txt", "  " + digits_of_1e308 + ".00")},
                3,
                Cause::overflow,
                "2 Fo is too large to compute. Enter a smaller Freq (GHz)."},
        RunCase{
            "ComponentProductOverflows", "1.9", "1e200", "1e200", default_harmonics, 8, Cause::overflow,
            "The resonant frequency cannot be computed because Ls (nH) \u00d7 Cs (pF) is too large. Enter a smaller Ls "
            "(nH) or Cs (pF)."},
        RunCase{
            "ComponentProductUnderflows", "1.9", "1e-200", "1e-200", default_harmonics, 8, Cause::division_by_zero,
            "The resonant frequency cannot be computed because Ls (nH) \u00d7 Cs (pF) is too small. Enter a larger Ls "
            "(nH) or Cs (pF)."},
        RunCase{
            "BothComponentsZero", "1.9", "0", "0", default_harmonics, 8, Cause::division_by_zero,
            "The resonant frequency cannot be computed because Ls (nH) and Cs (pF) are 0. Enter values other than 0."},
        RunCase{"InductiveReactanceOverflows", "1e300", "1e10", "3", harmonics_of_1e300(), 5, Cause::overflow,
                "The inductive reactance is too large to compute. Enter a smaller Freq (GHz) or Ls (nH)."},
        RunCase{"CapacitiveReactanceOverflows", "1e-160", "0.12", "1e-160", harmonics("  0.00", "  0.00", "  0.00"), 6,
                Cause::overflow, "The capacitive reactance is out of range. Change Freq (GHz) or Cs (pF)."},
        RunCase{"NetReactanceOverflows", "1", "2.5e307", "-1e-306", harmonics("  1.00", "  2.00", "  3.00"), 7,
                Cause::overflow,
                "The net reactance at Fo is too large to compute. Change Freq (GHz), Ls (nH) or Cs (pF)."},
        RunCase{"UnreadableInput", "1.9", "0.1.2", "3.0", {}, 1, std::nullopt, "Ls (nH): \"0.1.2\" is not a number."}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(Calculate, CarriesTheNetReactancesAtEachHarmonic) {
    const Outcome out = calculate_texts("1.9", "0.12", "3.0");
    // calculation and net are each optional, and both have to hold a value before the reference
    // below is taken.
    ASSERT_TRUE(out.calculation && out.calculation->net);
    const auto& x = *out.calculation->net;
    const double expected_ohms[] = {-26.48935, -11.09583, -5.00961};
    const double expected_ghz[] = {1.9, 3.8, 5.7};
    for (std::size_t k = 0; k < 3; ++k) {
        // The expected values have five decimals, and the relative 1e-6 leaves room for their
        // rounding: for -5.00961 it is about 5e-6, half a unit of the last decimal.
        EXPECT_NEAR(x[k], expected_ohms[k], 1e-6 * std::abs(expected_ohms[k]));
        // 5.7 and 3 × 1.9 need not be the same double, so the frequencies are compared with a
        // margin as well.
        EXPECT_NEAR(out.calculation->harmonic[k], expected_ghz[k], 1e-12 * expected_ghz[k]);
    }
    EXPECT_NEAR(*out.calculation->xl, 1.4325662256, 1e-9);
    EXPECT_NEAR(*out.calculation->xc, 27.92192, 1e-5);
    // At 0 GHz the capacitive reactance has no value and so there is no net, but the calculation
    // itself is still present.
    EXPECT_FALSE(calculate_texts("0", "0.12", "3.0").calculation->net.has_value());
    // The zero substitutions give reactances even though resonance cannot be computed.
    EXPECT_TRUE(calculate_texts("1.9", "0", "3.0").calculation->net.has_value());
}

// Step 8 is finite wherever (Ls·Cs)·0.001 is, even where Ls·Cs alone is not:
// about 1.797e311 is the bound.
TEST(Calculate, ResonanceOverTheWholeRangeOfItsProduct) {
    // These digits have to match those of the calculation: with the full π the expected values
    // would differ by about 1.7e-8 of their size, far more than the 1e-15 allowed below.
    constexpr long double PI = 3.1415926L;
    // The bound is the largest double, about 1.797e308, divided by 0.001. 1e156 × 1.79e155 gives
    // 1.79e308 after the factor and fits; 1e156 × 1.8e155 gives 1.8e308 and does not. The plain
    // product is beyond a double in every row.
    const struct {
        const char *ls, *cs;
        bool finite;
    } cases[] = {
        {"1e155", "1e155", true},       // Ls·Cs = 1e310
        {"1e156", "1.79e155", true},    // 1.79e311, just below the bound
        {"-1e156", "-1.79e155", true},  // both negative: still no failure
        {"1e156", "1.8e155", false},    // 1.8e311, just above it
        {"1e200", "1e200", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ls) + " x " + c.cs);
        const Outcome out = calculate_texts("1.9", c.ls, c.cs);
        if (!c.finite) {
            ASSERT_TRUE(out.failure.has_value());
            EXPECT_EQ(out.failure->step, 8);
            EXPECT_EQ(out.failure->cause, Cause::overflow);
            continue;
        }
        ASSERT_FALSE(out.failure.has_value()) << out.failure->message;
        ASSERT_TRUE(out.calculation->resonance.has_value());
        // x87 long doubles have the exponent range to compute it directly.
        long double ls = 0, cs = 0;
        // Reads the same text straight into a long double, so no rounding to double comes in
        // between.
        std::from_chars(c.ls, c.ls + std::strlen(c.ls), ls);
        std::from_chars(c.cs, c.cs + std::strlen(c.cs), cs);
        const long double expected = 1 / (2 * PI * std::sqrt(ls * cs * 0.001L));
        // A relative 1e-15 is about 4.5 times the epsilon of a double: room for a few roundings,
        // but not for a lost digit.
        EXPECT_NEAR(*out.calculation->resonance, static_cast<double>(expected), 1e-15 * static_cast<double>(expected));
    }
    // Opposite signs beyond the range are opposite signs, not an overflow.
    const Outcome opposite = calculate_texts("1.9", "-1e200", "1e200");
    // -1e200 × 1e200 is beyond the range as well, but smaller values would not help here: the
    // cause has to point to the signs.
    ASSERT_TRUE(opposite.failure.has_value());
    EXPECT_EQ(opposite.failure->cause, Cause::negative_square_root);
    // Within the range nothing changes: the default inputs' resonance.
    EXPECT_NEAR(*calculate_texts("1.9", "0.12", "3.0").calculation->resonance, 8.38820, 1e-6 * 8.38820);
}

// 1900 MHz is 1.9 GHz, 120 pH is 0.12 nH and 3000 fF is 3.0 pF. Blanks around the text and a
// missing blank before the unit are accepted too. The boxes written are compared, so agreement to
// their two decimals is what counts.
TEST(Calculate, ReadsUnitsAndDecimalCommasLikePlainNumbers) {
    const Outcome plain = calculate_texts("1.9", "0.12", "3.0");
    EXPECT_EQ(calculate_texts(" 1900 MHz ", "120pH", "3000 fF").writes, plain.writes);
    EXPECT_EQ(calculate_texts("1,9", "0,12", "3,0").writes, plain.writes);
}

// Ls and Cs are both unreadable, yet only Ls, the earlier argument, is named: the user is told of
// one box at a time.
TEST(Calculate, NamesTheFirstUnreadableBoxByItsCaption) {
    const Outcome out = calculate_texts("1.9", "0.1.2", "x");
    ASSERT_TRUE(out.failure.has_value());
    EXPECT_EQ(out.failure->message, "Ls (nH): \"0.1.2\" is not a number.");
    // All inputs have to be readable before the first box is written, although Freq alone would be
    // enough for the harmonics.
    EXPECT_TRUE(out.writes.empty());
}

}  // namespace
}  // namespace velmarin
