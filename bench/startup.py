#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up: the time from launch to a mapped, painted window, and the
memory once it is shown (the private dirty pages, which are the process's
own, and the resident set, which counts shared libraries too), for Velmarin
against a bare Qt window of
its shape (the same stored design, font and picture, and nothing else), in
interleaved rounds on one private X server, with no window manager unless one
is asked for. Then, in the same session, what the start path adds to the bare
window's, each item alone (velmarin_start_path_bench), and the time from a
click on Calculate to the repainted result boxes reaching the X server.

Usage: bench/startup.py BUILD_DIR [--rounds N] [--display N] [--window-manager WM] [--calculators]
                          [--program TITLE COMMAND]...

--display N runs the private X server on display :N rather than the first free one;
--window-manager WM runs the rounds under that window manager (one of xsession.py's);
--calculators adds the desktop calculators Debian ships, those installed;
--program adds any other program, found by its window title.
(Needs Xvfb, dbus-daemon and python3-xlib.)
"""
import argparse
import os
import random
import shlex
import shutil
import statistics
import subprocess
import sys
import time

from Xlib import X, XK
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from xsession import Session  # noqa: E402

# Debian's desktop calculators, as (window title, command).
calculators = [
    ("SpeedCrunch", ["speedcrunch"]),
    ("galculator", ["galculator"]),
    ("KCalc", ["kcalc"]),
    ("Qalculate!", ["qalculate-gtk"]),
    ("Calculator", ["gnome-calculator"]),
]


def parse():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("build")
    p.add_argument("--rounds", type=int, default=25)
    p.add_argument("--display", type=int, metavar="N", help="the X display number for the private server")
    p.add_argument("--window-manager", metavar="WM", help="a window manager to run the rounds under")
    p.add_argument("--calculators", action="store_true")
    p.add_argument("--program", nargs=2, action="append", default=[], metavar=("TITLE", "COMMAND"))
    return p.parse_args()


def windows_titled(d, title):
    """Top-level windows (or their children, as some toolkits nest them) with the title."""
    name_atom = d.intern_atom("_NET_WM_NAME")
    utf8 = d.intern_atom("UTF8_STRING")
    for w in d.screen().root.query_tree().children:
        try:
            for candidate in [w] + list(w.query_tree().children):
                prop = candidate.get_full_property(name_atom, utf8)
                name = prop.value.decode(errors="replace") if prop else candidate.get_wm_name()
                if name == title and candidate.get_attributes().map_state == X.IsViewable:
                    return candidate
        except Exception:  # gone while we looked
            pass
    return None


def painted(w):
    """Whether a column down the window shows more than one colour: something drawn."""
    try:
        g = w.get_geometry()
        strip = w.get_image(g.width * 11 // 20, 0, 1, g.height, X.ZPixmap, 0xffffffff).data
    except Exception:
        return False
    return len({bytes(strip[i:i + 3]) for i in range(0, len(strip), 4)}) > 1


def memory_kib(pid):
    """Private dirty and resident memory of the process and its children.
    The private dirty pages are the process's own; the resident set also
    counts the pages of shared libraries, more or fewer of which another
    program using them already has in memory."""
    private = resident = 0
    for p in [pid] + children(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Private_Dirty:"):
                        private += int(line.split()[1])
                    elif line.startswith("Rss:"):
                        resident += int(line.split()[1])
        except OSError:
            pass
    return private, resident


def children(pid):
    found = []
    for p in os.listdir("/proc"):
        if p.isdigit():
            try:
                with open(f"/proc/{p}/stat") as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        found.append(int(p))
            except (OSError, IndexError, ValueError):
                pass
    return found


def measure(session, title, command):
    env = dict(session.env, QT_QPA_PLATFORM="xcb")
    start = time.monotonic()
    p = session.start(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    d = session.display
    w = None
    while True:
        if time.monotonic() - start > 60:
            p.kill()
            sys.exit(f"{title}: no painted window after 60 s")
        w = w or windows_titled(d, title)
        if w is not None and painted(w):
            break
        time.sleep(0.0005)
    shown = time.monotonic() - start
    time.sleep(0.3)  # settled after the first paint
    memory = memory_kib(p.pid)
    view = first_view(d, w) if title == "Velmarin" else None
    p.terminate()
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    return shown, memory[0], memory[1], view


def first_view(d, window):
    """The program's first opening of the view across frequency, which makes
    it: from F2 to the view mapped and painted."""
    deadline = time.monotonic() + 10
    while d.get_input_focus().focus != window and time.monotonic() < deadline:
        time.sleep(0.001)
    code = d.keysym_to_keycode(XK.string_to_keysym("F2"))
    start = time.monotonic()
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()
    view = None
    while time.monotonic() - start < 60:
        view = view or windows_titled(d, "Velmarin: across frequency")
        if view is not None and painted(view):
            return time.monotonic() - start
        time.sleep(0.0005)
    sys.exit("Velmarin: no painted view after 60 s")


def spread(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def main():
    args = parse()
    programs = [("Velmarin", [os.path.join(args.build, "app", "velmarin")]),
                ("Bare", [os.path.join(args.build, "bench", "velmarin_bare_window")])]
    if args.calculators:
        programs += [(t, c) for t, c in calculators if shutil.which(c[0])]
    programs += [(t, shlex.split(c)) for t, c in args.program]

    session = Session(display_number=args.display, window_manager=args.window_manager)
    try:
        results = {t: [] for t, _ in programs}
        # The binaries written out to disk before any round: a page still
        # being written back when a round runs counts as the program's own.
        os.sync()
        for t, c in programs:  # one unmeasured start each, so that every run finds warm caches
            measure(session, t, c)
        for _ in range(args.rounds):
            order = programs[:]
            random.shuffle(order)  # interleaved, in a new order each round
            for t, c in order:
                results[t].append(measure(session, t, c))

        print(f"{args.rounds} interleaved rounds on {session.display_name}, "
              f"{'under ' + args.window_manager if args.window_manager else 'no window manager'}")
        print(f"{'program':14s} {'to painted window':>18s} {'private dirty':>15s} {'resident':>12s}")
        for t, samples in results.items():
            ms = statistics.median(s[0] for s in samples) * 1000
            private = statistics.median(s[1] for s in samples) / 1024
            resident = statistics.median(s[2] for s in samples) / 1024
            print(f"{t:14s} {ms:15.1f} ms {private:11.1f} MiB {resident:8.1f} MiB")
        view = statistics.median(s[3] for s in results["Velmarin"]) * 1000
        print(f"Velmarin's first opening of the view, F2 to painted: median {view:.1f} ms")
        ratios_of = {what: [v[i] / b[i] for v, b in zip(results["Velmarin"], results["Bare"])]
                     for i, what in enumerate(("start-up", "private dirty memory", "resident memory"))}
        for what, ratios in ratios_of.items():
            low, high = spread(ratios)
            print(f"Velmarin / bare window, {what}: median of the per-round ratios {statistics.median(ratios):.3f}x "
                  f"(quartiles {low:.3f}x to {high:.3f}x)")

        # What the start path adds, item by item, in the same session.
        items = {"BM_StartPath_RunningInstance": "the running-instance check",
                 "BM_StartPath_DesktopTheme": "the desktop theme read",
                 "BM_StartPath_TenBorderColours": "the ten boxes' border colour, once per paint before, now once "
                                                  "per palette change"}
        bench = os.path.join(args.build, "bench", "velmarin_start_path_bench")
        if os.path.exists(bench):
            out = subprocess.run([bench, "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                                 env=dict(session.env, QT_QPA_PLATFORM="xcb"), capture_output=True, text=True)
            for line in out.stdout.splitlines():
                name = line.split("_median")[0] if "_median" in line else None
                if name in items:
                    print(f"start path, {items[name]}: median", " ".join(line.split()[1:3]))
        bench = os.path.join(args.build, "bench", "velmarin_window_bench")
        if os.path.exists(bench):
            out = subprocess.run([bench, "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                                  "--benchmark_filter=BM_Window_ClickCalculateToRepainted"],
                                 env=dict(session.env, QT_QPA_PLATFORM="xcb"), capture_output=True, text=True)
            for line in out.stdout.splitlines():
                if "_median" in line:
                    print("click on Calculate to the repainted boxes at the X server:", " ".join(line.split()[1:3]))
    finally:
        left = session.close()
        if left:
            print("processes outlived the session:", left, file=sys.stderr)
            sys.exit(1)


main()
