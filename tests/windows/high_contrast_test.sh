#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window in a high-contrast colour scheme (white on black, as Windows'
# "Night sky" gives it), on Windows' own platform under Wine, with visual
# styles off as Windows turns them off for such a scheme: measured from
# their pixels, the picture and the boxes' borders keep at least 3:1
# against the window's colour, and the boxes' and the failure message's
# texts 4.5:1. A Wine session of its own, so that the scheme reaches no
# other test.
#
# Usage: high_contrast_test.sh SCALE_TEST.exe
set -euo pipefail
test_program=$1
fail() { echo "FAIL: $*"; exit 1; }
session=$(dirname "$0")/wine.sh
work=$(mktemp -d)
trap '"$session" stop "$work/wine"; rm -rf "$work"' EXIT
"$session" start "$work/wine" >"$work/start.log" 2>&1 || { cat "$work/start.log"; fail "cannot start a Wine session"; }
wine() { "$session" run "$work/wine" "$@" </dev/null; }
for colour in "Window 0 0 0" "ButtonFace 0 0 0" "WindowText 255 255 255" "ButtonText 255 255 255" \
    "Background 0 0 0" "Hilight 0 255 255" "HilightText 0 0 0" "GrayText 0 255 0"; do
    read -r name rgb <<<"$colour"
    wine reg.exe add 'HKCU\Control Panel\Colors' /v "$name" /d "$rgb" /f >/dev/null || fail "cannot set $name"
done
# Windows' own switch as well, though Wine 8 does not report it
# (SPI_GETHIGHCONTRAST); the palette carries the scheme to Qt.
wine reg.exe add 'HKCU\Control Panel\Accessibility\HighContrast' /v Flags /d 127 /f >/dev/null
# Visual styles off: Wine's light style would draw boxes and buttons in its
# own colours, whatever the scheme.
wine reg.exe add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /d 0 /f >/dev/null ||
    fail "cannot turn visual styles off"
# A new wine server reads the scheme when it starts; a first program brings
# up the session's desktop before the test's windows are made.
"$session" restart "$work/wine"
wine reg.exe query 'HKCU\Control Panel\Colors' /v Window >/dev/null || fail "the restarted session does not answer"
QT_QPA_PLATFORM=windows wine "Z:${test_program//\//\\}" pictureKeepsItsContrastInTheSystemColours \
    textsKeepTheirContrastInTheSystemColours "linesKeepTheirContrast:the platform's" ||
    fail "the window does not keep its contrast in a high-contrast scheme"
