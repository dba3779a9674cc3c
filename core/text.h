// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmarin {

// One character of a UTF-8 text. A byte that does not start a well-formed
// sequence is taken alone, with `valid` false and `value` the byte.
struct CodePoint {
    char32_t value;
    std::size_t size;  // bytes it takes, at least 1
    bool valid;
};

CodePoint decode_at(std::string_view text, std::size_t at);

// Blanks of every width that pasted text brings: the Unicode space
// separators (no-break, thin, narrow no-break, ...), tab, CR and LF.
bool is_space(char32_t c);

// Characters that are never shown as themselves: controls, and the
// invisible format characters (bidirectional overrides and isolates, zero
// widths, joiners, the byte order mark, line and paragraph separators),
// which would change how the text around them reads.
bool is_invisible(char32_t c);

// A character's code as Unicode writes it ("U+202E"), or a stray byte's
// ("0xFF").
std::string code_of(const CodePoint& c);

// How one character is written where a person reads it: itself, or its code
// in angle brackets ("<U+202E>", "<0xFF>") when it is invisible or no UTF-8.
std::string visible_form(const CodePoint& c);

// A typed text made safe and short enough to quote in a sentence: every
// character in its visible form, and, when that is longer than `limit`
// characters, the start and the end joined by an ellipsis.
std::string printable(std::string_view text, std::size_t limit = 40);

// What a person reads when an edit would have made a box's text `length`
// characters long, past the `limit` a box takes: the box, the two lengths,
// and that nothing was changed. A `length` of 0 is one not known, where only
// the size of what was pasted was asked.
std::string refused_edit_message(std::string_view box, std::size_t length, std::size_t limit);

}  // namespace velmarin
