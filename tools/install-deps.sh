#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, testing and running Velmarin
# need, skipping those already present. Safe to run again at any time.
#
#   tools/install-deps.sh              for the Linux program and its tests
#   tools/install-deps.sh --windows    and for cross-building and testing the Windows one
set -euo pipefail

packages=(
    g++ cmake ninja-build                  # compiler and build system
    libgtest-dev libbenchmark-dev          # unit tests and benchmarks
    qt6-base-dev qt6-base-dev-tools        # the window (Qt 6 Widgets, uic, moc, rcc)
    pkgconf libxcb1-dev                    # keeping the tool window out of X11 taskbars
    fonts-liberation                       # Liberation Sans, metric-compatible with Arial
    xvfb openbox python3-xlib              # the test of the real program in an X session,
    kwin-x11 mutter xfwm4 kwin-wayland     # under each desktop's window manager, X11 and Wayland,
    dbus-daemon at-spi2-core python3-pyatspi   # with its own session bus, read back by a screen reader
    dbus-x11                               # what launches a bus where there is none, which the program must not use
    xclip                                  # reading the clipboard back as another program pastes it
    binutils-mingw-w64-x86-64              # compiling the Windows version record in a test
    desktop-file-utils appstream appstream-compose   # the desktop entry, the metainfo, a software-centre catalogue
    dpkg-dev file                          # cpack -G DEB, its library dependencies and Debian's build flags
    lintian devscripts                     # checking the package as Debian does (lintian, hardening-check)
    libgif-dev libpng-dev librsvg2-bin     # drawing the picture and the icons from their sources
    clang libclang-rt-14-dev               # the clang preset: its sanitizers and libFuzzer
)
windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix   # the MinGW-w64 cross compiler, posix threads
    googletest                             # GoogleTest's sources, built for Windows
    wine wine64                            # running the Windows tests
    wixl msitools                          # making the installer, and reading it back
    python3-pefile                         # reading the linked Velmarin.exe back
)
case "${1:-}" in
"") ;;
--windows) packages+=("${windows_packages[@]}") ;;
*) echo "usage: $0 [--windows]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
