// SPDX-License-Identifier: GPL-3.0-or-later
// A branch as the tests' tables and their programs write it, seven texts:
// Fo, Ls, Cs, the ESR of Cs, the ESR of Ls or its Q at a frequency
// ("30@1 GHz"), "series" or "shunt", and Z0, each read as its box reads it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "losses.h"
#include "presentation.h"
#include "touchstone.h"

namespace velmarin {

struct Branch {
    std::optional<Calculation> calculation;  // none where a text was refused
    Losses losses;
    Mounting mounting = Mounting::series;
    double z0 = 0;
    std::string problem;  // why not, where a text was refused
};

inline Branch read_branch(const std::array<std::string_view, 7>& texts) {
    const Outcome outcome = calculate_texts(texts[0], texts[1], texts[2]);
    if (outcome.failure || !outcome.calculation) return {{}, {}, {}, 0, "the inputs do not calculate"};
    const std::string_view ls_loss = texts[4];
    LossTexts loss_texts{texts[3], InductorLoss::esr, ls_loss};
    if (const std::size_t at = ls_loss.find('@'); at != std::string_view::npos)
        loss_texts = {texts[3], InductorLoss::q, {}, ls_loss.substr(0, at), ls_loss.substr(at + 1)};
    const LossReading losses = read_losses(loss_texts);
    if (!losses.losses) return {{}, {}, {}, 0, losses.problem};
    if (texts[5] != "series" && texts[5] != "shunt") return {{}, {}, {}, 0, "mounted neither series nor shunt"};
    const Reading z0 = read_reference_impedance(texts[6]);
    if (!z0.value) return {{}, {}, {}, 0, z0.problem};
    return {
        outcome.calculation, *losses.losses, texts[5] == "shunt" ? Mounting::shunt : Mounting::series, *z0.value, {}};
}

}  // namespace velmarin
