#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program in a real X session with a window manager and a session
bus, driven from the keyboard and read back the way a window manager and a
screen reader see it, in named phases. Nothing of the session may outlive it.

Usage: x11_window_test.py PROGRAM WINDOW_MANAGER WINDOW_FACTS
  WINDOW_MANAGER: one of xsession.WINDOW_MANAGERS, or of
  xsession.WAYLAND_COMPOSITORS, where the program is to choose XWayland itself
  and is read back through XWayland's X server.
  WINDOW_FACTS: the window's size and boxes, as the build wrote them down
  from the window itself (window_facts.json).
Exits with 77, skipped, when the window manager is not installed."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time
from types import SimpleNamespace

from Xlib import X, Xatom
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from desktop import Checks, Desktop, Programs, Reader, Rect, contrast, how_it_ended  # noqa: E402
from xsession import WAYLAND_COMPOSITORS, Session, required_program  # noqa: E402


def ink_reaches_an_edge(rows):
    """Whether ink stands in both outermost columns of a box's contents (its
    frame is one pixel), the mark of a glyph cut at the edge."""
    width, height = len(rows[0]), len(rows)

    def ink(x):
        return any(sum(rows[y][x]) < 3 * 160 for y in range(4, height - 4))

    return (ink(1) and ink(2)) or (ink(width - 2) and ink(width - 3))


