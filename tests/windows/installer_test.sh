#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer: its tables as msiinfo reads them, then an install into a
# throwaway Wine prefix on an X display of its own, the program and its
# Start-menu shortcut where they belong, the installed program started and
# closed; the same version installed again and a later one over it while the
# program runs, each leaving one entry among the installed programs, with
# its publisher and support link; and an uninstall that removes everything.
# Nothing is written into the home folder.
#
# Usage: installer_test.sh INSTALLER.msi NEXT_VERSION.msi Velmarin.exe WINDOW_PROBE.exe OTHER.msi OTHER.exe UPGRADE_CODE
#                          PUBLISHER HOMEPAGE
#   OTHER.msi: the same version holding another program, OTHER.exe
#   UPGRADE_CODE: the product line's code, as the build gives it to the installer
#   PUBLISHER, HOMEPAGE: the Debian package's maintainer and home page
set -euo pipefail
msi=$1 next_msi=$2 built=$3 probe=$4 other_msi=$5 other=$6 upgrade_code=$7 publisher=$8 homepage=$9
fail() { echo "FAIL: $*"; exit 1; }

tables=$(msiinfo tables "$msi")
for table in Property Upgrade Shortcut Component File Directory; do
    grep -qx "$table" <<<"$tables" || fail "the installer has no $table table"
done
property() { msiinfo export "$msi" Property | awk -F'\t' -v p="$1" '$1 == p { print $2 }' | tr -d '\r'; }
[ "$(property UpgradeCode)" = "{$upgrade_code}" ] || fail "UpgradeCode is $(property UpgradeCode), not {$upgrade_code}"
# Dual-purpose: for the user by default, without elevation (the summary's
# word count has bit 8), for the machine on request.
[ "$(property ALLUSERS)" = "2" ] && [ "$(property MSIINSTALLPERUSER)" = "1" ] ||
    fail "not a per-user installation by default (ALLUSERS=$(property ALLUSERS), MSIINSTALLPERUSER=$(property MSIINSTALLPERUSER))"
word_count=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
(( word_count & 8 )) || fail "the installer asks for administrator rights (word count $word_count)"
msiinfo export "$msi" LaunchCondition | grep "Velmarin needs Windows 10 or later." >/dev/null || fail "no check of the Windows version"
[ "$(property ProductName)" = "Velmarin" ] || fail "ProductName is $(property ProductName)"
[ "$(property Manufacturer)" = "$publisher" ] || fail "the publisher is \"$(property Manufacturer)\", not \"$publisher\""
for link in ARPHELPLINK ARPURLINFOABOUT; do
    [ "$(property $link)" = "$homepage" ] || fail "$link is \"$(property $link)\", not the home page $homepage"
done
# An update closes the running program through the Restart Manager, which
# nothing here turns off; other than quiet, Windows Installer asks first, at
# the basic interface that lists the programs to close.
[ -z "$(property MSIRESTARTMANAGERCONTROL)$(property MSIRMSHUTDOWN)" ] ||
    fail "the Restart Manager is set to $(property MSIRESTARTMANAGERCONTROL)$(property MSIRMSHUTDOWN)"
[ "$(property LIMITUI)" = "1" ] || fail "the installer does not keep to the basic interface (LIMITUI)"
[ "$(property ProductVersion)" = "1.00" ] || fail "the version Windows lists is $(property ProductVersion), not 1.00"
[ "$(property ARPNOMODIFY)" = "1" ] || fail "Apps & features offers Modify for a package with nothing to choose"
# What a package holds decides its codes: another program, another package
# and product; the same bytes, the same codes.
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
product_code() { msiinfo export "$1" Property | awk -F'\t' '$1 == "ProductCode" { print $2 }' | tr -d '\r'; }
[ "$(package_code "$msi")" != "$(package_code "$other_msi")" ] || fail "another program in the same package code"
[ "$(product_code "$msi")" != "$(product_code "$other_msi")" ] || fail "another program in the same product code"
msiinfo export "$msi" Upgrade | grep >/dev/null "{6BF1045B-4A17-4E09-9776-DBD91D24342E}" || fail "no upgrade of earlier versions"
msiinfo export "$msi" Shortcut | grep >/dev/null "ProgramMenuFolder" || fail "no Start-menu shortcut"
# Read here, before the test's own home: msiinfo (GLib's) may make folders in one.
next_version=$(msiinfo export "$next_msi" Property | awk -F'\t' '$1 == "ProductVersion" { print $2 }' | tr -d '\r')

