#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the window's accessibility tree as a screen reader sees it over
AT-SPI, from a private X session (X server, session bus; no window manager)
that leaves nothing running and writes nothing into your home folder.

Usage: tools/accessibility-tree.py [PROGRAM]   (default build/default/app/velmarin)
Needs the Debian packages xvfb, dbus-daemon, at-spi2-core, python3-xlib and
python3-pyatspi (tools/install-deps.sh --tests)."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Session  # noqa: E402


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/default/app/velmarin"
    if not os.access(program, os.X_OK):
        sys.exit(f"accessibility-tree: {program} is not a program; build it first, or name it")
    session = Session()
    app = None
    try:
        os.environ.update(DISPLAY=session.display_name,
                          DBUS_SESSION_BUS_ADDRESS=session.env["DBUS_SESSION_BUS_ADDRESS"])
        app = session.start([program], env=dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                                QT_QPA_PLATFORM="xcb"))
        import pyatspi  # after the session's bus is set, which it connects to
        deadline = time.monotonic() + 20
        while True:
            found = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "Velmarin"]
            if found:
                break
            if app.poll() is not None:
                sys.exit(f"accessibility-tree: the program ended with status {app.returncode}")
            if time.monotonic() > deadline:
                sys.exit("accessibility-tree: the program did not appear on the accessibility bus within 20 s")
            time.sleep(0.1)

        def walk(node, depth=0):
            description = f" ({node.description})" if node.description else ""
            print("  " * depth + f"{node.getRoleName()}: {node.name!r}{description}")
            for child in node:
                if child is not None:
                    walk(child, depth + 1)

        walk(found[0])
    finally:
        if app and app.poll() is None:
            app.terminate()
            app.wait(timeout=10)
        left = session.close()
        if left:
            print(f"accessibility-tree: left running: {left}", file=sys.stderr)
            sys.exit(1)


if __name__ == "__main__":
    main()
