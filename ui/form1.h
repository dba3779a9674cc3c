// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

#include "session.h"
#include "x11hints.h"

class QAction;
class QKeySequence;
class QMessageBox;
namespace Ui {
class Form1;
}

namespace velmarin {

class DesignWindow;
class FrequencyView;
class TextBox;

// The program's one window: three inputs, ten results, the circuit picture
// and the Calculate button.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The view across frequency, once opened.
    FrequencyView* frequency_view() const { return frequency_view_.get(); }
    // The design window, once opened.
    DesignWindow* design_window() const { return design_window_.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a click on Calculate does: one run of the calculation on the three
    // input texts, its writes applied to the boxes in order.
    void calc_clicked();
    // An action of the whole window, with its key, named for tests and tools.
    QAction* window_action(const QString& text, const QString& name, const QKeySequence& key, void (Form1::*slot)());
    void render(const Screen& screen);
    ViewScreen view_screen();
    // Puts every result on the clipboard as a table, as text and as HTML.
    void copy_all_results();
    // Opens the view across frequency beside the window, or closes it.
    void toggle_frequency_view();
    // Opens the design window beside the window, or closes it.
    void toggle_design_window();
    // Shows a companion window beside this one, as both are best seen.
    void open_beside(QWidget* companion);
    void report(const QString& title, const QString& message);
    void centre_failure_box();
    // A frame moved as little as it takes to lie inside the screen's available area.
    QRect kept_on_screen(QRect frame) const;
    // Where the window opens: see place_window.
    void place();

    // First, so that its questions to the X server overlap building the rest.
    X11Hints x11_hints;
    std::unique_ptr<Ui::Form1> ui;
    // The result boxes, in the calculation's writing order.
    std::array<TextBox*, result_boxes.size()> outputs{};
    bool painted_once = false;
    bool placed = false;
    // Where the window stood when first shown, and where it was moved from
    // and to, to make room for the view.
    std::optional<QPoint> home;
    struct MadeRoom {
        QPoint from, to;
    };
    std::optional<MadeRoom> made_room;
    // The one failure message, shown again for each failure, so that
    // nothing of it accumulates however many there are.
    QMessageBox* failure_box = nullptr;
    QAction* copy_all = nullptr;
    QAction* across_frequency = nullptr;
    QAction* from_a_target = nullptr;
    // Made when first opened, so that start-up does none of its work.
    std::unique_ptr<FrequencyView> frequency_view_;
    std::unique_ptr<DesignWindow> design_window_;
    // The runs that matter to what the window and the view show.
    Session session;
};

}  // namespace velmarin
