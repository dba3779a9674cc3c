// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour.h"

#include <gtest/gtest.h>

namespace velmarin::colour {
namespace {

TEST(Contrast, IsTheWcagRatio) {
    const struct {
        Rgb a, b;
        double ratio;
    } cases[] = {
        {black, white, 21.0},
        {white, white, 1.0},
        {{119, 119, 119}, white, 4.478},  // #777 on white, just short of 4.5:1
        {{0, 0, 255}, white, 8.592},
        {{0, 0, 255}, black, 2.444},  // why the picture turns to the text colour on black
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 1e-3);
        EXPECT_DOUBLE_EQ(contrast(c.a, c.b), contrast(c.b, c.a));
    }
}

TEST(Mix, GoesTheFractionOfTheWayToTheNearestLevel) {
    EXPECT_EQ(mix(black, white, 0), black);
    EXPECT_EQ(mix(black, white, 1), white);
    EXPECT_EQ(mix(black, white, 0.5), (Rgb{128, 128, 128}));
    EXPECT_EQ(mix({10, 200, 40}, {20, 100, 40}, 0.25), (Rgb{13, 175, 40}));
}

// Text and background pairs of light, dark and high-contrast palettes.
const struct {
    const char* name;
    Rgb text, base;
} palettes[] = {
    {"light", black, white},
    {"dark", white, {42, 42, 42}},
    {"Breeze", {35, 38, 41}, white},
    {"Breeze Dark", {252, 252, 252}, {27, 30, 32}},
    {"grey on grey", {20, 20, 20}, {150, 150, 150}},
};

TEST(MutedText, MovesTowardTheBackgroundAsFarAsFourAndAHalfToOneAllows) {
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        const Rgb muted = muted_text(p.text, p.base);
        EXPECT_GE(contrast(muted, p.base), 4.5);
        EXPECT_NE(muted, p.text);
        // Either the farthest it goes, or so near the limit that a step
        // further would fall below it.
        if (muted != mix(p.text, p.base, 0.6)) {
            EXPECT_LT(contrast(muted, p.base), 4.6);
        }
        EXPECT_LT(contrast(muted, p.base), contrast(p.text, p.base));
    }
    // A text already below 4.5:1 is left as it is.
    EXPECT_EQ(muted_text({119, 119, 119}, white), (Rgb{119, 119, 119}));
}

// A warning stays red where red reads, and keeps 4.5:1 in every palette,
// high-contrast and grey ones among them.
TEST(WarningText, KeepsFourAndAHalfToOne) {
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        const Rgb w = warning_text(p.text, p.base);
        EXPECT_GE(contrast(w, p.base), 4.5);
    }
    EXPECT_EQ(warning_text(black, white), (Rgb{192, 0, 0}));  // 6.5:1 as it stands
    EXPECT_EQ(warning_text(white, black), (Rgb{255, 110, 110}));
    EXPECT_GE(contrast(warning_text(black, black), black), 4.5);  // where the text itself does not read
}

TEST(VisibleLine, KeepsThreeToOneMovingAsLittleAsItTakes) {
    const struct {
        const char* name;
        Rgb line, background, ink, expected;  // expected: the line itself, or {-1} for a moved one
    } cases[] = {
        {"a line that stands out is kept", {160, 160, 160}, black, white, {160, 160, 160}},
        {"light palette's Mid", {160, 160, 164}, {239, 239, 239}, black, {-1, 0, 0}},
        {"KDE's black high contrast: Mid is black", black, black, white, {-1, 0, 0}},
        {"white high contrast: Mid is white", white, white, black, {-1, 0, 0}},
        {"ink that does not stand out either", {40, 40, 40}, {30, 30, 30}, {35, 35, 35}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb line = visible_line(c.line, c.background, c.ink);
        EXPECT_GE(contrast(line, c.background), 3.0);
        if (c.expected.red >= 0) {
            EXPECT_EQ(line, c.expected);
        } else {
            EXPECT_LT(contrast(line, c.background), 3.2);
        }
    }
}

}  // namespace
}  // namespace velmarin::colour
