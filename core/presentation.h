// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculation.h"
#include "quantity.h"

namespace velmarin {

// Everything a person reads of a calculation, made from its numbers: the
// ten box texts, the failure message, the boxes' descriptions, the copied
// table and the summary. No window toolkit is involved.

// What a result box holds.
enum class Holds { harmonic, resonance, effective, type };

// One of the ten result boxes: its control name, what it holds (and for
// which harmonic, 0 to 2), its unit and its name for screen readers.
struct ResultBox {
    std::string_view name;
    Holds holds;
    int harmonic;
    std::string_view unit;
    std::string_view accessible_name;
};

// The result boxes, in the order the command writes them.
inline constexpr std::array<ResultBox, 10> result_boxes{{
    {"fo_txt", Holds::harmonic, 0, "GHz", "Harmonic Fo (GHz)"},
    {"fo2_txt", Holds::harmonic, 1, "GHz", "Harmonic 2 Fo (GHz)"},
    {"fo3_txt", Holds::harmonic, 2, "GHz", "Harmonic 3 Fo (GHz)"},
    {"Fres_txt", Holds::resonance, 0, "GHz", "Resonant Freq (GHz)"},
    {"eff_txt", Holds::effective, 0, "pF or nH", "Effective value at Fo (pF or nH)"},
    {"LC_txt", Holds::type, 0, "Cap or Ind", "Type at Fo (Cap or Ind)"},
    {"eff2_txt", Holds::effective, 1, "pF or nH", "Effective value at 2 Fo (pF or nH)"},
    {"LC2_txt", Holds::type, 1, "Cap or Ind", "Type at 2 Fo (Cap or Ind)"},
    {"eff3_txt", Holds::effective, 2, "pF or nH", "Effective value at 3 Fo (pF or nH)"},
    {"LC3_txt", Holds::type, 2, "Cap or Ind", "Type at 3 Fo (Cap or Ind)"},
}};

// The position in result_boxes of the box that holds this.
constexpr std::size_t box_index(Holds holds, int harmonic = 0) {
    for (std::size_t i = 0; i < result_boxes.size(); ++i)
        if (result_boxes[i].holds == holds && (holds == Holds::resonance || result_boxes[i].harmonic == harmonic))
            return i;
    return result_boxes.size();
}

// One box receiving its whole new text.
struct Write {
    std::string_view box;
    std::string text;
    bool operator==(const Write&) const = default;
};

struct Failure {
    int step;  // 1 to 10, in the order the command runs them
    Cause cause;
    Problem problem;
    std::string message;  // a sentence saying what could not be computed and what to change
};

struct Outcome {
    std::vector<Write> writes;  // in the order the boxes are written
    std::optional<Failure> failure;
    std::optional<Calculation> calculation;  // absent when an input could not be read
};

// The Calculate command: reads the three input texts (frequency in GHz, Ls
// in nH, Cs in pF), calculates, and gives the box texts and the message.
Outcome calculate(std::string_view freq, std::string_view ls, std::string_view cs);

// The texts of the boxes a calculation reached, in writing order.
std::vector<Write> box_texts(const Calculation& calculation);

// What the user reads when a run stops: what could not be computed, why,
// and which input to change.
std::string failure_message(const Stop& stop);

}  // namespace velmarin
