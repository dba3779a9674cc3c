#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up time (from launch to the window mapped on an X server) and resident
memory once shown, for Velmarin and for bare Qt windows, in the same run: one
with a caption (the fair baseline: any window that shows text loads the
system's fonts first) and one empty.

Usage: bench/startup.py BUILD_DIR [RUNS]   (needs Xvfb and python3-xlib)
"""
import os
import statistics
import subprocess
import sys
import time

from Xlib import Xatom, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from xsession import mapped_windows, start_server  # noqa: E402

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
bare = os.path.join(build, "bench", "velmarin_bare_window")
programs = {"velmarin": [os.path.join(build, "app", "velmarin")],
            "bare, with text": [bare, "--text"],
            "bare, empty": [bare]}


def mapped_window_of(d, pid):
    pid_atom = d.intern_atom("_NET_WM_PID")
    for w in mapped_windows(d):
        try:
            prop = w.get_full_property(pid_atom, Xatom.CARDINAL)
            if prop and prop.value[0] == pid:
                return w
        except Exception:
            pass
    return None


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def measure(d, name, program):
    env = dict(os.environ, DISPLAY=d.get_display_name(), QT_QPA_PLATFORM="xcb")
    start = time.monotonic()
    p = subprocess.Popen(program, env=env, stderr=subprocess.DEVNULL)
    while mapped_window_of(d, p.pid) is None:
        if time.monotonic() - start > 20:
            sys.exit(f"{name}: no window after 20 s")
        time.sleep(0.001)
    shown = time.monotonic() - start
    time.sleep(0.2)  # let it settle after the first paint
    rss = resident_kib(p.pid)
    p.kill()
    p.wait()
    return shown, rss


def main():
    server, name = start_server()
    try:
        d = display.Display(name)
        results = {n: [] for n in programs}
        for _ in range(runs):  # interleaved, so that both see the same machine
            for n, program in programs.items():
                results[n].append(measure(d, n, program))
        medians = {}
        for n, samples in results.items():
            t = statistics.median(s[0] for s in samples) * 1000
            m = statistics.median(s[1] for s in samples) / 1024
            medians[n] = (t, m)
            print(f"{n:16s} start to window shown {t:7.1f} ms   resident once shown {m:6.1f} MiB")
        vt, vm = medians["velmarin"]
        for baseline in ("bare, with text", "bare, empty"):
            bt, bm = medians[baseline]
            print(f"against {baseline:16s} start-up {vt / bt:.2f}x   memory {vm / bm:.2f}x   (median of {runs} runs)")
    finally:
        server.terminate()
        server.wait()


main()
