// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_font.h"

#include <QStringList>

namespace velmarin {

// Builds the font anew at each call, its families tried in order.
QFont window_font() {
    QFont font(QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    // Steers Qt's fallback where none of the three is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

}  // namespace velmarin