# A Wine session of its own, prefix and X display both, so that nothing the
# installer leaves running (Wine's desktop services) shares the display or
# the wine server of the tests that come after it.
session=$(dirname "$0")/wine.sh
work=$(mktemp -d)
trap '"$session" stop "$work/wine"; rm -rf "$work"' EXIT
# A home of the test's own, which must stay empty: Wine writes what it
# writes outside its prefix under the home folder.
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir "$HOME"
"$session" start "$work/wine" >"$work/start.log" 2>&1 || { cat "$work/start.log"; fail "cannot start a Wine session"; }
wine() { "$session" run "$work/wine" "$@" </dev/null; }
windows_path() { echo "Z:${1//\//\\}"; }
prefix=$work/wine/prefix

# On a Windows older than 10 the installer refuses.
wine winecfg.exe /v win7 >/dev/null 2>&1
# winecfg leaves Windows 10's value behind, which Windows 7 does not have.
wine reg.exe delete 'HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion' /v CurrentMajorVersionNumber /f >/dev/null 2>&1 || true
# Windows shows the condition's message (checked in the table above); Wine's
# quiet installation only ends with ERROR_INSTALL_FAILURE (1603, of which the
# exit status keeps the low byte, 67) and logs no message.
status=0
wine msiexec.exe /i "$(windows_path "$msi")" /qn || status=$?
[ "$status" -eq $((1603 & 255)) ] || fail "on Windows 7 msiexec ended with status $status, not the refusal's"
[ ! -e "$prefix/drive_c/Program Files/Velmarin" ] || fail "the refused installation left files"
wine winecfg.exe /v win10 >/dev/null 2>&1

wine msiexec.exe /i "$(windows_path "$msi")" /qn || fail "msiexec /i failed with status $?"
# Wine's Windows Installer runs everything as an administrator and puts a
# per-user installation where a per-machine one goes: under Program Files,
# with the shortcut in the user's Start menu (dlls/msi/package.c). Windows
# puts it under %LOCALAPPDATA%\Programs.
exe="$prefix/drive_c/Program Files/Velmarin/Velmarin.exe"
shortcut="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmarin.lnk"
[ -f "$exe" ] || fail "Velmarin.exe is not under Program Files"
cmp -s "$exe" "$built" || fail "the installed Velmarin.exe is not the built one"
[ -f "$shortcut" ] || fail "the shortcut is not in the Start menu: $(cd "$prefix/drive_c" && find . -name 'Velmarin.lnk')"
wine "$(windows_path "$probe")" 'C:\Program Files\Velmarin\Velmarin.exe' || fail "the installed program does not run as it should"

