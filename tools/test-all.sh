#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test: the default build, then the same tests under
# the sanitizers and with clang, a bounded run of the fuzzer, and the Windows
# program's build and tests under Wine (which builds the static Qt it needs
# on its first run). Stops at the first failure with a non-zero status.
# Says how long each step took; the Windows build says how large its files are.
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
    local started=$SECONDS
    "$@"
    echo "[test-all] $* took $((SECONDS - started)) s"
}
step cmake --workflow --preset default
step cmake --workflow --preset sanitize
step cmake --workflow --preset clang
step tools/fuzz.sh "${VELMARIN_FUZZ_SECONDS:-90}"
step cmake --workflow --preset windows
