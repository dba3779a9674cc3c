// SPDX-License-Identifier: GPL-3.0-or-later
#include "pixmap.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

// The lowest index wins if several entries are transparent.
int Pixmap::transparent_index() const {
    const auto it = std::find_if(legend.begin(), legend.end(), [](const Colour& c) { return c.transparent; });
    return it == legend.end() ? -1 : static_cast<int>(it - legend.begin());
}

namespace {

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// The digits are checked first because stoi alone would accept a sign or stop quietly at a bad
// character, reading 1g as 1. In ff8000, position 2 gives 0x80, that is 128.
std::uint8_t hex_byte(const std::string& s, std::size_t at, int line) {
    const std::string part = s.substr(at, 2);
    if (part.size() != 2 || part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        fail(line, "colour must be rrggbb or transparent");
    return static_cast<std::uint8_t>(std::stoi(part, nullptr, 16));
}

}  // namespace

Pixmap read_pixmap(std::istream& in) {
    Pixmap map;
    std::string text;
    int line = 0;
    bool in_pixels = false;
    while (std::getline(in, text)) {
        ++line;
        if (!in_pixels) {
            // Blank lines and comments are skipped only before the pixels. After that, # is a
            // character like any other and an empty line counts as a row.
            if (text.empty() || text[0] == '#') continue;
            std::istringstream words(text);
            std::string keyword;
            words >> keyword;
            if (keyword == "size") {
                if (!(words >> map.width >> map.height) || map.width <= 0 || map.height <= 0)
                    fail(line, "size needs a width and a height");
            } else if (keyword == "colour") {
                std::string key, value;
                if (!(words >> key >> value) || key.size() != 1) fail(line, "colour needs one character and a value");
                // Distinct keys give each character one meaning, and keep the legend small enough
                // for an index to fit in 8 bits.
                for (const Colour& c : map.legend)
                    if (c.key == key[0]) fail(line, "character '" + key + "' is already in the legend");
                Colour c{key[0], value == "transparent", 0, 0, 0};
                if (!c.transparent) {
                    if (value.size() != 6) fail(line, "colour must be rrggbb or transparent");
                    c.r = hex_byte(value, 0, line);
                    c.g = hex_byte(value, 2, line);
                    c.b = hex_byte(value, 4, line);
                }
                map.legend.push_back(c);
            } else if (keyword == "pixels") {
                // Rows are checked against the width as they arrive, so it must be known by now. A
                // size line sets both numbers above zero or fails, so testing one is enough.
                if (map.width == 0) fail(line, "size must come before pixels");
                in_pixels = true;
            } else {
                fail(line, "unknown keyword '" + keyword + "'");
            }
            continue;
        }
        // Each accepted row adds exactly one width of pixels, so the count meets the total exactly
        // and cannot step over it.
        if (static_cast<int>(map.pixels.size()) == map.width * map.height) fail(line, "more rows than the size says");
        if (static_cast<int>(text.size()) != map.width)
            fail(line, "row is " + std::to_string(text.size()) + " pixels wide, not " + std::to_string(map.width));
        for (char ch : text) {
            const auto it =
                std::find_if(map.legend.begin(), map.legend.end(), [ch](const Colour& c) { return c.key == ch; });
            if (it == map.legend.end()) fail(line, std::string("character '") + ch + "' is not in the legend");
            map.pixels.push_back(static_cast<std::uint8_t>(it - map.legend.begin()));
        }
    }
    // This also catches a file that gives a size but never reaches its pixels; the line reported
    // is the last one read.
    if (static_cast<int>(map.pixels.size()) != map.width * map.height) fail(line, "fewer rows than the size says");
    return map;
}
