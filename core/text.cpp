// SPDX-License-Identifier: GPL-3.0-or-later
#include "text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace velmarin {

CodePoint decode_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const CodePoint lone{lead, 1, false};
    if (lead < 0x80) return {lead, 1, true};

    std::size_t size = 0;
    char32_t value = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) size = 2, value = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) size = 3, value = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) size = 4, value = lead & 0x07, least = 0x10000;
    else return lone;
    if (at + size > text.size()) return lone;
    for (std::size_t i = 1; i < size; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80) return lone;
        value = (value << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return lone;
    return {value, size, true};
}

bool is_space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_invisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x061C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

namespace {

std::string hex(unsigned value, int digits) {
    std::array<char, 8> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value, 16).ptr;
    std::string h(buf.data(), end);
    for (char& c : h)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return std::string(static_cast<std::size_t>(std::max(0, digits - static_cast<int>(h.size()))), '0') + h;
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string code_of(const CodePoint& c) { return c.valid ? "U+" + hex(c.value, 4) : "0x" + hex(c.value, 2); }

std::string visible_form(const CodePoint& c) {
    if (!c.valid || is_invisible(c.value)) return "<" + code_of(c) + ">";
    std::string out;
    encode(c.value, out);
    return out;
}

namespace {

// Each character's visible form is one piece, as wide as what it shows: an
// ellipsis never cuts a code in two.
struct Piece {
    std::string form;
    std::size_t width;
};

Piece piece_at(std::string_view text, std::size_t at, std::size_t& size) {
    const CodePoint c = decode_at(text, at);
    size = c.size;
    std::string form = visible_form(c);
    const std::size_t width = c.valid && !is_invisible(c.value) ? 1 : form.size();
    return {std::move(form), width};
}

std::vector<Piece> pieces_of(std::string_view text) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0, size = 0; i < text.size(); i += size) pieces.push_back(piece_at(text, i, size));
    return pieces;
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
    // Two thirds of the room for the start, where a number's digits begin.
    const std::size_t head_room = limit * 2 / 3, tail_room = limit - std::min(limit, head_room + 1);
    std::string out;
    // No piece is wider than the room and none takes more than four bytes,
    // so the last `window` bytes of a text hold more pieces than its end
    // shows. A text more than twice as long is read only at its two ends:
    // a pasted megabyte costs what forty characters do.
    const std::size_t window = 4 * limit + 4;
    if (text.size() > 2 * window) {
        std::size_t used = 0, at = 0, size = 0;
        for (Piece p = piece_at(text, at, size); used + p.width <= head_room; p = piece_at(text, at, size)) {
            out += p.form;
            used += p.width;
            at += size;
        }
        out += "\u2026";
        // A byte that continues a sequence never starts one, and a sequence
        // has at most three: past them the end decodes as the whole text
        // would, stray continuation bytes included.
        std::size_t from = text.size() - window;
        for (int i = 0; i < 3 && is_continuation(text[from]); ++i) ++from;
        const std::vector<Piece> end = pieces_of(text.substr(from));
        std::size_t tail = end.size();
        for (used = 0; tail > 0 && used + end[tail - 1].width <= tail_room;) used += end[--tail].width;
        for (std::size_t i = tail; i < end.size(); ++i) out += end[i].form;
        return out;
    }

    const std::vector<Piece> pieces = pieces_of(text);
    std::size_t width = 0;
    for (const Piece& p : pieces) width += p.width;
    if (width <= limit) {
        for (const Piece& p : pieces) out += p.form;
        return out;
    }
    std::size_t head = 0, used = 0;
    while (head < pieces.size() && used + pieces[head].width <= head_room) used += pieces[head++].width;
    std::size_t tail = pieces.size();
    used = 0;
    while (tail > head && used + pieces[tail - 1].width <= tail_room) used += pieces[--tail].width;
    for (std::size_t i = 0; i < head; ++i) out += pieces[i].form;
    out += "\u2026";
    for (std::size_t i = tail; i < pieces.size(); ++i) out += pieces[i].form;
    return out;
}

std::string refused_edit_message(std::string_view box, std::size_t length, std::size_t limit) {
    const auto number = [](std::size_t n) {
        std::array<char, 24> buf{};
        return std::string(buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), n).ptr);
    };
    const std::string what = length == 0 ? "the text" : "a text of " + number(length) + " characters";
    return std::string(box) + ": " + what + " is longer than the " + number(limit) +
           " characters a box takes, so the box was left as it was. Paste a shorter text.";
}

}  // namespace velmarin
