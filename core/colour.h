// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colour arithmetic of what the windows draw: WCAG 2 contrast, and the
// colours that keep the contrast text and graphics need. Colours are taken
// as they are drawn, 8 bits a channel, so that what is computed here is
// what reaches the screen.

namespace velmarin::colour {

struct Rgb {
    int red, green, blue;  // 0 to 255
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb white{255, 255, 255};

// WCAG 2 contrast ratio of two colours, from 1 to 21.
double contrast(Rgb a, Rgb b);

// The way from a to b, a fraction t of it, each channel to the nearest level.
Rgb mix(Rgb a, Rgb b, double t);

// The colour of an earlier result: the text colour moved toward the
// background as far as a contrast of at least 4.5:1 allows, and never more
// than 60 % of the way.
Rgb muted_text(Rgb text, Rgb base);

// A warning's text: red, moved toward the text colour as little as it takes
// to keep 4.5:1 against the background (where the text colour itself does
// not, toward black or white), so that it reads in any palette; colour is
// never a warning's only mark.
Rgb warning_text(Rgb text, Rgb base);

// A line (a box's border, a grid) that keeps the 3:1 graphics need against
// the background: the palette's own colour for it where it does, else that
// colour moved toward the ink (the text colour) as little as it takes; where
// the ink itself does not stand out, toward black or white.
Rgb visible_line(Rgb line, Rgb background, Rgb ink);

}  // namespace velmarin::colour
