#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How sharp the window's text reaches the screen at 1.25x, 1.5x and 2x in
KDE's Wayland session, against the same caption drawn at that scale under X11
with Xft.dpi (the reference). Sharpness is the share of intermediate greys
among a caption's inked pixels: a rendering at the screen's own pixels has
few; one drawn at 1x and enlarged by the compositor has several times as many.

- Through XWayland where X11 programs scale themselves (KDE's "Apply scaling
  themselves"): the program is told the scale by Xft.dpi and must match the
  reference.
- Through XWayland as KDE has it by default, the compositor enlarging X11
  programs: no X11 program can be sharp there; measured and reported.
- On Qt's own Wayland platform, where it is installed: measured and reported
  (it keeps neither the close box alone nor the window out of the taskbar).

Usage: scaling_test.py PROGRAM WINDOW_FACTS
Exits with 77, skipped, when kwin_wayland or python3-dbus is not installed."""
import argparse
import glob
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from desktop import Checks, Desktop, Rect  # noqa: E402
from xsession import Session, capture_screen  # noqa: E402

SCALES = (1.25, 1.5, 2)
# Sharp enough to be the reference: the same rendering, give or take how a
# compositor rounds a window's place.
SAME = 0.10


def blur(pixel, rect):
    """Intermediate greys per inked pixel in the rectangle: between a fifth and
    four fifths of the way from the darkest to the lightest."""
    levels = [sum(pixel(x, y)) / 3 for y in range(rect.y, rect.y + rect.height)
              for x in range(rect.x, rect.x + rect.width)]
    light, dark = max(levels), min(levels)
    inked = sum(1 for v in levels if v <= dark + 0.2 * (light - dark))
    between = sum(1 for v in levels if dark + 0.2 * (light - dark) < v < dark + 0.8 * (light - dark))
    return between / max(inked, 1)


def scaled(rect, factor, origin=(0, 0)):
    return Rect(round(origin[0] + rect.x * factor), round(origin[1] + rect.y * factor), round(rect.width * factor),
                round(rect.height * factor))


class SharpnessTest:
    def __init__(self, program, facts_path):
        self.program, self.facts_path = program, facts_path
        with open(facts_path) as f:
            facts = self.facts = json.load(f)
        self.checks = Checks()
        caption = max(facts["captions"], key=lambda c: len(c["text"]))  # the longest: "Resonant Freq (GHz)"
        self.caption = Rect(caption["x"], caption["y"], caption["width"], caption["height"])
        self.caption_text = caption["text"]
        self.background = tuple(int(facts["background"][i:i + 2], 16) for i in (1, 3, 5))

    def reference(self, scale):
        """The caption under X11 (Openbox) with Xft.dpi at the scale."""
        session = Session(window_manager="openbox", screen=f"{round(1280 * scale)}x{round(800 * scale)}")
        app = None
        try:
            desktop = Desktop(session.display, self.checks)
            desktop.tell_scale(scale)
            app = session.start([self.program], env=dict(session.env, QT_QPA_PLATFORM="xcb"))
            window = desktop.first_window(f"the window under X11 at {scale:g}x")
            g = window.get_geometry()
            rows = self.checks.steady("the window drawn", lambda: desktop.pixels(window, Rect(0, 0, g.width, g.height)))
            return blur(lambda x, y: rows[y][x], scaled(self.caption, g.width / self.facts["width"]))
        finally:
            if app:
                app.kill()
                app.wait()
            self.checks(not session.close(), "processes outlived the X11 session")

    def caption_on_screen(self, session, desktop, window):
        """The caption's blur as the compositor shows it now; window is the X11
        window, or None on Qt's Wayland platform."""
        width, _, stride, shot = capture_screen(session)

        def pixel(x, y):
            i = y * stride + 4 * x
            return shot[i + 2], shot[i + 1], shot[i]
        if window:
            # X11 coordinates, in the capture's pixels.
            factor = width / desktop.screen_size()[0]
            origin = window.translate_coords(desktop.root, 0, 0)
            per_logical = window.get_geometry().width / self.facts["width"]
            where = scaled(self.caption, per_logical * factor, (-origin.x * factor, -origin.y * factor))
        else:
            # The client area: where the window's own background is.
            xs, ys = [], []
            for y in range(0, len(shot) // stride, 2):
                for x in range(0, width, 2):
                    if all(abs(a - b) <= 1 for a, b in zip(pixel(x, y), self.background)):
                        xs.append(x)
                        ys.append(y)
            if not xs:
                return None
            factor = (max(xs) - min(xs)) / self.facts["width"]
            where = scaled(self.caption, factor, (min(xs), min(ys)))
        return round(blur(pixel, where), 4)

    def under_kwin(self, scale, how):
        """The caption as KWin shows it: how is 'self' (X11 programs scale
        themselves), 'enlarged' (KDE's default) or 'wayland' (Qt's platform)."""
        session = Session(window_manager="kwin-wayland", scale=scale, x11_scales_itself=how == "self")
        app = None
        try:
            desktop = Desktop(session.display, self.checks)
            if how == "self":
                desktop.tell_scale(scale)  # as Plasma's start-up tells X11 programs
            env = dict(session.env, QT_QPA_PLATFORM="wayland" if how == "wayland" else "xcb")
            app = session.start([self.program], env=env)
            window = None if how == "wayland" else desktop.first_window(f"the window under KWin at {scale:g}x")

            def read():
                return self.caption_on_screen(session, desktop, window)
            self.checks.wait_for("the caption on the screen", lambda: (read() or 0) > 0, timeout=30)
            return self.checks.steady("the caption drawn", read, still_for=0.5)
        finally:
            if app:
                app.kill()
                app.wait()
            self.checks(not session.close(), "processes outlived KDE's session")

    def measure(self, how, scale):
        """One measure, in a process of its own: python-xlib cannot open a
        second display with other extension event codes in one process."""
        p = subprocess.run([sys.executable, __file__, self.program, self.facts_path, "--measure", how, f"{scale:g}"],
                           capture_output=True, text=True, timeout=300)
        if p.returncode != 0 or not p.stdout.strip():
            self.checks(False, f"the measure {how} at {scale:g}x failed: {p.stdout[-500:]}{p.stderr[-1500:]}")
            return float("nan")
        return float(p.stdout.split()[-1])

    def run(self):
        wayland = bool(glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"))
        print(f"blur of the caption {self.caption_text!r}: intermediate greys per inked pixel")
        for scale in SCALES:
            reference, themselves, enlarged = (self.measure(how, scale) for how in ("x11", "self", "enlarged"))
            line = (f"{scale:g}x: X11 with Xft.dpi {reference:.2f}; KWin, X11 programs scaling themselves "
                    f"{themselves:.2f}; KWin's default, enlarged {enlarged:.2f}")
            if wayland:
                line += f"; Qt's Wayland platform {self.measure('wayland', scale):.2f}"
            print(line)
            self.checks(abs(themselves - reference) <= SAME * reference,
                        f"at {scale:g}x the window scaling itself under KWin is not as sharp as under X11: "
                        f"{themselves:.2f} against {reference:.2f}")
            self.checks(enlarged > 2 * reference, f"at {scale:g}x the enlarged window measures {enlarged:.2f}, "
                        "which the measure should find blurred: it no longer tells sharp from enlarged")
        if self.checks.failures:
            return 1
        print("PASS: where X11 programs scale themselves, the window is as sharp under KWin as under X11")
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("window_facts")
    parser.add_argument("--measure", nargs=2, metavar=("HOW", "SCALE"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.measure:
        test, (how, scale) = SharpnessTest(args.program, args.window_facts), args.measure
        value = test.reference(float(scale)) if how == "x11" else test.under_kwin(float(scale), how)
        print(f"{value:.4f}")
        return 1 if test.checks.failures else 0
    try:
        import dbus  # noqa: F401
    except ImportError:
        print("SKIP: python3-dbus is not installed")
        return 77
    if not shutil.which("kwin_wayland") or not shutil.which("openbox"):
        print("SKIP: kwin_wayland or openbox is not installed (Debian packages kwin-wayland, openbox)")
        return 77
    return SharpnessTest(args.program, args.window_facts).run()


if __name__ == "__main__":
    sys.exit(main())
