// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the Touchstone file of a branch, for the test that reads it with a
// reader nobody here wrote, and beside it what the core computes at each of
// its frequencies, "f R X S11 S21" as real and imaginary parts, one line
// each, at full precision. Every text is read as its box reads it.
//
//   velmarin_touchstone_dump FILE VALUES FO LS CS CS_ESR LS_ESR|Q@F series|shunt Z0 START STOP POINTS log|linear
//
// The branch's seven texts are as branch_texts.h reads them.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "branch_texts.h"
#include "number.h"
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
    const Branch branch = read_branch({argv[3], argv[4], argv[5], argv[6], argv[7], argv[8], argv[9]});
    if (!branch.calculation) return refuse(branch.problem);
    const Calculation& c = *branch.calculation;
    const Spacing spacing = std::string_view(argv[13]) == "linear" ? Spacing::linear : Spacing::logarithmic;
    const SweepReading sweep = read_sweep({argv[10], argv[11], argv[12], spacing}, c.inputs);
    if (!sweep.sweep) return refuse(sweep.problem);

    std::ofstream(argv[1], std::ios::binary)
        << touchstone(c.inputs, branch.losses, branch.mounting, branch.z0, *sweep.sweep, "test");

    const double r = series_resistance(branch.losses, c.inputs.ls).value;
    std::ofstream values(argv[2], std::ios::binary);
    for (const double f : sweep_frequencies(*sweep.sweep, c)) {
        const double x = reactance_at(c, f);
        const SParameters s = s_parameters(r, x, branch.mounting, branch.z0);
        values << full_precision(f) << ' ' << full_precision(r) << ' ' << full_precision(x);
        for (const std::complex<double> p : {s.s11, s.s21})
            values << ' ' << full_precision(p.real()) << ' ' << full_precision(p.imag());
        values << '\n';
    }
    return 0;
}
