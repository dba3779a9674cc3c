// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of Touchstone 1.1 two-ports from the format's own rules, not
// from the writer, for the tests and the fuzzer: "!" starts a comment; the
// option line "# <unit> <parameter> <format> R <n>" defaults to GHz S MA
// R 50, in any case and order; a data line is a frequency and N11 N21 N12
// N22, each as RI, MA (degrees) or DB (20 log10, degrees).
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmarin {

struct Network {
    double z0 = 50;
    std::string parameter = "S";
    std::map<double, std::array<std::complex<double>, 4>> points;  // frequency in GHz
};

// The network, and the first fault found in the text, empty for none.
struct NetworkReading {
    Network network;
    std::string problem;
};

inline std::optional<double> touchstone_number(const std::string& word) {
    double v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

inline NetworkReading read_touchstone(std::string_view text) {
    NetworkReading out;
    Network& n = out.network;
    const auto fault = [&](const std::string& what) {
        if (out.problem.empty()) out.problem = what;
    };
    double unit = 1;  // to GHz
    std::string format = "MA";
    bool options = false;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t bang = line.find('!'); bang != std::string::npos) line.erase(bang);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "#") {
            if (options) fault("a second option line");
            options = true;
            for (std::size_t i = 1; i < w.size(); ++i) {
                std::string u = w[i];
                for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
                if (u == "HZ") unit = 1e-9;
                else if (u == "KHZ") unit = 1e-6;
                else if (u == "MHZ") unit = 1e-3;
                else if (u == "GHZ") unit = 1;
                else if (u == "S" || u == "Y" || u == "Z" || u == "H" || u == "G") n.parameter = u;
                else if (u == "RI" || u == "MA" || u == "DB") format = u;
                else if (u == "R" && i + 1 < w.size()) {
                    const std::optional<double> z0 = touchstone_number(w[++i]);
                    if (!z0) fault("a reference impedance that is no number: " + w[i]);
                    n.z0 = z0.value_or(0);
                } else fault("an option not in the format: " + w[i]);
            }
            continue;
        }
        if (!options) fault("data before the option line");
        if (w.size() != 9) {
            fault("a data line without 9 numbers: " + line);
            continue;
        }
        std::array<double, 9> v{};
        bool numbers = true;
        for (std::size_t k = 0; k < 9; ++k) {
            const std::optional<double> x = touchstone_number(w[k]);
            if (!x || !std::isfinite(*x)) fault("a word that is no finite number: " + w[k]), numbers = false;
            v[k] = x.value_or(0);
        }
        if (!numbers) continue;
        std::array<std::complex<double>, 4> p;
        for (std::size_t k = 0; k < 4; ++k) {
            const double a = v[1 + 2 * k], b = v[2 + 2 * k];
            const double rad = b * std::acos(-1.0) / 180;
            p[k] = format == "RI"   ? std::complex<double>(a, b)
                   : format == "MA" ? std::polar(a, rad)
                                    : std::polar(std::pow(10.0, a / 20), rad);
        }
        const double f = v[0] * unit;
        if (!n.points.empty() && !(f > n.points.rbegin()->first)) fault("frequencies must rise: " + w[0]);
        n.points[f] = p;
    }
    return out;
}

}  // namespace velmarin
