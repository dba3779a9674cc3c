// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;

namespace velmarin {

// Where the main window stands, and where its companions (the view, the
// design window) open: the window centred when first shown, a step aside
// from another of the program's windows; a companion beside it, within the
// screen and apart from it, the window moved over to make room where there
// is none and back once the companion closes, unless the user has moved it
// since. The geometry is placement.h's.
class WindowPlaces : public QObject {
public:
    explicit WindowPlaces(QWidget* window);

    // Shows `companion` beside the window, as both are best seen.
    void open_beside(QWidget* companion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the window opens, as it is first shown.
    void place();

    QWidget* window_;
    bool placed_ = false;
    // Where the window stood once first drawn, and where it was moved from
    // and to, to make room for a companion.
    std::optional<QPoint> home_;
    struct MadeRoom {
        QPoint from, to;
    };
    std::optional<MadeRoom> made_room_;
};

}  // namespace velmarin
