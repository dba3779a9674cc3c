#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the window's accessibility tree as a screen reader sees it over
# AT-SPI, from a private X server and session bus.
# Needs: sudo apt-get install xvfb dbus at-spi2-core python3-pyatspi
set -euo pipefail
program=${1:-build/default/app/velmarin}

reader=$(mktemp --suffix=.py)
trap 'rm -f "$reader"' EXIT
cat > "$reader" <<'PY'
import sys, time
import pyatspi
for _ in range(100):
    apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "Velmarin"]
    if apps:
        break
    time.sleep(0.1)
else:
    sys.exit("the program did not appear on the accessibility bus")
def walk(node, depth=0):
    print("  " * depth + f"{node.getRoleName()}: {node.name!r}" + (f" ({node.description})" if node.description else ""))
    for child in node:
        walk(child, depth + 1)
walk(apps[0])
PY

run() {
    Xvfb :77 -screen 0 1280x800x24 -nolisten tcp & xvfb=$!
    export DISPLAY=:77 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
    sleep 1
    "$program" & app=$!
    /usr/bin/python3 "$reader" || true
    kill $app $bus $xvfb 2>/dev/null || true
}
export -f run; export program reader
dbus-run-session -- bash -c run 2>/dev/null
