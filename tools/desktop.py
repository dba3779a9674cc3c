# SPDX-License-Identifier: GPL-3.0-or-later
"""What the scripts that drive real windows share, beside xsession.py: the
checks and their waits, the program's runs with their output, the desktop as
a window manager and a user at the keyboard see it (X11), and the program as
a screen reader sees it (AT-SPI)."""
import os
import signal
import subprocess
import tempfile
import time
from collections import namedtuple

import Xlib.error
from Xlib import X, XK, Xatom, protocol
from Xlib.ext import xtest


class Rect(namedtuple("Rect", "x y width height")):
    """A rectangle on the screen, in pixels."""

    def inside(self, width, height):
        return self.x >= 0 and self.y >= 0 and self.x + self.width <= width and self.y + self.height <= height

    def centre(self):
        return (self.x + self.width / 2, self.y + self.height / 2)

    def overlap(self, other):
        """The area this and the other have in common."""
        across = min(self.x + self.width, other.x + other.width) - max(self.x, other.x)
        down = min(self.y + self.height, other.y + other.height) - max(self.y, other.y)
        return max(0, across) * max(0, down)


class Checks:
    """The failures of one run of a test, each said as it happens, and the
    phase it happened in."""

    def __init__(self):
        self.failures = []
        self.phase = None

    def __call__(self, ok, message):
        if not ok:
            where = f"[{self.phase}] " if self.phase else ""
            self.failures.append(where + message)
            print(f"FAIL: {where}{message}")
        return ok

    def wait_for(self, what, condition, timeout=10, required=True):
        """The condition's first true value within the timeout; else None, and
        where it is `required` a failure that says what was awaited."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        self(not required, f"timed out waiting for {what}")
        return None

    def steady(self, what, read, still_for=0.4, timeout=10):
        """What `read` gives once it has stayed the same for `still_for`
        seconds: a window manager done moving a window, a program done
        answering a request."""
        deadline = time.monotonic() + timeout
        last, since = read(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = read()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= still_for:
                return now
        self(False, f"{what} never settled")
        return last

    def run_phase(self, name, phase, *args):
        """Runs one named phase; an error in it is a failure of that phase.
        False where it broke off, so that phases that build on it can stop."""
        outer, self.phase = self.phase, name
        print(f"phase: {name}")
        try:
            phase(*args)
            return True
        except Exception as e:  # a phase that breaks says why
            self(False, f"the phase broke off: {type(e).__name__}: {e}")
            return False
        finally:
            self.phase = outer


def how_it_ended(status):
    if status is None:
        return "still running"
    if status < 0:
        return f"killed by {signal.Signals(-status).name}"
    return f"ended with status {status}"


Run = namedtuple("Run", "what process log")


class Programs:
    """Every run of the program: what it was, its process and its output, so
    that a failure can say what the program said and how it ended."""

    def __init__(self):
        self.runs = []
        self.folder = tempfile.mkdtemp(prefix="velmarin-window-test-")

    def start(self, session, args, env):
        log_path = os.path.join(self.folder, f"{len(self.runs) + 1}.log")
        with open(log_path, "wb") as log:
            p = session.start(args, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.runs.append(Run(" ".join([os.path.basename(args[0])] + args[1:]), p, log_path))
        return p

    def report(self):
        for n, run in enumerate(self.runs, 1):
            with open(run.log, errors="replace") as f:
                last = f.read().splitlines()[-15:]
            print(f"run {n}, {run.what}: {how_it_ended(run.process.poll())}" +
                  (", its last output:" if last else ", no output"))
            for line in last:
                print("    " + line)


def contrast(a, b):
    """WCAG 2 contrast of two (r, g, b) colours."""
    def luminance(c):
        lin = [v / 255 / 12.92 if v / 255 <= 0.03928 else ((v / 255 + 0.055) / 1.055) ** 2.4 for v in c]
        return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class Desktop:
    """What a window manager and a user at the keyboard see, and what they ask."""

    def __init__(self, d, checks):
        self.d = d
        self.root = d.screen().root
        self.checks = checks

    def atom(self, name):
        return self.d.intern_atom(name)

    def atoms(self, window, name):
        prop = window.get_full_property(self.atom(name), Xatom.ATOM)
        return {self.d.get_atom_name(a) for a in prop.value} if prop else set()

    def window_property(self, window, name):
        prop = window.get_full_property(self.atom(name), Xatom.WINDOW)
        return prop.value[0] if prop and len(prop.value) else None

    def title(self, window):
        prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        return prop.value.decode() if prop else None

    def screen_size(self):
        screen = self.d.screen()
        return screen.width_in_pixels, screen.height_in_pixels

    def active(self):
        return self.window_property(self.root, "_NET_ACTIVE_WINDOW")

    def keyboard_in(self):
        """The window that has the keyboard, or None where no window has it
        (the server then names PointerRoot or None)."""
        return getattr(self.d.get_input_focus().focus, "id", None)

    def stacking(self):
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST_STACKING"), Xatom.WINDOW)
        return list(prop.value) if prop else []

    def above(self, upper, lower):
        """Whether the first window stands above the second."""
        stack = self.stacking()
        return upper.id in stack and lower.id in stack and stack.index(upper.id) > stack.index(lower.id)

    def program_windows(self):
        """The program's windows that the window manager has on screen; with
        no window manager, those the X server shows."""
        found = []
        clients = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        ids = clients.value if clients else [w.id for w in self.root.query_tree().children]
        for w in (self.d.create_resource_object("window", i) for i in ids):
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
                if w.get_wm_class() == ("velmarin", "Velmarin"):
                    found.append(w)
            except Exception:  # gone while it was read
                pass
        return found

    def first_window(self, what, timeout=20):
        return self.checks.wait_for(what, lambda: next(iter(self.program_windows()), None), timeout)

    def another_window(self, than, what, timeout=10):
        """A window of the program's other than this one, once it is there."""
        return self.checks.wait_for(
            what, lambda: next((w for w in self.program_windows() if w.id != than.id), None), timeout)

    def _ask(self, window, message_type, data):
        event = protocol.event.ClientMessage(window=window, client_type=self.atom(message_type), data=(32, data))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.sync()

    def activate(self, window):
        """Asks the window manager to activate the window, as a pager or a
        task switcher does."""
        self._ask(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0, 0, 0])

    def request_state(self, window, *states):
        """Asks the window manager to add these _NET_WM_STATE states, as a
        pager or a key binding does."""
        self._ask(window, "_NET_WM_STATE", [1] + [self.atom(s) for s in states] + [0] * (2 - len(states)) + [1, 0])

    def request_iconic(self, window):
        """Asks the window manager to minimise the window (ICCCM WM_CHANGE_STATE)."""
        self._ask(window, "WM_CHANGE_STATE", [3, 0, 0, 0, 0])

    def viewable(self, window):
        """Whether the window is on the screen; not where it is gone."""
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Xlib.error.BadWindow:
            return False

    def desktop_of(self, window):
        try:
            prop = window.get_full_property(self.atom("_NET_WM_DESKTOP"), Xatom.CARDINAL)
        except Xlib.error.BadWindow:
            return None
        return prop.value[0] if prop and len(prop.value) else None

    def current_desktop(self):
        prop = self.root.get_full_property(self.atom("_NET_CURRENT_DESKTOP"), Xatom.CARDINAL)
        return prop.value[0] if prop and len(prop.value) else None

    def desktops(self, count):
        """Asks the window manager for this many desktops, as a pager does;
        the number it keeps."""
        self._ask(self.root, "_NET_NUMBER_OF_DESKTOPS", [count, 0, 0, 0, 0])
        self.checks.wait_for(f"{count} desktops", lambda: self.number_of_desktops() >= count, timeout=3, required=False)
        return self.number_of_desktops()

    def number_of_desktops(self):
        prop = self.root.get_full_property(self.atom("_NET_NUMBER_OF_DESKTOPS"), Xatom.CARDINAL)
        return prop.value[0] if prop and len(prop.value) else 0

    def switch_desktop(self, number):
        """Goes to another desktop, as a pager does (asked again while the
        window manager is still making it); whether it went."""
        for _ in range(5):
            self._ask(self.root, "_NET_CURRENT_DESKTOP", [number, X.CurrentTime, 0, 0, 0])
            if self.checks.wait_for(f"desktop {number}", lambda: self.current_desktop() == number, timeout=1,
                                    required=False):
                return True
        return False

    def move_to_desktop(self, window, number):
        """Moves a window to another desktop, as a pager does."""
        self._ask(window, "_NET_WM_DESKTOP", [number, 2, 0, 0, 0])

    def close(self, window):
        protocols, delete = self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW")
        window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                                                       data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        self.d.flush()

    def key(self, name, *modifiers):
        """A key pressed and released, with modifiers held, through XTEST;
        paced so that the program reads each before the next."""
        codes = [self.d.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        for c in codes:
            xtest.fake_input(self.d, X.KeyPress, c)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        for c in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, c)
        self.d.sync()
        time.sleep(0.05)

    def type(self, text):
        for c in text:
            self.key({".": "period"}.get(c, c))

    def frame(self, window):
        """The window's outer rectangle on the screen, frame included."""
        g = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        extents = window.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        left, right, top, bottom = extents.value if extents else (0, 0, 0, 0)
        return Rect(-origin.x - left, -origin.y - top, g.width + left + right, g.height + top + bottom)

    def settled_frame(self, window, what):
        """The window's frame once the window manager has stopped moving it."""
        return self.checks.steady(what, lambda: self.frame(window))

    def pixels(self, window, rect):
        """The window's pixels in that rectangle, as rows of (r, g, b)."""
        data = window.get_image(rect.x, rect.y, rect.width, rect.height, X.ZPixmap, 0xffffffff).data
        stride = rect.width * 4
        return [[(data[i + 2], data[i + 1], data[i]) for i in range(row * stride, (row + 1) * stride, 4)]
                for row in range(rect.height)]

    def cover(self, name):
        """A window of another program over the whole screen, made active as a
        user's click would make it."""
        screen = self.d.screen()
        cover = self.root.create_window(0, 0, screen.width_in_pixels, screen.height_in_pixels, 0, screen.root_depth,
                                        X.InputOutput, X.CopyFromParent, background_pixel=screen.white_pixel,
                                        event_mask=X.PropertyChangeMask)
        cover.set_wm_name(name)
        cover.set_wm_class("cover", "Cover")
        cover.map()
        self.d.flush()
        self.checks.wait_for(f"{name} to be managed", lambda: cover.id in self.stacking())
        self.activate(cover)
        self.checks(self.checks.wait_for(f"{name} to be active", lambda: self.active() == cover.id),
                    f"{name} is not active")
        return cover

    def server_time(self, window):
        """The X server's time now, as a launcher stamps a start with it."""
        mark = self.atom("VELMARIN_TEST_TIME")
        window.change_property(mark, Xatom.STRING, 8, b"")
        self.d.flush()
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.PropertyNotify and e.window.id == window.id and e.atom == mark:
                    return e.time
            time.sleep(0.02)
        return 0

    def tell_scale(self, scale):
        """The scale, as a desktop set to it tells X11 programs (Xft.dpi)."""
        self.root.change_property(Xatom.RESOURCE_MANAGER, Xatom.STRING, 8, f"Xft.dpi:\t{round(96 * scale)}\n".encode())
        self.d.flush()

    def publish_xsettings(self, settings, manager=None):
        """Owns the first screen's XSETTINGS selection, as a desktop's settings
        daemon does, and publishes these string settings; given the manager
        this made, publishes them as a change of its settings."""
        def card(value, size):
            return value.to_bytes(size, "little")

        def pad(data):
            return data + b"\0" * (-len(data) % 4)
        body = b"".join(b"\1\0" + card(len(name), 2) + pad(name.encode()) + card(0, 4) + card(len(value), 4) +
                        pad(value.encode()) for name, value in settings.items())
        made = manager is None
        if made:
            manager = self.root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
        atom = self.atom("_XSETTINGS_SETTINGS")
        manager.change_property(atom, atom, 8, b"\0\0\0\0" + card(1, 4) + card(len(settings), 4) + body)
        if made:
            manager.set_selection_owner(self.atom("_XSETTINGS_S0"), X.CurrentTime)
        self.d.flush()
        return manager


