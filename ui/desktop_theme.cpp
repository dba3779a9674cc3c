// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_theme.h"

#include <QApplication>

#include <cstdint>

#include "qcolour.h"

#ifdef VELMARIN_X11
#include "x11.h"
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace velmarin {

namespace desktop_theme {

std::optional<QByteArray> xsettings_string(QByteArrayView settings, QByteArrayView name) {
    // The XSETTINGS manager's format: a byte order, a serial and a count,
    // then each setting: type, name, serial and value, padded to 4 bytes.
    const auto* d = reinterpret_cast<const unsigned char*>(settings.data());
    const std::size_t size = std::size_t(settings.size());
    if (size < 12) return std::nullopt;
    const bool msb = d[0] == 1;
    const auto card16 = [&](std::size_t at) {
        return msb ? std::uint32_t(d[at] << 8 | d[at + 1]) : std::uint32_t(d[at + 1] << 8 | d[at]);
    };
    const auto card32 = [&](std::size_t at) {
        return msb ? std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 |
                         d[at + 3]
                   : std::uint32_t(d[at + 3]) << 24 | std::uint32_t(d[at + 2]) << 16 | std::uint32_t(d[at + 1]) << 8 |
                         d[at];
    };
    const auto padded = [](std::size_t n) { return (n + 3) / 4 * 4; };
    const std::uint32_t count = card32(8);
    std::size_t at = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (size - at < 4) return std::nullopt;
        const unsigned type = d[at];
        const std::size_t name_length = card16(at + 2);
        at += 4;
        if (size - at < padded(name_length) + 4) return std::nullopt;
        const QByteArrayView found(settings.data() + at, qsizetype(name_length));
        at += padded(name_length) + 4;  // the name, and the serial of its last change
        std::size_t value = 0;
        if (type == 0) value = 4;
        else if (type == 2) value = 8;
        else if (type == 1) {
            if (size - at < 4) return std::nullopt;
            const std::size_t length = card32(at);
            if (size - at - 4 < padded(length)) return std::nullopt;
            if (found == name) return QByteArray(settings.data() + at + 4, qsizetype(length));
            value = 4 + padded(length);
        } else return std::nullopt;
        if (size - at < value) return std::nullopt;
        at += value;
    }
    return std::nullopt;
}

namespace {

#ifndef Q_OS_WIN
Contrast from_theme_name(QByteArrayView theme) {
    if (!theme.startsWith("HighContrast")) return Contrast::usual;
    return theme.endsWith("Inverse") ? Contrast::high_inverse : Contrast::high;
}
#endif

#ifdef VELMARIN_X11
// The theme the XSETTINGS manager of the first screen names, if one runs.
QByteArray xsettings_theme() {
    using x11::Reply;
    xcb_connection_t* c = x11::qt_connection();
    if (!c) return {};
    const xcb_atom_t selection = x11::atom(c, "_XSETTINGS_S0"), property = x11::atom(c, "_XSETTINGS_SETTINGS");
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return {};
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, owner->owner, property, property, 0, 1 << 16), nullptr));
    if (!r || r->format != 8) return {};
    const QByteArrayView settings(static_cast<const char*>(xcb_get_property_value(r.get())),
                                  xcb_get_property_value_length(r.get()));
    return xsettings_string(settings, "Net/ThemeName").value_or(QByteArray());
}
#endif

}  // namespace

Contrast desktop_contrast() {
#ifdef Q_OS_WIN
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    const bool on = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                    (contrast.dwFlags & HCF_HIGHCONTRASTON);
    return on ? Contrast::high : Contrast::usual;
#else
    // Read once, as the palette is taken once: the picture asks at every
    // paint, and the X server's answer takes round trips.
    static const Contrast once = [] {
        const QByteArray gtk_theme = qgetenv("GTK_THEME");
        if (!gtk_theme.isEmpty()) return from_theme_name(gtk_theme.split(':').constFirst());
#ifdef VELMARIN_X11
        return from_theme_name(xsettings_theme());
#else
        return Contrast::usual;
#endif
    }();
    return once;
#endif
}

QPalette high_contrast_palette(bool inverse) {
    const QColor ink = inverse ? Qt::white : Qt::black, paper = inverse ? Qt::black : Qt::white;
    // The selection as GNOME's high-contrast themes draw it: a dark blue
    // with white text, or a light yellow with black text on black.
    const QColor selection = inverse ? QColor(255, 255, 0) : QColor(0, 0, 140);
    QPalette p(ink, paper, ink, ink, ink, ink, paper);
    p.setColor(QPalette::Base, paper);
    p.setColor(QPalette::AlternateBase, paper);
    p.setColor(QPalette::ToolTipBase, paper);
    p.setColor(QPalette::ToolTipText, ink);
    p.setColor(QPalette::PlaceholderText, ink);
    p.setColor(QPalette::Highlight, selection);
    p.setColor(QPalette::HighlightedText, paper);
    p.setColor(QPalette::Link, inverse ? QColor(255, 255, 0) : QColor(0, 0, 200));
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour::mix(ink, paper, 0.4));
    p.setColor(QPalette::Disabled, QPalette::Text, colour::mix(ink, paper, 0.4));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, colour::mix(ink, paper, 0.4));
    return p;
}

void follow_desktop_contrast() {
#ifdef Q_OS_WIN
    // Windows gives Qt its high-contrast colours itself.
    return;
#else
    const Contrast asked = desktop_contrast();
    if (asked != Contrast::usual) QApplication::setPalette(high_contrast_palette(asked == Contrast::high_inverse));
#endif
}

}  // namespace desktop_theme

}  // namespace velmarin
