// SPDX-License-Identifier: GPL-3.0-or-later
#include "touchstone.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

#include "number.h"
#include "text.h"

namespace velmarin {

std::string touchstone(const Plot& plot, std::string_view version, double z0) {
    if (plot.samples.empty() || !(z0 > 0) || !std::isfinite(z0)) return {};
    // X at each frequency: the curve's, and the markers' own where they stand.
    std::map<double, double> x;
    for (const Sample& s : plot.samples) x[s.frequency] = net_reactance(plot.inputs, s.frequency);
    for (const Marker& m : plot.markers) x[m.frequency] = m.reactance;

    std::string out = "! Velmarin " + std::string(version) + ": a series Ls and Cs between port 1 and port 2\n";
    out += "! Ls " + full_precision(plot.inputs.ls) + " nH, Cs " + full_precision(plot.inputs.cs) + " pF, Fo " +
           full_precision(plot.inputs.frequency) + " GHz; the frequencies hold Fo, 2 Fo, 3 Fo and Fres\n";
    out += "# GHz S RI R " + full_precision(z0) + "\n";
    for (const auto& [f, reactance] : x) {
        // With t = X / 2 Z0: S11 = jt / (1 + jt), S21 = 1 / (1 + jt), written
        // for |t| > 1 in 1 / t, so that no square overflows.
        const double t = std::isfinite(reactance) ? reactance / (2 * z0) : std::copysign(INFINITY, reactance);
        double s11_re, s11_im, s21_re, s21_im;
        if (std::fabs(t) <= 1) {
            const double d = 1 + t * t;
            s11_re = t * t / d, s11_im = t / d, s21_re = 1 / d, s21_im = -t / d;
        } else {
            const double r = 1 / t, d = 1 + r * r;
            s11_re = 1 / d, s11_im = r / d, s21_re = r * r / d, s21_im = -r / d;
        }
        const std::string s11 = full_precision(s11_re) + " " + full_precision(s11_im);
        const std::string s21 = full_precision(s21_re) + " " + full_precision(s21_im);
        out += full_precision(f) + " " + s11 + " " + s21 + " " + s21 + " " + s11 + "\n";
    }
    return out;
}

Reading read_reference_impedance(std::string_view text) {
    Reading r = read_quantity(text, reference_impedance);
    if (r.value && !(*r.value >= 1e-3 && *r.value <= 1e6))
        return {std::nullopt, std::string(reference_impedance.caption) + ": \"" + printable(text) +
                                  "\" is not a reference impedance, which lies between 1 m\u03A9 and 1 M\u03A9."};
    return r;
}

std::string why_not_written(int error) {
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
    if (error == EDQUOT) return "the disk space allowed to you is used up.";
#endif
    std::array<char, 12> number{};
    const std::string code(number.data(), std::to_chars(number.data(), number.data() + number.size(), error).ptr);
    return "the system gave the error " + code + " (" + std::generic_category().message(error) + ").";
}

}  // namespace velmarin
