// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPalette>

class QLabel;

namespace velmarin {

struct PreparedImage;

// The circuit picture at the screen's scale and in a colour that stands out.
namespace picture {

// The drawing for a device pixel ratio: the specified pixmap at 1, the
// drawing made for 1.25, 1.5, 1.75 or 2 at those, and otherwise the next
// larger one (the largest above 2), which the painter brings to the size.
const PreparedImage& drawing_for(qreal ratio);

// Whether the picture is drawn in the palette's text colour rather than its
// own blue: in a high-contrast theme, and wherever the blue would keep less
// than the 3:1 that graphics need against the window's colour.
bool in_text_colour(const QPalette& palette);

// The picture's pixels for the ratio and the palette, as the window paints them.
QImage image_for(qreal ratio, const QPalette& palette);

// Shows the picture in `label`: the specified pixmap itself at 1x in its
// own blue, and otherwise, as the label paints, the drawing made for the
// screen's scale in the colour that stands out.
void show_in(QLabel* label);

}  // namespace picture

}  // namespace velmarin
