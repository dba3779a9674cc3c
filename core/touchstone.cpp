// SPDX-License-Identifier: GPL-3.0-or-later
#include "touchstone.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "number.h"
#include "presentation.h"
#include "response.h"
#include "text.h"

namespace velmarin {
namespace {

// A data line's usual length, to reserve the file's room at once.
constexpr std::size_t line_size = 180;

// "f S11 S21 S12 S22", each parameter as its real and imaginary part.
void append_line(std::string& out, double f, const SParameters& s) {
    // The branch looks the same from both ports, so S22 repeats S11 and S12 repeats S21. Each text
    // is made once and used twice, which keeps the pairs identical to the last digit.
    const std::string s11 = full_precision(s.s11.real()) + " " + full_precision(s.s11.imag());
    const std::string s21 = full_precision(s.s21.real()) + " " + full_precision(s.s21.imag());
    out += full_precision(f) + " " + s11 + " " + s21 + " " + s21 + " " + s11 + "\n";
}

}  // namespace

// Writes the lossless series branch at the frequencies of a plot. The result is empty when there
// are no samples or when z0 is zero, negative, infinite or NaN; the negated comparison is what
// catches NaN.
std::string touchstone(const Plot& plot, std::string_view version, double z0) {
    if (plot.samples.empty() || !(z0 > 0) || !std::isfinite(z0)) return {};
    // X at each frequency: the curve's, and the markers' own where they stand.
    std::map<double, double> x;
    // The map sorts the frequencies and keeps one entry for each, as data lines must rise strictly
    // in frequency.
    for (const Sample& s : plot.samples) x[s.frequency] = net_reactance(plot.inputs, s.frequency);
    // Must come after the samples: where a marker shares a sample's frequency, its own reactance
    // replaces the recomputed one, so Fres keeps the marker's exact value.
    for (const Marker& m : plot.markers) x[m.frequency] = m.reactance;

    std::string out = "! Velmarin " + std::string(version) + ": a series Ls and Cs between port 1 and port 2\n";
    out += "! " + inputs_text(plot.inputs) + "; the frequencies hold";
    // Each name brings a comma after it, giving " Fo, 2 Fo, 3 Fo,". The last comma is then turned
    // into the blank before "and Fres", which relies on there being at least one name.
    for (const HarmonicNames& h : harmonic_names) out += " " + std::string(h.plain) + ",";
    out.back() = ' ';
    out += "and Fres\n";
    out += "# GHz S RI R " + full_precision(z0) + "\n";
    // The resistance is 0, so the network has no loss. A finite reactance passes unchanged; an
    // infinite one keeps its sign, and NaN is turned into an infinity as well.
    for (const auto& [f, reactance] : x)
        append_line(out, f,
                    s_parameters(0, std::isfinite(reactance) ? reactance : std::copysign(INFINITY, reactance),
                                 Mounting::series, z0));
    return out;
}

// Writes the branch with its losses, in series or to ground, over a chosen sweep. All conditions
// are tested before any text is built, so a caller gets a whole file or an empty string.
std::string touchstone(const Inputs& inputs, const Losses& losses, Mounting mounting, double z0, const Sweep& sweep,
                       std::string_view version) {
    const Calculation c = calculate(inputs);
    const Bounded r = series_resistance(losses, inputs.ls);
    // The test of the resonance also guards the places below that dereference it.
    if (!c.effective[2] || !c.resonance || !std::isfinite(r.value) || !(z0 > 0) || !std::isfinite(z0) ||
        !sweep_problem(sweep, inputs).empty())
        return {};
    const std::vector<double> frequencies = sweep_frequencies(sweep, c);

    std::vector<std::string_view> within;
    // The header says these frequencies are among the points, so only those inside the sweep are
    // named, both ends included. With Fo 1.9 and a sweep from 1 to 4 GHz, Fo and 2 Fo (3.8) are
    // named and 3 Fo (5.7) is not.
    for (std::size_t k = 0; k < 3; ++k)
        if (c.harmonic[k] >= sweep.start && c.harmonic[k] <= sweep.stop) within.push_back(harmonic_names[k].plain);
    if (*c.resonance >= sweep.start && *c.resonance <= sweep.stop) within.push_back("Fres");
    std::string marked;
    // Gives "Fo", "Fo and Fres" or "Fo, 2 Fo and Fres". The first name is tested first, so a lone
    // one, which is also the last, gets no "and".
    for (std::size_t i = 0; i < within.size(); ++i)
        marked += (i == 0 ? "" : i + 1 == within.size() ? " and " : ", ") + std::string(within[i]);

    std::string out = "! Velmarin " + std::string(version) + ": " + model_text(losses, inputs.ls) + "\n";
    out += mounting == Mounting::series ? "! in series between port 1 and port 2\n"
                                        : "! from the line between port 1 and port 2 to ground\n";
    out += "! " + inputs_text(inputs) + "\n";
    // When no named frequency lies in the sweep, the closing clause is dropped whole.
    out += "! " + std::to_string(sweep.points) + " points from " + full_precision(sweep.start) + " to " +
           full_precision(sweep.stop) + " GHz, " + (sweep.spacing == Spacing::logarithmic ? "logarithmic" : "linear") +
           (marked.empty() ? std::string() : ", and " + marked + " among them") + "\n";
    out += "# GHz S RI R " + full_precision(z0) + "\n";
    // Only saves reallocations: longer lines than estimated still fit, as the string grows.
    out.reserve(out.size() + frequencies.size() * line_size);
    // The resistance is one value for the whole sweep; only the reactance follows the frequency.
    for (const double f : frequencies) append_line(out, f, s_parameters(r.value, reactance_at(c, f), mounting, z0));
    return out;
}

// Number and unit are left to read_quantity, whose own refusal is passed on unchanged. Only a
// value it accepted is held to the range here.
Reading read_reference_impedance(std::string_view text) {
    Reading r = read_quantity(text, reference_impedance);
    // Both bounds are allowed, so "1 mΩ" and "1MΩ" pass while "1000001" is refused. Written as a
    // negation, the test refuses NaN too.
    if (r.value && !(*r.value >= 1e-3 && *r.value <= 1e6))
        return {std::nullopt, std::string(reference_impedance.caption) + ": \"" + printable(text) +
                                  "\" is not a reference impedance, which lies between 1 m\u03A9 and 1 M\u03A9."};
    return r;
}

// Takes an errno value and returns the end of a sentence, in lower case and with its full stop,
// for the caller to put a beginning to.
std::string why_not_written(int error) {
    // The enumerators of std::errc have the values of the errno macros, so the cast needs no
    // table, and a number without an enumerator simply reaches the default.
    switch (std::errc(error)) {
    case std::errc::no_space_on_device: return "the disk is full.";
    case std::errc::read_only_file_system: return "the disk is read-only.";
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted: return "you may not write there.";
    case std::errc::no_such_file_or_directory: return "its folder is not there (it may have been removed).";
    case std::errc::not_a_directory: return "a part of its path is not a folder.";
    case std::errc::is_a_directory: return "a folder of that name is there.";
    case std::errc::filename_too_long: return "its name is too long.";
    case std::errc::too_many_symbolic_link_levels: return "its path leads through too many links.";
    case std::errc::file_too_large: return "the file would be larger than the disk or the system allows.";
    case std::errc::io_error: return "the disk could not be written (an input or output error).";
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system: return "too many files are open.";
    case std::errc::text_file_busy:
    case std::errc::device_or_resource_busy: return "the file is in use.";
    case std::errc::not_enough_memory: return "there was not enough memory.";
    case std::errc::invalid_argument: return "the disk does not take a file of that name.";
    case std::errc::cross_device_link: return "the file it replaces is on another disk.";
    default: break;
    }
#ifdef EDQUOT
    // std::errc has no name for this code, so it cannot be a case above.
    if (error == EDQUOT) return "the disk space allowed to you is used up.";
#endif
    // Twelve characters hold any 32-bit int, the longest being "-2147483648" with eleven. No
    // terminator is written, so the text is built from the two pointers.
    std::array<char, 12> number{};
    const std::string code(number.data(), std::to_chars(number.data(), number.data() + number.size(), error).ptr);
    return "the system gave the error " + code + " (" + std::generic_category().message(error) + ").";
}

}  // namespace velmarin
