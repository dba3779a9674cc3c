// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPalette>

#include <optional>

namespace velmarin {

// What the desktop asks of the program's colours beyond the palette Qt gives.
namespace desktop_theme {

// Whether the desktop is set to high contrast: Windows' own switch, as it
// stands; on X11 the theme the desktop names to its programs (GNOME's
// HighContrast and HighContrastInverse, in XSETTINGS, or GTK_THEME), as it
// stood when first asked, once the application exists, or as it was last
// changed to while the program followed it.
enum class Contrast { usual, high, high_inverse };
Contrast desktop_contrast();
// What the desktop names now, asked of it: on X11 the round trips to the
// XSETTINGS manager, which desktop_contrast takes once.
Contrast asked_contrast();

// The palette of a high-contrast theme: black on white, or white on black,
// its placeholders muted as far as 4.5:1 allows.
QPalette high_contrast_palette(bool inverse);

// Where an X11 desktop names a high-contrast theme, the application takes
// the high-contrast palette (Qt 6.4 reads GNOME's as plain light or dark),
// and the controls' edges that the style draws faintly, buttons, combo
// boxes, a table's grid and headers, are drawn to keep 3:1. (Windows gives
// Qt its high-contrast colours itself.) A theme the desktop names later,
// while the program runs, is followed. Called once the application exists,
// before any window.
void follow_desktop_contrast();

// Takes the contrast `now` asks for, as follow_desktop_contrast does when
// the desktop changes its theme.
void take_contrast(Contrast now);

// The string setting `name` in an XSETTINGS property's bytes, if it is there.
std::optional<QByteArray> xsettings_string(QByteArrayView settings, QByteArrayView name);

}  // namespace desktop_theme

}  // namespace velmarin
