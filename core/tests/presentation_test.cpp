// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace velmarin {
namespace {

double effective_at(double f, double ls, double cs, int k) {
    return calculate(Inputs{f, ls, cs}).effective[static_cast<std::size_t>(k)]->value;
}

// The closed forms against a central difference of the calculation itself,
// below and above resonance and with both components negative.
TEST(Sensitivity, AgreesWithAFiniteDifferenceOfTheCalculation) {
    const struct {
        double f, ls, cs;
        int k;
    } cases[] = {{1.9, 0.12, 3.0, 0}, {1.9, 0.12, 3.0, 2},   {10, 0.12, 3.0, 0}, {5, 0.12, 3.0, 0},
                 {5, 0.12, 3.0, 1},   {1.9, -0.12, -3.0, 1}, {8.3, 0.12, 3.0, 0}};
    const double h = 1e-6;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.f) + " GHz, harmonic " + std::to_string(c.k));
        const std::optional<Sensitivity> s = sensitivity(calculate(Inputs{c.f, c.ls, c.cs}), c.k);
        ASSERT_TRUE(s.has_value());
        const double by_cs = (std::log(std::fabs(effective_at(c.f, c.ls, c.cs * (1 + h), c.k))) -
                              std::log(std::fabs(effective_at(c.f, c.ls, c.cs * (1 - h), c.k)))) /
                             (2 * h);
        const double by_ls = (std::log(std::fabs(effective_at(c.f, c.ls * (1 + h), c.cs, c.k))) -
                              std::log(std::fabs(effective_at(c.f, c.ls * (1 - h), c.cs, c.k)))) /
                             (2 * h);
        EXPECT_NEAR(s->to_cs, by_cs, 1e-4 * std::max(1.0, std::fabs(by_cs)));
        EXPECT_NEAR(s->to_ls, by_ls, 1e-4 * std::max(1.0, std::fabs(by_ls)));
    }
}

std::string line_of(const std::string& text, int n) {
    std::size_t from = 0;
    for (int i = 0; i < n; ++i) from = text.find('\n', from) + 1;
    return text.substr(from, text.find('\n', from) - from);
}

TEST(Descriptions, SayTheValueItsPlaceAndWhatItDependsOn) {
    const Calculation defaults = calculate(Inputs{1.9, 0.12, 3.0});
    EXPECT_EQ(effective_description(defaults, 0, nullptr),
              "Net reactance at 1.900 GHz: -26.49 \u03A9\n"
              "3.162 pF, capacitive\n"
              "Fo/Fres = 0.2265, below resonance\n"
              "+1.054 % per % Cs, +0.05408 % per % Ls");
    const Calculation high = calculate(Inputs{10, 0.12, 3.0});
    EXPECT_EQ(effective_description(high, 0, nullptr),
              "Net reactance at 10.00 GHz: 2.235 \u03A9\n"
              "35.57 pH, inductive\n"
              "Fo/Fres = 1.192, above resonance\n"
              "+2.374 % per % Cs, +3.374 % per % Ls");
    EXPECT_EQ(resonance_description(defaults), "8.388 GHz");
    // Frequencies and reactances with their prefixes; every box has its description.
    const Calculation ism = calculate(Inputs{0.433, 0.12, 3.0});
    EXPECT_EQ(harmonic_description(ism, 1), "2\u00B7Fo = 866.0 MHz");
    EXPECT_EQ(line_of(effective_description(calculate(Inputs{4.194, 0.12, 3.0}), 1, nullptr), 0),
              "Net reactance at 8.388 GHz: -304.9 \u00B5\u03A9");
    // Parts of one sign below 0: what the sign means is said.
    EXPECT_NE(effective_description(calculate(Inputs{1.9, -0.12, -3.0}), 0, nullptr)
                  .find("-3.162 pF, capacitive (Ls and Cs are negative, which reverses the sign of the reactance)"),
              std::string::npos);
    // A box the run did not reach has no description.
    EXPECT_EQ(effective_description(calculate(Inputs{1.9, 0, 3.0}), 0, nullptr), "");
    EXPECT_EQ(harmonic_description(calculate(Inputs{1e308, 0.12, 3.0}), 1), "");
}

