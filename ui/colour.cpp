// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour.h"

#include <algorithm>
#include <cmath>

namespace velmarin {

namespace colour {

namespace {

double channel(double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// On the way from `from` to `to`, between a place that keeps `wanted`
// against the background (`good`, a fraction of the way) and one that does
// not (`bad`): the place nearest `bad` that still keeps it.
double last_that_keeps(const QColor& from, const QColor& to, const QColor& background, double wanted, double good,
                       double bad) {
    for (int i = 0; i < 30; ++i) {
        const double t = (good + bad) / 2;
        (contrast(mix(from, to, t), background) >= wanted ? good : bad) = t;
    }
    return good;
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor muted_text(const QColor& text, const QColor& base) {
    // A little above 4.5:1, so that rounding to 8-bit channels stays above it.
    constexpr double wanted = 4.6;
    if (contrast(text, base) < wanted) return text;
    constexpr double farthest = 0.6;  // never more than 60 % of the way to the background
    if (contrast(mix(text, base, farthest), base) >= wanted) return mix(text, base, farthest);
    return mix(text, base, last_that_keeps(text, base, base, wanted, 0, farthest));
}

QColor visible_line(const QColor& line, const QColor& background, const QColor& ink) {
    // A little above 3:1, for the same rounding.
    constexpr double wanted = 3.1;
    if (contrast(line, background) >= wanted) return line;
    // Toward the ink, where the ink itself stands out; else toward black or
    // white, whichever is farther from the background.
    QColor target = ink;
    if (contrast(ink, background) < wanted)
        target =
            contrast(Qt::black, background) > contrast(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
    return mix(line, target, last_that_keeps(line, target, background, wanted, 1, 0));
}

}  // namespace colour

}  // namespace velmarin
