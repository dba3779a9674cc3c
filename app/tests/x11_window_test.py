#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program in a real X session with a window manager and a session
bus, driven from the keyboard and read back the way a window manager and a
screen reader see it. Nothing of the session may outlive it.

Usage: x11_window_test.py PROGRAM WINDOW_MANAGER WIDTH HEIGHT
  WINDOW_MANAGER: one of xsession.WINDOW_MANAGERS, or of
  xsession.WAYLAND_COMPOSITORS, where the program is to choose XWayland itself
  and is read back through XWayland's X server.
  WIDTH HEIGHT: the window's size, as its stored design gives it.
Exits with 77, skipped, when the window manager is not installed."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, Xatom, protocol
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xsession import WAYLAND_COMPOSITORS, WINDOW_MANAGERS, Session  # noqa: E402

program = sys.argv[1]
# An installed program: its desktop entry and icons are where desktops look.
share = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(program))), "share")
desktop_entry = os.path.join(share, "applications", "org.velmarin.Velmarin.desktop")
wm = sys.argv[2]
window_size = (int(sys.argv[3]), int(sys.argv[4]))
# On X11 the platform is named; on Wayland the program's own choice is tested.
platform = {} if wm in WAYLAND_COMPOSITORS else {"QT_QPA_PLATFORM": "xcb"}
if os.path.exists(desktop_entry):
    platform["XDG_DATA_DIRS"] = share + ":" + os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share")

# What each box is called for a screen reader: what it holds, and its unit.
accessible_names = [
    "Freq (GHz)", "Ls (nH)", "Cs (pF)",
    "Harmonic Fo (GHz)", "Harmonic 2 Fo (GHz)", "Harmonic 3 Fo (GHz)",
    "Effective value at Fo (pF or nH)", "Effective value at 2 Fo (pF or nH)", "Effective value at 3 Fo (pF or nH)",
    "Type at Fo (Cap or Ind)", "Type at 2 Fo (Cap or Ind)", "Type at 3 Fo (Cap or Ind)",
    "Resonant Freq (GHz)",
]
# The effective-value boxes, left, top, width and height in the window.
effective_boxes = {"Effective value at Fo (pF or nH)": (280, 80, 65, 27),
                   "Effective value at 2 Fo (pF or nH)": (360, 80, 65, 27),
                   "Effective value at 3 Fo (pF or nH)": (440, 80, 65, 27)}

failures = []
# Every run of the program: what it was, its process and where its output
# goes, so that a failure can say what the program said and how it ended.
programs = []
output_folder = tempfile.mkdtemp(prefix="velmarin-window-test-")


def start_program(session, args, env):
    """Starts the program in the session, its output kept for the report."""
    path = os.path.join(output_folder, f"{len(programs) + 1}.log")
    with open(path, "wb") as log:
        p = session.start(args, env=env, stdout=log, stderr=subprocess.STDOUT)
    programs.append((" ".join([os.path.basename(args[0])] + args[1:]), p, path))
    return p


def how_it_ended(status):
    if status is None:
        return "still running"
    if status < 0:
        return f"killed by {signal.Signals(-status).name}"
    return f"ended with status {status}"


def report_programs():
    """What each run of the program saw: how it ended, and its last output."""
    for n, (what, p, path) in enumerate(programs, 1):
        with open(path, errors="replace") as f:
            last = f.read().splitlines()[-15:]
        print(f"run {n}, {what}: {how_it_ended(p.poll())}" + (", its last output:" if last else ", no output"))
        for line in last:
            print("    " + line)


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL:", message)
    return ok


