// SPDX-License-Identifier: GPL-3.0-or-later
// Texts as they arrive from datasheets, web pages and e-mails: typeset
// blanks and minus signs, thousands separators, look-alike characters and
// pastes of any length. Each is read as the number it means, or refused with
// a sentence that names the box and says what is wrong; never misread.
#include "quantity.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace velmarin {
namespace {

struct Pasted {
    const char* name;
    const Quantity* quantity;
    std::string text;
    std::optional<double> value;  // or, when refused:
    std::string problem;
};

void PrintTo(const Pasted& p, std::ostream* os) { *os << p.name; }

Pasted reads(const char* name, const Quantity& q, std::string text, double value) {
    return {name, &q, std::move(text), value, {}};
}
Pasted refuses(const char* name, const Quantity& q, std::string text, std::string problem) {
    return {name, &q, std::move(text), std::nullopt, std::move(problem)};
}

class PastedText : public testing::TestWithParam<Pasted> {};

TEST_P(PastedText, IsReadAsItsNumberOrRefusedWithAReason) {
    const Pasted& p = GetParam();
    const Reading r = read_quantity(p.text, *p.quantity);
    if (p.value) {
        ASSERT_TRUE(r.value.has_value()) << r.problem;
        EXPECT_EQ(*r.value, *p.value);  // exact: the double nearest to what was typed
    } else {
        EXPECT_FALSE(r.value.has_value()) << *r.value;
        EXPECT_EQ(r.problem, p.problem);
    }
}

const std::string zeros(100000, '0');
const std::string ambiguous = " is ambiguous: the comma may be a decimal point or a thousands separator. Enter ";

INSTANTIATE_TEST_SUITE_P(
    ReadQuantity, PastedText,
    testing::Values(
        // Typeset blanks between the number and its unit, and around the text.
        reads("NoBreakSpaceBeforeUnit", frequency, "1900\u00A0MHz", 1.9),
        reads("ThinSpaceBeforeUnit", frequency, "1900\u2009MHz", 1.9),
        reads("NarrowNoBreakSpaceBeforeUnit", frequency, "1900\u202FMHz", 1.9),
        reads("TypesetBlanksAround", frequency, "\u00A0\u2009 1.9\u202F", 1.9),
        reads("TypesetBlanksAroundWithUnit", capacitance, "\u202F3000\u00A0fF\u00A0", 3.0),
        // The minus sign of typeset documents, in the number and its exponent.
        reads("MinusSign", inductance, "\u22120.12", -0.12),
        reads("MinusSignWithUnit", inductance, "\u2212120\u00A0pH", -0.12),
        reads("MinusSignInExponent", inductance, "1.2e\u22121", 0.12),
        refuses("TwoMinusSigns", inductance, "\u2212\u22120.12", "Ls (nH): \"\u2212\u22120.12\" is not a number."),
        // Decimal commas that cannot be thousands separators.
        reads("DecimalCommaOneDecimal", frequency, "1,9", 1.9),
        reads("DecimalCommaLeadingZero", inductance, "0,120", 0.12),
        reads("DecimalCommaTwoDecimals", capacitance, "2,20 pF", 2.2),
        reads("DecimalCommaFourDecimals", capacitance, "2,2000", 2.2),
        reads("DecimalCommaFourIntegerDigits", capacitance, "2200,000", 2200.0),
        reads("DecimalCommaWithExponent", capacitance, "2,200e0", 2.2),
        reads("DecimalPointThreeDecimals", capacitance, "2.200 pF", 2.2),
        // Commas that may be thousands separators: both readings, and a question.
        refuses("ThousandsOrDecimalWithUnit", capacitance, "2,200 pF",
                "Cs (pF): \"2,200 pF\"" + ambiguous + "2.2 pF or 2200 pF."),
        refuses("ThousandsOrDecimalInMHz", frequency, "1,000 MHz",
                "Freq (GHz): \"1,000 MHz\"" + ambiguous + "1 MHz or 1000 MHz."),
        refuses("ThousandsOrDecimalPlain", capacitance, "2,200", "Cs (pF): \"2,200\"" + ambiguous + "2.2 or 2200."),
        refuses("ThousandsOrDecimalNegative", inductance, " \u2212999,999nH ",
                "Ls (nH): \" \u2212999,999nH \"" + ambiguous + "-999.999 nH or -999999 nH."),
        // Characters that only look like a number's: which one, and where.
        refuses("FullWidthDigit", frequency, "\uFF11.9",
                "Freq (GHz): \"\uFF11.9\" is not a number: the character \"\uFF11\" (U+FF11) at position 1 is not "
                "understood."),
        refuses("FullWidthLetterInUnit", frequency, "1.9 \uFF27Hz",
                "Freq (GHz): \"1.9 \uFF27Hz\" is not a number: the character \"\uFF27\" (U+FF27) at position 5 is not "
                "understood."),
        refuses("EnDashForMinus", inductance, "\u20130.12",
                "Ls (nH): \"\u20130.12\" is not a number: the character \"\u2013\" (U+2013) at position 1 is not "
                "understood."),
        refuses("ZeroWidthSpace", frequency, "1.9\u200B",
                "Freq (GHz): \"1.9<U+200B>\" is not a number: the invisible character U+200B at position 4 is not "
                "understood."),
        refuses("RightToLeftOverride", inductance, "\u202E21.0",
                "Ls (nH): \"<U+202E>21.0\" is not a number: the invisible character U+202E at position 1 is not "
                "understood."),
        refuses("ControlCharacter", capacitance, "3\x01",
                "Cs (pF): \"3<U+0001>\" is not a number: the invisible character U+0001 at position 2 is not "
                "understood."),
        refuses("NotUtf8", frequency, "1.9\xff",
                "Freq (GHz): \"1.9<0xFF>\" is not a number: the byte 0xFF at position 4 is not UTF-8 text."),
        // Markup is text like any other; it is quoted, never interpreted.
        refuses("Markup", frequency, "<img src=\"/dev/zero\">",
                "Freq (GHz): \"<img src=\"/dev/zero\">\" is not a number."),
        // Any length is read exactly: the exponent counts against every digit.
        reads("LongMantissaWithExponent", frequency, "1" + zeros + "e-100005", 1e-5),
        reads("LongFractionWithExponent", frequency, "0." + zeros + "1e100001", 1.0),
        reads("PasteLongerThanALineEdit", frequency, "1.9" + std::string(32764, '0') + "e-3", 0.0019),
        reads("LongZeroWithHugeExponent", frequency, "0." + zeros + "e999999999999999999999", 0.0),
        refuses("LongMantissaBeyondRange", frequency, "1" + zeros + "e-99000",
                "Freq (GHz): \"1" + std::string(25, '0') + "\u2026" + std::string(6, '0') +
                    "e-99000\" is beyond the range of numbers Velmarin can hold."),
        refuses("LongPasteThatIsNoNumber", frequency, std::string(100000, 'x'),
                "Freq (GHz): \"" + std::string(26, 'x') + "\u2026" + std::string(13, 'x') + "\" is not a number.")),
    [](const testing::TestParamInfo<Pasted>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin
