// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include <QPainter>

#include <iterator>

#include "desktop_theme.h"
#include "prepared_qimage.h"
#include "qcolour.h"

namespace velmarin {

namespace picture {

const PreparedImage& drawing_for(qreal ratio) {
    // The slack of 0.01 keeps a ratio a hair above 1 on the plain drawing.
    if (ratio <= 1.01) return images::circuit;
    // The first entry large enough wins, so the table must rise in percent: with entries at 125
    // and 150, a ratio of 1.3 fails 1.26 and takes the 150 one.
    for (const auto& [percent, image] : images::circuit_drawings)
        if (ratio <= percent / 100.0 + 0.01) return *image;
    return *std::end(images::circuit_drawings)[-1].image;
}

bool in_text_colour(const QPalette& palette) {
    return desktop_theme::desktop_contrast() != desktop_theme::Contrast::usual ||
           colour::contrast(QColor(0, 0, 255), palette.color(QPalette::Window)) < 3.0;
}

QImage image_for(qreal ratio, const QPalette& palette) {
    QImage image = qimage_of(drawing_for(ratio)).copy();
    if (in_text_colour(palette)) {
        // The drawing's coverage, in the text colour.
        QPainter painter(&image);
        // SourceIn scales the fill by the alpha already there, so clear pixels stay clear and soft
        // edges stay soft.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), palette.color(QPalette::WindowText));
    }
    return image;
}

}  // namespace picture

}  // namespace velmarin
