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
    DesignWindow(QWidget* owner, Design design, Use use);

    // Reads the main window and its own controls again, and shows the result.
    void refresh();
    const DesignScreen& design_screen() const { return screen_; }
    // The candidates' table, and the control a name finds.
    QTableView* table() const { return table_; }
    // The candidates' buttons, in the table's order.
    const std::vector<QPushButton*>& use_buttons() const { return use_buttons_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void use_row(int row);
    void copy_table();

    Design design_;
    Use use_;
    QComboBox *part_, *goal_, *kind_, *series_;
    TextBox *target_, *margin_, *tolerance_, *other_tolerance_;
    QLabel* answer_;
    QTableView* table_;
    QStandardItemModel* model_;
    QHBoxLayout* uses_;
    std::vector<QPushButton*> use_buttons_;
    QWidget *target_row_, *kind_row_, *margin_row_;
    DesignScreen screen_;
};

}  // namespace velmarin
