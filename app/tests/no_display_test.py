#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program where no display can be opened: no display named, an X
server that does not answer, a Wayland socket that does not exist. Each time
one line on standard error and exit status 1: no abort, no core file. And
what needs no display at all: --help and --version print and end with 0, an
argument the program does not know gives one line and status 2.

Usage: no_display_test.py PROGRAM"""
import os
import re
import resource
import subprocess
import sys
import tempfile

program = sys.argv[1]
failures = []


def free_display():
    taken = set(os.listdir("/tmp/.X11-unix")) if os.path.isdir("/tmp/.X11-unix") else set()
    return next(f":{n}" for n in range(90, 200) if f"X{n}" not in taken and not os.path.exists(f"/tmp/.X{n}-lock"))


def allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


with tempfile.TemporaryDirectory(prefix="velmarin-no-display-") as folder:
    runtime = os.path.join(folder, "run")
    os.mkdir(runtime, 0o700)
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")}
    base.update(XDG_RUNTIME_DIR=runtime, HOME=folder)
    dead = free_display()
    cases = [
        ("no display named", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
        ("an X server that does not answer", {"DISPLAY": dead}, f"no X server answers at DISPLAY={dead}"),
        ("a Wayland socket that does not exist", {"WAYLAND_DISPLAY": "wayland-velmarin-none"},
         "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-velmarin-none"),
        ("the platform asked for cannot start", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": dead},
         "the platform QT_QPA_PLATFORM=xcb could not start"),
        ("Wayland with XWayland, which the program chooses",
         {"DISPLAY": dead, "WAYLAND_DISPLAY": "wayland-velmarin-none"},
         f"no Wayland compositor answers at WAYLAND_DISPLAY=wayland-velmarin-none and no X server answers at "
         f"DISPLAY={dead}"),
    ]
    for what, extra, reason in cases:
        p = subprocess.run([program], env=dict(base, **extra), cwd=folder, capture_output=True, text=True,
                           timeout=30, preexec_fn=allow_core_files)
        lines = p.stderr.splitlines()
        expected = f"velmarin: cannot open a display: {reason}; set DISPLAY or WAYLAND_DISPLAY"
        if p.returncode != 1:
            failures.append(f"{what}: exit status {p.returncode}")
        if lines != [expected]:
            failures.append(f"{what}: standard error is {lines!r}, not [{expected!r}]")
        cores = [f for f in os.listdir(folder) if f.startswith("core")]
        if cores:
            failures.append(f"{what}: core files {cores}")

    # Answered before any display is looked for: none is named here.
    argument_cases = [
        (["--help"], 0, r"Usage: velmarin \[--new-window\]\n(.*\n)*Exit status: 0 (.*\n)+", ""),
        (["--version"], 0, r"velmarin \d+\.\d\d\n", ""),
        (["--new-window", "--version"], 0, r"velmarin \d+\.\d\d\n", ""),
        (["--frobnicate"], 2, "", r"velmarin: unknown option '--frobnicate'; see 'velmarin --help'\n"),
        (["notes.txt"], 2, "", r"velmarin: unexpected argument 'notes.txt' .*; see 'velmarin --help'\n"),
    ]
    for arguments, status, out, err in argument_cases:
        p = subprocess.run([program] + arguments, env=base, cwd=folder, capture_output=True, text=True, timeout=30,
                           preexec_fn=allow_core_files)
        if p.returncode != status:
            failures.append(f"{arguments}: exit status {p.returncode}, not {status}")
        if not re.fullmatch(out, p.stdout):
            failures.append(f"{arguments}: standard output is {p.stdout!r}")
        if not re.fullmatch(err, p.stderr):
            failures.append(f"{arguments}: standard error is {p.stderr!r}")

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print("PASS: one line and status 1 wherever no display can be opened; arguments answered without one")
