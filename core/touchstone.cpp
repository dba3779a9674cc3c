// SPDX-License-Identifier: GPL-3.0-or-later
#include "touchstone.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "number.h"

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

}  // namespace velmarin
