// SPDX-License-Identifier: GPL-3.0-or-later
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmarin {
namespace {

TEST(Printable, ShowsInvisibleCharactersByTheirCode) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"1.9 MHz", "1.9 MHz"},
        {"\u00B5H \u03BCH \uFF11", "\u00B5H \u03BCH \uFF11"},                  // visible non-ASCII stays as it is
        {"\u202E21", "<U+202E>21"},                                            // a right-to-left override is not obeyed
        {"a\u2066b\u2069\u200F\u061C", "a<U+2066>b<U+2069><U+200F><U+061C>"},  // isolates and marks
        {"\t\n\x7f", "<U+0009><U+000A><U+007F>"},
        {"\u200B\u200D\uFEFF\u2028\u00AD", "<U+200B><U+200D><U+FEFF><U+2028><U+00AD>"},
        {"1\xff\xc3", "1<0xFF><0xC3>"},          // stray and cut-off bytes
        {"\xed\xa0\x80", "<0xED><0xA0><0x80>"},  // an encoded surrogate is no UTF-8
        {"\xc0\xaf", "<0xC0><0xAF>"},            // nor is an overlong form
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

TEST(Printable, ElidesTheMiddleOfALongTextAndNeverCutsACode) {
    EXPECT_EQ(printable(std::string(40, 'a')), std::string(40, 'a'));
    EXPECT_EQ(printable(std::string(41, 'a')), std::string(26, 'a') + "\u2026" + std::string(13, 'a'));
    EXPECT_EQ(printable("0123456789", 7), "0123\u202689");
    // A code is kept whole or left out whole.
    EXPECT_EQ(printable("abc\u202Edefghij", 10), "abc\u2026hij");
    // A megabyte comes back short.
    EXPECT_LE(printable(std::string(1 << 20, '\xff')).size(), 40u + 3u);
}

// A long text is read only at its ends; they must come out as the whole
// text's would, wherever a multi-byte character falls.
TEST(Printable, LongTextsShowTheirEndsAsTheyStand) {
    auto repeat = [](std::string_view s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    EXPECT_EQ(printable("\u202E" + repeat("\u00E9", 2000) + "\xff" + repeat("\u00FC", 2000) + "\u200Bend"),
              "<U+202E>" + repeat("\u00E9", 18) + "\u2026" + repeat("\u00FC", 2) + "<U+200B>end");
    // Three-byte characters, so that the end's first byte lies inside one.
    EXPECT_EQ(printable(repeat("\u20AC", 1000)), repeat("\u20AC", 26) + "\u2026" + repeat("\u20AC", 13));
    EXPECT_EQ(printable(repeat("\xff", 200) + repeat("7", 200)), repeat("<0xFF>", 4) + "\u2026" + repeat("7", 13));
    // Nothing but stray continuation bytes: each is a character of its own.
    EXPECT_EQ(printable(repeat("\x95", 1000)), repeat("<0x95>", 4) + "\u2026" + repeat("<0x95>", 2));
    // The first three make a character with the lead before them (U+2095).
    EXPECT_EQ(printable("\xe2\x82" + repeat("\x95", 1000)),
              "\u2095" + repeat("<0x95>", 4) + "\u2026" + repeat("<0x95>", 2));
}

}  // namespace
}  // namespace velmarin