class WindowTest:
    def __init__(self, program, wm, facts):
        self.program, self.wm = program, wm
        self.checks = Checks()
        self.programs = Programs()
        # An installed program: its desktop entry and icons are where desktops look.
        share = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(program))), "share")
        self.desktop_entry = os.path.join(share, "applications", "org.velmarin.Velmarin.desktop")
        # On X11 the platform is named; on Wayland the program's own choice is tested.
        self.platform = {} if wm in WAYLAND_COMPOSITORS else {"QT_QPA_PLATFORM": "xcb"}
        if os.path.exists(self.desktop_entry):
            self.platform["XDG_DATA_DIRS"] = share + ":" + os.environ.get("XDG_DATA_DIRS",
                                                                          "/usr/local/share:/usr/share")
        self.window_size = (facts["width"], facts["height"])
        self.boxes = facts["boxes"]
        # A box's accessible name by its control name.
        self.called = {b["name"]: b["accessible_name"] for b in self.boxes}
        self.effective_boxes = sorted((b for b in self.boxes if b["holds"] == "effective"), key=lambda b: b["x"])

    @staticmethod
    def rect(box):
        return Rect(box["x"], box["y"], box["width"], box["height"])

    def start(self, session, env, args=()):
        return self.programs.start(session, [self.program, *args], env=env)

    def finish(self, session, apps, where):
        """Ends what is still running of the program, then the session; nothing
        of it may outlive it."""
        for a in apps:
            if a and a.poll() is None:
                a.kill()
                a.wait()
        left = session.close()
        self.checks(not left, f"processes outlived the session{where}: {left}")

    def end(self, desktop, app, window, what):
        """Closes the window as a window manager does; the program must end with 0."""
        desktop.close(window)
        try:
            status = app.wait(timeout=10)
            self.checks(status == 0, f"{what}: the program {how_it_ended(status)}")
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()
            self.checks(False, f"{what}: the program did not end when its window was closed")

    def new_window_command(self):
        """The desktop entry's "New Window" action, as a launcher runs it."""
        check = self.checks
        with open(self.desktop_entry) as f:
            entry = f.read()
        action = entry.split("[Desktop Action new-window]\n", 1)[1].split("\n[", 1)[0]
        fields = dict(line.split("=", 1) for line in action.splitlines() if "=" in line)
        check(fields.get("Name") == "New Window", f"the desktop entry's action is named {fields.get('Name')!r}")
        check("new-window;" in entry.split("Actions=", 1)[1].split("\n", 1)[0], "the desktop entry lists no action")
        words = fields["Exec"].split()
        check(words[0] == "velmarin", f"the action runs {words[0]!r}")
        return [self.program] + words[1:]

    # The phases of the main session, in order: each takes what the ones
    # before it found (`s`).

    def as_the_window_manager_sees_it(self, s):
        """Fixed, out of the taskbar, a close box only, found by its desktop entry."""
        check, desktop, window = self.checks, s.desktop, s.window
        geometry = window.get_geometry()
        check((geometry.width, geometry.height) == self.window_size, f"window is {geometry.width}x{geometry.height}")
        hints = window.get_wm_normal_hints()
        check((hints.min_width, hints.min_height, hints.max_width, hints.max_height) == self.window_size * 2,
              "the window is not fixed in size")
        check("_NET_WM_STATE_SKIP_TASKBAR" in desktop.atoms(window, "_NET_WM_STATE"), "in the taskbar")
        # Desktops find the window's desktop entry, and with it its name and
        # icon, by its class.
        if os.path.exists(self.desktop_entry):
            with open(self.desktop_entry) as f:
                wm_class = next((line.split("=", 1)[1].strip() for line in f if line.startswith("StartupWMClass=")),
                                None)
            check(window.get_wm_class()[1] == wm_class,
                  f"the window's class {window.get_wm_class()} is not the desktop entry's {wm_class!r}")
        # Transient for nothing: a window manager that lets a transient window
        # be minimised (KWin) would leave no way back to it.
        check(window.get_full_property(Xatom.WM_TRANSIENT_FOR, Xatom.WINDOW) is None,
              "the window is marked transient (WM_TRANSIENT_FOR)")
        types = desktop.atoms(window, "_NET_WM_WINDOW_TYPE")
        check("_NET_WM_WINDOW_TYPE_UTILITY" in types, f"not a utility window: {types}")
        icon = window.get_full_property(desktop.atom("_NET_WM_ICON"), Xatom.CARDINAL)
        sizes, values = [], list(icon.value) if icon else []
        while len(values) >= 2:
            width, height = values[:2]
            sizes.append((width, height))
            values = values[2 + width * height:]
        check((32, 32) in sizes, f"no 32x32 icon among {sizes}")
        allowed = self.checks.wait_for("the window manager's allowed actions",
                                       lambda: desktop.atoms(window, "_NET_WM_ALLOWED_ACTIONS")) or set()
        check("_NET_WM_ACTION_CLOSE" in allowed, "the window cannot be closed")
        # (xfwm4 offers full screen to every window; the next phase shows
        # that the window does not take it.)
        offered = allowed & {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                             "_NET_WM_ACTION_RESIZE"}
        check(not offered, f"the window manager offers {sorted(offered)}")

    def requests_leave_it_as_it_is(self, s):
        """Whatever a window manager is asked, the window stays as it is, and on
        the screen: a fixed size, never maximised or full screen, and never
        minimised out of reach."""
        desktop, window = s.desktop, s.window
        requests = {"maximise": lambda: desktop.request_state(window, "_NET_WM_STATE_MAXIMIZED_VERT",
                                                              "_NET_WM_STATE_MAXIMIZED_HORZ"),
                    "full screen": lambda: desktop.request_state(window, "_NET_WM_STATE_FULLSCREEN"),
                    "minimise": lambda: desktop.request_iconic(window)}

        def state():
            g = window.get_geometry()
            return (window.get_attributes().map_state == X.IsViewable, (g.width, g.height),
                    frozenset(desktop.atoms(window, "_NET_WM_STATE") &
                              {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                               "_NET_WM_STATE_MAXIMIZED_HORZ"}))
        for what, ask in requests.items():
            ask()
            after = self.checks.steady(f"the window after a request to {what}", state)
            self.checks(after == (True, self.window_size, frozenset()),
                        f"after a request to {what} the window is {desktop.atoms(window, '_NET_WM_STATE')}, "
                        f"{window.get_geometry().width}x{window.get_geometry().height}")
        desktop.activate(window)

    def as_a_screen_reader_sees_it(self, s):
        """Active from the start, with the caret in Ls, every box named."""
        check, desktop = self.checks, s.desktop
        check(self.checks.wait_for("the window to be active", lambda: desktop.active() == s.window.id),
              "the window is not active when it opens")
        check(desktop.keyboard_in() == s.window.id, "the keyboard is not in the window")
        s.reader = Reader(self.checks)
        if not s.reader.app:
            raise RuntimeError("the program is not on the accessibility bus")
        frame = s.reader.app[0]
        check((frame.getRoleName(), frame.name) == ("frame", "Velmarin"),
              f"the window reads as {frame.getRoleName()} {frame.name!r}")
        s.named = s.reader.by_name()
        for box in self.boxes:
            check(box["accessible_name"] in s.named, f"no box is called {box['accessible_name']!r}")
        check(s.reader.focused() == self.called["Ls_txt"],
              f"the focus is on {s.reader.focused()!r}, not {self.called['Ls_txt']}")
        s.button = s.named.get("Calculate")

    def long_results_and_the_copy(self, s):
        """Long results, calculated with Enter on the focused button: their
        descriptions, the copy as another program pastes it, the summary a
        screen reader hears, and no text cut without its mark."""
        check, desktop, reader = self.checks, s.desktop, s.reader
        desktop.key("a", "Control_L")
        desktop.type("1200")
        desktop.key("Tab")
        check(reader.focused() == "Calculate", "Tab from Ls does not reach Calculate")
        desktop.key("Return")
        s.effective = dict(zip((b["accessible_name"] for b in self.effective_boxes),
                               ("  1197.66 nH", "  1199.42 nH", "  1199.74 nH")))
        s.calculated = lambda: all(Reader.text(s.named[n]) == t for n, t in s.effective.items())
        self.checks.wait_for("Enter on Calculate to calculate", s.calculated)
        # What lies behind a box, as a screen reader reads it.
        fo_box = s.named[self.called["eff_txt"]]
        check(fo_box.description.startswith("Net reactance at 1.900 GHz: ") and "1.198 \u00b5H, inductive" in
              fo_box.description, f"the effective value's description is {fo_box.description!r}")
        # Copy all results, as another program pastes them: text and HTML.
        desktop.key("c", "Control_L", "Shift_L")

        def clipboard(target):
            p = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", target], env=s.session.env,
                               capture_output=True, timeout=10)
            return p.stdout.decode(errors="replace") if p.returncode == 0 else ""
        copied = self.checks.wait_for("the copied results", lambda: clipboard("UTF8_STRING"))
        check(copied and copied.startswith("Quantity\tFrequency (GHz)\t") and "\nFo\t1.9\t" in copied
              and "\nInput Ls\t\t\t1200\tnH\t" in copied, f"the clipboard holds {copied!r}")
        check("<td>Ind</td>" in clipboard("text/html"), "the clipboard holds no HTML table")

        # What a screen reader hears of the run: the button's description.
        button = s.button
        check(button is not None and self.checks.wait_for("the summary", lambda: button.description.startswith(
            "Resonance 0.08 GHz. At 1.90 GHz 1197.66 nH, inductive;")),
              f"the Calculate button describes the run as {button.description if button else None!r}")
        for box in self.effective_boxes:
            pixels = self.checks.steady(f"{box['name']} drawn", lambda: desktop.pixels(s.window, self.rect(box)))
            check(not ink_reaches_an_edge(pixels), f"{box['accessible_name']} shows a cut text without its mark")

    def the_longest_text(self, s):
        """The longest text a box takes, of mixed scripts, set as a screen
        reader would: the window goes on answering, and computing."""
        check, reader = self.checks, s.reader
        ls_box = s.named[self.called["Ls_txt"]]
        piece = "12,5\u00a0\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u202e3.0 pF\u202c "
        long_text = (piece * (100000 // len(piece) + 1))[:100000]
        Reader.set_text(ls_box, long_text)
        check(self.checks.wait_for("the long text in Ls", lambda: reader.text(ls_box) == long_text, timeout=20),
              "the box does not hold the long text")
        answered = self.checks.wait_for("the window to answer after a long paste",
                                        lambda: reader.by_name() and reader.focused() == "Calculate")
        check(answered, "the window does not answer after a long paste")
        Reader.set_text(ls_box, "1200")
        s.desktop.key("Return")
        self.checks.wait_for("Calculate after a long paste", s.calculated)

    def a_huge_paste(self, s):
        """100 MB from another program on the clipboard and in the selection:
        Ctrl+V and a middle click into Ls are refused with the message and the
        box keeps what it had, the program's peak memory staying within 20 MB
        of where it stood; how long until the message showed is reported."""
        check, desktop = self.checks, s.desktop
        ls_box = s.named[self.called["Ls_txt"]]
        before = Reader.text(ls_box)
        huge = os.path.join(self.programs.folder, "huge.txt")
        with open(huge, "wb") as f:
            f.write(b"7" * 100_000_000)

        def holder(which):
            return getattr(desktop.d.get_selection_owner(desktop.atom(which)), "id", 0)
        held = {which: holder(which) for which in ("CLIPBOARD", "PRIMARY")}
        owners = [subprocess.Popen(["xclip", "-quiet", "-selection", which, "-i", huge], env=s.session.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                  for which in ("clipboard", "primary")]
        try:
            # xclip holds them once it has read all of it, and answers others
            # one at a time: a window manager's clipboard manager (Mutter's,
            # KWin's) takes all of it first.
            def answers(which):
                try:
                    return subprocess.run(["xclip", "-o", "-selection", which.lower(), "-t", "TARGETS"],
                                          env=s.session.env, capture_output=True, timeout=2).returncode == 0
                except subprocess.TimeoutExpired:
                    return False
            for which in held:
                check.wait_for(f"xclip to hold {which}", lambda: holder(which) not in (0, held[which]), 60)
                check.wait_for(f"{which} to answer at once", lambda: answers(which), 120)
            status = f"/proc/{s.app.pid}/status"

            def memory(field):
                with open(status) as f:
                    return next(int(line.split()[1]) for line in f if line.startswith(field + ":"))
            with open(f"/proc/{s.app.pid}/clear_refs", "w") as f:
                f.write("5")  # the peak from here on
            start = memory("VmRSS")
            desktop.key("Tab", "Shift_L")  # from Calculate back to Ls
            box = next(b for b in self.boxes if b["name"] == "Ls_txt")
            origin = s.window.translate_coords(desktop.root, 0, 0)
            x, y = -origin.x + box["x"] + box["width"] // 2, -origin.y + box["y"] + box["height"] // 2
            for how in ("Ctrl+V", "a middle click"):
                started = time.monotonic()
                if how == "Ctrl+V":
                    desktop.key("v", "Control_L")
                else:
                    xtest.fake_input(desktop.d, X.MotionNotify, x=x, y=y)
                    xtest.fake_input(desktop.d, X.ButtonPress, 2)
                    xtest.fake_input(desktop.d, X.ButtonRelease, 2)
                    desktop.d.sync()
                message = desktop.another_window(s.window, f"the refusal of a 100 MB paste by {how}", 30)
                print(f"a 100 MB paste by {how}: the message showed after {time.monotonic() - started:.3f} s")
                if not message:
                    continue
                check(desktop.title(message) == "Velmarin: text not taken",
                      f"a 100 MB paste by {how} brought {desktop.title(message)!r}")
                check.wait_for("the message to be active", lambda: desktop.active() == message.id)
                desktop.key("Return")
                check.wait_for("the message to close", lambda: len(desktop.program_windows()) == 1)
            check(Reader.text(ls_box) == before, f"after a refused paste Ls holds {Reader.text(ls_box)[:40]!r}")
            grown = memory("VmHWM") - start
            print(f"two refused 100 MB pastes: the peak resident memory grew by {grown} KiB")
            check(grown < 20 * 1024, f"two refused 100 MB pastes raised the peak memory by {grown} KiB")
            desktop.key("Tab")  # back on Calculate, where the phases after it begin
            check.wait_for("the focus back on Calculate", lambda: s.reader.focused() == "Calculate")
        finally:
            for owner in owners:
                owner.kill()
                owner.wait()
            os.remove(huge)

    def give_back_the_keyboard(self, s, companion, what):
        check, desktop = self.checks, s.desktop
        check(self.checks.wait_for(f"{what} to close", lambda: len(desktop.program_windows()) == 1),
              f"Esc does not close {what}")
        check(self.checks.wait_for("the window to be active again", lambda: desktop.active() == s.window.id),
              f"the window is not active after {what}")
        check(self.checks.wait_for(f"the keyboard back in the window after {what}",
                                   lambda: desktop.keyboard_in() == s.window.id),
              f"after {what} the keyboard is in {desktop.d.get_input_focus().focus}")

    def the_view_across_frequency(self, s):
        """F2 opens the view across frequency beside the window; a screen
        reader gets its markers; Esc closes it."""
        check, desktop = self.checks, s.desktop
        desktop.key("F2")
        view = desktop.another_window(s.window, "the view across frequency")
        if not view:
            return
        check(desktop.title(view) == "Velmarin: across frequency", f"the view is titled {desktop.title(view)!r}")
        frames = self.checks.wait_for("the view for a screen reader",
                                      lambda: s.reader.frames("Velmarin: across frequency"))
        if frames:
            markers = [frames[0][i].name for i in range(frames[0].childCount)]
            # In frequency: here the resonance lies below Fo.
            check(len(markers) == 4 and markers[0].startswith("Fres: ") and
                  markers[1].startswith("Fo: 1.900 GHz, X = "), f"the view's markers read {markers}")
            check(frames[0].description.startswith("The magnitude of the net reactance"),
                  f"the view is described as {frames[0].description!r}")
        frame = desktop.frame(view)
        check(frame.inside(*desktop.screen_size()), f"the view at {frame} is off the screen")
        self.checks.wait_for("the view to be active", lambda: desktop.active() == view.id)
        desktop.key("Escape")
        self.give_back_the_keyboard(s, view, "the view")

    def the_design_window(self, s):
        """F3 opens the design window; a screen reader finds its controls and
        the candidates' buttons, and "Use" writes the main window's Cs and
        calculates; Esc closes it."""
        check, desktop, reader = self.checks, s.desktop, s.reader
        desktop.key("F3")
        design = desktop.another_window(s.window, "the design window")
        if not design:
            return
        frames = self.checks.wait_for("the design window for a screen reader",
                                      lambda: reader.frames("Velmarin: design"))
        named = reader.by_name(frames[0]) if frames else {}
        for control in ("Target resonance (GHz)", "Exact answer", "Parts you can buy"):
            check(control in named, f"the design window has no {control!r} for a screen reader")
        # A choice is named by what it holds, and labelled by its label (Qt's way on Linux).
        for label in ("Solve for:", "Goal:", "Series:"):
            check(any(t.getRole() == reader.pyatspi.ROLE_COMBO_BOX for t in reader.labelled_by(named.get(label))),
                  f"the label {label!r} labels no choice for a screen reader")
        # The target opens at the main window's Fres (Ls is 1200 nH here,
        # Cs 3 pF), and 3.8 GHz typed over AT-SPI takes 1.462 fF.
        target = named.get("Target resonance (GHz)")
        if target is not None:
            check(Reader.text(target) == "0.08388", f"the target opens at {Reader.text(target)!r}")
            Reader.set_text(target, "3.8")

        def candidates():
            found = reader.by_name(frames[0]) if frames else {}
            return found if "Use 0.0015 pF" in found else None
        named = self.checks.wait_for("the candidates for 3.8 GHz", candidates) or named
        cs, fres = s.named[self.called["Cs_txt"]], s.named[self.called["Fres_txt"]]
        use = named.get("Use 0.0015 pF")
        check(use is not None, f"no candidate 'Use 0.0015 pF' among {sorted(named)}")
        if use is not None:
            use.queryAction().doAction(0)
            check(self.checks.wait_for("Cs written by Use", lambda: Reader.text(cs) == "0.0015"),
                  f"after Use, Cs reads {Reader.text(cs)!r}")
            check(self.checks.wait_for("a Calculate after Use", lambda: Reader.text(fres) == "  3.75"),
                  f"after Use, Fres reads {Reader.text(fres)!r}")
        # Esc where the design window has the keyboard: the user's click on
        # it, asked as a pager asks.
        if desktop.active() != design.id:
            desktop.activate(design)
        self.checks.wait_for("the design window to be active", lambda: desktop.active() == design.id)
        desktop.key("Escape")
        self.give_back_the_keyboard(s, design, "the design window")
        Reader.set_text(cs, "3.0")
        desktop.key("Return")
        self.checks.wait_for("Calculate after the design", s.calculated)

    def start_again(self, s, what, env=None):
        """Starts the program again (in `env`, or the session's); it must end
        at once with status 0."""
        again = self.start(s.session, s.env if env is None else env)
        try:
            status = again.wait(timeout=30)
        except subprocess.TimeoutExpired:
            again.kill()
            again.wait()
            status = "none: it went on running"
        self.checks(status == 0, f"started again {what}, the program "
                    f"{how_it_ended(status) if isinstance(status, int) else status}")

    def companions_come_forward(self, s):
        """F2 and F3 in any of the program's windows bring a companion that
        lacks the keyboard forward (covered, minimised by the window manager,
        on another desktop) rather than close it; a second start brings the
        window and both companions forward, in the order they stood, on the
        user's desktop; the companions follow the window to another desktop."""
        check, desktop, window = self.checks, s.desktop, s.window
        desktop.key("F2")
        view = desktop.another_window(window, "the view")
        if not view or not check.wait_for("the view active", lambda: desktop.active() == view.id):
            check(False, "F2 opens no active view")
            return
        desktop.key("F3")  # in the view
        design = check.wait_for("the design window", lambda: next(
            (w for w in desktop.program_windows() if w.id not in (window.id, view.id)), None))
        if not design:
            check(False, "F3 in the view opens no design window")
            return
        companions = {"the view": (view, "F2"), "the design window": (design, "F3")}
        print(f"the window {window.id:#x}, the view {view.id:#x}, the design window {design.id:#x}")
        for what, (companion, _) in companions.items():
            allowed = check.wait_for(f"{what}'s allowed actions",
                                     lambda: desktop.atoms(companion, "_NET_WM_ALLOWED_ACTIONS")) or set()
            check("_NET_WM_ACTION_MINIMIZE" not in allowed, f"{what} offers minimising")

        def forward(what, key):
            companion = companions[what][0]
            desktop.activate(window)
            check.wait_for("the window active", lambda: desktop.active() == window.id)
            desktop.key(key)
            check(check.wait_for(f"{key} to bring {what} forward",
                                 lambda: desktop.viewable(companion) and desktop.active() == companion.id),
                  f"{key} in the window leaves {what} {'shown' if desktop.viewable(companion) else 'hidden'}, "
                  f"the active window {desktop.active()}")

        for what, (companion, key) in companions.items():
            cover = desktop.cover(f"a cover over {what}")
            forward(what, key)
            check(desktop.above(companion, cover), f"{key} leaves {what} under the covering window")
            cover.destroy()
            desktop.d.flush()

        # A second start: all three above what covers them, in their order.
        ours = [w.id for w in (window, view, design)]

        def order():
            return [i for i in desktop.stacking() if i in ours]
        before = order()
        cover = desktop.cover("a cover over all three")
        self.start_again(s, "over all three")
        three = (window, view, design)
        check(check.wait_for("all three above the cover", lambda: all(desktop.above(w, cover) for w in three)),
              f"started again, the stacking is {desktop.stacking()}, the cover {cover.id}, the program's {ours}")
        check(check.steady("the order of the three", order) == before,
              f"started again, the program's windows stand {order()}, not {before}")
        check(check.wait_for("the topmost active", lambda: desktop.active() == before[-1]),
              f"started again, the active window is {desktop.active()}, not the topmost {before[-1]}")
        cover.destroy()
        desktop.d.flush()

        # Minimised by the window manager anyway: F2 (F3) and a second start restore it.
        for what, (companion, key) in companions.items():
            for how in (key, "a second start"):
                desktop.request_iconic(companion)
                if not check.wait_for(f"{what} minimised", lambda: not desktop.viewable(companion), timeout=3,
                                      required=False):
                    print(f"under {self.wm} {what} is not minimised when a pager asks")
                    continue
                print(f"under {self.wm} {what}, minimised as a pager asks, is to come back by {how}")
                if how == key:
                    forward(what, key)
                else:
                    self.start_again(s, f"with {what} minimised")
                    check(check.wait_for(f"{what} back", lambda: desktop.viewable(companion)),
                          f"started again, {what} stays minimised")

        # Another desktop: a second start there brings all three; the companions follow the window.
        if desktop.desktops(2) < 2:
            print(f"under {self.wm} there is no second desktop to start from")
        elif not desktop.switch_desktop(1):
            # (KWin refused it in some runs here.)
            print(f"under {self.wm} a pager's request to go to desktop 1 was refused: not started from there")
        elif self.wm == "kwin":
            # Issue 35: KWin on X11 leaves the windows where they stand when
            # asked to move them, and takes the user back there.
            print("under kwin a second start from another desktop is not tried (issue 35)")
            desktop.switch_desktop(0)
        else:
            self.start_again(s, "from another desktop")
            for w, what in ((window, "the window"), (view, "the view"), (design, "the design window")):
                check(check.wait_for(f"{what} on desktop 1", lambda: desktop.desktop_of(w) == 1 and
                                     desktop.viewable(w)),
                      f"started again from desktop 1, {what} is on desktop {desktop.desktop_of(w)}, the user on "
                      f"{desktop.current_desktop()}")
            desktop.move_to_desktop(window, 0)
            for w, what in ((view, "the view"), (design, "the design window")):
                check(check.wait_for(f"{what} following the window", lambda: desktop.desktop_of(w) == 0),
                      f"the window moved to desktop 0, {what} stays on {desktop.desktop_of(w)}")
            desktop.switch_desktop(0)
        # Each closed where it has the keyboard, by its own key.
        for what, (companion, key) in companions.items():
            if desktop.active() != companion.id:
                desktop.activate(companion)
            check.wait_for(f"{what} with the keyboard",
                           lambda: desktop.active() == companion.id and desktop.keyboard_in() == companion.id)
            desktop.key(key)
            check(check.wait_for(f"{what} closed", lambda: not desktop.viewable(companion)),
                  f"{key} in {what}, which has the keyboard, does not close it")
        self.give_back_the_keyboard(s, view, "the companions")

    def a_failure_message(self, s):
        """A failure: the message takes the keyboard, stays above the window and
        on the screen, and gives the keyboard back where it was."""
        check, desktop, window = self.checks, s.desktop, s.window
        desktop.key("Tab", "Shift_L")
        desktop.key("a", "Control_L")
        desktop.type("0")
        desktop.key("Tab")
        desktop.key("Return")
        message = desktop.another_window(window, "the failure message")
        if not message:
            return
        check(self.checks.wait_for("the message to be active", lambda: desktop.active() == message.id),
              "the message is not active")
        # The window's own dialog: transient for it, centred on it, with a
        # title of its own and nothing to minimise or maximise.
        check(desktop.window_property(message, "WM_TRANSIENT_FOR") == window.id,
              "the message is not the window's own dialog (WM_TRANSIENT_FOR)")
        check(desktop.title(message) == "Velmarin: cannot calculate",
              f"the message is titled {desktop.title(message)!r}")
        actions = self.checks.wait_for("the message's allowed actions",
                                       lambda: desktop.atoms(message, "_NET_WM_ALLOWED_ACTIONS"))
        extra = (actions or set()) & {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                      "_NET_WM_ACTION_MAXIMIZE_VERT"}
        check(not extra, f"the message offers {sorted(extra)}")
        m, w = desktop.frame(message), desktop.frame(window)
        (mx, my), (wx, wy) = m.centre(), w.centre()
        check(abs(mx - wx) <= 12 and abs(my - wy) <= 24, f"the message at {m} is not centred on the window at {w}")
        check(m.inside(*desktop.screen_size()), f"the message at {m} is off the screen")
        check(desktop.above(message, window), "the message is behind the window")
        desktop.close(window)  # ignored while the message is open
        check(self.checks.steady("the program after its close box", s.app.poll) is None,
              "the close box worked while the message was open")
        desktop.key("Return")
        self.checks.wait_for("the message to close", lambda: len(desktop.program_windows()) == 1)
        check(self.checks.wait_for("the window to be active again", lambda: desktop.active() == window.id),
              "the window is not active after the message")
        check(s.reader.focused() == "Calculate", f"the focus came back on {s.reader.focused()!r}, not Calculate")
        check(s.button is not None and s.button.description.startswith("The resonant frequency cannot be computed"),
              f"after the failure the button describes {s.button.description if s.button else None!r}")

    def started_again(self, s):
        """Started again while its window is covered, the program brings that
        window to the front and active, opens no other and ends with status 0:
        from a terminal, and from a launcher that gives a time stamp and a
        startup id."""
        check, desktop, window = self.checks, s.desktop, s.window
        for launch in ("from a terminal", "from a launcher"):
            cover = desktop.cover(f"cover {launch}")
            launched = dict(s.env)
            if launch == "from a launcher":
                launched["DESKTOP_STARTUP_ID"] = f"velmarin-test-{os.getpid()}_TIME{desktop.server_time(cover)}"
            self.start_again(s, launch, launched)
            check(self.checks.wait_for(f"the window to be active again {launch}",
                                       lambda: desktop.active() == window.id),
                  f"started again {launch}, the active window is {desktop.active()}, not the main window")
            check(desktop.above(window, cover), f"started again {launch}, the window is still below the covering one")
            check(len(desktop.program_windows()) == 1,
                  f"started again {launch}, the program has {len(desktop.program_windows())} windows")
            cover.destroy()
            desktop.d.flush()

    def closing_ends_the_program(self, s):
        """Closing it as a window manager does ends the program with status 0."""
        self.end(s.desktop, s.app, s.window, "the window")

    def without_a_session_bus(self, s):
        """Over ssh -X, say: no bus to talk to. The window works, nothing is
        started that outlives it, and nothing is written under HOME."""
        check, session, desktop = self.checks, s.session, s.desktop
        before, files = session.processes(), session.files()
        env = {k: v for k, v in session.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
        app = self.start(session, dict(env, **self.platform))
        window = desktop.first_window("the window without a session bus")
        if not window:
            app.kill()
            app.wait()
            return
        check(self.checks.wait_for("the window to be active", lambda: desktop.active() == window.id),
              "no bus: not active at open")
        started = session.processes() - before - {app.pid}
        self.end(desktop, app, window, "no bus")
        left = self.checks.steady("what the program started, once it ended", lambda: session.processes() & started)
        check(not started, f"without a session bus the program started {sorted(started)}")
        check(not left, f"without a session bus, processes outlived the program: {sorted(left)}")
        written = session.files() - files
        check(not written, f"without a session bus the program wrote {sorted(written)}")

    def main_session(self):
        session = Session(window_manager=self.wm)
        s = SimpleNamespace(session=session, app=None)
        try:
            os.environ.update(DISPLAY=session.display_name,
                              DBUS_SESSION_BUS_ADDRESS=session.env["DBUS_SESSION_BUS_ADDRESS"])
            s.desktop = Desktop(session.display, self.checks)
            s.env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **self.platform)
            s.app = self.start(session, s.env)
            s.window = s.desktop.first_window("the Velmarin window")
            if not s.window:
                return
            phases = [self.as_the_window_manager_sees_it, self.requests_leave_it_as_it_is,
                      self.as_a_screen_reader_sees_it, self.long_results_and_the_copy, self.the_longest_text,
                      self.the_view_across_frequency, self.the_design_window, self.companions_come_forward,
                      self.a_failure_message,
                      self.a_huge_paste, self.started_again, self.closing_ends_the_program, self.without_a_session_bus]
            for phase in phases:
                if not self.checks.run_phase(phase.__name__, phase, s):
                    break  # the phases after it build on what it found
        finally:
            self.finish(session, [s.app], "")

    # Phases in sessions of their own.

    def placement(self, screen):
        """Where the window lands on a small and a usual screen, and a second
        instance that must not hide the first."""
        check = self.checks
        width, height = map(int, screen.split("x"))
        session = Session(window_manager=self.wm, screen=screen)
        apps = []
        try:
            desktop = Desktop(session.display, self.checks)
            env = dict(session.env, **self.platform)
            apps.append(self.start(session, env))
            first = desktop.first_window(f"the window on {screen}", 60)
            if not first:
                return
            f = desktop.settled_frame(first, f"the window on {screen}")
            fits = f.width <= width and f.height <= height
            if fits:
                check(f.inside(width, height), f"on {screen} the window at {f} is not inside the screen")
                x, y = f.centre()
                check(abs(x - width / 2) <= 2 and abs(y - height / 2) <= 12, f"on {screen} the window at {f} is not "
                      "centred")
            check(f.x >= 0 and f.y >= 0, f"on {screen} the window's title bar or left edge at {f.x},{f.y} is off the "
                  "screen")

            # Where the window does not fit there is no room for a second beside
            # it: window managers keep both at the corner. A second window is
            # one asked for, as the desktop entry's action asks.
            second = None
            if fits:
                command = ([self.program, "--new-window"] if not os.path.exists(self.desktop_entry)
                           else self.new_window_command())
                apps.append(self.programs.start(session, command, env=env))
                second = desktop.another_window(first, f"a second window on {screen}", 20)
            if second:
                g = desktop.settled_frame(second, f"the second window on {screen}")
                check(abs(g.x - f.x) >= 12 or abs(g.y - f.y) >= 12,
                      f"on {screen} the second window at {g.x},{g.y} hides the first at {f.x},{f.y}")
                check(g.x >= 0 and g.y >= 0, f"on {screen} the second window at {g.x},{g.y} is off the screen")
                self.end(desktop, apps[1], second, f"second window on {screen}")
            self.end(desktop, apps[0], first, f"window on {screen}")
        finally:
            self.finish(session, apps, f" on {screen}")

    def high_contrast(self):
        """With GNOME's HighContrast theme named to X11 programs, the window is
        black on white, and the boxes' borders keep 3:1; a theme switched while
        it runs is followed."""
        check = self.checks
        session = Session(window_manager=self.wm)
        app = None
        try:
            desktop = Desktop(session.display, self.checks)
            manager = desktop.publish_xsettings({"Net/ThemeName": "HighContrast"})
            app = self.start(session, dict(session.env, **self.platform))
            window = desktop.first_window("the window in high contrast", 60)
            if not window:
                return
            whole = Rect(0, 0, *self.window_size)
            rows = self.checks.steady("the window in high contrast drawn", lambda: desktop.pixels(window, whole))
            check(rows[3][3] == (255, 255, 255), f"in high contrast the window's background is {rows[3][3]}")
            check(min(sum(p) for row in rows for p in row) == 0, "in high contrast no text is black")
            # The Ls box: its left border, at the middle of its height.
            ls = self.rect(next(b for b in self.boxes if b["name"] == "Ls_txt"))
            middle = ls.y + ls.height // 2
            border = max(contrast(rows[middle][x], (255, 255, 255)) for x in (ls.x, ls.x + 1))
            check(border >= 3, f"in high contrast the box's border has {border:.2f}:1")
            # The desktop switches its theme while the program runs: it follows.
            for theme, background in (("HighContrastInverse", (0, 0, 0)), ("Adwaita", None)):
                desktop.publish_xsettings({"Net/ThemeName": theme}, manager)

                def corner():
                    return desktop.pixels(window, Rect(3, 3, 1, 1))[0][0]
                followed = self.checks.wait_for(
                    f"the window in {theme}",
                    lambda: corner() == background if background else corner() not in ((0, 0, 0), (255, 255, 255)))
                check(followed, f"switched to {theme}, the window's background is {corner()}")
            self.end(desktop, app, window, "the window in high contrast")
        finally:
            self.finish(session, [app], " in high contrast")

    def view_beside(self, screen, scale):
        """F2 on a laptop's screen and a large one: the view and the window both
        whole on the screen and apart, whichever is activated in front, and the
        window back where it stood once the view closes."""
        check = self.checks
        width, height = map(int, screen.split("x"))
        what = f"{screen} at {scale:g}x"
        session = Session(window_manager=self.wm, screen=screen)
        app = None
        try:
            desktop = Desktop(session.display, self.checks)
            if scale != 1:
                desktop.tell_scale(scale)
            app = self.start(session, dict(session.env, **self.platform))
            main_window = desktop.first_window(f"the window on {what}", 60)
            if not main_window or not self.checks.wait_for(f"the window active on {what}",
                                                           lambda: desktop.active() == main_window.id):
                return
            home = desktop.settled_frame(main_window, f"the window on {what}")
            desktop.key("F2")
            view = desktop.another_window(main_window, f"the view on {what}")
            if not view:
                return
            self.checks.wait_for(f"the view active on {what}", lambda: desktop.active() == view.id)
            v = desktop.settled_frame(view, f"the view on {what}")
            m = desktop.frame(main_window)
            for name, frame in (("window", m), ("view", v)):
                check(frame.inside(width, height), f"on {what} the {name} at {frame} is not whole on the screen")
            check(not m.overlap(v), f"on {what} the view {v} overlaps the window {m}")
            for first, second in ((main_window, view), (view, main_window)):
                desktop.activate(first)
                front = self.checks.wait_for(f"the activated window in front on {what}",
                                             lambda: desktop.active() == first.id and desktop.above(first, second),
                                             timeout=5)
                check(front, f"on {what} {'the window' if first == main_window else 'the view'} activated stays "
                      "behind")
            # Closed by its close box, as the window manager closes it.
            desktop.close(view)
            self.checks.wait_for(f"the view to close on {what}", lambda: len(desktop.program_windows()) == 1)
            back = self.checks.wait_for(f"the window back on {what}", lambda: desktop.frame(main_window) == home)
            check(back, f"on {what} the window stands at {desktop.frame(main_window)} after the view, not {home}")
            self.end(desktop, app, main_window, f"the window on {what}")
        finally:
            self.finish(session, [app], f" on {what}")

    def run(self):
        self.checks.run_phase("main session", self.main_session)
        for screen in ("320x200", "800x600"):
            self.checks.run_phase(f"placement on {screen}", self.placement, screen)
        self.checks.run_phase("high contrast", self.high_contrast)
        for screen, scale in (("1280x800", 1), ("1366x768", 1), ("1440x900", 1), ("1920x1080", 1),
                              ("1920x1080", 1.5)):
            self.checks.run_phase(f"view beside on {screen} at {scale:g}x", self.view_beside, screen, scale)
        if self.checks.failures:
            self.programs.report()
            return 1
        print(f"PASS: the program in an X session under {self.wm}")
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("window_manager")
    parser.add_argument("window_facts")
    args = parser.parse_args()
    binary, package = required_program(args.window_manager)
    if not shutil.which(binary):
        print(f"SKIP: {binary} is not installed (Debian package {package})")
        return 77
    with open(args.window_facts) as f:
        facts = json.load(f)
    test = WindowTest(args.program, args.window_manager, facts)
    try:
        return test.run()
    finally:
        shutil.rmtree(test.programs.folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
