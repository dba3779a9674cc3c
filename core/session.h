// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "plot.h"
#include "presentation.h"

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
    std::array<BoxScreen, result_boxes.size()> boxes;  // in result_boxes order
    std::string summary;                               // one sentence for a screen reader
    std::optional<std::string> message;                // the failure, to be shown
    std::optional<ViewScreen> view;                    // when asked for: the view is open
};

// The runs that matter to what is shown, kept in memory only: the last one
// (for the copy), the last that completed (for the view) and the last that
// reached an effective value (for what a box held before). Each Calculate
// becomes a Screen.
class Session {
public:
    // One Calculate on the three input texts; `with_view` also gives what
    // the view draws after it.
    Screen run(std::string_view freq, std::string_view ls, std::string_view cs, bool with_view = false);

    // The view: the last completed run; before any run has completed, the
    // run of the texts as they stand, if they calculate (at first the
    // defaults), or a plot that says why there is nothing to draw.
    ViewScreen view(std::string_view freq, std::string_view ls, std::string_view cs);

    // All results as a table, for the copy; `shown` is what the boxes show,
    // `decimal` the user's decimal separator.
    Table table(const Shown& shown, std::string_view decimal = ".") const;

private:
    Outcome last_;
    std::optional<Calculation> completed_;
    std::optional<Calculation> previous_;
    bool last_failed_ = false;
    // Which boxes hold a result the session wrote, for the stale marks.
    std::array<bool, result_boxes.size()> holding_{};
};

}  // namespace velmarin
