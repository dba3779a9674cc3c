#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test: the default build, then the same tests under
# the sanitizers and with clang, a bounded run of the fuzzer, and the Windows
# program's build and tests under Wine (which builds the static Qt it needs
# on its first run). Each build's tests run room by room, as CTest's labels
# name them (ctest -L core, window, desktop, windows, packaging,
# spreadsheets), and a test in no room fails the run. Stops at the first
# failure with a non-zero status. Says how long each step took; the Windows
# build says how large its files are.
set -euo pipefail
cd "$(dirname "$0")/.."

rooms=(core window desktop windows packaging spreadsheets)

step() {
    local started=$SECONDS
    "$@"
    echo "[test-all] $* took $((SECONDS - started)) s"
}

# The preset's tests that ctest's label options select, one line each. grep
# reads the whole list: one that stopped at the first match would end ctest
# by a broken pipe, which pipefail counts as no match.
tests_in() {
    local preset=$1
    shift
    ctest --test-dir "build/$preset" -N "$@" | { grep '^ *Test *#' || true; }
}

# Configures and builds the preset, then runs its tests, room by room.
build_and_test() {
    local preset=$1 room any unlabelled
    step cmake --preset "$preset"
    step cmake --build --preset "$preset"
    any=$(IFS='|'; echo "^(${rooms[*]})\$")
    unlabelled=$(tests_in "$preset" -LE "$any")
    if [[ -n $unlabelled ]]; then
        echo "[test-all] tests in no room (give each the LABELS of its room):" >&2
        echo "$unlabelled" >&2
        exit 1
    fi
    for room in "${rooms[@]}"; do
        if [[ -n $(tests_in "$preset" -L "^$room\$") ]]; then
            step ctest --preset "$preset" -L "^$room\$"
        fi
    done
}

build_and_test default
build_and_test sanitize
build_and_test clang
step tools/fuzz.sh "${VELMARIN_FUZZ_SECONDS:-90}"
build_and_test windows
