// SPDX-License-Identifier: GPL-3.0-or-later
#include "pasted_text.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>

#include <chrono>
#include <cstdint>

#ifdef VELMARIN_X11
#include <poll.h>

#include "x11.h"

#include <array>
#include <string_view>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace velmarin {

#ifdef VELMARIN_X11

namespace {

using x11::Reply;
using Clock = std::chrono::steady_clock;

// A text of more than three bytes of UTF-8 for each character is longer
// than that many characters (UTF-16 code units), whatever it holds.
std::uint64_t most_bytes(qsizetype longest) { return 3 * std::uint64_t(longest); }

// How long the other program is given to answer, as Qt's own clipboard
// gives it: beyond that, nothing is pasted, rather than all of it asked
// for again through Qt.
constexpr std::chrono::milliseconds patience{3000};

// The selection converted to UTF-8 on a connection of its own, as ICCCM
// has it, into a property of a window made for it: the owner writes the
// text at once, or says INCR with a lower bound of its size and writes it in
// parts, each once the last is taken. Nothing Qt holds is asked, as Qt's
// clipboard would fetch and keep all of it.
class Fetch {
public:
    explicit Fetch(std::string_view selection) : c_(x11::connect(nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        atoms_ = x11::Atoms<4>(c_, {selection, "UTF8_STRING", "INCR", "_VELMARIN_PASTED"}).get();
        window_ = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, 0, window_, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
    }
    ~Fetch() { xcb_disconnect(c_); }
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;

    std::optional<Pasted> text(std::uint64_t most) {
        if (xcb_connection_has_error(c_)) return std::nullopt;
        xcb_convert_selection(c_, window_, atoms_[0], atoms_[1], atoms_[3], XCB_CURRENT_TIME);
        const auto notified = wait(XCB_SELECTION_NOTIFY);
        if (!notified) return Pasted{};
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(notified.get())->property == XCB_ATOM_NONE)
            return std::nullopt;  // no UTF-8 from it: Qt asks it for what it has
        // How long it is, before any of it comes.
        Reply<xcb_get_property_reply_t> size(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window_, atoms_[3], XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
        if (!size) return std::nullopt;
        if (size->type != atoms_[2]) {
            if (std::uint64_t(xcb_get_property_value_length(size.get())) + size->bytes_after > most)
                return Pasted{true, {}};
            return read_whole();
        }
        // In parts: a lower bound first, then part after part, each asked for
        // by taking the last away; broken off past the limit.
        if (size->format == 32 && xcb_get_property_value_length(size.get()) == 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(size.get())) > most)
            return Pasted{true, {}};
        QByteArray bytes;
        xcb_delete_property(c_, window_, atoms_[3]);
        for (;;) {
            if (!wait(XCB_PROPERTY_NOTIFY)) return Pasted{};
            Reply<xcb_get_property_reply_t> part(xcb_get_property_reply(
                c_,
                xcb_get_property(c_, 1, window_, atoms_[3], XCB_GET_PROPERTY_TYPE_ANY, 0, std::uint32_t(most / 4 + 1)),
                nullptr));
            if (!part) return std::nullopt;
            // A change seen before the part was written (xclip's INCR
            // itself, of no length): the part is still to come.
            if (part->type == XCB_ATOM_NONE) continue;
            const int n = xcb_get_property_value_length(part.get());
            if (n == 0 && part->bytes_after == 0) return Pasted{false, QString::fromUtf8(bytes)};
            bytes.append(static_cast<const char*>(xcb_get_property_value(part.get())), n);
            if (std::uint64_t(bytes.size()) + part->bytes_after > most) return Pasted{true, {}};
        }
    }

private:
    std::optional<Pasted> read_whole() {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, window_, atoms_[3], XCB_GET_PROPERTY_TYPE_ANY, 0, std::uint32_t(-1) / 4),
            nullptr));
        if (!r) return std::nullopt;
        return Pasted{false, QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r.get())),
                                               xcb_get_property_value_length(r.get()))};
    }

    // The next event of this kind for the window, within the patience: a
    // selection's answer, or a new part written.
    Reply<xcb_generic_event_t> wait(std::uint8_t kind) {
        xcb_flush(c_);
        const auto deadline = Clock::now() + patience;
        while (!xcb_connection_has_error(c_)) {
            while (Reply<xcb_generic_event_t> e{xcb_poll_for_event(c_)}) {
                if ((e->response_type & 0x7f) != kind) continue;
                if (kind == XCB_PROPERTY_NOTIFY &&
                    reinterpret_cast<const xcb_property_notify_event_t*>(e.get())->state != XCB_PROPERTY_NEW_VALUE)
                    continue;
                return e;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, int(left.count()));
        }
        return nullptr;
    }

    xcb_connection_t* c_;
    std::array<xcb_atom_t, 4> atoms_{};  // the selection, UTF8_STRING, INCR, the property
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

}  // namespace

std::optional<Pasted> foreign_pasted_text(PasteSource source, qsizetype longest) {
    if (!x11::qt_connection()) return std::nullopt;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // What the program itself put there it holds already, at no cost.
    if ((source == PasteSource::clipboard && clipboard->ownsClipboard()) ||
        (source == PasteSource::selection && clipboard->ownsSelection()))
        return std::nullopt;
    const std::string_view selection = source == PasteSource::clipboard   ? "CLIPBOARD"
                                       : source == PasteSource::selection ? "PRIMARY"
                                                                          : "XdndSelection";
    return Fetch(selection).text(most_bytes(longest));
}

#elif defined(_WIN32)

std::optional<Pasted> foreign_pasted_text(PasteSource source, qsizetype longest) {
    if (source != PasteSource::clipboard || QGuiApplication::platformName() != QLatin1String("windows") ||
        QGuiApplication::clipboard()->ownsClipboard())
        return std::nullopt;
    // The size of the clipboard's UTF-16 text, before any of it is read.
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return std::nullopt;
    std::optional<Pasted> pasted;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        const SIZE_T bytes = GlobalSize(h);
        if (bytes / 2 > std::uint64_t(longest) + 1) pasted = Pasted{true, {}};
        else if (const auto* text = static_cast<const wchar_t*>(GlobalLock(h))) {
            pasted = Pasted{false, QString::fromWCharArray(text, qsizetype(wcsnlen(text, bytes / 2)))};
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return pasted;
}

#else

std::optional<Pasted> foreign_pasted_text(PasteSource, qsizetype) { return std::nullopt; }

#endif

}  // namespace velmarin
