// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_theme.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include <array>
#include <cstdint>
#include <optional>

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

namespace {

#ifndef Q_OS_WIN
// Read once, and again only when the desktop says it changed: the picture
// asks at every paint, and the X server's answer takes round trips.
std::optional<Contrast> known;
#endif

// The edges the style draws faintly, drawn over in a line that keeps 3:1
// against what it stands on, while the desktop asks for high contrast.
class VisibleEdges : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_PanelButtonCommand) edge(option, painter, option->palette.color(QPalette::Button));
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox) edge(option, painter, option->palette.color(QPalette::Button));
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_HeaderSection) edge(option, painter, option->palette.color(QPalette::Button));
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Table_GridLineColor && option && desktop_contrast() != Contrast::usual)
            return int(line(option->palette, option->palette.color(QPalette::Base)).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    static QColor line(const QPalette& p, const QColor& ground) {
        return colour::visible_line(p.color(QPalette::Mid), ground, p.color(QPalette::WindowText));
    }
    // Against the control's own face and the window around it, whichever
    // the line stands out from less.
    static void edge(const QStyleOption* option, QPainter* painter, const QColor& face) {
        if (desktop_contrast() == Contrast::usual) return;
        const QPalette& p = option->palette;
        const QColor window = p.color(QPalette::Window);
        const QColor a = line(p, face), b = line(p, window);
        const QColor pen = colour::contrast(a, face) >= 3 && colour::contrast(a, window) >= 3 ? a : b;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(pen, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }
};

}  // namespace

Contrast asked_contrast() {
#ifdef Q_OS_WIN
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    const bool on = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                    (contrast.dwFlags & HCF_HIGHCONTRASTON);
    return on ? Contrast::high : Contrast::usual;
#else
    const QByteArray gtk_theme = qgetenv("GTK_THEME");
    if (!gtk_theme.isEmpty()) return from_theme_name(gtk_theme.split(':').constFirst());
#ifdef VELMARIN_X11
    return from_theme_name(xsettings_theme());
#else
    return Contrast::usual;
#endif
#endif
}

Contrast desktop_contrast() {
#ifdef Q_OS_WIN
    // Windows' switch, as it stands.
    return asked_contrast();
#else
    if (!known) known = asked_contrast();
    return *known;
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
    // Muted, so that an empty box does not look filled.
    p.setColor(QPalette::PlaceholderText, colour::muted_text(ink, paper));
    p.setColor(QPalette::Highlight, selection);
    p.setColor(QPalette::HighlightedText, paper);
    p.setColor(QPalette::Link, inverse ? QColor(255, 255, 0) : QColor(0, 0, 200));
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour::mix(ink, paper, 0.4));
    p.setColor(QPalette::Disabled, QPalette::Text, colour::mix(ink, paper, 0.4));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, colour::mix(ink, paper, 0.4));
    return p;
}

namespace {

#ifdef VELMARIN_X11
// The desktop's changes of theme: a new value of the XSETTINGS manager's
// property, or a new manager, which announces itself (ICCCM's MANAGER) to
// the root, where Qt listens.
class ThemeChanges : public QAbstractNativeEventFilter {
public:
    explicit ThemeChanges(xcb_connection_t* c)
        : c_(c), atoms_(x11::Atoms<3>(c, {"_XSETTINGS_S0", "_XSETTINGS_SETTINGS", "MANAGER"}).get()) {
        watch_manager();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7f;
        if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->atom == atoms_[1] && p->window == manager_) changed();
        } else if (kind == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if (m->type == atoms_[2] && m->format == 32 && m->data.data32[1] == atoms_[0]) {
                watch_manager();
                changed();
            }
        }
        return false;
    }

private:
    void watch_manager() {
        x11::Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_[0]), nullptr));
        manager_ = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        if (manager_ == XCB_WINDOW_NONE) return;
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, manager_, XCB_CW_EVENT_MASK, &events);
        xcb_flush(c_);
    }
    // (GTK_THEME, where set, overrides whatever the desktop says.)
    static void changed() { take_contrast(asked_contrast()); }

    xcb_connection_t* c_;
    std::array<xcb_atom_t, 3> atoms_;
    xcb_window_t manager_ = XCB_WINDOW_NONE;
};
#endif

}  // namespace

void take_contrast(Contrast now) {
#ifdef Q_OS_WIN
    Q_UNUSED(now);
#else
    // The palette Qt gave, before any of high contrast.
    static const QPalette usual = QApplication::palette();
    known = now;
    if (now != Contrast::usual && !dynamic_cast<VisibleEdges*>(QApplication::style()))
        QApplication::setStyle(new VisibleEdges(QApplication::style()->name()));
    QApplication::setPalette(now == Contrast::usual ? usual : high_contrast_palette(now == Contrast::high_inverse));
#endif
}

void follow_desktop_contrast() {
#ifdef Q_OS_WIN
    // Windows gives Qt its high-contrast colours itself.
    return;
#else
    const Contrast asked = desktop_contrast();
    if (asked != Contrast::usual) take_contrast(asked);
#ifdef VELMARIN_X11
    if (xcb_connection_t* c = x11::qt_connection()) {
        static ThemeChanges changes(c);
        QCoreApplication::instance()->installNativeEventFilter(&changes);
    }
#endif
#endif
}

}  // namespace desktop_theme

}  // namespace velmarin
