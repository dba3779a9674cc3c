#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the documentation states that a tool knows better, held to it: the
project's addresses are debian/control's, and every measured figure (sizes in
bytes or GB, durations in minutes, numbers of packages) stands only where a
tool wrote it (a page or a block marked "Written by tools/…"), never kept by
hand.

Usage: docs_test.py SOURCE_DIR"""
import glob
import os
import re
import sys

source = sys.argv[1]
failures = []


def read(path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return f.read()


control = dict(re.findall(r"^([\w-]+): (.*)$", read("debian/control"), re.M))
readme = read("README.md")
clone = re.search(r"git clone (\S+)", readme)
if not clone or clone.group(1) != control.get("Vcs-Git"):
    failures.append(f"the README clones {clone and clone.group(1)!r}, debian/control's Vcs-Git is "
                    f"{control.get('Vcs-Git')!r}")
for field in ("Homepage", "Vcs-Browser"):
    address = control.get(field, "").rstrip("/")
    if not address or address not in readme:
        failures.append(f"the README does not give debian/control's {field} {address!r}")
if "<!-- Written by tools/fresh-root.sh" not in readme:
    failures.append("the README has no place for what tools/fresh-root.sh measured")

MEASURED = re.compile(r"\b\d[\d,.]*\s?(?:bytes|GB|GiB)\b|\b\d[\d.]*\s?(?:minutes|min|hours|ms|milliseconds|µs)(?!\w)|"
                      r"\b\d[\d,]*\s+packages\b|\b(?:about|some)\s+\w+\s+minutes\b", re.I)
WRITTEN = re.compile(r"<!-- Written by tools/[\w.-]+.*?(?:<!-- End of what tools/[\w.-]+ wrote\. -->|\Z)", re.S)
for path in ["README.md"] + sorted(os.path.relpath(p, source) for p in glob.glob(os.path.join(source, "docs", "*.md"))):
    text = read(path)
    # What a tool wrote is read as text: a terminal's colour codes in it
    # show as litter on every page that renders it.
    if "\x1b" in text:
        failures.append(f"{path}: holds terminal escape codes (a tool's coloured output): write it uncoloured")
    by_hand = WRITTEN.sub("", text)
    for line in by_hand.splitlines():
        for figure in MEASURED.findall(line):
            failures.append(f"{path}: {figure!r} is a figure kept by hand (\"{line.strip()[:80]}\"): have a tool "
                            "write it, or leave it out")

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print("PASS: the addresses are debian/control's, and every measured figure is where a tool wrote it")
