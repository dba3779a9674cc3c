#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the Touchstone files the core writes with scikit-rf, a reader
nobody here wrote: no error or warning, the chosen Z0, the frequencies and
the S-parameters the core computed, in series and from the line to ground,
and the points the sweep asks for, with Fo, 2 Fo, 3 Fo and Fres among them.

The expected frequencies are worked out here from the sweep's settings, and
the S-parameters from their definitions on the core's R and X.

    touchstone_skrf_test.py DUMP
"""
import math
import os
import subprocess
import sys
import tempfile
import warnings

import numpy
import skrf

dump = sys.argv[1]
failures = []
PI = 3.1415926  # the program's PI

# Fo, Ls, Cs, ESR of Cs, ESR of Ls or Q@frequency, mounting, Z0 as typed and
# in ohm, start, stop, points, spacing, and start and stop in GHz.
CASES = [
    ("1.9", "0.12", "3.0", "50 m\u03a9", "30@1 GHz", "series", "50", 50.0,
     "100 MHz", "100", "653", "log", 0.1, 100.0),
    ("1.9", "0.12", "3.0", "50 m\u03a9", "30@1 GHz", "shunt", "75 \u03a9", 75.0,
     "10 MHz", "10 GHz", "1000", "linear", 0.01, 10.0),
    ("1.0", "10", "0.6333", "0,1", "0.8", "shunt", "50", 50.0, "1.5", "2.5", "201", "linear", 1.5, 2.5),
    ("2.4", "0.5", "100", "", "", "series", "1 k\u03a9", 1000.0, "1 MHz", "20 GHz", "100000", "log", 0.001, 20.0),
]


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def twelve_digits(v):
    return float("%.11e" % v)


def grid(start, stop, points, spacing):
    """The points as spaced, each to 12 significant digits, the ends as given."""
    out = [start]
    log_start, log_span = math.log(start), math.log(stop) - math.log(start)
    for i in range(1, points - 1):
        t = i / (points - 1)
        v = math.exp(log_start + log_span * t) if spacing == "log" else start + (stop - start) * t
        out.append(twelve_digits(v))
    return out + [stop]


for case in CASES:
    fo, ls, cs, cs_esr, ls_loss, mounting, z0_text, z0, start, stop, points, spacing, f0, f1 = case
    name = "%s GHz, %s, %s in %s, %s points %s" % (fo, mounting, ls_loss or "no Ls loss", z0_text, points, spacing)
    with tempfile.TemporaryDirectory() as folder:
        path, values_path = os.path.join(folder, "branch.s2p"), os.path.join(folder, "values.txt")
        subprocess.run([dump, path, values_path, fo, ls, cs, cs_esr, ls_loss, mounting, z0_text, start, stop,
                        points, spacing], check=True)
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            try:
                network = skrf.Network(path)
            except Exception as e:  # whatever scikit-rf says of the file is the failure
                check(False, "%s: scikit-rf could not read the file: %r" % (name, e))
                continue
        with open(values_path) as f:
            values = [[float(w) for w in line.split()] for line in f]

    # The frequencies: in GHz, as the file's option line says; scikit-rf's in Hz.
    frequencies = [v[0] for v in values]
    check(list(network.f) == [f * 1e9 for f in frequencies], name + ": the frequencies are not the core's")
    check(all(a < b for a, b in zip(frequencies, frequencies[1:])), name + ": the frequencies do not rise")
    expected = grid(f0, f1, int(points), spacing)
    written = set(frequencies)
    missing = [f for f in expected if f not in written]
    check(not missing, "%s: %d points of the sweep missing, %r first" % (name, len(missing), missing[:1]))
    f, l, c = float(fo), float(ls), float(cs)
    marked = [f, 2 * f, 3 * f, 1 / ((2 * PI) * math.sqrt((l * c) * 0.001))]
    within = [m for m in marked if f0 <= m <= f1]
    check(all(m in written for m in within), name + ": a harmonic or the resonance missing")
    check(len(frequencies) == len(set(expected) | set(within)),
          "%s: %d frequencies, not the %d asked for" % (name, len(frequencies), len(set(expected) | set(within))))

    check(numpy.all(network.z0 == z0), "%s: Z0 is %r, not %r" % (name, network.z0[0], z0))
    s11 = numpy.array([complex(v[3], v[4]) for v in values])
    s21 = numpy.array([complex(v[5], v[6]) for v in values])
    check(numpy.array_equal(network.s[:, 0, 0], s11) and numpy.array_equal(network.s[:, 1, 1], s11),
          name + ": S11 or S22 is not the core's")
    check(numpy.array_equal(network.s[:, 1, 0], s21) and numpy.array_equal(network.s[:, 0, 1], s21),
          name + ": S21 or S12 is not the core's")

    # The core's values, from their definitions on its R and X.
    r = (float(cs_esr.replace(",", ".").replace(" m\u03a9", "e-3")) if cs_esr else 0)
    if "@" in ls_loss:
        q, at = ls_loss.split("@")
        r += 2 * PI * float(at.split()[0]) * l / float(q)
    elif ls_loss:
        r += float(ls_loss)
    check(all(math.isclose(v[1], r, rel_tol=1e-15) for v in values), "%s: R is not %r" % (name, r))
    z = numpy.array([complex(v[1], v[2]) for v in values])
    if mounting == "series":
        s11_defined, s21_defined = z / (z + 2 * z0), 2 * z0 / (z + 2 * z0)
    else:
        s11_defined, s21_defined = -z0 / (2 * z + z0), 2 * z / (2 * z + z0)
    check(numpy.allclose(s11, s11_defined, rtol=1e-12, atol=1e-15), name + ": S11 is not its definition")
    check(numpy.allclose(s21, s21_defined, rtol=1e-12, atol=1e-15), name + ": S21 is not its definition")
    print("%s: %d frequencies read, %d of them marked" % (name, len(frequencies), len(within)))

sys.exit(1 if failures else 0)
