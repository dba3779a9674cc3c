// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour.h"

#include <algorithm>
#include <cmath>

namespace velmarin::colour {

namespace {

// Turns an sRGB level into linear light. Levels up to 10 (10/255 = 0.0392) take the straight line,
// and 11 and above (0.0431) the power curve.
double channel(int level) {
    const double c = level / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1, the ends contrast relies on for its
// 1 to 21 range.
double luminance(Rgb c) { return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue); }

// On the way from `from` to `to`, between a place that keeps `wanted`
// against the background (`good`, a fraction of the way) and one that does
// not (`bad`): the place nearest `bad` that still keeps it.
double last_that_keeps(Rgb from, Rgb to, Rgb background, double wanted, double good, double bad) {
    // Each pass halves the stretch, so thirty leave it far finer than a 1/255 step of a channel.
    for (int i = 0; i < 30; ++i) {
        const double t = (good + bad) / 2;
        (contrast(mix(from, to, t), background) >= wanted ? good : bad) = t;
    }
    // Returns the end that passed, not the midpoint, which might miss the contrast.
    return good;
}

}  // namespace

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    // Ordering the two makes the result the same either way round; 0.05 keeps the divisor above 0.
    // White on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb mix(Rgb a, Rgb b, double t) {
    const auto level = [t](int from, int to) { return int(std::lround(from + (to - from) * t)); };
    return {level(a.red, b.red), level(a.green, b.green), level(a.blue, b.blue)};
}

Rgb muted_text(Rgb text, Rgb base) {
    constexpr double wanted = 4.5;
    if (contrast(text, base) < wanted) return text;
    constexpr double farthest = 0.6;
    if (contrast(mix(text, base, farthest), base) >= wanted) return mix(text, base, farthest);
    // The tests above bracket the search: 0 passed and farthest failed.
    return mix(text, base, last_that_keeps(text, base, base, wanted, 0, farthest));
}

Rgb warning_text(Rgb text, Rgb base) {
    constexpr double wanted = 4.5;
    constexpr Rgb red{192, 0, 0};
    const bool dark = contrast(white, base) > contrast(black, base);
    const Rgb from = dark ? Rgb{255, 110, 110} : red;
    if (contrast(from, base) >= wanted) return from;
    // The better of black and white reaches at least 4.58:1 on any background, so the search has a
    // good end at 1.
    const Rgb target = contrast(text, base) >= wanted ? text : dark ? white : black;
    return mix(from, target, last_that_keeps(from, target, base, wanted, 1, 0));
}

Rgb visible_line(Rgb line, Rgb background, Rgb ink) {
    constexpr double wanted = 3.0;
    if (contrast(line, background) >= wanted) return line;
    Rgb target = ink;
    if (contrast(ink, background) < wanted)
        target = contrast(black, background) > contrast(white, background) ? black : white;
    return mix(line, target, last_that_keeps(line, target, background, wanted, 1, 0));
}

}  // namespace velmarin::colour
