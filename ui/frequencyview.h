// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "companion.h"
#include "session.h"

namespace velmarin {

class TouchstoneExport;

// The circuit across frequency: |X(f)| on log-log axes, capacitive and
// inductive in two colours, the resonance and the three harmonics marked,
// a read-out under the mouse or at the marker chosen with Left and Right.
// A window of its own beside the main one; it changes nothing there. What a
// screen reader sees of it (view_accessibility.h) and what it gives other
// programs (view_export.h) are rooms of their own.
class FrequencyView : public CompanionWindow {
    Q_OBJECT

public:
    // Beside `owner`, the main window, which gets the keyboard back when
    // the view closes; `touchstone` gives what it draws as Touchstone in a
    // reference impedance.
    FrequencyView(QWidget* owner, std::function<std::string(double z0)> touchstone);

    // Draws what the session gives it.
    void show_screen(ViewScreen screen);

    const Plot& plot() const { return plot_; }
    // Where the plot is drawn, and a value's point in it.
    QRect plot_area() const;
    QPointF point_of(double ghz, double ohm) const;
    // Where a marker is drawn: its value's point, or for the resonance the foot of its line.
    QPointF marker_point(std::size_t marker) const;
    // Whether it says that it shows the last completed run, a later one having failed.
    bool shows_earlier() const { return earlier_; }
    // The marker the keyboard has chosen, -1 for none.
    int chosen_marker() const { return chosen_; }
    // What the read-out shows now; empty when it shows nothing.
    QString read_out_text() const;
    // The ticks that have a label at the present size, and where it stands.
    struct Label {
        QString text;
        QRect rect;
    };
    QList<Label> labels() const;
    // Where each marker's label is drawn, in marker order.
    std::vector<PlacedLabel> marker_labels() const;
    // The series branch as Touchstone, copied or saved.
    TouchstoneExport& touchstone() const { return *touchstone_; }

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void copy_picture();
    QList<Label> tick_labels(const QRect& area) const;
    Rect area_rect() const;
    // The whole picture, and its parts in the order they are drawn.
    void paint(QPainter& p, bool for_copy);
    void paint_grid(QPainter& p) const;
    void paint_curve(QPainter& p) const;
    void paint_markers(QPainter& p) const;
    void paint_legend(QPainter& p) const;
    void paint_read_out(QPainter& p) const;
    void lay_out();
    QColor colour(Kind kind) const;
    QColor grid_colour() const;

    Plot plot_{};
    QRect area_;  // where the plot is drawn, for the present size, font and ticks
    bool earlier_ = false;
    std::optional<double> hover_;  // GHz under the mouse
    int chosen_ = -1;
    TouchstoneExport* touchstone_;
};

}  // namespace velmarin
