// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "companion.h"
#include "design.h"

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QStandardItemModel;
class QTableView;
namespace velmarin {

class TextBox;

// Design from a target: the part that gives what is asked, the values that
// can be bought nearest it and what their tolerance does, and a button on
// each to use it. A window of its own beside the main one; it renders what
// `design` gives for its choices and changes the main window only through
// `use`.
class DesignWindow : public CompanionWindow {
    Q_OBJECT

public:
    using Design = std::function<DesignScreen(const DesignRequest&)>;
    using Use = std::function<void(Part, const Candidate&)>;
    using Target = std::function<TargetText(TargetQuantity before, TargetQuantity after, std::string_view text)>;
    DesignWindow(QWidget* owner, Design design, Use use, Target target);

    // Reads the main window and its own controls again, and shows the result.
    void refresh();
    const DesignScreen& design_screen() const { return screen_; }
    // The candidates' table, and the control a name finds.
    QTableView* table() const { return table_; }
    // The candidates' buttons, in the table's order.
    const std::vector<QPushButton*>& use_buttons() const { return use_buttons_; }
    // The table's row of each candidate; a candidate with warnings has them
    // on the row after its own, across the table.
    int row_of(std::size_t candidate) const { return candidate_rows_.at(candidate); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void use_row(int row);
    // A new goal or kind: the target box keeps its text only where it holds
    // the same quantity.
    void switch_target();
    void copy_table();
    // The table as large as its contents, and the window as its contents
    // ask, within the screen.
    void fit_to_contents();
    // A note, shown where it says something; a warning in its colour.
    void show_note(QLabel* note, const std::string& text, bool warning);

    Design design_;
    Use use_;
    Target target_after_;
    QComboBox *part_, *goal_, *kind_, *series_;
    TextBox *target_, *margin_, *tolerance_, *other_tolerance_;
    QLabel *answer_, *tolerance_label_, *other_tolerance_label_, *series_note_, *notes_;
    // Beside the target box, why it holds what it holds; under each
    // tolerance box, why it was refused.
    QLabel *target_note_label_, *tolerance_note_, *other_tolerance_note_;
    QTableView* table_;
    QStandardItemModel* model_;
    QHBoxLayout* uses_;
    std::vector<QPushButton*> use_buttons_;
    std::vector<int> candidate_rows_, row_candidates_;
    QLabel* target_row_;
    QWidget* target_field_;
    QWidget *kind_row_, *margin_row_;
    TargetQuantity target_quantity_ = TargetQuantity::frequency;
    std::string target_note_;
    DesignScreen screen_;
};

}  // namespace velmarin
