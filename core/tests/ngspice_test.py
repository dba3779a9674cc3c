#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds what the core gives of a branch with its losses against ngspice, a
simulator nobody here wrote: an AC analysis of the same R L C branch, in
series between a Z0 source and a Z0 load, from the line between them to
ground, and alone fed by 1 A. At Fo, 2 Fo, 3 Fo and Fres, and near and far
from the resonance, every text of |Z|, phase, Q, |S21| and |S11| is
ngspice's value to the digits it shows, and Z, S11 and S21 are ngspice's
within what ngspice's own solution holds (TOLERANCE). The branches are
those of the fixed table that response_test.cpp holds the core's texts to,
and that table's texts are held against ngspice too, so it cannot drift.

ngspice's pi is the full one: it is given each frequency times PI / pi, so
that its 2 pi f is the program's 2 PI f, and a Q at a frequency as the
resistance the program's PI gives it. Its netlist is written into a
temporary folder, where it runs without any configuration of its own.

    ngspice_test.py RESPONSE_DUMP NGSPICE TABLE
"""
import cmath
import math
import os
import re
import subprocess
import sys
import tempfile
from decimal import Decimal

dump, ngspice, table_path = sys.argv[1:4]
failures = []
PI = 3.1415926  # the program's PI
# ngspice's solution of the branch is exact only to some 1e-12 of the size of
# its parts, |ωL| + |1 / ωC| + R (its R of 0.9 Ω reads 0.900000002 Ω beside
# 1244 Ω of reactance; 1.4e-12 at most here, as the test prints), where the
# core's Z is off by the rounding of ω alone. Near the resonance, where ωL
# cancels 1 / ωC, that is a large part of Z. So each of ngspice's values is
# taken within what an error in Z of TOLERANCE times that size makes of it:
# S11 and S21, and the values the texts show besides their half unit.
TOLERANCE = 1e-11
# A text's value widened by this part of it, for the rounding of both
# sides: only a value at a tie could round either way, and none here is
# within 0.003 of a unit of one.
SLACK = Decimal("1e-9")
PREFIXES = {"": 0, "\u00b5": -6, "m": -3, "k": 3, "M": 6}
POINTS = ["Fo", "2\u00b7Fo", "3\u00b7Fo", "Fres"]
QUANTITIES = ["|Z|", "phase", "Q", "|S21|", "|S11|"]


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def read_table(path):
    """The branches, each its seven texts and, by point, its five texts."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    head, tail = 'R"table(', ')table"\n'
    if not (text.startswith(head) and text.endswith(tail)):
        sys.exit("%s is not the raw string response_test.cpp includes" % path)
    branches, points = [], None
    for line in text[len(head):-len(tail)].split("\n"):
        if line.startswith("#"):
            continue
        if not line:
            points = None
            continue
        fields = line.split("\t")
        if points is None:
            points = {}
            branches.append((fields, points))
        else:
            points[fields[0]] = fields[1:]
    return branches


def resistance(text):
    """An ESR as the table writes it: "0,1", "0.8 Ω", "50 mΩ"."""
    number, _, unit = text.replace(",", ".").partition(" ")
    return float(number) * 10.0 ** PREFIXES[unit[:-1]] if text else 0.0


def shown(text):
    """The value a text shows and half a unit of its last digit, both in
    the quantity's own unit; None where it shows no digit."""
    m = re.search(r"(?:= |phase )(-?\d+)(?:\.(\d+))?(?:e(-?\d+))?(?: ?(\u00b5|m|k|M)?(?:\u03a9|dB))?\u00b0?$", text)
    if not m:
        return None
    whole, fraction, exponent, prefix = m.group(1), m.group(2) or "", int(m.group(3) or 0), m.group(4) or ""
    scale = exponent + PREFIXES[prefix]
    return Decimal(whole + "." + fraction).scaleb(scale), Decimal(5).scaleb(scale - len(fraction) - 1)


def agrees(text, value, uncertainty, branch_lossless):
    """Whether a text says what ngspice's value is, within its uncertainty."""
    if text == "no loss entered":
        return branch_lossless
    within = re.search(r"\u2248 0 ?\S* \(within (\S+)", text)
    if within:
        return abs(value) <= float(within.group(1)) * (1 + float(SLACK)) + uncertainty
    number = shown(text)
    if number is None or value is None:
        return False
    v = Decimal(value)
    return abs(v - number[0]) <= number[1] + SLACK * abs(v) + Decimal(uncertainty)


def netlist(parts, frequencies):
    """The branch (L, then each resistance that is not 0, then C) in series
    between ports 1, from the line to ground at port 2, and alone behind a
    1 A source, with an AC analysis and a print of each at each frequency."""
    l, resistances, c, z0 = parts

    def branch(k, start, stop):
        elements = [("L", l)] + [("R", r) for r in resistances if r] + [("C", c)]
        nodes = [start] + ["n%d_%d" % (k, i) for i in range(len(elements) - 1)] + [stop]
        return ["%s%d_%d %s %s %r" % (kind, k, i, nodes[i], nodes[i + 1], value)
                for i, (kind, value) in enumerate(elements)]
    lines = ["* the branch in series, from the line to ground, and alone"]
    lines += ["V1 s1 0 DC 0 AC 1", "RS1 s1 in %r" % z0] + branch(1, "in", "out") + ["RL1 out 0 %r" % z0]
    lines += ["V2 s2 0 DC 0 AC 1", "RS2 s2 sh %r" % z0] + branch(2, "sh", "0") + ["RL2 sh 0 %r" % z0]
    lines += ["I3 0 z DC 0 AC 1"] + branch(3, "z", "0")
    lines += [".options noopac", ".control", "set numdgt=17"]
    for f in frequencies:
        lines += ["ac lin 1 %r %r" % (f, f), "print v(out) v(in) v(sh) v(z) v(z)-v(n3_0)"]
    return "\n".join(lines + ["quit 0", ".endc", ".end", ""])


