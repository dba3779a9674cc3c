#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Pastes what Copy all results and the design window's copy give into real
spreadsheets, in English, German and French locales, and reads the cells
back: every number a number, equal to the copied value, every unit and type
a text, the Ω intact.

LibreOffice Calc (headless) reads the HTML, as it takes it from the
clipboard, and the text as its import does in that locale; Gnumeric's
ssconvert reads both the same way. Each runs in a private home and profile
and a private folder of compiled locales, and leaves nothing behind.

    spreadsheets_test.py DUMP SSCONVERT SOFFICE LOCALEDEF
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

dump, ssconvert, soffice, localedef = sys.argv[1:5]
failures = []
LOCALES = {"en_US": 1033, "de_DE": 1031, "fr_FR": 1036}  # and LibreOffice's language of each


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def reference_cells(path):
    """The copy with "." as its point: each cell a float where it is a number, else its text."""
    cells = {}
    with open(path, encoding="utf-8") as f:
        for r, line in enumerate(f.read().split("\n")[:-1]):
            for c, text in enumerate(line.split("\t")):
                try:
                    cells[(r, c)] = float(text)
                except ValueError:
                    if text:
                        cells[(r, c)] = text
    return cells


def gnumeric_cells(path):
    cells = {}
    root = ET.fromstring(gzip.open(path).read())
    for cell in root.iter("{http://www.gnumeric.org/v10.dtd}Cell"):
        key = (int(cell.get("Row")), int(cell.get("Col")))
        text = cell.text or ""
        cells[key] = float(text) if cell.get("ValueType") == "40" else text
    return cells


def ods_cells(path):
    ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    cells = {}
    sheet = ET.parse(path).getroot().find(".//table:table", ns)
    for r, row in enumerate(sheet.findall("table:table-row", ns)):
        c = 0
        for cell in row:
            repeat = int(cell.get(f"{{{ns['table']}}}number-columns-repeated", "1"))
            kind = cell.get(f"{{{ns['office']}}}value-type")
            if kind == "float":
                cells[(r, c)] = float(cell.get(f"{{{ns['office']}}}value"))
            elif kind == "string":
                cells[(r, c)] = "".join(p.text or "" for p in cell.iter(f"{{{ns['text']}}}p"))
            c += repeat
    return cells


def same(receiver, got, want, digits):
    if isinstance(want, float):
        if not isinstance(got, float):
            return False
        # LibreOffice 7.4 saves every number to 15 significant digits, which
        # it rounds from the shortest decimal: within half a unit of the 15th.
        return got == want if digits is None else abs(got - want) <= 10 ** (1 - digits) * abs(want)
    return got == want


def compare(what, cells, reference, digits=None):
    for key, want in reference.items():
        got = cells.get(key)
        check(same(what, got, want, digits), f"{what}: cell {key} is {got!r}, not {want!r}")
    for key, got in cells.items():
        check(key in reference or got == "", f"{what}: cell {key} holds {got!r}, which the copy does not")


with tempfile.TemporaryDirectory() as work:
    home = os.path.join(work, "home")
    locales = os.path.join(work, "locales")
    os.makedirs(home)
    os.makedirs(locales)
    for name in LOCALES:
        subprocess.run([localedef, "-i", name, "-f", "UTF-8", os.path.join(locales, name + ".UTF-8")], check=True)
    for name, language in LOCALES.items():
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "LOCPATH": locales, "LC_ALL": name + ".UTF-8",
               "LANG": name + ".UTF-8"}
        point = subprocess.run(["locale", "decimal_point"], env=env, capture_output=True, text=True).stdout.strip()
        folder = os.path.join(work, name)
        os.makedirs(folder)
        subprocess.run([dump, point, folder], check=True)
        profile = "file://" + os.path.join(work, "profile-" + name)
        for run in ("complete", "failed", "design"):
            reference = reference_cells(os.path.join(folder, run + ".reference.txt"))
            check(("\u03a9" if run == "design" else "Net reactance (\u03a9)") in reference.values(),
                  f"{name}: the reference lacks the Ω")
            # Gnumeric, the HTML and the text.
            for source, options in ((run + ".html", []), (run + ".txt", ["--import-type=Gnumeric_stf:stf_csvtab"])):
                out = os.path.join(folder, source + ".gnumeric")
                subprocess.run([ssconvert, *options, os.path.join(folder, source), out], env=env, check=True,
                               capture_output=True)
                compare(f"Gnumeric, {name}, {source}", gnumeric_cells(out), reference)
            # LibreOffice, the HTML as the clipboard gives it and the text as its import reads it there.
            for source, filter_ in ((run + ".html", "HTML (StarCalc)"),
                                    (run + ".txt", f"Text - txt - csv (StarCalc):9,34,76,1,,{language}")):
                out = os.path.join(folder, "lo-" + source.replace(".", "-"))
                subprocess.run([soffice, f"-env:UserInstallation={profile}", "--headless", "--norestore",
                                f"--infilter={filter_}", "--convert-to", "fods", "--outdir", out,
                                os.path.join(folder, source)], env=env, check=True, capture_output=True, timeout=120)
                fods = os.path.join(out, re.sub(r"\.(html|txt)$", ".fods", source))
                compare(f"LibreOffice, {name}, {source}", ods_cells(fods), reference, digits=15)

sys.exit(1 if failures else 0)
