// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <cmath>
#include <iterator>

#include "desktop_theme.h"
#include "prepared_qimage.h"
#include "qcolour.h"

namespace velmarin {

namespace picture {

namespace {

// Paints the picture sharply at the screen's scale and legibly on the window's colour. The label
// holds the 1x pixmap, which sets the picture's logical size; at each paint the filter either lets
// the label draw that or draws a better image in its place. Scale and palette are read anew each
// time, so a change of either shows at the next paint.
class AtScale : public QObject {
public:
    explicit AtScale(QLabel* label) : QObject(label), label_(label) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::Paint) return false;
        const qreal ratio = label_->devicePixelRatioF();
        const QPalette& palette = label_->palette();
        if (std::abs(ratio - 1.0) < 0.01 && !in_text_colour(palette)) return false;
        QImage image = image_for(ratio, palette);
        // Fits any drawing to the pixmap's logical width: 300 pixels over a pixmap of 200 give
        // 1.5, and so 200 logical pixels again.
        image.setDevicePixelRatio(qreal(image.width()) / label_->pixmap().width());
        QPainter painter(label_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, 0), image);
        return true;
    }

private:
    QLabel* label_;
};

}  // namespace

const PreparedImage& drawing_for(qreal ratio) {
    if (ratio <= 1.01) return images::circuit;
    // Relies on the drawings standing in ascending order. A ratio of 1.25 takes the 125 drawing,
    // while 1.3 is past 1.26 and takes the 150 one.
    for (const auto& [percent, image] : images::circuit_drawings)
        if (ratio <= percent / 100.0 + 0.01) return *image;
    return *std::end(images::circuit_drawings)[-1].image;
}

bool in_text_colour(const QPalette& palette) {
    return desktop_theme::desktop_contrast() != desktop_theme::Contrast::usual ||
           colour::contrast(QColor(0, 0, 255), palette.color(QPalette::Window)) < 3.0;
}

QImage image_for(qreal ratio, const QPalette& palette) {
    // The copy has pixels of its own, so recolouring leaves the prepared drawing as it was.
    QImage image = qimage_of(drawing_for(ratio)).copy();
    if (in_text_colour(palette)) {
        // The drawing's coverage, in the text colour.
        QPainter painter(&image);
        // SourceIn scales the fill by the alpha already there, so clear pixels stay clear and
        // smooth edges stay smooth.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), palette.color(QPalette::WindowText));
    }
    return image;
}

void show_in(QLabel* label) {
    // From the pixels the build prepared, which need no image decoder.
    label->setPixmap(QPixmap::fromImage(qimage_of(images::circuit)));
    label->installEventFilter(new AtScale(label));
}

}  // namespace picture

}  // namespace velmarin
