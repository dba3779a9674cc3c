// SPDX-License-Identifier: GPL-3.0-or-later
#include "losses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace velmarin {
namespace {

// The losses' boxes read as the main window's do, empty being no loss; the
// box of the form not chosen is not read.
TEST(Losses, ReadAsTheMainWindowReadsNumbers) {
    const struct {
        LossTexts texts;
        Losses losses;
    } cases[] = {
        {{"50 m\u03A9", InductorLoss::esr, "0.2"}, {0.05, InductorLoss::esr, 0.2}},
        {{"0.05", InductorLoss::esr, "0,2 \u03A9"}, {0.05, InductorLoss::esr, 0.2}},
        {{" 0,05 ", InductorLoss::esr, "200m\u03A9"}, {0.05, InductorLoss::esr, 0.2}},
        {{"250 \u00B5\u03A9", InductorLoss::esr, "2.2 u\u03A9"}, {0.00025, InductorLoss::esr, 2.2e-6}},
        {{"1 k\u03A9", InductorLoss::esr, "1e-3"}, {1000, InductorLoss::esr, 0.001}},
        {{"", InductorLoss::esr, ""}, {}},
        {{"  ", InductorLoss::esr, "\u00A0"}, {}},
        {{"0,050", InductorLoss::esr, "-0"}, {0.05, InductorLoss::esr, 0}},
        {{"", InductorLoss::q, "not read", "30", "1 GHz"}, {0, InductorLoss::q, 0, 30, 1}},
        {{"", InductorLoss::q, "", "1,5e2", "2400 MHz"}, {0, InductorLoss::q, 0, 150, 2.4}},
        {{"", InductorLoss::q, "", "", "not read without a Q"}, {0, InductorLoss::q}},
        {{"", InductorLoss::esr, "0.1", "not read", "either"}, {0, InductorLoss::esr, 0.1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.texts.cs_esr) + " | " + std::string(c.texts.ls_esr) + " | " +
                     std::string(c.texts.ls_q) + " at " + std::string(c.texts.ls_q_frequency));
        const LossReading r = read_losses(c.texts);
        ASSERT_TRUE(r.losses) << r.problem;
        EXPECT_EQ(r.losses->cs_esr, c.losses.cs_esr);
        EXPECT_FALSE(std::signbit(r.losses->cs_esr));
        EXPECT_EQ(r.losses->ls_form, c.losses.ls_form);
        EXPECT_EQ(r.losses->ls_esr, c.losses.ls_esr);
        EXPECT_FALSE(std::signbit(r.losses->ls_esr));
        EXPECT_EQ(r.losses->ls_q, c.losses.ls_q);
        EXPECT_EQ(r.losses->ls_q_frequency, c.losses.ls_q_frequency);
    }
}

// Nothing is computed from a text that is not a loss: each refusal names
// its box and says why, the capacitor's first.
TEST(Losses, RefusedWithAMessageNamingTheBox) {
    const std::string ohms = "use \u00B5\u03A9, u\u03A9, m\u03A9, \u03A9, k\u03A9 or M\u03A9.";
    const struct {
        LossTexts texts;
        std::string problem;
    } cases[] = {
        {{"fifty"}, "ESR of Cs (\u03A9): \"fifty\" is not a number."},
        {{"-0.05"}, "ESR of Cs (\u03A9): \"-0.05\" is negative; a loss is 0 \u03A9 or more."},
        {{"\u22121 m\u03A9"}, "ESR of Cs (\u03A9): \"\u22121 m\u03A9\" is negative; a loss is 0 \u03A9 or more."},
        {{"50 pF"}, "ESR of Cs (\u03A9): \"50 pF\" has a unit this box does not take; " + ohms},
        {{"50 mOhm"}, "ESR of Cs (\u03A9): \"50 mOhm\" has a unit this box does not take; " + ohms},
        {{"1,500"},
         "ESR of Cs (\u03A9): \"1,500\" is ambiguous: the comma may be a decimal point or a thousands separator. "
         "Enter 1.5 or 1500."},
        {{"-1", InductorLoss::esr, "-1"}, "ESR of Cs (\u03A9): \"-1\" is negative; a loss is 0 \u03A9 or more."},
        {{"", InductorLoss::esr, "-1 m\u03A9"},
         "ESR of Ls (\u03A9): \"-1 m\u03A9\" is negative; a loss is 0 \u03A9 or more."},
        {{"", InductorLoss::esr, "1e999"},
         "ESR of Ls (\u03A9): \"1e999\" is beyond the range of numbers Velmarin can hold."},
        {{"", InductorLoss::esr, "0.2 nH"},
         "ESR of Ls (\u03A9): \"0.2 nH\" has a unit this box does not take; " + ohms},
        {{"", InductorLoss::q, "", "0", "1"}, "Q of Ls: \"0\" is not a Q, which is above 0."},
        {{"", InductorLoss::q, "", "-30", "1"}, "Q of Ls: \"-30\" is not a Q, which is above 0."},
        {{"", InductorLoss::q, "", "thirty", "1"}, "Q of Ls: \"thirty\" is not a number."},
        {{"", InductorLoss::q, "", "30 GHz", "1"}, "Q of Ls: \"30 GHz\" has a unit; this box takes a number alone."},
        {{"", InductorLoss::q, "", "30", ""}, "Q of Ls at (GHz): the box is empty; enter a number."},
        {{"", InductorLoss::q, "", "30", "0 GHz"},
         "Q of Ls at (GHz): \"0 GHz\" is not a frequency above 0, which a Q is given at."},
        {{"", InductorLoss::q, "", "30", "1 nH"},
         "Q of Ls at (GHz): \"1 nH\" has a unit this box does not take; use Hz, kHz, MHz, GHz or THz."},
    };
    for (const auto& c : cases) {
        const LossReading r = read_losses(c.texts);
        EXPECT_FALSE(r.losses);
        EXPECT_EQ(r.problem, c.problem);
    }
}

// A Q at f is the resistance that gives that Q there with the program's PI,
// R = 2 PI f |Ls| / Q, written exactly with Python's fractions on PI's
// double; XL / R at f, as the program computes XL, gives the Q back.
TEST(Losses, QAtAFrequencyIsTheResistanceThatGivesIt) {
    const struct {
        double q, ghz, ls, ohms;
    } cases[] = {
        {30, 1, 0.12, 0.0251327408},
        {50, 2.4, 22, 6.6350435712},
        {80, 0.9, 3.3, 0.23326325055},
        {80, 0.9, -3.3, 0.23326325055},  // both parts negative: the loss keeps its sign
        {80, 0.9, 0, 0},
    };
    for (const auto& c : cases) {
        const Bounded r = series_resistance({0, InductorLoss::q, 0, c.q, c.ghz}, c.ls);
        EXPECT_NEAR(r.value, c.ohms, 4 * 0x1p-53 * c.ohms) << c.q << " at " << c.ghz << " GHz, " << c.ls << " nH";
        EXPECT_LE(std::fabs(r.value - c.ohms), r.error);
        if (c.ls != 0) {
            EXPECT_NEAR(std::fabs(((2 * PI) * c.ghz) * c.ls) / r.value, c.q, 1e-14 * c.q);
        }
    }
    // With a capacitor's ESR: the sum, which costs one rounding.
    const Bounded sum = series_resistance({0.05, InductorLoss::q, 0, 30, 1}, 0.12);
    EXPECT_NEAR(sum.value, 0.0751327408, 0.0751327408 * 0x1p-50);
    EXPECT_GT(sum.error, 0);
    // No loss is exactly none.
    EXPECT_EQ(series_resistance({}, 0.12).value, 0);
    EXPECT_EQ(series_resistance({}, 0.12).error, 0);
    EXPECT_EQ(series_resistance({0, InductorLoss::q}, 0.12).value, 0);
}

// What the file's comment says of the model, and the cases where the
// losses give no finite resistance: said in words, never as "inf".
TEST(Losses, ModelInWordsAndResistancesBeyondRange) {
    EXPECT_EQ(model_text({}, 0.12), "series R L C, lossless: R = 0 ohm, the ideal L C");
    EXPECT_EQ(model_text({0.05, InductorLoss::esr, 0.2}, 0.12),
              "series R L C, ESR 0.05 ohm (Cs) + 0.2 ohm (Ls) = 0.25 ohm, the same at every frequency");
    EXPECT_EQ(model_text({0.05, InductorLoss::q, 0, 30, 1}, 0.12),
              "series R L C, ESR 0.05 ohm (Cs) + 0.0251327408 ohm (Ls, Q 30 at 1 GHz) = 0.0751327408 ohm, the same "
              "at every frequency");
    EXPECT_EQ(model_text({0.05, InductorLoss::q}, 0.12),
              "series R L C, ESR 0.05 ohm (Cs) + 0 ohm (Ls) = 0.05 ohm, the same at every frequency");

    EXPECT_EQ(loss_problem({0.05, InductorLoss::q, 0, 30, 1}, 0.12), "");
    EXPECT_EQ(loss_problem({0, InductorLoss::q, 0, 1e-300, 1}, 1e300),
              "Q of Ls: a Q of 1.000e-300 at 1.000 GHz with Ls 1.000e291 H stands for a resistance beyond the range "
              "of numbers Velmarin can hold.");
    EXPECT_EQ(loss_problem({1e308, InductorLoss::esr, 1e308}, 0.12),
              "ESR of Cs (\u03A9) and ESR of Ls (\u03A9): the two together are beyond the range of numbers Velmarin "
              "can hold.");
    for (const Losses& beyond : {Losses{0, InductorLoss::q, 0, 1e-300, 1}, Losses{1e308, InductorLoss::esr, 1e308}})
        EXPECT_EQ(model_text(beyond, 1e300), "series R L C, R beyond the range of numbers Velmarin can hold");
}

}  // namespace
}  // namespace velmarin
