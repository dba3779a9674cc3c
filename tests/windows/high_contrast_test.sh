#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window in a high-contrast colour scheme (white on black, as Windows'
# "Night sky" gives it), on Windows' own platform under Wine: the picture,
# measured from its pixels, keeps at least 3:1 against the window's colour.
# A Wine session of its own, so that the scheme reaches no other test.
#
# Usage: high_contrast_test.sh FORM1_TEST.exe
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
# A new wine server reads the scheme when it starts.
"$session" restart "$work/wine"
QT_QPA_PLATFORM=windows wine "Z:${test_program//\//\\}" pictureKeepsItsContrastInTheSystemColours ||
    fail "the picture does not keep its contrast in a high-contrast scheme"