// What the box held before, with the digits each run holds, at the
// frequency it was at when that was another, and never "inf".
TEST(Descriptions, SayWhatTheBoxHeldBefore) {
    const Calculation defaults = calculate(Inputs{1.9, 0.12, 3.0});
    const struct {
        Inputs before, now;
        const char* was;
    } cases[] = {
        {{1.9, 0.12, 0.004}, {1.9, 0.12, 3.0}, "was 4.000 fF: +7.895e4 %"},
        {{1.9, 0.12, 3.0}, {1.9, 0.12, 3.1}, "was 3.162 pF: +3.520 %"},
        {{1.9, 0.12, 3.0}, {2.0, 0.12, 3.0}, "was 3.162 pF at 1.900 GHz: +0.5877 %"},
        {{1.9, 0.12, 3.0}, {10, 0.12, 3.0}, "was 3.162 pF at 1.900 GHz, capacitive"},
        {{1.9, 1, 1e-300}, {1.9, 1e-300, 1e280}, "was 1.000e-312 F: +1.000e582 %"},  // past a double
        {{8.388202160501809, 0.12, 3.0}, {1.9, 0.12, 3.0}, "was at resonance, not known to one digit, at 8.388 GHz"},
    };
    for (const auto& c : cases) {
        const Calculation before = calculate(c.before);
        const std::string d = effective_description(calculate(c.now), 0, &before);
        EXPECT_EQ(d.substr(d.rfind('\n') + 1), c.was);
    }
    // The same inputs again: nothing was.
    EXPECT_EQ(effective_description(defaults, 0, &defaults), effective_description(defaults, 0, nullptr));
}

TEST(Summary, IsOneSentenceOrTheMessage) {
    EXPECT_EQ(summary(calculate_texts("1.9", "0.12", "3.0")),
              "Resonance 8.39 GHz. At 1.90 GHz 3.16 pF, capacitive; at 3.80 GHz 3.77 pF, capacitive; at 5.70 GHz "
              "5.57 pF, capacitive.");
    const Outcome failed = calculate_texts("1.9", "0", "3.0");
    EXPECT_EQ(summary(failed), failed.failure->message);
}

std::vector<std::vector<std::string>> cells_of(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back();
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            rows.back().push_back(line.substr(from, tab - from));
        rows.back().push_back(line.substr(from));
    }
    return rows;
}

double read(const std::string& cell) {
    double v = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    EXPECT_TRUE(error == std::errc() && end == cell.data() + cell.size()) << cell;
    return v;
}

// The copy, read back, gives exactly the box texts: the two cannot drift apart.
TEST(ResultsTable, ReadsBackAsTheBoxTexts) {
    for (const char* f : {"1.9", "10", "5", "1e-3"}) {
        SCOPED_TRACE(f);
        const Outcome out = calculate_texts(f, "0.12", "3.0");
        const Table table = results_table(out, {});
        const auto rows = cells_of(table.text);
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"Quantity", "Frequency (GHz)", "Net reactance (\u03A9)", "Value",
                                                     "Unit", "Type", "Note"}));
        std::vector<Write> from_table;
        for (int k = 0; k < 3; ++k)
            from_table.push_back({box_index(Holds::harmonic, k), number_text(read(rows[1 + k][1]))});
        from_table.push_back({box_index(Holds::resonance), number_text(read(rows[4][1]))});
        for (int k = 0; k < 3; ++k) {
            const auto& row = rows[1 + std::size_t(k)];
            from_table.push_back({box_index(Holds::effective, k), number_text(read(row[3]), " " + row[4])});
            from_table.push_back({box_index(Holds::type, k), " " + row[5]});
            EXPECT_EQ(read(row[2]), (*out.calculation->net)[std::size_t(k)]);  // full precision
        }
        EXPECT_EQ(from_table, out.writes);
        EXPECT_EQ(rows[5][0], "Input Fo");
        EXPECT_EQ(read(rows[5][3]), out.calculation->inputs.frequency);
        EXPECT_EQ(rows[6], (std::vector<std::string>{"Input Ls", "", "", "0.12", "nH", "", ""}));
        EXPECT_NE(table.html.find("<th>Quantity</th>"), std::string::npos);
        EXPECT_NE(table.html.find("<td>" + rows[1][5] + "</td>"), std::string::npos);
    }
}

