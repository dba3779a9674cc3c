// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

namespace velmarin {

Screen Session::run(std::string_view freq, std::string_view ls, std::string_view cs, bool with_view) {
    Outcome outcome = calculate_texts(freq, ls, cs);
    Screen screen;
    for (Write& w : outcome.writes) screen.boxes[w.box].text = std::move(w.text);
    for (std::size_t i = 0; i < result_boxes.size(); ++i) {
        BoxScreen& box = screen.boxes[i];
        // A box the run did not write keeps its text, marked, so that nobody
        // takes an earlier result for a current one; an empty box holds
        // nothing to be taken for anything.
        box.stale = !box.text && holding_[i];
        if (box.stale) box.note = stale_note;
        if (box.text) holding_[i] = !box.text->empty();
    }

    // What lies behind each value the run wrote.
    if (const std::optional<Calculation>& now = outcome.calculation) {
        const Calculation* const before = previous_ ? &*previous_ : nullptr;
        for (std::size_t i = 0; i < result_boxes.size(); ++i) {
            BoxScreen& box = screen.boxes[i];
            if (!box.text) continue;
            const ResultBox& r = result_boxes[i];
            switch (r.holds) {
            case Holds::harmonic: box.description = harmonic_description(*now, r.harmonic); break;
            case Holds::resonance: box.description = resonance_description(*now); break;
            case Holds::effective: box.description = effective_description(*now, r.harmonic, before); break;
            case Holds::type: break;
            }
        }
        if (now->effective[0]) previous_ = now;
    }
    screen.summary = summary(outcome);
    if (outcome.failure) screen.message = outcome.failure->message;
    last_failed_ = outcome.failure.has_value();
    if (!last_failed_) completed_ = outcome.calculation;
    last_ = std::move(outcome);
    if (with_view) screen.view = view(freq, ls, cs);
    return screen;
}

ViewScreen Session::view(std::string_view freq, std::string_view ls, std::string_view cs) {
    if (!completed_) {
        const Outcome now = calculate_texts(freq, ls, cs);
        if (now.failure) return {nothing_to_plot(now.failure->message), false};
        completed_ = now.calculation;
    }
    return {make_plot(*completed_), last_failed_};
}

Table Session::table(const Shown& shown, std::string_view decimal) const {
    return results_table(last_, shown, decimal);
}

}  // namespace velmarin
