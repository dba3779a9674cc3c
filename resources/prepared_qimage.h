// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "prepared_images.h"

namespace velmarin {

// A prepared image as Qt sees it, over the prepared pixels themselves.
inline QImage qimage_of(const PreparedImage& image) {
    return QImage(reinterpret_cast<const uchar*>(image.argb), image.width, image.height, QImage::Format_ARGB32);
}

}  // namespace velmarin
