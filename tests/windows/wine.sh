#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Wine session of a Windows test run: a prefix and an X display of its
# own, made before the first test and removed after the last.
#
#   wine.sh start DIR              make the prefix DIR/prefix and a private X server
#   wine.sh run DIR PROGRAM ARGS   run a Windows program there (the build's test emulator)
#   wine.sh restart DIR            end the session's wine server, which reads the
#                                  user's settings (colours) only when it starts
#   wine.sh stop DIR               end the session and remove DIR
set -euo pipefail
command=$1 dir=$2
shift 2
# Debian 12 ships the 64-bit loader as wine64 beside the plain wine wrapper;
# later releases have one wine for both. Whichever is there.
wine=$(command -v /usr/lib/wine/wine64 /usr/lib/wine/wine wine64 wine | head -1 || true)
wineserver=$(command -v /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver wineserver | head -1 || true)
[ -n "$wine" ] && [ -n "$wineserver" ] || { echo "Wine is missing: install the Debian packages wine and wine64" >&2; exit 1; }
xsession=$(dirname "$0")/../../tools/xsession.py

session() {
    export WINEPREFIX=$dir/prefix WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko: nothing here needs them, and they would be offered for
    # download. No menu builder: it writes menu entries and icons for what is
    # installed into the user's own desktop menus, outside the prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    DISPLAY=$(cat "$dir/display")
    export DISPLAY
    # A Windows program started from Wine has no console of its own, so Qt
    # would write its messages and QtTest its results to the debugger.
    export QT_FORCE_STDERR_LOGGING=1
    # Nothing of Wine's is to start a session bus, as D-Bus's autolaunch does
    # where none is named (it writes ~/.dbus), nor to load GIO's desktop file
    # system (gvfs, where GNOME's packages are installed), which asks for one.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-session-bus GIO_USE_VFS=local
    # Wine hands QT_* variables of the Unix environment to Windows programs
    # only when they come prefixed with WINE.
    local name
    for name in $(compgen -e); do
        [[ $name == QT_* ]] && export "WINE$name=${!name}"
    done
    return 0
}

case $command in
start)
    # A session an earlier run left (cut short, or a repeated run, which
    # repeats this step and not the last) is ended first: removing its folder
    # alone would leave its X server and wine server running for good.
    [ -d "$dir" ] && bash "$0" stop "$dir"
    rm -rf "$dir"
    mkdir -p "$dir"
    # The X server outlives this step, on a display no other test's takes.
    python3 "$xsession" server "$dir"
    session
    # One wine server for the whole run, started apart from this step's output.
    mkdir -p "$WINEPREFIX"
    setsid "$wineserver" -p </dev/null >/dev/null 2>&1
    echo "making the Wine prefix $WINEPREFIX"
    "$wine" wineboot.exe --init </dev/null >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log" >&2; exit 1; }
    # Wine 8's prefixes say they are Windows 7; Velmarin is made for 10 and 11.
    "$wine" winecfg.exe /v win10 </dev/null >/dev/null 2>&1
    # There is no window manager on this display: Wine is to manage its
    # windows itself, rather than wait two seconds for one at every close.
    "$wine" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null
    ;;
run)
    session
    # A program that fails says so, with its status and how long it ran:
    # Wine itself is silent here (WINEDEBUG=-all) about what stops a
    # program before it prints anything.
    started=$(date +%s%N)
    status=0
    "$wine" "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "wine.sh: $1 ended with status $status after $((($(date +%s%N) - started) / 1000000)) ms" >&2
    fi
    exit "$status"
    ;;
restart)
    session
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    ;;
stop)
    if [ -f "$dir/display" ]; then
        session
        "$wineserver" -k 2>/dev/null || true
    fi
    python3 "$xsession" stop "$dir"
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|run|restart|stop DIR [PROGRAM ARGS...]" >&2
    exit 2
    ;;
esac
