// SPDX-License-Identifier: GPL-3.0-or-later
// The README's examples are the core's own texts: each description it shows
// is what the core writes for the inputs it names, each text it quotes is one
// the core writes, and each form it says the copy writes numbers in is the
// form the copy writes. The README is read from VELMARIN_README.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design.h"
#include "number.h"
#include "presentation.h"
#include "quantity.h"

namespace velmarin {
namespace {

std::string readme() {
    const char* path = std::getenv("VELMARIN_README");
    EXPECT_NE(path, nullptr) << "VELMARIN_README names no file";
    std::ifstream in(path ? path : "");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << path;
    return text.str();
}

// The README's prose with every run of blanks and line breaks as one blank,
// as a reader takes it.
std::string prose(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!(blank && !out.empty() && out.back() == ' ')) out += blank ? ' ' : c;
    }
    return out;
}

// The blocks of ```text, in order.
std::vector<std::string> text_blocks(const std::string& text) {
    std::vector<std::string> blocks;
    const std::string open = "```text\n", close = "\n```";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t end = text.find(close, at);
        blocks.push_back(text.substr(at, end - at));
        at = end;
    }
    return blocks;
}

TEST(Readme, DescriptionsAreTheCoresOwn) {
    const struct {
        Inputs now;
        std::optional<Inputs> before;
        int harmonic;
    } examples[] = {
        {{10, 0.12, 3.0}, Inputs{1.9, 0.12, 3.0}, 0},       // after the defaults
        {{4.194, 0.12, 3.0}, std::nullopt, 1},              // 2 Fo near resonance
        {{8.388202160501809, 0.12, 3.0}, std::nullopt, 0},  // Fo pasted as the copied Fres
    };
    const std::vector<std::string> blocks = text_blocks(readme());
    ASSERT_EQ(blocks.size(), std::size(examples));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& e = examples[i];
        const std::optional<Calculation> before = e.before ? std::optional(calculate(*e.before)) : std::nullopt;
        EXPECT_EQ(blocks[i], effective_description(calculate(e.now), e.harmonic, before ? &*before : nullptr));
    }
}

TEST(Readme, QuotedTextsAreTheCoresOwn) {
    const Calculation defaults = calculate(Inputs{1.9, 0.12, 3.0});
    DesignRequest request;
    request.fo = "3.8";
    request.other = "0.12";
    request.target = "3.8";
    DesignRequest margin;
    margin.goal = Goal::capacitive_to_3fo;
    margin.fo = "1";
    margin.other = "0.6";
    margin.margin = "10";
    margin.tolerance = "0.25 pF";
    margin.other_tolerance = "10 %";
    DesignRequest trap;
    trap.goal = Goal::resonance_at_2fo;
    trap.fo = "0.915";
    trap.other = "2.2";
    const std::string quoted[] = {
        design(margin).answer,
        design(margin).candidates[2].use_label,
        design(trap).answer,
        read_tolerance("2", Part::ls).problem.substr(read_tolerance("2", Part::ls).problem.find("Enter")),
        harmonic_description(calculate(Inputs{0.433, 0.12, 3.0}), 1),
        resonance_description(defaults),
        effective_text(defaults, 1),
        harmonic_description(calculate(Inputs{1.005, 0.12, 3.0}), 2),
        si_text(1.691e-13, 0, "\u03A9", 1),
        significant(20746.64, 4, 5),
        design(request).answer,
        number_text(21882008421455232.0).substr(2),
    };
    const std::string text = prose(readme());
    for (const std::string& q : quoted) EXPECT_NE(text.find(q), std::string::npos) << q;
}

// The forms the README gives for the copy's numbers are the ones it writes.
TEST(Readme, CopyFormsAreTheCopysOwn) {
    const std::string text = prose(readme());
    const std::size_t at = text.find("every number at full precision");
    ASSERT_NE(at, std::string::npos);
    const std::string paragraph = text.substr(at, text.find(". ", text.find(" pretend", at)) - at);
    std::size_t forms = 0, exponents_below_1e16 = 0;
    for (std::size_t open = paragraph.find('"'); open != std::string::npos; open = paragraph.find('"', open + 1)) {
        const std::size_t close = paragraph.find('"', open + 1);
        const std::string form = paragraph.substr(open + 1, close - open - 1);
        open = close;
        double v = 0;
        const auto [end, error] = std::from_chars(form.data(), form.data() + form.size(), v);
        if (error != std::errc() || end != form.data() + form.size()) continue;
        EXPECT_EQ(full_precision(v), form);
        ++forms;
        exponents_below_1e16 += form.find('e') != std::string::npos && std::fabs(v) < 1e16;
    }
    EXPECT_GE(forms, 4u);
    EXPECT_GE(exponents_below_1e16, 1u);  // what to_chars finds shorter, as the README says
}

}  // namespace
}  // namespace velmarin