TEST(ResultsTable, AfterAFailureHoldsWhatTheBoxesShowAndTheMessage) {
    const Outcome failed = calculate_texts("2<3", "0.12", "3.0");
    Shown shown;
    shown.texts = {"  1.90", "  3.80", "  5.70", "  8.39", "  3.16 pF", " Cap", "", "", "", ""};
    shown.earlier.fill(true);
    const Table table = results_table(failed, shown);
    const auto rows = cells_of(table.text);
    ASSERT_EQ(rows.size(), 6u);
    // Still numbers, the unit in its column, "earlier result" in its own.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Fo", "1.9", "", "3.16", "pF", "Cap", "earlier result"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2 Fo", "3.8", "", "", "", "", "earlier result"}));
    EXPECT_NE(table.html.find("<td sdval=\"3.16\" sdnum=\"1033;0;General\" x:num=\"3.16\""), std::string::npos);
    EXPECT_EQ(rows[5][0], "Message");
    EXPECT_EQ(rows[5][1], failed.failure->message);
    // Boxes of which only some hold an earlier result say which.
    shown.earlier[4] = shown.earlier[5] = false;
    EXPECT_EQ(cells_of(results_table(failed, shown).text)[1][6], "earlier result: frequency");
    // A box's text is one cell, whatever it holds (the boxes are editable),
    // and a text where a number was stays a text.
    shown.texts[4] = "3.16\tpF\nmore";
    const auto edited = cells_of(results_table(failed, shown).text);
    ASSERT_EQ(edited.size(), 6u);
    EXPECT_EQ(edited[1][3], "3.16 pF more");
    EXPECT_EQ(edited[1][4], "");
    // What the user typed into a box is read as the input boxes read a
    // number, in the box's unit.
    struct Typed {
        std::size_t box;
        const char* text;
        std::size_t column;
        std::vector<std::string> cells;  // the row's cells from `column` on
    };
    for (const Typed& t : std::initializer_list<Typed>{
             {box_index(Holds::harmonic, 0), "1900 MHz", 1, {"1.9"}},
             {box_index(Holds::harmonic, 0), "1,9", 1, {"1.9"}},
             {box_index(Holds::effective, 0), "3,16 pF", 3, {"3.16", "pF"}},
             {box_index(Holds::effective, 0), "2200 fF", 3, {"2.2", "pF"}},
             {box_index(Holds::effective, 0), " 2 nH", 3, {"2", "nH"}},
             {box_index(Holds::effective, 0), "3", 3, {"3", ""}},
             {box_index(Holds::effective, 0), "3 GHz", 3, {"3 GHz", ""}},
             {box_index(Holds::effective, 0), "2,200 pF", 3, {"2,200 pF", ""}},
         }) {
        SCOPED_TRACE(t.text);
        Shown typed = shown;
        typed.texts[t.box] = t.text;
        const auto row = cells_of(results_table(failed, typed).text)[1];
        EXPECT_EQ(std::vector<std::string>(row.begin() + std::ptrdiff_t(t.column),
                                           row.begin() + std::ptrdiff_t(t.column + t.cells.size())),
                  t.cells);
    }
    // Quoted input is escaped in HTML.
    EXPECT_EQ(table.html.find("2<3"), std::string::npos);
    EXPECT_NE(table.html.find("2&lt;3"), std::string::npos);
}

// Pasted into a spreadsheet of the user's locale: the text with its
// decimal separator and no grouping; the HTML a document with its
// character set, the same text in the cells and the values as LibreOffice
// and Excel take them whatever the locale.
TEST(ResultsTable, NumbersAsTheUsersLocaleWritesThem) {
    const Outcome out = calculate_texts("1.9", "0.12", "3.0");
    const Table german = results_table(out, {}, ",");
    const auto rows = cells_of(german.text);
    EXPECT_EQ(rows[1][1], "1,9");
    EXPECT_EQ(rows[1][3], "3,1622424866221452");
    EXPECT_EQ(german.html.rfind("<!DOCTYPE html>\n<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\">", 0), 0u);
    EXPECT_NE(german.html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(german.html.find("<td sdval=\"3.1622424866221452\" sdnum=\"1033;0;General\" x:num=\"3.1622424866221452\" "
                               "style=\"mso-number-format:General\">3,1622424866221452</td>"),
              std::string::npos);
    EXPECT_EQ(german.html.substr(german.html.size() - 16), "</body>\n</html>\n");
    // Past 10^16 the exponent form, in either.
    const Table large = results_table(calculate_texts("1.9", "1e15", "3.0"), {}, ",");
    EXPECT_NE(large.text.find("e+"), std::string::npos);
}

}  // namespace
}  // namespace velmarin
