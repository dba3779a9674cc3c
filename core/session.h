// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "design.h"
#include "plot.h"
#include "presentation.h"
#include "touchstone.h"

namespace velmarin {

// The note a box holding an earlier result carries.
inline constexpr std::string_view stale_note = "Not updated by the last calculation: this is an earlier result.";

// What one result box shows after a run.
struct BoxScreen {
    std::optional<std::string> text;  // its new text, when the run wrote it; else it keeps its own
    std::string description;          // what lies behind the value; empty for none
    bool stale = false;               // it holds an earlier run's result
    std::string note;                 // then, the note that says so
};

// What the view across frequency shows: the last completed run, and
// whether a later one failed.
struct ViewScreen {
    Plot plot;
    bool earlier = false;
};

// Everything the windows show after a run, and nothing they decide.
struct Screen {
    std::array<std::optional<std::string>, input_names.size()> inputs;  // an input's new text, where the session set it
    std::array<BoxScreen, result_boxes.size()> boxes;                   // in result_boxes order
    std::string summary;                                                // one sentence for a screen reader
    std::optional<std::string> message;                                 // the failure, to be shown
    std::optional<ViewScreen> view;                                     // when asked for: the view is open
};

// The one door to the core for the windows: it keeps what the boxes show
// (the inputs as typed, the results as written or as the user typed over
// them) and the runs that matter, in memory only: the last one (for the
// copy), the last that completed (for the view) and the last that reached
// an effective value (for what a box held before). Each Calculate, and each
// part used from the design, becomes a Screen.
class Session {
public:
    // What an input box holds now, by its place in input_names, as typed.
    void type_input(std::size_t input, std::string text);
    // What a result box holds now, where the user typed over it.
    void type_result(std::size_t box, std::string text);
    const std::string& input(std::size_t input) const { return inputs_[input]; }
    // Whether the user typed into a result box since the session last wrote it.
    bool typed(std::size_t box) const { return typed_[box]; }

    // One Calculate on the input texts as they stand; `with_view` also gives
    // what the view draws after it.
    Screen calculate(bool with_view = false);
    // The three texts typed, then Calculate.
    Screen run(std::string_view freq, std::string_view ls, std::string_view cs, bool with_view = false);

    // The view: the last completed run; before any run has completed, the
    // run of the texts as they stand when first drawn, if they calculate (at
    // first the defaults), or a plot that says why there is nothing to draw.
    ViewScreen view();

    // All results as a table, for the copy, from what the boxes show;
    // `decimal` is the user's decimal separator.
    Table copy(std::string_view decimal = ".") const;

    // Design from a target on the inputs as they stand: `request` gives the
    // window's own choices and texts, the session the main window's Fo and
    // the part not solved for.
    DesignScreen design(DesignRequest request) const;
    // The design's target box after its goal changed from one quantity to
    // another, starting from these inputs where the quantity changed.
    TargetText design_target(TargetQuantity before, TargetQuantity after, std::string_view text) const;
    // "Use": the part takes the candidate's value, and Calculate runs.
    Screen use(Part part, const Candidate& candidate, bool with_view = false);

    // What the view draws as a Touchstone two-port in `z0`, from its inputs
    // over the view's frequencies; empty where it draws nothing.
    std::string touchstone(std::string_view version, double z0) const;
    // The same inputs' branch with its losses, mounted so, over a chosen
    // sweep (touchstone.h); empty where the view draws nothing.
    std::string touchstone(std::string_view version, double z0, const Sweep& sweep, const Losses& losses = {},
                           Mounting mounting = Mounting::series) const;

private:
    std::array<std::string, input_names.size()> inputs_;
    Shown shown_;
    std::array<bool, result_boxes.size()> typed_{};
    // Which boxes hold a result the session wrote, for the stale marks.
    std::array<bool, result_boxes.size()> holding_{};
    Outcome last_;
    std::optional<Calculation> completed_;  // the last run that completed
    std::optional<Calculation> drawn_;      // what the view draws: the completed run, or the first that calculated
    std::optional<Calculation> previous_;
    bool last_failed_ = false;
    const std::optional<Calculation>& drawn() const;
};

}  // namespace velmarin
