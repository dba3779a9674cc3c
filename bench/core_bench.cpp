// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of one Calculate, and of a Touchstone file of 100,000 points,
// against the same arithmetic written the straightforward way.
#include "presentation.h"
#include "touchstone.h"
#include "worked_example.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace example = velmarin::worked_example;

void BM_Calculate_DefaultInputs(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(velmarin::calculate_texts(example::freq, example::ls, example::cs));
}
BENCHMARK(BM_Calculate_DefaultInputs);

// The quantities of example_inputs in smaller units: 1900 MHz is 1.9 GHz, 120 pH is 0.12 nH and
// 3000 fF is 3 pF.
void BM_Calculate_InputsWithUnits(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(velmarin::calculate_texts("1900 MHz", "120 pH", "3000 fF"));
}
BENCHMARK(BM_Calculate_InputsWithUnits);

void BM_Calculate_EarlyFailure_ZeroLs(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(velmarin::calculate_texts(example::freq, "0", example::cs));
}
BENCHMARK(BM_Calculate_EarlyFailure_ZeroLs);

// The fair baseline: the same arithmetic as anyone would write it, reading
// with std::from_chars and writing with std::to_chars, without units,
// messages, checks or the half-away rounding of the shortest decimal.
std::string plain_text(double v) {
    // Two leading spaces, then the number. The largest double in fixed notation with two decimals
    // takes 313 characters with its sign, so the buffer cannot run out and the error code is not
    // looked at.
    std::array<char, 400> buf{' ', ' '};
    const auto end = std::to_chars(buf.data() + 2, buf.data() + buf.size(), v, std::chars_format::fixed, 2).ptr;
    return {buf.data(), end};
}

