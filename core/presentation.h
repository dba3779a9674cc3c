// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accuracy.h"
#include "calculation.h"
#include "number.h"
#include "quantity.h"
#include "words.h"

namespace velmarin {

// Everything a person reads of a calculation, made from its numbers: the
// ten box texts, the failure message, the boxes' descriptions, the copied
// table and the summary. No window toolkit is involved.

// What a result box holds.
enum class Holds { harmonic, resonance, effective, type };

// One of the ten result boxes: its control name, and what it holds (and
// for which harmonic, 0 to 2).
struct ResultBox {
    std::string_view name;
    Holds holds;
    int harmonic;
};

// The result boxes, in the order the command writes them.
inline constexpr std::array<ResultBox, 10> result_boxes{{
    {"fo_txt", Holds::harmonic, 0},
    {"fo2_txt", Holds::harmonic, 1},
    {"fo3_txt", Holds::harmonic, 2},
    {"Fres_txt", Holds::resonance, 0},
    {"eff_txt", Holds::effective, 0},
    {"LC_txt", Holds::type, 0},
    {"eff2_txt", Holds::effective, 1},
    {"LC2_txt", Holds::type, 1},
    {"eff3_txt", Holds::effective, 2},
    {"LC3_txt", Holds::type, 2},
}};

// The three inputs as the texts that name them write them, in the order of
// Inputs: a symbol, its box's quantity and where Inputs holds it.
struct InputName {
    std::string_view symbol;
    const Quantity& quantity;
    double Inputs::*value;
};
inline constexpr std::array<InputName, 3> input_names{{
    {"Fo", frequency, &Inputs::frequency},
    {"Ls", inductance, &Inputs::ls},
    {"Cs", capacitance, &Inputs::cs},
}};

// A box's own unit: "GHz", "nH", "pF".
std::string box_unit(const Quantity& quantity);

// The inputs as read, at full precision: "Fo 1.9 GHz, Ls 0.12 nH, Cs 3 pF".
std::string inputs_text(const Inputs& inputs);

// A result box's name for screen readers, with its unit: "Effective value
// at 2 Fo (pF or nH)".
std::string accessible_name(const ResultBox& box);

// The position in result_boxes of the box that holds this.
constexpr std::size_t box_index(Holds holds, int harmonic = 0) {
    for (std::size_t i = 0; i < result_boxes.size(); ++i)
        if (result_boxes[i].holds == holds && (holds == Holds::resonance || result_boxes[i].harmonic == harmonic))
            return i;
    return result_boxes.size();
}

// One box receiving its whole new text; the box by its place in result_boxes.
struct Write {
    std::size_t box;
    std::string text;
    bool operator==(const Write&) const = default;
};

struct Failure {
    int step;                        // 1 to 10, in the order the command runs them
    std::optional<Cause> cause;      // none at step 1, where an input could not be read
    std::optional<Problem> problem;  // likewise
    std::string message;             // a sentence saying what could not be computed and what to change
};

struct Outcome {
    std::vector<Write> writes;  // in the order the boxes are written
    std::optional<Failure> failure;
    std::optional<Calculation> calculation;  // absent when an input could not be read
};

// The Calculate command: reads the three input texts (frequency in GHz, Ls
// in nH, Cs in pF), calculates, and gives the box texts and the message.
Outcome calculate_texts(std::string_view freq, std::string_view ls, std::string_view cs);

// The texts of the boxes a calculation reached, in writing order.
std::vector<Write> box_texts(const Calculation& calculation);

// What the user reads when a run stops: what could not be computed, why,
// and which input to change.
std::string failure_message(const Stop& stop);

// The effective value at harmonic k with the digits the arithmetic holds
// (at most 4, or up to two more where its box would otherwise not read as
// this rounded) and its SI prefix, or, where it holds none, that the
// harmonic is at resonance and how close (or, far from it, between which
// values it lies). Empty when the run did not reach it.
std::string effective_text(const Calculation& calculation, int k);

// A net reactance with the digits its bound holds and its SI prefix
// ("-225.2 m\u03A9"), or where it holds none, the bound it lies within.
std::string reactance_text(const Bounded& reactance);

// The description of the effective-value box of harmonic k (0 to 2), a line
// each: the net reactance, the value, its place against resonance, its
// sensitivities, and, when `before` is a run with other inputs that reached
// this box, what the box held then (and at which frequency, if another)
// and the change. Every number shows only the digits the arithmetic holds.
// Empty when the calculation did not reach the box.
std::string effective_description(const Calculation& now, int k, const Calculation* before);

// The description of a harmonic's box: "2·Fo = 866.0 MHz". Like the
// resonance's and the value line of an effective value's, it carries the
// digits that show its box right ("3.7747 pF" beside "3.77 pF"), or where
// the digits held do not, says what the box rounds.
std::string harmonic_description(const Calculation& calculation, int k);

// The harmonic as other texts name it, to the digits it holds (at most 4).
std::string harmonic_text(const Calculation& calculation, int k);

// The description of the resonant-frequency box: Fres to the digits it
// holds (4, where nothing underflows), with its prefix.
std::string resonance_description(const Calculation& calculation);

// Fres as other texts name it: the description without its note on the box.
std::string resonance_text(const Calculation& calculation);

// One sentence for a screen reader after a run: the resonance and each
// harmonic's effective value and type, or the failure message.
std::string summary(const Outcome& outcome);

// What the boxes show, in writing order, and which of them hold an earlier
// result: what a copy after a failed run holds.
struct Shown {
    std::array<std::string, result_boxes.size()> texts;
    std::array<bool, result_boxes.size()> earlier{};
};

// All results as one table, as tab-separated text and as HTML: a header row,
// a row for each harmonic, one for the resonance and one for each input as
// read. After a complete run the numbers are at full precision; otherwise
// (a failed run, or none yet) the cells hold what the boxes show, numbers
// still as numbers, their units in the Unit column and which of them are
// earlier results in the Note column, and a last row holds any message.
//
// Every number is a number to the spreadsheet it is pasted into, in any
// locale: the text writes it with `decimal`, the user's decimal separator,
// and no grouping, as a spreadsheet of that locale reads text; the HTML
// declares its character set, writes the same text in the cell, and gives
// the value in the forms LibreOffice (sdval, sdnum) and Excel (x:num) take
// whatever the locale.
struct Table {
    std::string text, html;
};
Table results_table(const Outcome& outcome, const Shown& shown, std::string_view decimal = ".");

// One cell of a table: a text, or a number.
struct Cell {
    std::string text;
    std::optional<double> number;
    Cell(std::string t = {}) : text(std::move(t)) {}
    Cell(const char* t) : text(t) {}
    Cell(double v) : number(v) {}
};

// Rows of cells as a complete HTML document, the table marked as its
// fragment, and as tab-separated text, as results_table writes them; the
// first row is the header. A cell is one cell whatever it holds.
Table make_table(const std::vector<std::vector<Cell>>& rows, std::string_view decimal = ".");

}  // namespace velmarin
