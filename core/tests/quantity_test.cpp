// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantity.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace velmarin {
namespace {

// Checks how a typed text becomes a number and how a number becomes a text, using tables of rows
// run by parameterized tests. read_quantity takes a text and the Quantity of its box, and the
// Reading must hold either the value in that box's own unit or a problem text that names the box;
// number_text takes a double and must give its two-decimal text. Each table has a row struct, a
// PrintTo that shows a row in test output, and an empty fixture through which the test body gets
// its row. Rows point at the quantities, so these must outlive the test run.
struct Accepted {
    const Quantity* quantity;
    const char* text;
    // In the unit of the box, not the unit typed: "1900 MHz" in the GHz box is 1.9, and "1 uH" in
    // the nH box is 1000.
    double value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Accepted; without it a failing row would be shown as raw bytes.
void PrintTo(const Accepted& a, std::ostream* os) { *os << a.quantity->box << " \"" << a.text << '"'; }

class AcceptedText : public testing::TestWithParam<Accepted> {};

// Exact comparison on purpose: each text must give the double nearest to the
// decimal it means, with the unit folded in before the one conversion.
TEST_P(AcceptedText, GivesTheNearestDouble) {
    const Accepted& a = GetParam();
    const Reading r = read_quantity(a.text, *a.quantity);
    // Must be an ASSERT: the next line dereferences the value, which is empty when the text was
    // refused.
    ASSERT_TRUE(r.value.has_value()) << r.problem;
    EXPECT_EQ(*r.value, a.value) << '"' << a.text << '"';
}

// A lone comma counts as the decimal mark, blanks around the number and before the unit are
// optional, and an exponent combines with a unit: "19e2 MHz" is 1900 MHz, so 1.9. Micro is taken
// in three spellings: u, U+00B5 and the Greek letter U+03BC, which look alike on screen but are
// different characters.
INSTANTIATE_TEST_SUITE_P(ReadQuantity, AcceptedText,
                         testing::Values(Accepted{&frequency, "1.9", 1.9}, Accepted{&inductance, "0.12", 0.12},
                                         Accepted{&capacitance, "3.0", 3.0}, Accepted{&frequency, "0", 0.0},
                                         Accepted{&frequency, "  1.9\t", 1.9}, Accepted{&frequency, "+1.9", 1.9},
                                         Accepted{&inductance, "-0.12", -0.12}, Accepted{&frequency, "1,9", 1.9},
                                         Accepted{&frequency, "19E-1", 1.9}, Accepted{&frequency, "0.019e+2", 1.9},
                                         Accepted{&frequency, ".5", 0.5}, Accepted{&frequency, "5.", 5.0},
                                         Accepted{&frequency, "1900 MHz", 1.9}, Accepted{&frequency, "1900MHz", 1.9},
                                         Accepted{&frequency, "123.456 MHz", 0.123456},
                                         Accepted{&frequency, "1.9 GHz", 1.9}, Accepted{&frequency, "2.5 THz", 2500.0},
                                         Accepted{&frequency, "2 kHz", 2e-6}, Accepted{&frequency, "5 Hz", 5e-9},
                                         Accepted{&frequency, "19e2 MHz", 1.9}, Accepted{&inductance, "120 pH", 0.12},
                                         Accepted{&inductance, "1 fH", 1e-6}, Accepted{&inductance, "1 uH", 1000.0},
                                         Accepted{&inductance, "1 \u00B5H", 1000.0},
                                         Accepted{&inductance, "1 \u03BCH", 1000.0},
                                         Accepted{&inductance, "0.3 mH", 3e5}, Accepted{&inductance, "1 H", 1e9},
                                         Accepted{&capacitance, "3000 fF", 3.0}, Accepted{&capacitance, "3 pF", 3.0},
                                         Accepted{&capacitance, "4.7 nF", 4700.0}, Accepted{&capacitance, "1 F", 1e12},
                                         Accepted{&capacitance, "1e-300", 1e-300}));

struct Rejected {
    const Quantity* quantity;
    const char* text;
    // The whole message, box label and quoted input included, so a change of wording in the core
    // has to be made here too. It is a std::string because one row joins its text from two pieces.
    std::string problem;
};

void PrintTo(const Rejected& r, std::ostream* os) { *os << r.quantity->box << " \"" << r.text << '"'; }

class RejectedText : public testing::TestWithParam<Rejected> {};

TEST_P(RejectedText, SaysWhatIsWrongAndNamesTheBox) {
    const Rejected& r = GetParam();
    const Reading reading = read_quantity(r.text, *r.quantity);
    // The streamed dereference runs only when the expectation fails, which is just when a value is
    // present.
    EXPECT_FALSE(reading.value.has_value()) << *reading.value;
    EXPECT_EQ(reading.problem, r.problem);
}

constexpr const char* freq_units = "use Hz, kHz, MHz, GHz or THz.";

// A comma and a point together are refused in either order, as are words and hex forms that a
// general float parser might take. Units are case-sensitive ("mhz", "PF"), and one that belongs to
// another box is refused with the list of those this box takes. "1.9 2" counts as a bad number,
// not a bad unit. 1e400 exceeds the largest double, about 1.8e308, and 1e-400 lies below the
// smallest positive one, about 4.9e-324; the latter must be reported, not read as 0.
INSTANTIATE_TEST_SUITE_P(
    ReadQuantity, RejectedText,
    testing::Values(
        Rejected{&inductance, "0.1.2", "Ls (nH): \"0.1.2\" is not a number."},
        Rejected{&frequency, "1,000.5", "Freq (GHz): \"1,000.5\" is not a number."},
        Rejected{&frequency, "1.000,5", "Freq (GHz): \"1.000,5\" is not a number."},
        Rejected{&frequency, "", "Freq (GHz): the box is empty; enter a number."},
        Rejected{&frequency, "   ", "Freq (GHz): the box is empty; enter a number."},
        Rejected{&frequency, "inf", "Freq (GHz): \"inf\" is not a number."},
        Rejected{&frequency, "nan", "Freq (GHz): \"nan\" is not a number."},
        Rejected{&frequency, "0x1p3", "Freq (GHz): \"0x1p3\" is not a number."},
        Rejected{&frequency, "1e", "Freq (GHz): \"1e\" is not a number."},
        Rejected{&frequency, "1e+", "Freq (GHz): \"1e+\" is not a number."},
        Rejected{&frequency, "--1", "Freq (GHz): \"--1\" is not a number."},
        Rejected{&frequency, "-", "Freq (GHz): \"-\" is not a number."},
        Rejected{&frequency, ".", "Freq (GHz): \".\" is not a number."},
        Rejected{&frequency, "1.9 2", "Freq (GHz): \"1.9 2\" is not a number."},
        Rejected{&frequency, "1900 mhz",
                 std::string("Freq (GHz): \"1900 mhz\" has a unit this box does not take; ") + freq_units},
        Rejected{&capacitance, "3 PF",
                 "Cs (pF): \"3 PF\" has a unit this box does not take; use fF, pF, nF, uF, \u00B5F, mF or F."},
        Rejected{&capacitance, "3 nH",
                 "Cs (pF): \"3 nH\" has a unit this box does not take; use fF, pF, nF, uF, \u00B5F, mF or F."},
        Rejected{&inductance, "1 GHz",
                 "Ls (nH): \"1 GHz\" has a unit this box does not take; use fH, pH, nH, uH, \u00B5H, mH or H."},
        Rejected{&frequency, "1e400", "Freq (GHz): \"1e400\" is beyond the range of numbers Velmarin can hold."},
        Rejected{&frequency, "1e-400", "Freq (GHz): \"1e-400\" is beyond the range of numbers Velmarin can hold."}));

// Zero times any power of ten is still zero, so "0e99999999999" must be read as 0 and not refused
// for its huge exponent, unlike "1e400" above.
TEST(ReadQuantity, ZeroIsANumberInEveryForm) {
    for (const char* text : {"0", "-0", "0.0", "0,00", "0e99999999999", "0 MHz"}) {
        const Reading r = read_quantity(text, frequency);
        // A failure here ends the whole test, leaving the later texts untried, so the message
        // names the text that stopped it.
        ASSERT_TRUE(r.value.has_value()) << text << ": " << r.problem;
        // -0.0 compares equal to 0.0, so "-0" passes whichever sign the result carries.
        EXPECT_EQ(*r.value, 0.0) << text;
    }
}

struct Formatted {
    double value;
    std::string text;
};

// Prints with the stream's default six significant digits, so neighbouring rows around 2^53 look
// the same here; the expected text in the failure message tells them apart.
void PrintTo(const Formatted& f, std::ostream* os) { *os << f.value; }

// Shared by two instantiations below, whose prefixes must differ to keep the test names distinct.
class NumberText : public testing::TestWithParam<Formatted> {};

// Past 2^53 every double is an integer, and a box shows its own digits, not
// the shortest form's padded with zeros: these of 1e300 and of the largest
// double, computed once with Python's decimal.
const std::string digits_of_1e300 =
    "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137508044"
    "786404370444383288387817694252323536043057564479218478670698284838720092657580373783023379478809"
    "005936895323497079994508111903896764088007465274278014249457925878882005684283811566947219638686"
    "5459400540160";
const std::string digits_of_largest =
    "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766"
    "878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328"
    "944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881"
    "250404026184124858368";

// The two blanks are a fixed prefix, not padding to a width: they stay for long numbers, and a
// minus sign comes after them.
TEST_P(NumberText, IsTwoBlanksAndTwoDecimals) { EXPECT_EQ(number_text(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    NumberText, NumberText,
    testing::Values(Formatted{1.9, "  1.90"}, Formatted{10, "  10.00"}, Formatted{0.0356, "  0.04"},
                    Formatted{3 * 1.9, "  5.70"}, Formatted{1.005, "  1.01"},
                    // 3 x 1.005 is 3.0149999999999997: a tie that the doubles break downwards.
                    Formatted{3 * 1.005, "  3.01"}, Formatted{0.125, "  0.13"}, Formatted{2.675, "  2.68"},
                    Formatted{-0.125, "  -0.13"}, Formatted{0.995, "  1.00"}, Formatted{9.995, "  10.00"},
                    Formatted{99.999, "  100.00"}, Formatted{0.0049999, "  0.00"}, Formatted{0, "  0.00"},
                    Formatted{-0.0, "  0.00"}, Formatted{-0.004, "  0.00"},
                    Formatted{-1.7763568394002505e-15, "  0.00"}, Formatted{-0.005, "  -0.01"},
                    Formatted{std::numeric_limits<double>::denorm_min(), "  0.00"},
                    Formatted{1234567.891, "  1234567.89"}, Formatted{1000, "  1000.00"},
                    Formatted{1e300, "  " + digits_of_1e300 + ".00"},
                    Formatted{std::numeric_limits<double>::max(), "  " + digits_of_largest + ".00"}));

// Either side of 2^53: the shortest form's digits below it, the double's own from it on.
INSTANTIATE_TEST_SUITE_P(PastTwoToThe53, NumberText,
                         testing::Values(Formatted{4503599627370495.5, "  4503599627370495.50"},
                                         Formatted{9007199254740991, "  9007199254740991.00"},
                                         Formatted{9007199254740992, "  9007199254740992.00"},
                                         Formatted{9007199254740994, "  9007199254740994.00"},
                                         Formatted{21882008421455232, "  21882008421455232.00"},
                                         Formatted{-1e23, "  -99999999999999991611392.00"}));

}  // namespace
}  // namespace velmarin