double plain_number(std::string_view s) {
    // Stays 0 where the text starts with no number; from_chars stops at the first character that
    // does not belong to one, so a unit would be ignored, not converted.
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

void BM_Straightforward_DefaultInputs_FromCharsToChars(benchmark::State& state) {
    // Copied outside the loop, so that only the reading of the numbers is timed, not the making of
    // the strings.
    const std::string freq(example::freq), ls_text(example::ls), cs_text(example::cs);
    constexpr double PI = 3.1415926;
    for (auto _ : state) {
        std::vector<std::pair<const char*, std::string>> writes;
        // Three frequencies, the resonance and two texts for each of three harmonics make ten, so
        // the vector never grows while timed.
        writes.reserve(10);
        const double f = plain_number(freq), ls = plain_number(ls_text), cs = plain_number(cs_text);
        writes.emplace_back("fo_txt", plain_text(f));
        writes.emplace_back("fo2_txt", plain_text(2 * f));
        writes.emplace_back("fo3_txt", plain_text(3 * f));
        // GHz times nH gives ohms directly; GHz times pF needs the 1000. For 1.9, 0.12 and 3.0, xl
        // is about 1.43 and xc about 27.92, so x[0] is about -26.49.
        const double xl = ((2 * PI) * f) * ls, xc = 1000 / (((2 * PI) * f) * cs);
        const double x[] = {xl - xc, 2 * xl - xc / 2, 3 * xl - xc / 3};
        // The 0.001 brings nH times pF to the scale that gives GHz: 0.12 and 3.0 resonate at about
        // 8.39.
        const double fres = 1 / ((2 * PI) * std::sqrt((ls * cs) * 0.001));
        writes.emplace_back("Fres_txt", plain_text(fres));
        static const char* const boxes[][2] = {{"eff_txt", "LC_txt"}, {"eff2_txt", "LC2_txt"}, {"eff3_txt", "LC3_txt"}};
        for (int k = 1; k <= 3; ++k) {
            const double w = (2 * k * PI) * f, xk = x[k - 1];
            // Below resonance the reactance is negative, and the minus sign in the next line makes
            // the capacitance positive: at 1.9 GHz, -1000 / (11.94 * -26.49) is about 3.16 pF.
            // Exactly at resonance the branch counts as inductive.
            const bool cap = k * f < fres;
            writes.emplace_back(boxes[k - 1][0], plain_text(cap ? -1000 / (w * xk) : xk / w) + (cap ? " pF" : " nH"));
            writes.emplace_back(boxes[k - 1][1], cap ? " Cap" : " Ind");
        }
        benchmark::DoNotOptimize(writes);
    }
}
BENCHMARK(BM_Straightforward_DefaultInputs_FromCharsToChars);

// The export the issue asks to take under a second: 100,000 points of the
// worked example's branch with losses, 10 MHz to 10 GHz, logarithmic.
const velmarin::Inputs example_inputs{1.9, 0.12, 3.0};
// The straightforward version writes 0.05, 30 and 1 out again in its own r; change them in both
// places or the two files no longer describe the same branch.
const velmarin::Losses example_losses{0.05, velmarin::InductorLoss::q, 0, 30, 1};
constexpr int export_points = velmarin::most_sweep_points;

// Argument 0 mounts the branch in series, 1 in shunt. Only the series run has a straightforward
// counterpart, so only it enters the printed ratio.
void BM_Touchstone_100000Points(benchmark::State& state) {
    const auto mounting = state.range(0) == 0 ? velmarin::Mounting::series : velmarin::Mounting::shunt;
    const velmarin::Sweep sweep{0.01, 10, export_points, velmarin::Spacing::logarithmic};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = velmarin::touchstone(example_inputs, example_losses, mounting, 50, sweep, "1.00");
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Touchstone_100000Points)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The fair baseline: the same file as anyone would write it, in complex
// arithmetic on the definitions, each number by to_chars, without the
// sweep's checks, the points' written digits, the marked frequencies, or
// the scaling that keeps squares in range.
void append(std::string& out, double v) {
    // The shortest text that reads back as the same double has at most 24 characters, so 32 are
    // enough.
    std::array<char, 32> buf{};
    out.append(buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr);
}

void BM_Straightforward_Touchstone_100000Points(benchmark::State& state) {
    constexpr double PI = 3.1415926, z0 = 50;
    // The fixed 0.05 ohm plus the coil's reactance at 1 GHz divided by 30: 0.754 / 30 is about
    // 0.025, so r is about 0.075 ohm at every point.
    const double r = 0.05 + 2 * PI * 1 * 0.12 / 30;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = "# GHz S RI R 50\n";
        for (int i = 0; i < export_points; ++i) {
            // Dividing by one less than the number of points puts both ends in the sweep: the
            // first point is 0.01 GHz, the last 0.01 * 1000 = 10 GHz.
            const double f = 0.01 * std::pow(1000.0, double(i) / (export_points - 1));
            const double x = 2 * PI * f * example_inputs.ls - 1000 / (2 * PI * f * example_inputs.cs);
            const std::complex<double> z(r, x), s11 = z / (z + 2 * z0), s21 = 2 * z0 / (z + 2 * z0);
            append(out, f);
            // A two-port file lists S11, S21, S12, S22; a lone series impedance looks the same
            // from both sides, so two values serve for four.
            for (const std::complex<double> s : {s11, s21, s21, s11}) {
                out += ' ';
                append(out, s.real());
                out += ' ';
                append(out, s.imag());
            }
            out += '\n';
        }
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Straightforward_Touchstone_100000Points)->Unit(benchmark::kMillisecond);

}  // namespace

// The console's report, and the ratio of the two medians that answers the
// question the benchmark asks.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    // Called as results come in, so the medians are kept until Finalize. They exist only when
    // benchmarks are repeated.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const std::string name = run.run_name.function_name;
            // Matched by function name: renaming a benchmark without changing its string here
            // drops the ratio without a message.
            if (name == "BM_Calculate_DefaultInputs") velmarin_ = run.GetAdjustedRealTime();
            if (name == "BM_Straightforward_DefaultInputs_FromCharsToChars")
                straightforward_ = run.GetAdjustedRealTime();
            // The function name leaves out the argument, so args tells the series run from the
            // shunt one.
            if (name == "BM_Touchstone_100000Points" && run.run_name.args == "0") export_ = run.GetAdjustedRealTime();
            if (name == "BM_Straightforward_Touchstone_100000Points")
                straightforward_export_ = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Both halves must have been measured, as a filter may leave one out. Above 1 means
        // Velmarin is the faster; each pair shares a time unit, so the units cancel.
        if (velmarin_ > 0 && straightforward_ > 0)
            std::printf("straightforward / Velmarin, default inputs, medians: %.2fx\n", straightforward_ / velmarin_);
        if (export_ > 0 && straightforward_export_ > 0)
            std::printf("straightforward / Velmarin, 100,000-point file in series, medians: %.2fx\n",
                        straightforward_export_ / export_);
    }

private:
    double velmarin_ = 0, straightforward_ = 0, export_ = 0, straightforward_export_ = 0;
};

int main(int argc, char** argv) {
    // Takes the library's own options, such as the filter and the repetitions, before anything
    // runs.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
