#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program where no display can be opened: no display named, an X
server that does not answer, one that answers and refuses (it asks for a
cookie the program does not have), a name that is no display, a Wayland
socket that does not exist. Each time one line on standard error that says
which, and exit status 1: no abort, no core file. And
what needs no display at all: --help and --version print and end with 0, an
argument the program does not know, or one of Qt's it refuses, gives one line
and status 2.

Usage: no_display_test.py PROGRAM"""
import os
import re
import resource
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xsession import start_server, stop_server  # noqa: E402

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
    # A server that lets in only clients with its cookie: an authority file
    # of one entry for every display (FamilyWild, no address, no number).
    cookies = os.path.join(folder, "cookies")
    with open(cookies, "wb") as f:
        name, cookie = b"MIT-MAGIC-COOKIE-1", bytes(range(16))
        f.write(struct.pack(">HHHH", 0xFFFF, 0, 0, len(name)) + name + struct.pack(">H", len(cookie)) + cookie)
    refusing = start_server(options=["-auth", cookies])
    refused = refusing[1]
    # What is wrong, the line that says so, and whether it points to
    # DISPLAY and WAYLAND_DISPLAY (only where nobody answered).
    cases = [
        ("no display named", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set", True),
        ("an X server that does not answer", {"DISPLAY": dead}, f"no X server answers at DISPLAY={dead}", True),
        ("an X server that refuses the connection", {"DISPLAY": refused, "XAUTHORITY": os.path.join(folder, "none")},
         f"the X server at DISPLAY={refused} refused the connection: "
         "Authorization required, but no authorization protocol specified", False),
        ("a name that is no display", {"DISPLAY": "no display"}, "DISPLAY=no display names no display", False),
        ("a screen the server does not have", {"DISPLAY": refused + ".7", "XAUTHORITY": cookies},
         f"the X server at DISPLAY={refused}.7 has no screen 7", False),
        ("a Wayland socket that does not exist", {"WAYLAND_DISPLAY": "wayland-velmarin-none"},
         "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-velmarin-none", True),
        ("the platform asked for cannot start", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": dead},
         f"the platform QT_QPA_PLATFORM=xcb could not start: no X server answers at DISPLAY={dead}", True),
        ("Wayland with XWayland, which the program chooses",
         {"DISPLAY": dead, "WAYLAND_DISPLAY": "wayland-velmarin-none"},
         f"no Wayland compositor answers at WAYLAND_DISPLAY=wayland-velmarin-none and no X server answers at "
         f"DISPLAY={dead}", True),
    ]
    try:
        for what, extra, reason, elsewhere in cases:
            p = subprocess.run([program], env=dict(base, **extra), cwd=folder, capture_output=True, text=True,
                               timeout=30, preexec_fn=allow_core_files)
            lines = p.stderr.splitlines()
            hint = "; set DISPLAY or WAYLAND_DISPLAY" if elsewhere else ""
            expected = f"velmarin: cannot open a display: {reason}{hint}"
            if p.returncode != 1:
                failures.append(f"{what}: exit status {p.returncode}")
            if lines != [expected]:
                failures.append(f"{what}: standard error is {lines!r}, not [{expected!r}]")
            cores = [f for f in os.listdir(folder) if f.startswith("core")]
            if cores:
                failures.append(f"{what}: core files {cores}")
    finally:
        stop_server(*refusing)

    # Answered before any display is looked for: none is named here. Qt's
    # options and variables that would load code, read files or show the
    # window elsewhere are refused in one line with status 2, as typos are.
    see = "; see 'velmarin --help'"
    argument_cases = [
        (["--help"], {}, 0, r"Usage: velmarin \[--new-window\]\n(.*\n)*Exit status: 0 (.*\n)+", ""),
        (["--version"], {}, 0, r"velmarin \d+\.\d\d\n", ""),
        (["--new-window", "--version"], {}, 0, r"velmarin \d+\.\d\d\n", ""),
        # Asking how to use it answers, whatever the environment.
        (["--help"], {"QT_PLUGIN_PATH": folder}, 0, r"Usage: (.*\n)+", ""),
        (["--frobnicate"], {}, 2, "", r"velmarin: unknown option '--frobnicate'" + see + r"\n"),
        (["notes.txt"], {}, 2, "", r"velmarin: unexpected argument 'notes.txt' .*" + see + r"\n"),
        (["-platform", "vnc"], {}, 2, "", r"velmarin: the platform 'vnc' would show the window elsewhere .*" + see +
         r"\n"),
        (["-platformpluginpath", folder], {}, 2, "",
         r"velmarin: the Qt option '-platformpluginpath' is not taken: it would load code" + see + r"\n"),
        (["-stylesheet", "/dev/zero"], {}, 2, "",
         r"velmarin: the Qt option '-stylesheet' is not taken: it would read a file" + see + r"\n"),
        (["\u202e\u009b"], {}, 2, "", r"velmarin: unexpected argument '<U\+202E><U\+009B>' .*" + see + r"\n"),
        ([], {"QT_PLUGIN_PATH": folder}, 2, "", r"velmarin: QT_PLUGIN_PATH is set, which would have Qt load .*\n"),
        ([], {"QT_QPA_PLATFORM": "offscreen"}, 2, "",
         r"velmarin: QT_QPA_PLATFORM names the platform 'offscreen', which would show .*\n"),
    ]
    for arguments, extra, status, out, err in argument_cases:
        p = subprocess.run([program] + arguments, env=dict(base, **extra), cwd=folder, capture_output=True, text=True,
                           timeout=30, preexec_fn=allow_core_files)
        what = f"{arguments} {extra}"
        if p.returncode != status:
            failures.append(f"{what}: exit status {p.returncode}, not {status}")
        if not re.fullmatch(out, p.stdout):
            failures.append(f"{what}: standard output is {p.stdout!r}")
        if not re.fullmatch(err, p.stderr):
            failures.append(f"{what}: standard error is {p.stderr!r}")

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print("PASS: one line and status 1 wherever no display can be opened; arguments answered without one")
