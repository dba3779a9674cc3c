// SPDX-License-Identifier: GPL-3.0-or-later
// The property that every digit a text prints is a digit held: read back,
// each number lies within half a unit of its last digit and its stated
// bound of the exact value of the same operations, which is computed here
// in long double, apart from the implementation; its bound is at most that
// half unit; and where it shows fewer digits than it may, its bound holds
// no more. Words stand where no digit is held, and what they say of the
// exact value holds too.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "design.h"
#include "presentation.h"
#include "response.h"

namespace fuzz {

[[noreturn]] void broken(const char* what, std::string_view detail = {});
void check(bool ok, const char* what, std::string_view detail = {});

// The descriptions of every box a run reached, its effective values' with
// `before` as the run before; the view's read-outs at `ghz`.
void check_held_digits(const velmarin::Outcome& outcome, const velmarin::Calculation* before);
void check_read_out(const velmarin::Inputs& inputs, double ghz, const std::string& text);

// The design's answer, each candidate's Fres, its range over the
// tolerances and how it lands against the target.
void check_design_digits(const velmarin::DesignRequest& request, const velmarin::DesignScreen& screen);

// The branch's texts at Fo, 2 Fo, 3 Fo and Fres (response.h) for the
// calculation they came from: |Z|, its phase, Q and both levels, against
// the same operations in long double on R and X within their bounds.
void check_response_digits(const velmarin::Calculation& calculation,
                           const std::array<velmarin::Response, 4>& responses);

}  // namespace fuzz