def simulate(parts, frequencies, folder):
    """ngspice's five voltages at each frequency (in Hz, as ngspice takes them)."""
    path = os.path.join(folder, "branch.cir")
    with open(path, "w") as f:
        f.write(netlist(parts, frequencies))
    run = subprocess.run([ngspice, "-b", "-n", path], capture_output=True, text=True, cwd=folder)
    printed = re.findall(r"^\S+ = (\S+),(\S+)$", run.stdout, re.M)
    if run.returncode != 0 or re.search(r"\berror\b", run.stdout + run.stderr, re.I) or \
            len(printed) != 5 * len(frequencies):
        sys.exit("ngspice failed (status %d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
    values = [complex(float(real), float(imag)) for real, imag in printed]
    return [values[i:i + 5] for i in range(0, len(values), 5)]


def ngspice_values(voltages, mounting, z0, at_resonance, size):
    """|Z|, phase, Q (Q0 at the resonance), |S21| and |S11| in dB, each with
    its uncertainty where Z is within TOLERANCE of the parts' size; and S11,
    S21 and Z, from ngspice's voltages."""
    out, into, line, z, across_l = voltages
    s21, s11 = (2 * out, 2 * into - 1) if mounting == "series" else (2 * line, 2 * line - 1)
    dz = TOLERANCE * size
    # dS / dZ is 2 Z0 / A^2 for each, A = Z + 2 Z0 in series, 2 Z + Z0 in shunt.
    ds = 2 * z0 / abs(z + 2 * z0 if mounting == "series" else 2 * z + z0) ** 2 * dz
    values = [(abs(z), dz), (math.degrees(cmath.phase(z)), math.degrees(dz / abs(z)))]
    if z.real > 0:
        q = (abs(across_l) if at_resonance else abs(z.imag)) / z.real
        values.append((q, dz / z.real * (1 + q)))
    else:
        values.append((None, 0))
    for level in (s21, s11):
        values.append((20 * math.log10(abs(level)), 20 / math.log(10) * ds / abs(level)) if level else (None, 0))
    return values, s11, s21, z, ds


def main():
    branches = read_table(table_path)
    check(branches and all(points for _, points in branches), "the table has a branch with no points, or none")
    for texts, table_points in branches:
        fo, ls, cs, cs_esr, ls_loss, mounting, z0_text = texts
        losses = "%s / %s" % (cs_esr or "-", ls_loss or "-")
        name = "%s GHz, %s nH, %s pF, %s, %s in %s" % (fo, ls, cs, losses, mounting, z0_text)
        l, c, z0 = float(ls), float(cs), float(z0_text)
        if "@" in ls_loss:
            q, at = ls_loss.split("@")
            ls_r = 2 * PI * float(at.split()[0]) * l / float(q)
        else:
            ls_r = resistance(ls_loss)
        resistances = [resistance(cs_esr), ls_r]
        lossless = not any(resistances)
        fres = 1 / ((2 * PI) * math.sqrt((l * c) * 0.001))
        # Near the resonance on either side, and a decade from it each way.
        others = [fres * (1 - 1e-3), fres * (1 + 1e-6), fres / 10, fres * 10]
        run = subprocess.run([dump] + texts + [repr(f) for f in others], capture_output=True, text=True, check=True)
        rows = [line.split("\t") for line in run.stdout.splitlines()]
        check([r[0] for r in rows] == POINTS + [""] * len(others), name + ": the dump's points are not those asked for")
        with tempfile.TemporaryDirectory() as folder:
            hertz = [float(r[1]) * 1e9 * PI / math.pi for r in rows]
            voltages = simulate((l * 1e-9, resistances, c * 1e-12, z0), hertz, folder)

        largest = 0.0
        for row, v in zip(rows, voltages):
            point = row[0] or "%s GHz" % row[1]
            if lossless and row[0] == "Fres":
                continue  # where X is 0 by definition ngspice's is its rounding, and with no loss nothing else
            omega = 2 * PI * float(row[1])
            size = omega * l + 1 / (omega * c * 1e-3) + sum(resistances)
            values, s11, s21, z, ds = ngspice_values(v, mounting, z0, row[0] == "Fres", size)
            r, x = float(row[2]), float(row[3])
            core_s11, core_s21 = complex(float(row[9]), float(row[10])), complex(float(row[11]), float(row[12]))
            check(math.isclose(r, sum(resistances), rel_tol=1e-15), "%s: R is %r, not %r" % (name, r, sum(resistances)))
            largest = max(largest, abs(complex(r, x) - z) / size)
            check(abs(complex(r, x) - z) <= TOLERANCE * size, "%s at %s: Z is %r, ngspice's %r" % (name, point, r, z))
            for core, simulated in ((core_s11, s11), (core_s21, s21)):
                check(abs(core - simulated) <= ds, "%s at %s: S %r, ngspice's %r" % (name, point, core, simulated))
            sources = [("the core's", row[4:9])]
            if row[0] in table_points:
                sources.append(("the table's", table_points[row[0]]))
            for source, shown_texts in sources:
                for quantity, text, (value, uncertainty) in zip(QUANTITIES, shown_texts, values):
                    check(agrees(text, value, uncertainty, lossless),
                          "%s at %s: %s %s %r, ngspice's %r" % (name, point, source, quantity, text, value))
        missing = set(table_points) - set(POINTS)
        check(not missing, "%s: the table names points the core has not: %r" % (name, sorted(missing)))
        print("%s: %d points, Z within %.1e of the parts' size of ngspice's" % (name, len(rows), largest))
    sys.exit(1 if failures else 0)


main()
