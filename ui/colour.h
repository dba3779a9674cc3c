// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace velmarin {

// The colour arithmetic of what the windows draw: WCAG 2 contrast, and the
// colours that keep the contrast text and graphics need.
namespace colour {

// WCAG 2 contrast ratio of two colours, from 1 to 21.
double contrast(const QColor& a, const QColor& b);

// The way from a to b, a fraction t of it.
QColor mix(const QColor& a, const QColor& b, double t);

// The colour of an earlier result: the text colour moved toward the
// background as far as a contrast of at least 4.5:1 allows.
QColor muted_text(const QColor& text, const QColor& base);

// A line (a box's border, a grid) that keeps the 3:1 graphics need against
// the background: the palette's own colour for it where it does, else that
// colour moved toward the ink (the text colour) as little as it takes.
QColor visible_line(const QColor& line, const QColor& background, const QColor& ink);

}  // namespace colour

}  // namespace velmarin
