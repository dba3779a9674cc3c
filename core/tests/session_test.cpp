// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include <gtest/gtest.h>

#include <string>

namespace velmarin {
namespace {

std::size_t at(Holds holds, int k = 0) { return box_index(holds, k); }

std::string last_line(const std::string& text) { return text.substr(text.rfind('\n') + 1); }

TEST(Session, ACompleteRunWritesAndDescribesEveryBox) {
    Session session;
    const Screen s = session.run("1.9", "0.12", "3.0");
    for (std::size_t i = 0; i < result_boxes.size(); ++i) {
        SCOPED_TRACE(result_boxes[i].name);
        EXPECT_TRUE(s.boxes[i].text);
        EXPECT_FALSE(s.boxes[i].stale);
        EXPECT_EQ(s.boxes[i].description.empty(), result_boxes[i].holds == Holds::type);
    }
    EXPECT_EQ(*s.boxes[at(Holds::effective, 2)].text, "  5.57 pF");
    EXPECT_EQ(s.boxes[at(Holds::harmonic, 1)].description, "2\u00B7Fo = 3.800 GHz");
    EXPECT_FALSE(s.message);
    EXPECT_EQ(s.summary.rfind("Resonance 8.39 GHz.", 0), 0u);
}

// Which run is "before", which is "completed", and which boxes are stale,
// through a sequence a user goes through.
TEST(Session, KeepsTheRunsThatMatter) {
    Session session;
    // Failing before anything was ever written: nothing is stale.
    Screen s = session.run("1.9", "0", "3.0");
    for (const BoxScreen& b : s.boxes) EXPECT_FALSE(b.stale);
    ASSERT_TRUE(s.message);
    EXPECT_EQ(session.view("1.9", "0", "3.0").plot.description.rfind("Nothing to draw yet: ", 0), 0u);

    session.run("1.9", "0.12", "3.0");
    // Stops at the resonance: the harmonics are new, the rest earlier.
    s = session.run("1.9", "0", "3.0");
    for (std::size_t i = 0; i < result_boxes.size(); ++i) {
        const bool harmonic = result_boxes[i].holds == Holds::harmonic;
        EXPECT_EQ(s.boxes[i].stale, !harmonic) << result_boxes[i].name;
        EXPECT_EQ(s.boxes[i].note, harmonic ? "" : stale_note);
        EXPECT_EQ(bool(s.boxes[i].text), harmonic) << result_boxes[i].name;
        if (!harmonic) {
            EXPECT_EQ(s.boxes[i].description, "");
        }
    }
    EXPECT_FALSE(s.view);  // not asked for
    // The view keeps the last completed run, and says a later one failed.
    const ViewScreen v = *session.run("1.9", "0", "3.0", true).view;
    EXPECT_TRUE(v.earlier);
    EXPECT_EQ(v.plot.inputs.ls, 0.12);
    // "Before" is the last run that reached the values, not the failed one.
    s = session.run("1.9", "0.12", "3.1");
    EXPECT_EQ(last_line(s.boxes[at(Holds::effective)].description).rfind("was 3.162 pF: +", 0), 0u);
    EXPECT_FALSE(session.view("", "", "").earlier);
    // An unreadable input writes nothing: every box is earlier.
    s = session.run("1.9", "x", "3.1");
    for (const BoxScreen& b : s.boxes) EXPECT_TRUE(b.stale && !b.text);
    // The copy holds the last run: its message, and the boxes' earlier texts.
    Shown shown;
    shown.texts[0] = "  1.90";
    shown.earlier.fill(true);
    const Table t = session.table(shown);
    EXPECT_NE(t.text.find("\nFo\t1.9\t\t\t\t\tearlier result\n"), std::string::npos);
    EXPECT_NE(t.text.find(*s.message), std::string::npos);
}

TEST(Session, TheViewBeforeAnyRunDrawsTheTextsAsTheyStand) {
    Session session;
    const ViewScreen v = session.view("1.9", "0.12", "3.0");
    EXPECT_FALSE(v.earlier);
    EXPECT_EQ(v.plot.markers.size(), 4u);
    // That run is now the one drawn, until another completes.
    EXPECT_EQ(session.view("1.9", "0", "3.0").plot.inputs.ls, 0.12);
    session.run("2.4", "2.2", "1.5");
    EXPECT_EQ(session.view("", "", "").plot.inputs.frequency, 2.4);
}

}  // namespace
}  // namespace velmarin
