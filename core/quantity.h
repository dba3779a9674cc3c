// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "words.h"

namespace velmarin {

// A unit prefix and its power of ten. Aliases (a second spelling of the same
// prefix) are accepted but left out of the list shown to the user.
struct Prefix {
    std::string_view symbol;
    int exponent;
    bool alias = false;
};

// One of the three inputs: the box it is typed into, the caption a person
// sees beside it, and the units it accepts.
struct Quantity {
    std::string_view box;
    std::string_view caption;
    std::string_view base_unit;  // "Hz", "H", "F"; empty for a number without a unit (a Q, a count)
    int box_exponent;            // the box's own unit: GHz is 9, nH is -9, pF is -12
    std::span<const Prefix> prefixes;
};

inline constexpr Prefix frequency_prefixes[] = {
    {"", 0}, {"k", 3}, {"M", 6}, {"G", 9}, {"T", 12},
};

inline constexpr Prefix component_prefixes[] = {
    {"f", -15}, {"p", -12},     {"n", -9},
    {"u", -6},  {"\u00B5", -6}, {"\u03BC", -6, true},  // Greek mu, which many keyboards give for the micro sign
    {"m", -3},  {"", 0},
};

// For a number without a unit: a Q, a count.
inline constexpr Prefix no_prefixes[] = {{"", 0}};

inline constexpr Quantity frequency{"freq_txt", "Freq (GHz)", "Hz", 9, frequency_prefixes};
// A part's box takes its values in the unit its kind's effective value is written in.
inline constexpr Quantity inductance{"Ls_txt", "Ls (nH)", words_of(Kind::inductive).base,
                                     words_of(Kind::inductive).exponent, component_prefixes};
inline constexpr Quantity capacitance{"Cs_txt", "Cs (pF)", words_of(Kind::capacitive).base,
                                      words_of(Kind::capacitive).exponent, component_prefixes};

// The outcome of reading one input text: a value, or a sentence for the user
// that names the box and says what is wrong.
struct Reading {
    std::optional<double> value;
    std::string problem;
    bool blank = false;  // the text held nothing but blanks
};

// Reads a typed number in the quantity's box unit. Accepts blanks around the
// text, a sign, "." or "," as the decimal point, an exponent, and a unit of the
// quantity with an SI prefix; the result is one correctly rounded conversion of
// the decimal that was typed.
Reading read_quantity(std::string_view text, const Quantity& quantity);

// "  ##0.00": two blanks, a minus sign for negative values, every integer digit,
// and two decimals. The value's shortest round-trip decimal is rounded half
// away from zero: 1.005 shows as 1.01, but 3 x 1.005, which in doubles is
// 3.0149999999999997, shows as 3.01. From 2^53 on, where every double is an
// integer, its integer digits are the double's own: 21882008421455232.00,
// not the shortest form's 21882008421455230.00.
// The suffix (a unit) is appended as it stands.
std::string number_text(double value, std::string_view suffix = {});

}  // namespace velmarin
