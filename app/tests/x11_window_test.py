#!/usr/bin/env python3
"""The real program on a virtual X server: its window is what a window manager
needs to see, and closing it ends the program with status 0."""
import os
import subprocess
import sys
import time

from Xlib import X, Xatom, display, protocol

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xsession import mapped_windows, start_server  # noqa: E402

program = sys.argv[1]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def find_window(d, deadline):
    while time.monotonic() < deadline:
        for w in mapped_windows(d):
            try:
                if w.get_wm_class() == ("velmarin", "Velmarin") and w.get_wm_name() == "Velmarin":
                    return w
            except Exception:
                pass
        time.sleep(0.05)
    fail("no Velmarin window appeared")


def atoms(d, window, name):
    prop = window.get_full_property(d.intern_atom(name), Xatom.ATOM)
    return {d.get_atom_name(a) for a in prop.value} if prop else set()


def main():
    server, name = start_server()
    app = None
    try:
        env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb")
        app = subprocess.Popen([program], env=env)
        d = display.Display(name)
        w = find_window(d, time.monotonic() + 20)

        geometry = w.get_geometry()
        if (geometry.width, geometry.height) != (528, 217):
            fail(f"window is {geometry.width}x{geometry.height}, not 528x217")
        hints = w.get_wm_normal_hints()
        if (hints.min_width, hints.min_height, hints.max_width, hints.max_height) != (528, 217, 528, 217):
            fail("the window is not fixed in size")
        if "_NET_WM_STATE_SKIP_TASKBAR" not in atoms(d, w, "_NET_WM_STATE"):
            fail("the window does not ask to stay out of the taskbar")
        if "_NET_WM_WINDOW_TYPE_UTILITY" not in atoms(d, w, "_NET_WM_WINDOW_TYPE"):
            fail("the window is not a utility window")
        icon = w.get_full_property(d.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
        if not icon or list(icon.value[:2]) != [32, 32]:
            fail("the window has no 32x32 icon")

        # Closing it as a window manager does: WM_DELETE_WINDOW.
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(event)
        d.flush()
        try:
            status = app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("the program did not end when its window was closed")
        if status != 0:
            fail(f"the program ended with status {status}")
        print("PASS: window properties and close; 1 passed, 0 failed")
    finally:
        if app and app.poll() is None:
            app.kill()
        server.terminate()
        server.wait()


main()