class Reader:
    """What a screen reader sees, over AT-SPI."""

    def __init__(self, checks, name="Velmarin"):
        import pyatspi  # after the session's bus is set, which it connects to
        self.pyatspi = pyatspi
        self.name = name
        self.app = checks.wait_for("the program on the accessibility bus", self._find_app, timeout=20)

    def _find_app(self):
        for a in self.pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == self.name:
                return a
        return None

    def walk(self, node):
        yield node
        for child in node:
            if child is not None:
                yield from self.walk(child)

    def by_name(self, node=None):
        return {n.name: n for n in self.walk(node or self.app) if n.name}

    def frames(self, title):
        return [f for f in self.app if f is not None and f.name == title]

    def focused(self):
        for n in self.walk(self.app):
            if n.getState().contains(self.pyatspi.STATE_FOCUSED):
                return n.name
        return None

    def labelled_by(self, node):
        """What the node is a label for."""
        return [t for r in (node.getRelationSet() if node else [])
                if r.getRelationType() == self.pyatspi.RELATION_LABEL_FOR
                for t in (r.getTarget(i) for i in range(r.getNTargets()))]

    @staticmethod
    def text(node):
        t = node.queryText()
        return t.getText(0, t.characterCount)

    @staticmethod
    def set_text(node, text):
        node.queryEditableText().setTextContents(text)
