#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, testing and running Velmarin
# need, skipping those already present. Safe to run again at any time.
#
#   tools/install-deps.sh                        building and running the program
#   tools/install-deps.sh --tests                and every Linux test and benchmark
#   tools/install-deps.sh --windows              and cross-building the Windows program
#   tools/install-deps.sh --tests --windows      everything (what CI installs)
#   tools/install-deps.sh --print ...            only print the packages those name
#
# Installing needs root: as root it runs apt-get itself, otherwise through
# sudo; without sudo it prints the apt-get line to run as root.
set -euo pipefail

packages=(
    g++ cmake ninja-build                  # compiler and build system
    qt6-base-dev qt6-base-dev-tools        # the window (Qt 6 Widgets, uic, moc, rcc)
    pkgconf libxcb1-dev                    # keeping the tool window out of X11 taskbars
    fonts-liberation                       # Liberation Sans, metric-compatible with Arial
    libgif-dev libpng-dev librsvg2-bin     # drawing the picture and the icons from their sources
    dpkg-dev file                          # Debian's build flags, and cpack -G DEB's library dependencies
)
test_packages=(
    libgtest-dev libbenchmark-dev          # unit tests and benchmarks
    xvfb openbox python3-xlib              # the test of the real program in an X session,
    kwin-x11 mutter xfwm4 kwin-wayland     # under each desktop's window manager, X11 and Wayland,
    dbus-daemon at-spi2-core python3-pyatspi   # with its own session bus, read back by a screen reader
    dbus-x11                               # what launches a bus where there is none, which the program must not use
    xclip                                  # reading the clipboard back as another program pastes it
    python3-dbus qt6-wayland               # the window's sharpness at 1.25x to 2x in KDE's Wayland session
    libreoffice-calc-nogui gnumeric locales   # spreadsheets pasting the copy, in English, German and French
    python3-scikit-rf                      # reading the Touchstone files with a reader nobody here wrote
    ngspice                                # the simulator the loss tables are held against, running each branch
    desktop-file-utils appstream appstream-compose   # the desktop entry, the metainfo, a software-centre catalogue
    lintian devscripts                     # checking the package as Debian does (lintian, hardening-check)
    build-essential debhelper git          # building the Debian source package; copying the sources to rebuild them
    clang-format                           # the sources' layout
    flake8                                 # the test and tool scripts' style
    clang libclang-rt-dev                  # the clang preset: its sanitizers and libFuzzer
    llvm-14                                # llvm-symbolizer-14, with which clang's sanitizers name frames
    debootstrap                            # tools/fresh-root.sh, the README's commands on a new machine
)
windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64   # MinGW-w64, posix threads
    googletest                             # GoogleTest's sources, built for Windows
    wine wine64                            # running the Windows tests
    wixl msitools                          # making the installer, and reading it back
    python3-gi gir1.2-libmsi-1.0           # settling the installer's summary, so that rebuilds are identical
    python3-pefile                         # reading the linked Velmarin.exe back
    osslsigncode openssl                   # signing both files, and the test that signs them
)
print=false
for option in "$@"; do
    case $option in
    --tests) packages+=("${test_packages[@]}") ;;
    --windows) packages+=("${windows_packages[@]}") ;;
    --print) print=true ;;
    *) echo "usage: $0 [--tests] [--windows] [--print]" >&2; exit 2 ;;
    esac
done
if $print; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Installing packages needs root, and sudo is not installed. As root, run:" >&2
        echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
