// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include "colour.h"  // the core's arithmetic, on 8-bit channels

namespace velmarin::colour {

// Qt's colours in and out of the core's arithmetic.
inline Rgb rgb(const QColor& c) { return {c.red(), c.green(), c.blue()}; }
inline QColor qcolour(Rgb c) { return QColor(c.red, c.green, c.blue); }

inline double contrast(const QColor& a, const QColor& b) { return contrast(rgb(a), rgb(b)); }
inline QColor mix(const QColor& a, const QColor& b, double t) { return qcolour(mix(rgb(a), rgb(b), t)); }
inline QColor muted_text(const QColor& text, const QColor& base) { return qcolour(muted_text(rgb(text), rgb(base))); }
inline QColor warning_text(const QColor& text, const QColor& base) {
    return qcolour(warning_text(rgb(text), rgb(base)));
}
inline QColor visible_line(const QColor& line, const QColor& background, const QColor& ink) {
    return qcolour(visible_line(rgb(line), rgb(background), rgb(ink)));
}

}  // namespace velmarin::colour
