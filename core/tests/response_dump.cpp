// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what the core gives of a branch, for the test that holds it against
// ngspice: at Fo, 2·Fo, 3·Fo and Fres, then at each frequency given (as the
// view's curves have it), a line of tab-separated fields: the point's name
// (empty for a frequency given), its frequency in GHz, R and X in ohm, the
// texts of |Z|, phase, Q, |S21| and |S11|, and S11 and S21 as real and
// imaginary parts; numbers at full precision.
//
//   velmarin_response_dump FO LS CS CS_ESR LS_ESR|Q@F series|shunt Z0 [GHZ...]
//
// The branch's seven texts are as branch_texts.h reads them.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "branch_texts.h"
#include "number.h"
#include "response.h"

namespace {

using namespace velmarin;

void print(const Response& r, Mounting mounting, double z0) {
    const SParameters s = s_parameters(r.resistance.value, r.reactance.value, mounting, z0);
    std::string line = std::string(r.name);
    for (const double v : {r.frequency, r.resistance.value, r.reactance.value}) line += '\t' + full_precision(v);
    for (const std::string& text :
         {magnitude_text(r), phase_text(r), q_text(r), insertion_loss_text(r), return_loss_text(r)})
        line += '\t' + text;
    for (const double v : {s.s11.real(), s.s11.imag(), s.s21.real(), s.s21.imag()}) line += '\t' + full_precision(v);
    std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: velmarin_response_dump FO LS CS CS_ESR LS_ESR|Q@F series|shunt Z0 [GHZ...]\n");
        return 2;
    }
    const Branch b = read_branch({argv[1], argv[2], argv[3], argv[4], argv[5], argv[6], argv[7]});
    const auto marked = b.calculation ? responses(*b.calculation, b.losses, b.mounting, b.z0) : std::nullopt;
    if (!marked) {
        std::fprintf(stderr, "%s\n", b.problem.empty() ? "no responses for these losses" : b.problem.c_str());
        return 2;
    }
    for (const Response& r : *marked) print(r, b.mounting, b.z0);
    for (int k = 8; k < argc; ++k) {
        const std::string_view text = argv[k];
        double ghz = 0;
        if (const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ghz);
            error != std::errc() || end != text.data() + text.size()) {
            std::fprintf(stderr, "not a frequency: %s\n", argv[k]);
            return 2;
        }
        print(response_at(b.calculation->inputs, b.losses, b.mounting, b.z0, ghz), b.mounting, b.z0);
    }
    return 0;
}
