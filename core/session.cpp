// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

namespace velmarin {
namespace {

// The input box a part is typed into, by its place in input_names.
std::size_t input_of(Part part) { return part == Part::cs ? 2 : 1; }

}  // namespace

void Session::type_input(std::size_t input, std::string text) { inputs_[input] = std::move(text); }

void Session::type_result(std::size_t box, std::string text) {
    // The text the session wrote, coming back from the box, is no typing.
    if (text == shown_.texts[box]) return;
    shown_.texts[box] = std::move(text);
    typed_[box] = true;
}

Screen Session::run(std::string_view freq, std::string_view ls, std::string_view cs, bool with_view) {
    inputs_ = {std::string(freq), std::string(ls), std::string(cs)};
    return calculate(with_view);
}

Screen Session::calculate(bool with_view) {
    Outcome outcome = calculate_texts(inputs_[0], inputs_[1], inputs_[2]);
    Screen screen;
    for (Write& w : outcome.writes) screen.boxes[w.box].text = std::move(w.text);
    for (std::size_t i = 0; i < result_boxes.size(); ++i) {
        BoxScreen& box = screen.boxes[i];
        // A box the run did not write keeps its text, marked, so that nobody
        // takes an earlier result for a current one; an empty box holds
        // nothing to be taken for anything.
        box.stale = !box.text && holding_[i];
        if (box.stale) box.note = stale_note;
        if (box.text) {
            holding_[i] = !box.text->empty();
            shown_.texts[i] = *box.text;
            typed_[i] = false;
        }
        shown_.earlier[i] = box.stale;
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
    if (with_view) screen.view = view();
    return screen;
}

ViewScreen Session::view() {
    if (completed_) {
        drawn_ = completed_;
    } else if (!drawn_) {
        const Outcome now = calculate_texts(inputs_[0], inputs_[1], inputs_[2]);
        if (now.failure) return {nothing_to_plot(now.failure->message), false};
        drawn_ = now.calculation;
    }
    return {make_plot(*drawn_), last_failed_};
}

Table Session::copy(std::string_view decimal) const { return results_table(last_, shown_, decimal); }

DesignScreen Session::design(DesignRequest request) const {
    request.fo = inputs_[0];
    request.other = inputs_[input_of(request.part == Part::cs ? Part::ls : Part::cs)];
    request.solved = inputs_[input_of(request.part)];  // to mark the candidate in use
    return velmarin::design(request);
}

TargetText Session::design_target(TargetQuantity before, TargetQuantity after, std::string_view text) const {
    return target_after_switch(before, after, text, inputs_[0], inputs_[input_of(Part::ls)],
                               inputs_[input_of(Part::cs)]);
}

Screen Session::use(Part part, const Candidate& candidate, bool with_view) {
    const std::size_t input = input_of(part);
    inputs_[input] = candidate.box_text;
    Screen screen = calculate(with_view);
    screen.inputs[input] = candidate.box_text;
    return screen;
}

// What the view draws: the last completed run, or before one, the first it drew.
const std::optional<Calculation>& Session::drawn() const { return completed_ ? completed_ : drawn_; }

std::string Session::touchstone(std::string_view version, double z0) const {
    return drawn() ? velmarin::touchstone(make_plot(*drawn()), version, z0) : std::string();
}

std::string Session::touchstone(std::string_view version, double z0, const Sweep& sweep, const Losses& losses,
                                Mounting mounting) const {
    return drawn() ? velmarin::touchstone(drawn()->inputs, losses, mounting, z0, sweep, version) : std::string();
}

}  // namespace velmarin