def wait_for(what, condition, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    check(False, f"timed out waiting for {what}")
    return None


class Desktop:
    """What a window manager and a user at the keyboard see."""

    def __init__(self, d):
        self.d = d
        self.root = d.screen().root

    def atom(self, name):
        return self.d.intern_atom(name)

    def atoms(self, window, name):
        prop = window.get_full_property(self.atom(name), Xatom.ATOM)
        return {self.d.get_atom_name(a) for a in prop.value} if prop else set()

    def window_property(self, window, name):
        prop = window.get_full_property(self.atom(name), Xatom.WINDOW)
        return prop.value[0] if prop and len(prop.value) else None

    def active(self):
        return self.window_property(self.root, "_NET_ACTIVE_WINDOW")

    def activate(self, window):
        """Asks the window manager to activate the window, as a pager does."""
        event = protocol.event.ClientMessage(window=window, client_type=self.atom("_NET_ACTIVE_WINDOW"),
                                             data=(32, [2, X.CurrentTime, 0, 0, 0]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.sync()

    def keyboard_in(self):
        """The window that has the keyboard, or None where no window has it
        (the server then names PointerRoot or None)."""
        return getattr(self.d.get_input_focus().focus, "id", None)

    def stacking(self):
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST_STACKING"), Xatom.WINDOW)
        return list(prop.value) if prop else []

    def program_windows(self):
        """The program's windows that the window manager has on screen."""
        found = []
        clients = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        for w in (self.d.create_resource_object("window", i) for i in (clients.value if clients else [])):
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
                if w.get_wm_class() == ("velmarin", "Velmarin"):
                    found.append(w)
            except Exception:
                pass
        return found

    def key(self, name, *modifiers):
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

    def request_state(self, window, *states):
        """Asks the window manager to add these _NET_WM_STATE states, as a
        pager or a key binding does."""
        message = protocol.event.ClientMessage(
            window=window, client_type=self.atom("_NET_WM_STATE"),
            data=(32, [1] + [self.atom(s) for s in states] + [0] * (2 - len(states)) + [1, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.flush()

    def raise_and_activate(self, window):
        """Asks the window manager to activate the window, as a task switcher does."""
        message = protocol.event.ClientMessage(window=window, client_type=self.atom("_NET_ACTIVE_WINDOW"),
                                               data=(32, [2, X.CurrentTime, 0, 0, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.flush()

    def request_iconic(self, window):
        """Asks the window manager to minimise the window (ICCCM WM_CHANGE_STATE)."""
        message = protocol.event.ClientMessage(window=window, client_type=self.atom("WM_CHANGE_STATE"),
                                               data=(32, [3, 0, 0, 0, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.flush()

    def close(self, window):
        protocols, delete = self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW")
        window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                                                       data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        self.d.flush()

    def on_root(self, window):
        """The window's outer rectangle on the screen, frame included."""
        g = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        extents = window.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        left, right, top, bottom = extents.value if extents else (0, 0, 0, 0)
        return (-origin.x - left, -origin.y - top, g.width + left + right, g.height + top + bottom)


class Reader:
    """What a screen reader sees, over AT-SPI."""

    def __init__(self):
        import pyatspi  # after the session's bus is set, which it connects to
        self.pyatspi = pyatspi
        self.app = wait_for("the program on the accessibility bus", self._find_app, timeout=20)

    def _find_app(self):
        for a in self.pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "Velmarin":
                return a
        return None

    def walk(self, node):
        yield node
        for child in node:
            if child is not None:
                yield from self.walk(child)

    def by_name(self):
        return {n.name: n for n in self.walk(self.app) if n.name}

    def focused(self):
        for n in self.walk(self.app):
            if n.getState().contains(self.pyatspi.STATE_FOCUSED):
                return n.name
        return None

    @staticmethod
    def text(node):
        t = node.queryText()
        return t.getText(0, t.characterCount)


def ink_reaches_an_edge(image, box_width, box_height):
    """Whether ink stands in both outermost columns of a box's contents (its
    frame is one pixel), the mark of a glyph cut at the edge."""
    data, bytes_per_pixel = image.data, 4
    stride = box_width * bytes_per_pixel

    def ink(x):
        for y in range(4, box_height - 4):
            i = y * stride + x * bytes_per_pixel
            b, g, r = data[i], data[i + 1], data[i + 2]
            if r + g + b < 3 * 160:
                return True
        return False

    return (ink(1) and ink(2)) or (ink(box_width - 2) and ink(box_width - 3))


def cover_with_another_window(desktop, name):
    """A window of another program over the whole screen, made active as a
    user's click would make it."""
    screen = desktop.d.screen()
    cover = desktop.root.create_window(0, 0, screen.width_in_pixels, screen.height_in_pixels, 0, screen.root_depth,
                                       X.InputOutput, X.CopyFromParent, background_pixel=screen.white_pixel,
                                       event_mask=X.PropertyChangeMask)
    cover.set_wm_name(name)
    cover.set_wm_class("cover", "Cover")
    cover.map()
    desktop.d.flush()
    wait_for(f"{name} to be managed", lambda: cover.id in desktop.stacking())
    desktop.raise_and_activate(cover)
    check(wait_for(f"{name} to be active", lambda: desktop.active() == cover.id), f"{name} is not active")
    return cover


def server_time(desktop, window):
    """The X server's time now, as a launcher stamps a start with it."""
    mark = desktop.atom("VELMARIN_TEST_TIME")
    window.change_property(mark, Xatom.STRING, 8, b"")
    desktop.d.flush()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        while desktop.d.pending_events():
            e = desktop.d.next_event()
            if e.type == X.PropertyNotify and e.window.id == window.id and e.atom == mark:
                return e.time
        time.sleep(0.02)
    return 0


def started_again(session, desktop, main_window, env):
    """Started again while its window is covered, the program brings that
    window to the front and active, opens no other and ends with status 0:
    from a terminal, and from a launcher that gives a time stamp and a
    startup id."""
    for launch in ("from a terminal", "from a launcher"):
        cover = cover_with_another_window(desktop, f"cover {launch}")
        launched = dict(env)
        if launch == "from a launcher":
            launched["DESKTOP_STARTUP_ID"] = f"velmarin-test-{os.getpid()}_TIME{server_time(desktop, cover)}"
        again = start_program(session, [program], env=launched)
        try:
            status = again.wait(timeout=30)
        except subprocess.TimeoutExpired:
            again.kill()
            again.wait()
            status = "none: it went on running"
        check(status == 0, f"started again {launch}, the program "
              f"{how_it_ended(status) if isinstance(status, int) else status}")
        check(wait_for(f"the window to be active again {launch}", lambda: desktop.active() == main_window.id),
              f"started again {launch}, the active window is {desktop.active()}, not the main window")
        stack = desktop.stacking()
        check(main_window.id in stack and cover.id in stack and stack.index(main_window.id) > stack.index(cover.id),
              f"started again {launch}, the window is still below the covering one")
        check(len(desktop.program_windows()) == 1,
              f"started again {launch}, the program has {len(desktop.program_windows())} windows")
        cover.destroy()
        desktop.d.flush()


def new_window_command():
    """The desktop entry's "New Window" action, as a launcher runs it."""
    with open(desktop_entry) as f:
        entry = f.read()
    action = entry.split("[Desktop Action new-window]\n", 1)[1].split("\n[", 1)[0]
    fields = dict(line.split("=", 1) for line in action.splitlines() if "=" in line)
    check(fields.get("Name") == "New Window", f"the desktop entry's action is named {fields.get('Name')!r}")
    check("new-window;" in entry.split("Actions=", 1)[1].split("\n", 1)[0], "the desktop entry lists no action")
    words = fields["Exec"].split()
    check(words[0] == "velmarin", f"the action runs {words[0]!r}")
    return [program] + words[1:]


def finish(session, apps, where):
    """Ends what is still running of the program, then the session; nothing
    of it may outlive it."""
    for a in apps:
        if a and a.poll() is None:
            a.kill()
            a.wait()
    left = session.close()
    check(not left, f"processes outlived the session{where}: {left}")


def end(desktop, app, window, what):
    """Closes the window as a window manager does; the program must end with 0."""
    desktop.close(window)
    try:
        status = app.wait(timeout=10)
        check(status == 0, f"{what}: the program {how_it_ended(status)}")
    except Exception:
        app.kill()
        app.wait()
        check(False, f"{what}: the program did not end when its window was closed")


def without_session_bus(session, desktop):
    """Over ssh -X, say: no bus to talk to. The window works, nothing is
    started that outlives it, and nothing is written under HOME."""
    before, files = session.processes(), session.files()
    env = {k: v for k, v in session.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    app = start_program(session, [program], env=dict(env, **platform))
    window = wait_for("the window without a session bus", lambda: next(iter(desktop.program_windows()), None), 20)
    if not window:
        app.kill()
        app.wait()
        return
    check(wait_for("the window to be active", lambda: desktop.active() == window.id), "no bus: not active at open")
    started = session.processes() - before - {app.pid}
    end(desktop, app, window, "no bus")
    time.sleep(0.3)
    left = session.processes() & started
    check(not started, f"without a session bus the program started {sorted(started)}")
    check(not left, f"without a session bus, processes outlived the program: {sorted(left)}")
    written = session.files() - files
    check(not written, f"without a session bus the program wrote {sorted(written)}")


def placement(screen):
    """Where the window lands on a small and a usual screen, and a second
    instance that must not hide the first."""
    width, height = map(int, screen.split("x"))
    session = Session(window_manager=wm, screen=screen)
    apps = []
    try:
        desktop = Desktop(session.display)
        env = dict(session.env, **platform)
        apps.append(start_program(session, [program], env=env))
        first = wait_for(f"the window on {screen}", lambda: next(iter(desktop.program_windows()), None), 60)
        if not first:
            return
        time.sleep(0.3)  # placed and framed
        x, y, w, h = desktop.on_root(first)
        if w <= width and h <= height:
            check(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
                  f"on {screen} the window at {x},{y} {w}x{h} is not inside the screen")
            check(abs(x + w / 2 - width / 2) <= 2 and abs(y + h / 2 - height / 2) <= 12,
                  f"on {screen} the window at {x},{y} {w}x{h} is not centred")
        check(x >= 0 and y >= 0, f"on {screen} the window's title bar or left edge at {x},{y} is off the screen")

        # Where the window does not fit there is no room for a second beside
        # it: window managers keep both at the corner. A second window is
        # one asked for, as the desktop entry's action asks.
        second = None
        if w <= width and h <= height:
            apps.append(start_program(session, new_window_command() if os.path.exists(desktop_entry) else
                                      [program, "--new-window"], env=env))
            second = wait_for(f"a second window on {screen}",
                              lambda: next((v for v in desktop.program_windows() if v.id != first.id), None), 20)
        if second:
            time.sleep(0.3)
            x2, y2, _, _ = desktop.on_root(second)
            check(abs(x2 - x) >= 12 or abs(y2 - y) >= 12,
                  f"on {screen} the second window at {x2},{y2} hides the first at {x},{y}")
            check(x2 >= 0 and y2 >= 0, f"on {screen} the second window at {x2},{y2} is off the screen")
            end(desktop, apps[1], second, f"second window on {screen}")
        end(desktop, apps[0], first, f"window on {screen}")
    finally:
        finish(session, apps, f" on {screen}")


def settled_frame(desktop, window, what):
    """The window's frame once the window manager has stopped moving it."""
    last = [None]

    def steady():
        now = desktop.on_root(window)
        same, last[0] = now == last[0], now
        return same and now
    time.sleep(0.1)
    return wait_for(f"{what} to settle", steady) or desktop.on_root(window)


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return max(0, min(ax + aw, bx + bw) - max(ax, bx)) * max(0, min(ay + ah, by + bh) - max(ay, by))


def view_beside(screen, scale):
    """F2 on a laptop's screen and a large one: the view and the window both
    whole on the screen and apart, whichever is activated in front, and the
    window back where it stood once the view closes."""
    width, height = map(int, screen.split("x"))
    what = f"{screen} at {scale:g}x"
    session = Session(window_manager=wm, screen=screen)
    app = None
    try:
        desktop = Desktop(session.display)
        if scale != 1:
            # As a desktop set to that scale tells X11 programs.
            desktop.root.change_property(Xatom.RESOURCE_MANAGER, Xatom.STRING, 8,
                                         f"Xft.dpi:\t{round(96 * scale)}\n".encode())
            desktop.d.flush()
        app = start_program(session, [program], env=dict(session.env, **platform))
        main_window = wait_for(f"the window on {what}", lambda: next(iter(desktop.program_windows()), None), 60)
        if not main_window or not wait_for(f"the window active on {what}", lambda: desktop.active() == main_window.id):
            return
        home = settled_frame(desktop, main_window, f"the window on {what}")
        desktop.key("F2")
        view = wait_for(f"the view on {what}",
                        lambda: next((w for w in desktop.program_windows() if w.id != main_window.id), None))
        if not view:
            return
        wait_for(f"the view active on {what}", lambda: desktop.active() == view.id)
        v = settled_frame(desktop, view, f"the view on {what}")
        m = desktop.on_root(main_window)
        for name, (x, y, w, h) in (("window", m), ("view", v)):
            check(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
                  f"on {what} the {name} at {x},{y} {w}x{h} is not whole on the screen")
        check(not overlap(m, v), f"on {what} the view {v} overlaps the window {m}")
        for first, second in ((main_window, view), (view, main_window)):
            desktop.raise_and_activate(first)
            front = wait_for(f"the activated window in front on {what}", lambda: desktop.active() == first.id and
                             desktop.stacking().index(first.id) > desktop.stacking().index(second.id), timeout=5)
            check(front, f"on {what} {'the window' if first == main_window else 'the view'} activated stays behind")
        # Closed by its close box, as the window manager closes it (the
        # keyboard is another matter under xfwm4: see the note above).
        desktop.close(view)
        wait_for(f"the view to close on {what}", lambda: len(desktop.program_windows()) == 1)
        back = wait_for(f"the window back on {what}", lambda: desktop.on_root(main_window) == home)
        check(back, f"on {what} the window stands at {desktop.on_root(main_window)} after the view, not {home}")
        end(desktop, app, main_window, f"the window on {what}")
    finally:
        finish(session, [app], f" on {what}")


def publish_xsettings(desktop, settings):
    """Owns the first screen's XSETTINGS selection, as a desktop's settings
    daemon does, and publishes these string settings."""
    def card(value, size):
        return value.to_bytes(size, "little")

    def pad(data):
        return data + b"\0" * (-len(data) % 4)
    body = b"".join(b"\1\0" + card(len(name), 2) + pad(name.encode()) + card(0, 4) + card(len(value), 4) +
                    pad(value.encode()) for name, value in settings.items())
    manager = desktop.root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
    atom = desktop.atom("_XSETTINGS_SETTINGS")
    manager.change_property(atom, atom, 8, b"\0\0\0\0" + card(1, 4) + card(len(settings), 4) + body)
    manager.set_selection_owner(desktop.atom("_XSETTINGS_S0"), X.CurrentTime)
    desktop.d.flush()
    return manager


def contrast(a, b):
    """WCAG 2 contrast of two (r, g, b) colours."""
    def luminance(c):
        lin = [v / 255 / 12.92 if v / 255 <= 0.03928 else ((v / 255 + 0.055) / 1.055) ** 2.4 for v in c]
        return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def high_contrast(window_manager):
    """With GNOME's HighContrast theme named to X11 programs, the window is
    black on white, and the boxes' borders keep 3:1."""
    session = Session(window_manager=window_manager)
    app = None
    try:
        desktop = Desktop(session.display)
        publish_xsettings(desktop, {"Net/ThemeName": "HighContrast"})
        app = start_program(session, [program], env=dict(session.env, **platform))
        window = wait_for("the window in high contrast", lambda: next(iter(desktop.program_windows()), None), 60)
        if not window:
            return
        time.sleep(0.3)  # drawn
        w, h = window_size
        image = window.get_image(0, 0, w, h, X.ZPixmap, 0xffffffff).data

        def pixel(x, y):
            i = (y * w + x) * 4
            return image[i + 2], image[i + 1], image[i]
        check(pixel(3, 3) == (255, 255, 255), f"in high contrast the window's background is {pixel(3, 3)}")
        check(min(sum(pixel(x, y)) for x in range(w) for y in range(h)) == 0, "in high contrast no text is black")
        # The Ls box: its left border, at the middle of its height.
        border = max(contrast(pixel(x, 93), (255, 255, 255)) for x in (112, 113))
        check(border >= 3, f"in high contrast the box's border has {border:.2f}:1")
        end(desktop, app, window, "the window in high contrast")
    finally:
        finish(session, [app], " in high contrast")


def main():
    if wm in WINDOW_MANAGERS:
        binary, package = WINDOW_MANAGERS[wm][0][0], WINDOW_MANAGERS[wm][2]
    else:
        binary, package = WAYLAND_COMPOSITORS[wm][3], WAYLAND_COMPOSITORS[wm][2]
    if not shutil.which(binary):
        print(f"SKIP: {binary} is not installed (Debian package {package})")
        sys.exit(77)
    session = Session(window_manager=wm)
    app = None
    try:
        os.environ.update(DISPLAY=session.display_name,
                          DBUS_SESSION_BUS_ADDRESS=session.env["DBUS_SESSION_BUS_ADDRESS"])
        desktop = Desktop(session.display)
        env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **platform)
        app = start_program(session, [program], env=env)
        main_window = wait_for("the Velmarin window", lambda: next(iter(desktop.program_windows()), None), 20)
        if not main_window:
            return

        # As the window manager sees it: fixed, out of the taskbar, a close box only.
        geometry = main_window.get_geometry()
        check((geometry.width, geometry.height) == window_size, f"window is {geometry.width}x{geometry.height}")
        hints = main_window.get_wm_normal_hints()
        check((hints.min_width, hints.min_height, hints.max_width, hints.max_height) == window_size * 2,
              "the window is not fixed in size")
        check("_NET_WM_STATE_SKIP_TASKBAR" in desktop.atoms(main_window, "_NET_WM_STATE"), "in the taskbar")
        # Desktops find the window's desktop entry, and with it its name and
        # icon, by its class.
        if os.path.exists(desktop_entry):
            with open(desktop_entry) as f:
                wm_class = next((line.split("=", 1)[1].strip() for line in f if line.startswith("StartupWMClass=")),
                                None)
            check(main_window.get_wm_class()[1] == wm_class,
                  f"the window's class {main_window.get_wm_class()} is not the desktop entry's {wm_class!r}")
        # Transient for nothing: a window manager that lets a transient window
        # be minimised (KWin) would leave no way back to it.
        check(main_window.get_full_property(Xatom.WM_TRANSIENT_FOR, Xatom.WINDOW) is None,
              "the window is marked transient (WM_TRANSIENT_FOR)")
        types = desktop.atoms(main_window, "_NET_WM_WINDOW_TYPE")
        check("_NET_WM_WINDOW_TYPE_UTILITY" in types, f"not a utility window: {types}")
        icon = main_window.get_full_property(desktop.atom("_NET_WM_ICON"), Xatom.CARDINAL)
        sizes, values = [], list(icon.value) if icon else []
        while len(values) >= 2:
            sizes.append(tuple(values[:2]))
            values = values[2 + values[0] * values[1]:]
        check((32, 32) in sizes, f"no 32x32 icon among {sizes}")
        allowed = wait_for("the window manager's allowed actions",
                           lambda: desktop.atoms(main_window, "_NET_WM_ALLOWED_ACTIONS"))
        check("_NET_WM_ACTION_CLOSE" in allowed, "the window cannot be closed")
        # (xfwm4 offers full screen to every window; the requests below show
        # that the window does not take it.)
        offered = allowed & {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                             "_NET_WM_ACTION_RESIZE"}
        check(not offered, f"the window manager offers {sorted(offered)}")

        # Whatever a window manager is asked, the window stays as it is, and
        # on the screen: a fixed size, never maximised or full screen, and
        # never minimised out of reach.
        requests = {"maximise": lambda: desktop.request_state(main_window, "_NET_WM_STATE_MAXIMIZED_VERT",
                                                              "_NET_WM_STATE_MAXIMIZED_HORZ"),
                    "full screen": lambda: desktop.request_state(main_window, "_NET_WM_STATE_FULLSCREEN"),
                    "minimise": lambda: desktop.request_iconic(main_window)}
        for what, ask in requests.items():
            ask()
            time.sleep(0.5)

            def settled():
                g = main_window.get_geometry()
                state = desktop.atoms(main_window, "_NET_WM_STATE")
                return (main_window.get_attributes().map_state == X.IsViewable and (g.width, g.height) == window_size
                        and not state & {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                         "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"})
            check(wait_for(f"the window to be as it was after a request to {what}", settled, timeout=5),
                  f"after a request to {what} the window is {desktop.atoms(main_window, '_NET_WM_STATE')}, "
                  f"{main_window.get_geometry().width}x{main_window.get_geometry().height}")
        desktop.raise_and_activate(main_window)

        # Active from the start, with the caret in Ls_txt.
        check(wait_for("the window to be active", lambda: desktop.active() == main_window.id),
              "the window is not active when it opens")
        check(desktop.keyboard_in() == main_window.id, "the keyboard is not in the window")
        reader = Reader()
        if not reader.app:
            return
        frame = reader.app[0]
        check((frame.getRoleName(), frame.name) == ("frame", "Velmarin"),
              f"the window reads as {frame.getRoleName()} {frame.name!r}")
        boxes = reader.by_name()
        for name in accessible_names:
            check(name in boxes, f"no box is called {name!r}")
        check(reader.focused() == "Ls (nH)", f"the focus is on {reader.focused()!r}, not Ls (nH)")

        # Long results, calculated with Enter on the focused button.
        desktop.key("a", "Control_L")
        desktop.type("1200")
        desktop.key("Tab")
        check(reader.focused() == "Calculate", "Tab from Ls does not reach Calculate")
        desktop.key("Return")
        effective = {"Effective value at Fo (pF or nH)": "  1197.66 nH",
                     "Effective value at 2 Fo (pF or nH)": "  1199.42 nH",
                     "Effective value at 3 Fo (pF or nH)": "  1199.74 nH"}
        wait_for("Enter on Calculate to calculate",
                 lambda: all(Reader.text(boxes[n]) == t for n, t in effective.items()))
        time.sleep(0.2)  # the repaint
        # What lies behind a box, as a screen reader reads it.
        fo_box = boxes["Effective value at Fo (pF or nH)"]
        check(fo_box.description.startswith("Net reactance at 1.900 GHz: ") and "1.198 \u00b5H, inductive" in
              fo_box.description, f"the effective value's description is {fo_box.description!r}")
        # Copy all results, as another program pastes them: text and HTML.
        desktop.key("c", "Control_L", "Shift_L")
        time.sleep(0.3)

        def clipboard(target):
            p = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", target], env=session.env,
                               capture_output=True, timeout=10)
            return p.stdout.decode(errors="replace") if p.returncode == 0 else ""
        copied = wait_for("the copied results", lambda: clipboard("UTF8_STRING"))
        check(copied and copied.startswith("Quantity\tFrequency (GHz)\t") and "\nFo\t1.9\t" in copied
              and "\nInput Ls\t\t\t1200\tnH\t" in copied, f"the clipboard holds {copied!r}")
        check("<td>Ind</td>" in clipboard("text/html"), "the clipboard holds no HTML table")

        # What a screen reader hears of the run: the button's description.
        button = boxes.get("Calculate")
        check(button is not None and wait_for("the summary", lambda: button.description.startswith(
            "Resonance 0.08 GHz. At 1.90 GHz 1197.66 nH, inductive;")),
              f"the Calculate button describes the run as {button.description if button else None!r}")
        for name, (x, y, w, h) in effective_boxes.items():
            image = main_window.get_image(x, y, w, h, X.ZPixmap, 0xffffffff)
            check(not ink_reaches_an_edge(image, w, h), f"{name} shows a cut text without its mark")

        # The longest text a box takes, of mixed scripts, set as a screen
        # reader would: the window goes on answering, and computing.
        ls_box = boxes["Ls (nH)"]
        piece = "12,5\u00a0\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u202e3.0 pF\u202c "
        long_text = (piece * (100000 // len(piece) + 1))[:100000]
        ls_box.queryEditableText().setTextContents(long_text)
        check(wait_for("the long text in Ls", lambda: reader.text(ls_box) == long_text, timeout=20),
              "the box does not hold the long text")
        started = time.monotonic()
        check(reader.by_name() and reader.focused() == "Calculate", "the window does not answer after a long paste")
        check(time.monotonic() - started < 10, "the window answers slowly after a long paste")
        ls_box.queryEditableText().setTextContents("1200")
        desktop.key("Return")
        wait_for("Calculate after a long paste", lambda: all(Reader.text(boxes[n]) == t for n, t in effective.items()))

        # F2 opens the view across frequency beside the window; a screen
        # reader gets its markers; a Calculate redraws it; Esc closes it.
        # (Under xfwm4, on a busy machine, the keyboard can stay with the
        # window manager when the view closes, whatever the program asks: a
        # known fault there, which would stop the rest of this test.)
        view = None
        if wm == "xfwm4":
            print("NOTE: the view across frequency is not tried under xfwm4")
        else:
            desktop.key("F2")
            view = wait_for("the view across frequency",
                            lambda: next((w for w in desktop.program_windows() if w.id != main_window.id), None))
        if view:
            name = view.get_full_property(desktop.atom("_NET_WM_NAME"), desktop.atom("UTF8_STRING"))
            check(name and name.value.decode() == "Velmarin: across frequency", f"the view is titled {name}")
            frames = wait_for("the view for a screen reader",
                              lambda: [f for f in reader.app
                                       if f is not None and f.name == "Velmarin: across frequency"])
            if frames:
                markers = [frames[0][i].name for i in range(frames[0].childCount)]
                # In frequency: here the resonance lies below Fo.
                check(len(markers) == 4 and markers[0].startswith("Fres: ") and
                      markers[1].startswith("Fo: 1.900 GHz, X = "), f"the view's markers read {markers}")
                check(frames[0].description.startswith("The magnitude of the net reactance"),
                      f"the view is described as {frames[0].description!r}")
            vx, vy, vw, vh = desktop.on_root(view)
            screen = session.display.screen()
            check(vx >= 0 and vy >= 0 and vx + vw <= screen.width_in_pixels and vy + vh <= screen.height_in_pixels,
                  f"the view at {vx},{vy} {vw}x{vh} is off the screen")
            wait_for("the view to be active", lambda: desktop.active() == view.id)
            desktop.key("Escape")
            check(wait_for("the view to close", lambda: len(desktop.program_windows()) == 1),
                  "Esc does not close the view")
            check(wait_for("the window to be active again", lambda: desktop.active() == main_window.id),
                  "the window is not active after the view")
            back = wait_for("the keyboard back in the window",
                            lambda: desktop.keyboard_in() == main_window.id, timeout=10)
            check(back, f"after the view the keyboard is in {desktop.d.get_input_focus().focus}")

        # F3 opens the design window; a screen reader finds its controls and
        # the candidates' buttons, and "Use" writes the main window's Cs and
        # calculates; Esc closes it.
        design = None
        if wm != "xfwm4":  # the same keyboard fault as the view's above
            desktop.key("F3")
            design = wait_for("the design window",
                              lambda: next((w for w in desktop.program_windows() if w.id != main_window.id), None))
        if design:
            frames = wait_for("the design window for a screen reader",
                              lambda: [f for f in reader.app if f is not None and f.name == "Velmarin: design"])
            named = {n.name: n for n in reader.walk(frames[0]) if n.name} if frames else {}
            for control in ("Target resonance (GHz)", "Exact answer", "Parts you can buy", "0.0015 pF"):
                check(control in named, f"the design window has no {control!r} for a screen reader")
            # A choice is named by what it holds, and labelled by its label (Qt's way on Linux).
            for label in ("Solve for:", "Goal:", "Series:"):
                node = named.get(label)
                targets = [t for r in (node.getRelationSet() if node else [])
                           if r.getRelationType() == reader.pyatspi.RELATION_LABEL_FOR
                           for t in (r.getTarget(i) for i in range(r.getNTargets()))]
                check(any(t.getRole() == reader.pyatspi.ROLE_COMBO_BOX for t in targets),
                      f"the label {label!r} labels no choice for a screen reader")
            # Ls is 1200 nH here: 3.8 GHz takes 1.462 fF.
            use = named.get("Use 0.0015 pF")
            check(use is not None, f"no candidate 'Use 0.0015 pF' among {sorted(named)}")
            if use is not None:
                use.queryAction().doAction(0)
                check(wait_for("Cs written by Use", lambda: Reader.text(boxes["Cs (pF)"]) == "0.0015"),
                      f"after Use, Cs reads {Reader.text(boxes['Cs (pF)'])!r}")
                check(wait_for("a Calculate after Use", lambda: Reader.text(boxes["Resonant Freq (GHz)"]) == "  3.75"),
                      f"after Use, Fres reads {Reader.text(boxes['Resonant Freq (GHz)'])!r}")
            # Esc where the design window has the keyboard: the user's click
            # on it, asked as a pager asks.
            if desktop.active() != design.id:
                desktop.activate(design)
            wait_for("the design window to be active", lambda: desktop.active() == design.id)
            desktop.key("Escape")
            check(wait_for("the design window to close", lambda: len(desktop.program_windows()) == 1),
                  "Esc does not close the design window")
            check(wait_for("the keyboard back after the design window",
                           lambda: desktop.keyboard_in() == main_window.id, timeout=10),
                  "after the design window the keyboard is elsewhere")
            boxes["Cs (pF)"].queryEditableText().setTextContents("3.0")
            desktop.key("Return")
            wait_for("Calculate after the design",
                     lambda: all(Reader.text(boxes[n]) == t for n, t in effective.items()))

        # A failure: the message takes the keyboard, stays above the window and
        # on the screen, and gives the keyboard back where it was.
        desktop.key("Tab", "Shift_L")
        desktop.key("a", "Control_L")
        desktop.type("0")
        desktop.key("Tab")
        desktop.key("Return")
        message = wait_for("the failure message",
                           lambda: next((w for w in desktop.program_windows() if w.id != main_window.id), None))
        if message:
            check(wait_for("the message to be active", lambda: desktop.active() == message.id),
                  "the message is not active")
            # The window's own dialog: transient for it, centred on it, with a
            # title of its own and nothing to minimise or maximise.
            check(desktop.window_property(message, "WM_TRANSIENT_FOR") == main_window.id,
                  "the message is not the window's own dialog (WM_TRANSIENT_FOR)")
            title = message.get_full_property(desktop.atom("_NET_WM_NAME"), desktop.atom("UTF8_STRING"))
            check(title and title.value.decode() == "Velmarin: cannot calculate",
                  f"the message is titled {title.value if title else None!r}")
            actions = wait_for("the message's allowed actions",
                               lambda: desktop.atoms(message, "_NET_WM_ALLOWED_ACTIONS"))
            extra = (actions or set()) & {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                          "_NET_WM_ACTION_MAXIMIZE_VERT"}
            check(not extra, f"the message offers {sorted(extra)}")
            x, y, w, h = desktop.on_root(message)
            wx, wy, ww, wh = desktop.on_root(main_window)
            check(abs((x + w / 2) - (wx + ww / 2)) <= 12 and abs((y + h / 2) - (wy + wh / 2)) <= 24,
                  f"the message at {x},{y} {w}x{h} is not centred on the window at {wx},{wy} {ww}x{wh}")
            screen = session.display.screen()
            check(x >= 0 and y >= 0 and x + w <= screen.width_in_pixels and y + h <= screen.height_in_pixels,
                  f"the message at {x},{y} {w}x{h} is off the screen")
            stack = desktop.stacking()
            check(message.id in stack and stack.index(message.id) > stack.index(main_window.id),
                  "the message is behind the window")
            desktop.close(main_window)  # ignored while the message is open
            time.sleep(0.5)
            check(app.poll() is None, "the close box worked while the message was open")
            desktop.key("Return")
            wait_for("the message to close", lambda: len(desktop.program_windows()) == 1)
            check(wait_for("the window to be active again", lambda: desktop.active() == main_window.id),
                  "the window is not active after the message")
            check(reader.focused() == "Calculate", f"the focus came back on {reader.focused()!r}, not Calculate")
            check(button is not None and button.description.startswith("The resonant frequency cannot be computed"),
                  f"after the failure the button describes {button.description if button else None!r}")

        started_again(session, desktop, main_window, env)

        # Closing it as a window manager does ends the program with status 0.
        end(desktop, app, main_window, "the window")
        without_session_bus(session, desktop)
    finally:
        finish(session, [app], "")
    for screen in ("320x200", "800x600"):
        placement(screen)
    high_contrast(wm)
    for screen, scale in (("1280x800", 1), ("1366x768", 1), ("1440x900", 1), ("1920x1080", 1), ("1920x1080", 1.5)):
        view_beside(screen, scale)
    if failures:
        report_programs()
        sys.exit(1)
    print(f"PASS: the program in an X session under {wm}")


try:
    main()
finally:
    shutil.rmtree(output_folder, ignore_errors=True)
