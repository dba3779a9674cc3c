// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the Touchstone file of a branch, for the test that reads it with a
// reader nobody here wrote, and beside it what the core computes at each of
// its frequencies, "f R X S11 S21" as real and imaginary parts, one line
// each, at full precision. Every text is read as its box reads it.
//
//   velmarin_touchstone_dump FILE VALUES FO LS CS CS_ESR LS_ESR|Q@F series|shunt Z0 START STOP POINTS log|linear
//
// LS_ESR is an ESR, or Q@F a Q at a frequency ("30@1 GHz").
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "number.h"
#include "presentation.h"
#include "response.h"
#include "touchstone.h"

namespace {

int refuse(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmarin;
    if (argc != 14)
        return refuse(
            "usage: velmarin_touchstone_dump FILE VALUES FO LS CS CS_ESR LS_ESR|Q@F "
            "series|shunt Z0 START STOP POINTS log|linear");
    const Outcome outcome = calculate_texts(argv[3], argv[4], argv[5]);
    if (outcome.failure || !outcome.calculation) return refuse("the inputs do not calculate");
    const Calculation& c = *outcome.calculation;

    const std::string_view ls_loss = argv[7];
    const std::size_t at = ls_loss.find('@');
    LossTexts loss_texts{argv[6], InductorLoss::esr, ls_loss};
    if (at != std::string_view::npos)
        loss_texts = {argv[6], InductorLoss::q, {}, ls_loss.substr(0, at), ls_loss.substr(at + 1)};
    const LossReading losses = read_losses(loss_texts);
    if (!losses.losses) return refuse(losses.problem);
    const Mounting mounting = std::string_view(argv[8]) == "shunt" ? Mounting::shunt : Mounting::series;
    const Reading z0 = read_reference_impedance(argv[9]);
    if (!z0.value) return refuse(z0.problem);
    const Spacing spacing = std::string_view(argv[13]) == "linear" ? Spacing::linear : Spacing::logarithmic;
    const SweepReading sweep = read_sweep({argv[10], argv[11], argv[12], spacing}, c.inputs);
    if (!sweep.sweep) return refuse(sweep.problem);

    std::ofstream(argv[1], std::ios::binary)
        << touchstone(c.inputs, *losses.losses, mounting, *z0.value, *sweep.sweep, "test");

    const double r = series_resistance(*losses.losses, c.inputs.ls).value;
    std::ofstream values(argv[2], std::ios::binary);
    for (const double f : sweep_frequencies(*sweep.sweep, c)) {
        const double x = reactance_at(c, f);
        const SParameters s = s_parameters(r, x, mounting, *z0.value);
        values << full_precision(f) << ' ' << full_precision(r) << ' ' << full_precision(x);
        for (const std::complex<double> p : {s.s11, s.s21})
            values << ' ' << full_precision(p.real()) << ' ' << full_precision(p.imag());
        values << '\n';
    }
    return 0;
}
