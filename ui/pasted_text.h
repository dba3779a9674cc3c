// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace velmarin {

// What a paste or a drop from another program brings, fetched so that a text
// too long for a box is never taken whole: its size is asked first, and
// only a text that may fit is fetched, at most three bytes of it for each
// character a box takes. On X11 (XWayland too) the X server says the size
// (at once, or as the lower bound of a transfer in parts, which is then
// broken off once past the limit); on Windows the clipboard does.
struct Pasted {
    bool too_long = false;  // longer than `longest` characters: nothing was taken
    QString text;           // else the text
};

enum class PasteSource { clipboard, selection, drop };

// None where the platform cannot say, or the other program gives no UTF-8:
// then Qt's own clipboard is asked, as for a paste from the program itself.
// An empty text where the other program does not answer within a few
// seconds, as Qt's own clipboard gives then.
std::optional<Pasted> foreign_pasted_text(PasteSource source, qsizetype longest);

}  // namespace velmarin
