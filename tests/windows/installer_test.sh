#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer: its tables as msiinfo reads them, then an install into a
# throwaway Wine prefix (on the test run's X display), the program and its
# Start-menu shortcut where they belong, the installed program started and
# closed, and an uninstall that removes them.
#
# Usage: installer_test.sh INSTALLER.msi Velmarin.exe WINE_DIR WINDOW_PROBE.exe
set -euo pipefail
msi=$1 built=$2 wine_dir=$3 probe=$4
fail() { echo "FAIL: $*"; exit 1; }

tables=$(msiinfo tables "$msi")
for table in Property Upgrade Shortcut Component File Directory; do
    grep -qx "$table" <<<"$tables" || fail "the installer has no $table table"
done
property() { msiinfo export "$msi" Property | awk -F'\t' -v p="$1" '$1 == p { print $2 }' | tr -d '\r'; }
[ "$(property UpgradeCode)" = "{6BF1045B-4A17-4E09-9776-DBD91D24342E}" ] || fail "UpgradeCode is $(property UpgradeCode)"
[ "$(property ALLUSERS)" = "1" ] || fail "not a per-machine installation"
[ "$(property ProductName)" = "Velmarin" ] || fail "ProductName is $(property ProductName)"
msiinfo export "$msi" Upgrade | grep -q "{6BF1045B-4A17-4E09-9776-DBD91D24342E}" || fail "no upgrade of earlier versions"
msiinfo export "$msi" Shortcut | grep -q "ProgramMenuFolder" || fail "no Start-menu shortcut"

# A session of its own on the test run's X display, through the same script.
session=$(dirname "$0")/wine.sh
work=$(mktemp -d)
trap '"$session" stop "$work"' EXIT
cp "$wine_dir/display" "$work/display"
wine() { "$session" run "$work" "$@" </dev/null; }
windows_path() { echo "Z:${1//\//\\}"; }
wine wineboot.exe --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "cannot make a Wine prefix"; }
prefix=$work/prefix

wine msiexec.exe /i "$(windows_path "$msi")" /qn || fail "msiexec /i failed with status $?"
exe="$prefix/drive_c/Program Files/Velmarin/Velmarin.exe"
# ALLUSERS=1 puts the shortcut in the common Start menu on Windows; Wine 8's
# Windows Installer always takes the user's ("FIXME: set to AllUsers profile
# path if ALLUSERS is set", dlls/msi/package.c), so under Wine it lands there.
shortcut="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmarin.lnk"
[ -f "$exe" ] || fail "Velmarin.exe is not under Program Files"
cmp -s "$exe" "$built" || fail "the installed Velmarin.exe is not the built one"
[ -f "$shortcut" ] || fail "the shortcut is not in the Start menu: $(cd "$prefix/drive_c" && find . -name 'Velmarin.lnk')"
wine "$(windows_path "$probe")" 'C:\Program Files\Velmarin\Velmarin.exe' || fail "the installed program does not run as it should"

wine msiexec.exe /x "$(windows_path "$msi")" /qn || fail "msiexec /x failed with status $?"
[ ! -e "$exe" ] || fail "Velmarin.exe is still there after the uninstall"
[ ! -e "$shortcut" ] || fail "the shortcut is still there after the uninstall"
[ ! -d "$prefix/drive_c/Program Files/Velmarin" ] || fail "the folder Velmarin is still there after the uninstall"
echo "PASS: the installer installs, runs and uninstalls"
