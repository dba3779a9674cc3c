// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// A picture as the text sources in resources/ write it: a legend of colours,
// one character each, and a grid of those characters.
struct Colour {
    char key;
    bool transparent;
    std::uint8_t r, g, b;
};

struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<Colour> legend;
    std::vector<std::uint8_t> pixels;  // legend indices, row by row from the top

    int transparent_index() const;  // -1 when no entry is transparent
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Throws std::runtime_error with the line number on any malformed line.
Pixmap read_pixmap(std::istream& in);
