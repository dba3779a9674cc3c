#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test: the default build, then the same tests under
# the sanitizers and with clang, a bounded run of the fuzzer, and the Windows
# program's build and tests under Wine (which builds the static Qt it needs
# on its first run). Stops at the first failure with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset default
cmake --workflow --preset sanitize
cmake --workflow --preset clang
tools/fuzz.sh "${VELMARIN_FUZZ_SECONDS:-90}"
cmake --workflow --preset windows
