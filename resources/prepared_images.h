// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// An image that the build prepares for the window as plain pixels, so that
// the window shows it without decoding a GIF or PNG at start-up. The stored
// forms stay the GIF and the icon files; a test proves these the same pixels.
namespace velmarin {

struct PreparedImage {
    int width;
    int height;
    const std::uint32_t* argb;  // 0xAARRGGBB, not premultiplied, rows from the top
};

namespace images {
extern const PreparedImage circuit;  // the circuit picture, 116 x 24
// Its drawing for screens at 1.25, 1.5, 1.75 and 2 times the scale.
extern const PreparedImage circuit125, circuit150, circuit175, circuit200;
struct Drawing {
    int percent;  // of the picture's own size
    const PreparedImage* image;
};
inline constexpr Drawing circuit_drawings[] = {
    {125, &circuit125}, {150, &circuit150}, {175, &circuit175}, {200, &circuit200}};
extern const PreparedImage icon32;  // the program's icon, 32 x 32
extern const PreparedImage icon64;  // its drawing at 64 x 64
}  // namespace images
}  // namespace velmarin
