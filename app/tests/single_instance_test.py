#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The one instance on a display, as the real program keeps it, in private X
sessions: found by the display's claim, which only the running program
holds, never by a window's name; with no window manager, and with xfwm4 and
the program alone. A foreign window named and classed as the program's and
a foreign holder of the claim change nothing but that a start opens its own
window; twenty starts at once give one window, every other start ending
with 0; -display names the display looked at. And nothing is made where no
runtime folder is named.

Usage: single_instance_test.py PROGRAM"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from desktop import Checks, Desktop, Programs, how_it_ended  # noqa: E402
from xsession import Session, start_server, stop_server  # noqa: E402

CLAIM = f"_VELMARIN_{os.getuid()}"


class SingleInstanceTest:
    def __init__(self, program):
        self.program = program
        self.checks = Checks()
        self.programs = Programs()

    def start(self, session, args=(), env=None):
        return self.programs.start(session, [self.program, *args], dict(env or session.env, QT_QPA_PLATFORM="xcb"))

    def ends(self, process, what, timeout=30):
        """The status the process ends with, or None (and it is killed) if it
        goes on running."""
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            self.checks(False, f"{what}: the program went on running")
            return None

    def foreign_window(self, desktop, name):
        """A window of another program's, named and classed as the program's
        main window, mapped and, for those who read the window manager's list,
        listed on the root as if a window manager stacked it."""
        d, root = desktop.d, desktop.root
        w = root.create_window(0, 0, 200, 100, 0, d.screen().root_depth, X.InputOutput, X.CopyFromParent,
                               background_pixel=d.screen().white_pixel, event_mask=X.PropertyChangeMask)
        w.set_wm_name(name)
        w.change_property(desktop.atom("_NET_WM_NAME"), desktop.atom("UTF8_STRING"), 8, name.encode())
        w.set_wm_class("velmarin", "Velmarin")
        w.map()
        root.change_property(desktop.atom("_NET_CLIENT_LIST_STACKING"), Xatom.WINDOW, 32, [w.id])
        d.sync()
        return w

    def own_windows(self, desktop, foreign=()):
        return [w for w in desktop.program_windows() if w.id not in {f.id for f in foreign}]

    def no_window_manager(self):
        """With no window manager, a foreign "Velmarin" window is not taken for
        the program's; a start opens its own, and a second start brings that
        one forward over another window, with the launch's startup id ended."""
        check = self.checks
        session = Session(window_manager=None)
        apps = []
        try:
            desktop = Desktop(session.display, check)
            foreign = self.foreign_window(desktop, "Velmarin")
            apps.append(self.start(session))
            first = check.wait_for("the program's own window beside a foreign one",
                                   lambda: next(iter(self.own_windows(desktop, [foreign])), None), 30)
            if not first:
                return
            check(apps[0].poll() is None, f"with a foreign window the program {how_it_ended(apps[0].poll())}")
            cover = self.foreign_window(desktop, "cover")
            cover.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
            desktop.root.change_attributes(event_mask=X.PropertyChangeMask)
            desktop.d.sync()
            startup_id = f"velmarin-test-{os.getpid()}_TIME{desktop.server_time(cover)}"
            again = self.start(session, env=dict(session.env, DESKTOP_STARTUP_ID=startup_id))
            status = self.ends(again, "started again with no window manager")
            check(status == 0, f"started again with no window manager, the program {how_it_ended(status)}")
            order = [w.id for w in desktop.root.query_tree().children]
            check(order.index(first.id) > order.index(cover.id), "started again, the window is still below the other")
            check(check.wait_for("the keyboard in the window", lambda: desktop.keyboard_in() == first.id),
                  f"started again, the keyboard is in {desktop.keyboard_in()}, not the window")
            check(len(self.own_windows(desktop, [foreign, cover])) == 1, "started again, a second window opened")
            check(self.startup_ended(desktop, startup_id), "the launch's startup id was not ended")
            self.display_named(session, desktop, apps, [foreign, cover])
            desktop.close(first)
            check(self.ends(apps[0], "the window closed") == 0, "closing the window does not end the program with 0")
        finally:
            self.finish(session, apps)

    def startup_ended(self, desktop, startup_id):
        """Whether a "remove" of the startup id went to the root, as the
        startup-notification protocol ends a launch."""
        begin, more = desktop.atom("_NET_STARTUP_INFO_BEGIN"), desktop.atom("_NET_STARTUP_INFO")
        message = b""
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            while desktop.d.pending_events():
                e = desktop.d.next_event()
                if e.type == X.ClientMessage and e.client_type in (begin, more):
                    message = (b"" if e.client_type == begin else message) + bytes(e.data[1])
                    if b"\0" in message:
                        if message.split(b"\0")[0] == f"remove: ID={startup_id}".encode():
                            return True
                        message = b""
            time.sleep(0.02)
        return False

    def display_named(self, session, desktop, apps, foreign):
        """-display names the display the start looks at, whatever DISPLAY
        says: on another display a window of its own opens, and from there
        the first is brought forward."""
        check = self.checks
        server, other = start_server(session.env)
        try:
            apps.append(self.start(session, ["-display", other]))
            from Xlib import display
            there = display.Display(other)
            elsewhere = Desktop(there, check)
            window = elsewhere.first_window(f"a window on {other}, asked with -display", 30)
            check(window is not None and len(self.own_windows(desktop, foreign)) == 1,
                  f"velmarin -display {other} with DISPLAY={session.display_name} opened no window on {other}")
            back = self.start(session, ["-display", session.display_name], env=dict(session.env, DISPLAY=other))
            status = self.ends(back, "asked for the first display from the other")
            check(status == 0, f"velmarin -display {session.display_name} with DISPLAY={other}: {how_it_ended(status)}")
            check(len(self.own_windows(desktop, foreign)) == 1 and len(elsewhere.program_windows()) == 1,
                  "asked for the first display, a window opened")
            if window:
                elsewhere.close(window)
                check(self.ends(apps[-1], "the window on the other display") == 0,
                      "the window on the other display did not end with 0")
            there.close()
        finally:
            stop_server(server, other)

    def foreign_holder(self):
        """A client of another program's holds the claim and never answers:
        a start opens its own window, within the bound, and says nothing."""
        check = self.checks
        session = Session(window_manager=None)
        apps = []
        try:
            desktop = Desktop(session.display, check)
            holder = desktop.root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
            holder.set_selection_owner(desktop.atom(CLAIM), X.CurrentTime)
            desktop.d.sync()
            started = time.monotonic()
            apps.append(self.start(session))
            window = desktop.first_window("the program's own window while another holds the claim", 30)
            print(f"with a foreign holder of the claim, the window opened after {time.monotonic() - started:.1f} s")
            check(window is not None and apps[0].poll() is None,
                  f"with a foreign holder of the claim the program {how_it_ended(apps[0].poll())}")
            if window:
                desktop.close(window)
                check(self.ends(apps[0], "the window closed") == 0, "the program did not end with 0")
            with open(self.programs.runs[-1].log) as f:
                said = f.read()
            check(said == "", f"with a foreign holder of the claim the program said {said!r}")
        finally:
            self.finish(session, apps)

    def simultaneous(self):
        """Twenty starts at once, none running before: one window, and every
        other start brings it forward and ends with 0."""
        check = self.checks
        session = Session(window_manager=None)
        apps = []
        try:
            desktop = Desktop(session.display, check)
            apps = [self.start(session) for _ in range(20)]
            check.wait_for("nineteen starts to end", lambda: sum(a.poll() is not None for a in apps) >= 19, 60)
            check.wait_for("a window", lambda: desktop.program_windows(), 30)
            windows = check.steady("the windows of twenty starts", lambda: len(desktop.program_windows()))
            statuses = sorted(a.poll() for a in apps if a.poll() is not None)
            running = [a for a in apps if a.poll() is None]
            print(f"twenty starts at once: {windows} window(s), {len(running)} running, statuses {statuses}")
            check(windows == 1 and len(running) == 1, f"twenty starts at once gave {windows} windows")
            check(statuses == [0] * 19, f"the other starts ended with {statuses}")
        finally:
            self.finish(session, apps)

    def xfwm4_alone(self):
        """Under xfwm4 with the program the only client, which then keeps no
        stacking list: a second start still brings the first forward."""
        check = self.checks
        if not shutil.which("xfwm4"):
            print("SKIP (this phase): xfwm4 is not installed (Debian package xfwm4)")
            return
        session = Session(window_manager="xfwm4")
        apps = []
        try:
            desktop = Desktop(session.display, check)
            apps.append(self.start(session))
            window = desktop.first_window("the window under xfwm4", 30)
            if not window:
                return
            status = self.ends(self.start(session), "started again under xfwm4 alone")
            check(status == 0, f"started again under xfwm4 alone, the program {how_it_ended(status)}")
            check(len(desktop.program_windows()) == 1, "started again under xfwm4 alone, a second window opened")
            check(check.wait_for("the window active", lambda: desktop.active() == window.id),
                  "started again under xfwm4 alone, the window is not active")
        finally:
            self.finish(session, apps)

    def no_runtime_folder(self):
        """Where XDG_RUNTIME_DIR is unset, or names a folder that is not
        there, no runtime folder is made, in /tmp or where it names."""
        check = self.checks
        session = Session(window_manager=None)
        apps = []
        try:
            desktop = Desktop(session.display, check)
            temporary = tempfile.mkdtemp(prefix="velmarin-tmp-")
            missing = os.path.join(session.home, "no-such-runtime")
            for what, env in (("unset", {k: v for k, v in session.env.items() if k != "XDG_RUNTIME_DIR"}),
                              ("missing", dict(session.env, XDG_RUNTIME_DIR=missing))):
                app = self.start(session, env=dict(env, TMPDIR=temporary))
                apps.append(app)
                window = desktop.first_window(f"the window with XDG_RUNTIME_DIR {what}", 30)
                check(window is not None, f"with XDG_RUNTIME_DIR {what} no window opened")
                made = os.listdir(temporary) + ([missing] if os.path.exists(missing) else [])
                check(not made, f"with XDG_RUNTIME_DIR {what} the program made {made}")
                if window:
                    desktop.close(window)
                    self.ends(app, f"the window with XDG_RUNTIME_DIR {what}")
                    check.wait_for("the window to close", lambda: not desktop.program_windows())
            shutil.rmtree(temporary, ignore_errors=True)
        finally:
            self.finish(session, apps)

    def finish(self, session, apps):
        for a in apps:
            if a.poll() is None:
                a.kill()
                a.wait()
        left = session.close()
        self.checks(not left, f"processes outlived the session: {left}")

    def run(self):
        for phase in (self.no_window_manager, self.foreign_holder, self.simultaneous, self.xfwm4_alone,
                      self.no_runtime_folder):
            self.checks.run_phase(phase.__name__, phase)
        if self.checks.failures:
            self.programs.report()
            return 1
        print("PASS: one instance on a display, found by its claim alone")
        return 0


def main():
    test = SingleInstanceTest(sys.argv[1])
    try:
        return test.run()
    finally:
        shutil.rmtree(test.programs.folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