# What Settings -> Apps lists: the entries named Velmarin, each with its version.
installed() {
    wine reg.exe query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
        awk '/^HKEY/ { name = ""; version = "" }
             $1 == "DisplayName" { name = substr($0, index($0, "REG_SZ") + 10) }
             $1 == "DisplayVersion" { version = $3 }
             name == "Velmarin" && version != "" { print version; name = "" }'
}
[ "$(installed)" = "1.00" ] || fail "after the install the installed programs list: $(installed | paste -sd,)"
# The entry's publisher and links, as Settings -> Apps shows them.
entry_value() {
    wine reg.exe query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
        awk -v want="$1" 'function flush() { if (name == "Velmarin") print value }
             /^HKEY/ { flush(); name = ""; value = "" }
             $1 == "DisplayName" { name = substr($0, index($0, "REG_SZ") + 10) }
             $1 == want { value = substr($0, index($0, "REG_SZ") + 10) }
             END { flush() }'
}
[ "$(entry_value Publisher)" = "$publisher" ] || fail "the entry's publisher is \"$(entry_value Publisher)\""
[ "$(entry_value HelpLink)" = "$homepage" ] || fail "the entry's support link is \"$(entry_value HelpLink)\""
[ "$(entry_value URLInfoAbout)" = "$homepage" ] || fail "the entry's web page is \"$(entry_value URLInfoAbout)\""
# A rebuild of the same version is the same product: installing it again
# leaves one entry, not a second beside it.
mkdir "$work/rebuild"
cp "$msi" "$work/rebuild/"
wine msiexec.exe /i "$(windows_path "$work/rebuild/$(basename "$msi")")" /qn || fail "installing the rebuild failed"
[ "$(installed)" = "1.00" ] || fail "after installing the rebuild the list holds: $(installed | paste -sd,)"
# The same version with another program in it (re-signed, say) replaces the
# installed program, and is listed once.
wine msiexec.exe /i "$(windows_path "$other_msi")" /qn || fail "installing the other build of 1.00 failed"
[ "$(installed)" = "1.00" ] || fail "after installing another build of 1.00 the list holds: $(installed | paste -sd,)"
cmp -s "$exe" "$other" || fail "another build of 1.00 left the earlier Velmarin.exe in place"
# A later version replaces it while it runs, without a restart of Windows.
# Windows Installer closes the running program through the Restart Manager,
# which Wine's does not (Wine 8's msiexec asks it nothing, and its
# rstrtmgr.dll finds no program using a file and closes none; a file in use
# is renamed at the next restart, status 3010): the probe closes it here as
# the Restart Manager would, and the installation must then need no restart.
"$session" run "$work/wine" 'C:\Program Files\Velmarin\Velmarin.exe' </dev/null >"$work/running.log" 2>&1 &
running=$!
wine "$(windows_path "$probe")" --end-session || fail "the running program did not close as the Restart Manager asks"
wait "$running" || fail "the running program ended with status $? when the Restart Manager closed it"
status=0
wine msiexec.exe /i "$(windows_path "$next_msi")" /qn || status=$?
[ "$status" -eq 0 ] || fail "installing the later version over the closed program ended with status $status"
[ "$(installed)" = "$next_version" ] || fail "after the upgrade the list holds: $(installed | paste -sd,)"
cmp -s "$exe" "$built" || fail "the upgrade did not leave the program in place"
! wine reg.exe query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations \
    >/dev/null 2>&1 || fail "the upgrade left files to be replaced at the next restart"
[ -z "$(cd "$(dirname "$exe")" && find . -name '*.tmp')" ] || fail "the upgrade left a temporary file beside the program"

wine msiexec.exe /x "$(windows_path "$next_msi")" /qn || fail "msiexec /x failed with status $?"
[ -z "$(installed)" ] || fail "after the uninstall the list still holds: $(installed | paste -sd,)"
[ ! -e "$exe" ] || fail "Velmarin.exe is still there after the uninstall"
[ ! -e "$shortcut" ] || fail "the shortcut is still there after the uninstall"
[ ! -d "$prefix/drive_c/Program Files/Velmarin" ] || fail "the folder Velmarin is still there after the uninstall"

# For every user of the machine, as an administrator asks for it.
wine msiexec.exe /i "$(windows_path "$msi")" /qn ALLUSERS=1 || fail "msiexec /i ALLUSERS=1 failed"
[ -f "$exe" ] || fail "a per-machine installation put no Velmarin.exe under Program Files"
[ "$(installed)" = "1.00" ] || fail "after a per-machine install the list holds: $(installed | paste -sd,)"
wine msiexec.exe /x "$(windows_path "$msi")" /qn || fail "removing the per-machine installation failed"
[ ! -e "$exe" ] && [ -z "$(installed)" ] || fail "the per-machine installation was not removed"
written=$(cd "$HOME" && find . -mindepth 1 | head -5)
[ -z "$written" ] || fail "written into the home folder: $written"
echo "PASS: the installer installs, runs, installs again, upgrades the closed program and uninstalls"
