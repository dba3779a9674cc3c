// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include <gtest/gtest.h>

#include <string>

namespace velmarin {
namespace {

std::size_t at(Holds holds, int k = 0) { return box_index(holds, k); }

std::string last_line(const std::string& text) { return text.substr(text.rfind('\n') + 1); }

// The view after the three inputs are typed.
ViewScreen view_of(Session& session, std::string_view freq, std::string_view ls, std::string_view cs) {
    session.type_input(0, std::string(freq));
    session.type_input(1, std::string(ls));
    session.type_input(2, std::string(cs));
    return session.view();
}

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
    EXPECT_EQ(view_of(session, "1.9", "0", "3.0").plot.description.rfind("Nothing to draw yet: ", 0), 0u);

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
    EXPECT_FALSE(view_of(session, "", "", "").earlier);
    // An unreadable input writes nothing: every box is earlier.
    s = session.run("1.9", "x", "3.1");
    for (const BoxScreen& b : s.boxes) EXPECT_TRUE(b.stale && !b.text);
    // The copy holds the last run: its message, and the boxes' earlier
    // texts, as the session wrote them or the user typed over them.
    EXPECT_NE(session.copy().text.find("\nFo\t1.9\t\t3.27\tpF\tCap\tearlier result\n"), std::string::npos);
    for (std::size_t i = 1; i < result_boxes.size(); ++i) session.type_result(i, "");
    const Table t = session.copy();
    EXPECT_NE(t.text.find("\nFo\t1.9\t\t\t\t\tearlier result\n"), std::string::npos);
    EXPECT_NE(t.text.find(*s.message), std::string::npos);
}

TEST(Session, TheViewBeforeAnyRunDrawsTheTextsAsTheyStand) {
    Session session;
    const ViewScreen v = view_of(session, "1.9", "0.12", "3.0");
    EXPECT_FALSE(v.earlier);
    EXPECT_EQ(v.plot.markers.size(), 4u);
    // That run is now the one drawn, until another completes.
    EXPECT_EQ(view_of(session, "1.9", "0", "3.0").plot.inputs.ls, 0.12);
    session.run("2.4", "2.2", "1.5");
    EXPECT_EQ(view_of(session, "", "", "").plot.inputs.frequency, 2.4);
}

// Cs goes from its box to the copy, to the design and back by its Use, and
// to the Touchstone file, each time through the session.
TEST(Session, IsTheDoorForTheCopyTheDesignAndTouchstone) {
    Session session;
    for (std::size_t i = 0; i < input_names.size(); ++i) EXPECT_EQ(session.input(i), "");
    session.type_input(0, "1.9");
    session.type_input(1, "0.12");
    session.type_input(2, "3,1");
    EXPECT_EQ(*session.calculate().boxes[at(Holds::effective)].text, "  3.27 pF");
    EXPECT_NE(session.copy().text.find("\nInput Cs\t\t\t3.1\tpF\t\t\n"), std::string::npos);

    // A box the user types over is the box's text for the copy until a run
    // writes it again.
    session.type_result(at(Holds::effective), "  3.27 pF");
    EXPECT_FALSE(session.typed(at(Holds::effective)));  // what the session wrote, come back
    session.type_result(at(Holds::effective), "4 pF");
    EXPECT_TRUE(session.typed(at(Holds::effective)));

    // The design reads Fo and Cs as the boxes hold them: Ls for a resonance
    // at 3.8 GHz is 1 / ((2 PI 3.8)^2 0.001 3.1) = 0.5658631 nH.
    DesignRequest request;
    request.part = Part::ls;
    request.target = "3.8";
    const DesignScreen design = session.design(request);
    EXPECT_EQ(design.answer, "Ls = 0.5659 nH");
    ASSERT_EQ(design.candidates.size(), 4u);
    const Candidate& used = design.candidates[1];
    EXPECT_EQ(used.box_text, "0.56");
    // Use sets Ls and calculates: Fres = 1 / (2 PI sqrt(0.56 x 3.1 x 0.001)) = 3.81984 GHz.
    const Screen screen = session.use(Part::ls, used, true);
    EXPECT_EQ(screen.inputs[1], "0.56");
    EXPECT_FALSE(screen.inputs[0] || screen.inputs[2]);
    EXPECT_EQ(session.input(1), "0.56");
    EXPECT_EQ(*screen.boxes[at(Holds::resonance)].text, "  3.82");
    EXPECT_FALSE(session.typed(at(Holds::effective)));
    ASSERT_TRUE(screen.view);
    EXPECT_EQ(screen.view->plot.inputs.ls, 0.56);

    // Touchstone from the inputs the view draws, in the reference impedance asked for.
    const std::string file = session.touchstone("1.00", 75);
    EXPECT_NE(file.find("\n! Fo 1.9 GHz, Ls 0.56 nH, Cs 3.1 pF;"), std::string::npos);
    EXPECT_NE(file.find("\n# GHz S RI R 75\n"), std::string::npos);
    // Or over a sweep of the user's choosing, with the harmonics and Fres among its points.
    const std::string swept = session.touchstone("1.00", 75, Sweep{1, 10, 3, Spacing::linear});
    EXPECT_NE(
        swept.find("\n! Fo 1.9 GHz, Ls 0.56 nH, Cs 3.1 pF\n! 3 points from 1 to 10 GHz, linear, and Fo, 2 Fo, 3 Fo and "
                   "Fres among them\n# GHz S RI R 75\n"),
        std::string::npos);
    // A failed run leaves the view, and the file, on the last completed one.
    session.type_input(2, "0");
    session.calculate();
    EXPECT_EQ(session.touchstone("1.00", 75), file);
    EXPECT_EQ(Session().touchstone("1.00", 50), "");
}

}  // namespace
}  // namespace velmarin
