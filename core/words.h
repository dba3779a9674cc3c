// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calculation.h"

namespace velmarin {

// How the program writes a kind and a harmonic, in every text that names
// one: the boxes, the descriptions, the copy, the plot and its legend, the
// design and the Touchstone file all read these two tables.

// A kind of effective value.
struct KindWords {
    std::string_view unit;       // the unit its value is in: "pF"
    std::string_view word;       // what a type box and a table say: "Cap"
    std::string_view adjective;  // what a sentence says: "capacitive"
    int exponent;                // the unit's power of ten: -12
    std::string_view base;       // the unit without its prefix: "F"
};

// In the order of Kind.
inline constexpr std::array<KindWords, 2> kind_words{{
    {"pF", "Cap", "capacitive", -12, "F"},
    {"nH", "Ind", "inductive", -9, "H"},
}};

constexpr const KindWords& words_of(Kind kind) { return kind_words[static_cast<std::size_t>(kind)]; }

// How a sentence ends on the kind: ", capacitive".
inline std::string kind_clause(Kind kind) { return ", " + std::string(words_of(kind).adjective); }

// A harmonic, 0 for Fo to 2 for 3 Fo.
struct HarmonicNames {
    std::string_view term;   // in a sentence, a marker or a column: "2·Fo"
    std::string_view plain;  // in ASCII, as the window's captions, the copy, a file and a screen reader have it: "2 Fo"
};

inline constexpr std::array<HarmonicNames, 3> harmonic_names{{
    {"Fo", "Fo"},
    {"2\u00B7Fo", "2 Fo"},
    {"3\u00B7Fo", "3 Fo"},
}};

constexpr const HarmonicNames& names_of(int k) { return harmonic_names[static_cast<std::size_t>(k)]; }

// The two kinds' units or words as one box's name has them: "pF or nH".
inline std::string either(std::string_view KindWords::*field) {
    return std::string(kind_words[0].*field) + " or " + std::string(kind_words[1].*field);
}

}  // namespace velmarin
