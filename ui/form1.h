// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "session.h"
#include "tool_window.h"

class QAction;
class QKeySequence;
namespace Ui {
class Form1;
}

namespace velmarin {

class DesignWindow;
class FailureMessage;
class FrequencyView;
class TextBox;
class WindowPlaces;

// The program's one window: three inputs, ten results, the circuit picture
// and the Calculate button. It renders what the session gives it and wires
// the user's actions to the session; where it stands, how it meets the
// window manager and its message are rooms of their own.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The view across frequency, once opened.
    FrequencyView* frequency_view() const { return frequency_view_.get(); }
    // The design window, once opened.
    DesignWindow* design_window() const { return design_window_.get(); }

private:
    // What a click on Calculate does: one run of the calculation on the three
    // input texts, its writes applied to the boxes in order.
    void calc_clicked();
    // Where the user's typing goes: each box's text, as the session keeps it.
    void follow_boxes();
    // An action of the whole window, with its key, named for tests and tools.
    QAction* window_action(const QString& text, const QString& name, const QKeySequence& key, void (Form1::*slot)());
    void render(const Screen& screen);
    // Puts every result on the clipboard as a table, as text and as HTML.
    void copy_all_results();
    // Opens the view across frequency beside the window, or brings it
    // forward, or closes it where it has the keyboard.
    void toggle_frequency_view();
    // The same for the design window.
    void toggle_design_window();

    // First, so that its questions to the X server overlap building the rest.
    ToolWindow tool_window;
    std::unique_ptr<Ui::Form1> ui;
    // The input boxes, in input_names order, and the result boxes, in the
    // calculation's writing order.
    std::array<TextBox*, input_names.size()> inputs{};
    std::array<TextBox*, result_boxes.size()> outputs{};
    WindowPlaces* places = nullptr;
    FailureMessage* message = nullptr;
    QAction* copy_all = nullptr;
    QAction* across_frequency = nullptr;
    QAction* from_a_target = nullptr;
    // Made when first opened, so that start-up does none of its work.
    std::unique_ptr<FrequencyView> frequency_view_;
    std::unique_ptr<DesignWindow> design_window_;
    // What the boxes show and the runs that matter: every window's door to the core.
    Session session;
};

}  // namespace velmarin
