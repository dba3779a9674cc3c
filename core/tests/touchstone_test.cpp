// SPDX-License-Identifier: GPL-3.0-or-later
#include "touchstone.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <complex>
#include <optional>
#include <string>

#include "touchstone_reader.h"

namespace velmarin {
namespace {

// Checks the Touchstone writer by reading its text back with the parser in touchstone_reader.h and
// comparing the network with what the calculation gives. Two tables then pin how a typed reference
// impedance is read and how a write error is worded. This helper stands between the writer's text
// and the first test's checks: a fault found by the parser fails the test there, but the network
// is still returned, since EXPECT does not stop a test. Later failures in the same case may
// therefore only follow from that first fault.
Network read(const std::string& text) {
    const NetworkReading reading = read_touchstone(text);
    EXPECT_EQ(reading.problem, "");
    return reading.network;
}

// Read back, the network is the series branch: at the harmonics the
// impedance the calculation gives, 0 at Fres, and a reciprocal, symmetric,
// lossless two-port everywhere.
TEST(Touchstone, ReadsBackAsTheSeriesBranch) {
    // The reader falls back to 50 when the option line names no reference, so 75 is the case that
    // shows the value is really written.
    for (const double z0 : {50.0, 75.0}) {
        // The last branch sits near the top of a double's range: 3 · 9e306 = 2.7e307 still fits as
        // GHz, while the same frequency in Hz would overflow.
        for (const Inputs& in : {Inputs{1.9, 0.12, 3.0}, Inputs{2.4, 2.2, 1.5}, Inputs{9e306, 0.12, 3.0}}) {
            SCOPED_TRACE(std::to_string(in.frequency) + " GHz, Z0 " + std::to_string(z0));
            const Calculation c = calculate(in);
            const Plot plot = make_plot(c);
            const std::string text = touchstone(plot, "1.00", z0);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(text.rfind("! Velmarin 1.00: ", 0), 0u);
            // The inputs as the copied picture names them.
            if (in.frequency == 1.9) {
                // The line breaks at both ends pin the whole comment line, so nothing may be added
                // before or after it.
                EXPECT_NE(
                    text.find("\n! Fo 1.9 GHz, Ls 0.12 nH, Cs 3 pF; the frequencies hold Fo, 2 Fo, 3 Fo and Fres\n"),
                    std::string::npos);
            }
            for (const char ch : text) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);  // ASCII, as the format is
            const Network n = read(text);
            EXPECT_EQ(n.parameter, "S");
            EXPECT_EQ(n.z0, z0);
            for (const auto& [f, p] : n.points) {
                // Exact equality holds because the writer prints the same digits for both
                // parameters.
                EXPECT_EQ(p[1], p[2]);                                     // S21 = S12
                EXPECT_EQ(p[0], p[3]);                                     // S11 = S22
                EXPECT_NEAR(std::norm(p[0]) + std::norm(p[1]), 1, 1e-12);  // no loss
            }
            for (int k = 0; k < 3; ++k) {
                // The lookup needs the very same double. It works because the numbers are written
                // at full precision and in GHz, which the reader multiplies by 1; another unit
                // could round the key away. ASSERT stops before an absent point is dereferenced.
                const auto at = n.points.find(c.harmonic[std::size_t(k)]);
                ASSERT_NE(at, n.points.end());
                // S11 = Z / (Z + 2 Z0), so Z = 2 Z0 S11 / (1 - S11) = 2 Z0 S11 / S21.
                const std::complex<double> s11 = at->second[0], s21 = at->second[1];
                // With Z0 = 50 and X = 100, S11 = 0.5 + 0.5j and S21 = 0.5 - 0.5j; their quotient
                // is j, and 2 · 50 · j gives back 100j.
                const std::complex<double> z = 2 * z0 * s11 / s21;
                const double x = (*c.net)[std::size_t(k)];
                // The tolerance scales with X, which runs from ohms to above 1e306 in these cases.
                // The real part is held to the same scale, having no size of its own.
                EXPECT_NEAR(z.imag(), x, 1e-12 * std::fabs(x));
                EXPECT_NEAR(z.real(), 0, 1e-12 * std::fabs(x));
            }
            const auto fres = n.points.find(*c.resonance);
            ASSERT_NE(fres, n.points.end());
            // Compared exactly, not nearly: the writer takes the marker's own reactance at Fres,
            // where one recomputed from the inputs could leave a rounding residue.
            EXPECT_EQ(fres->second[0], std::complex<double>(0, 0));
            EXPECT_EQ(fres->second[1], std::complex<double>(1, 0));
        }
    }
    // A plot without samples gives an empty text, not a header without data.
    EXPECT_EQ(touchstone(nothing_to_plot("why"), "1.00"), "");
}

// The reference impedance is read as every box reads a number, and refused
// outside what a reference takes.
TEST(Touchstone, ReferenceImpedanceReadAsEveryBoxReadsNumbers) {
    // Starts with the quote that closes the typed text, so each case below puts the caption, the
    // opening quote and its own text before it.
    const std::string range = "\" is not a reference impedance, which lies between 1 m\u03A9 and 1 M\u03A9.";
    const struct {
        std::string_view text;
        std::optional<double> ohms;
        std::string problem;  // its start, where refused
    } cases[] = {
        {"50", 50, ""},
        {" 75 ", 75, ""},
        {"50,5", 50.5, ""},
        {"1 m\u03A9", 1e-3, ""},
        {"1M\u03A9", 1e6, ""},
        {"2.2 k\u03A9", 2200, ""},
        {"1e-3", 1e-3, ""},
        {"5e-324", std::nullopt, "Reference impedance (\u03A9): \"5e-324" + range},
        {"0", std::nullopt, "Reference impedance (\u03A9): \"0" + range},
        {"-50", std::nullopt, "Reference impedance (\u03A9): \"-50" + range},
        {"1000001", std::nullopt, "Reference impedance (\u03A9): \"1000001" + range},
        {"0.9 m\u03A9", std::nullopt, "Reference impedance (\u03A9): \"0.9 m\u03A9" + range},
        {"fifty", std::nullopt, "Reference impedance (\u03A9)"},
        {"50 pF", std::nullopt, "Reference impedance (\u03A9)"},
        {"", std::nullopt, "Reference impedance (\u03A9)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const Reading r = read_reference_impedance(c.text);
        EXPECT_EQ(r.value, c.ohms);
        // Out of range, the whole sentence is pinned; where the text is no impedance at all, only
        // the caption it must start with, as the number reader words the rest.
        if (!c.ohms) {
            EXPECT_TRUE(r.problem.starts_with(c.problem)) << r.problem;
        }
    }
}

// Every error a save can meet, in words, never "Unknown error".
TEST(Touchstone, WhyNotWrittenInWords) {
    // The codes come from the platform's own errno macros, so the table holds whatever numbers
    // they have there. EDQUOT is not defined on every system, hence its guard.
    const struct {
        int error;
        std::string_view says;
    } cases[] = {
        {ENOSPC, "the disk is full."},
        {EROFS, "the disk is read-only."},
        {EACCES, "you may not write there."},
        {EPERM, "you may not write there."},
        {ENOENT, "its folder is not there (it may have been removed)."},
        {ENOTDIR, "a part of its path is not a folder."},
        {EISDIR, "a folder of that name is there."},
        {ENAMETOOLONG, "its name is too long."},
        {ELOOP, "its path leads through too many links."},
        {EFBIG, "the file would be larger than the disk or the system allows."},
        {EIO, "the disk could not be written (an input or output error)."},
        {EMFILE, "too many files are open."},
        {ENFILE, "too many files are open."},
        {ETXTBSY, "the file is in use."},
        {EBUSY, "the file is in use."},
        {ENOMEM, "there was not enough memory."},
        {EINVAL, "the disk does not take a file of that name."},
        {EXDEV, "the file it replaces is on another disk."},
#ifdef EDQUOT
        {EDQUOT, "the disk space allowed to you is used up."},
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(why_not_written(c.error), c.says) << c.error;
    // Any other, by its number and the system's name for it.
    EXPECT_TRUE(why_not_written(EPROTO).starts_with("the system gave the error ")) << why_not_written(EPROTO);
}

}  // namespace
}  // namespace velmarin
