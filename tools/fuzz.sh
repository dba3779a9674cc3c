#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the calculation for a bounded time, from the seed corpus in
# core/fuzz/corpus, with the fuzzer of the clang preset
# (cmake --workflow --preset clang builds it).
#
#   tools/fuzz.sh [SECONDS] [BUILD_DIR]      default: 90 s, build/clang
#
# A failing input is kept under BUILD_DIR/fuzz/artifacts; run the fuzzer on
# that file to see the failure again.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-90}
build=${2:-build/clang}
fuzzer=$build/core/fuzz/velmarin_fuzz
[ -x "$fuzzer" ] || { echo "no fuzzer at $fuzzer: run cmake --workflow --preset clang first" >&2; exit 2; }

# The same suppressions of third-party leaks as every sanitizer run.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
work=$build/fuzz
mkdir -p "$work/corpus" "$work/artifacts"
echo "fuzzing for $seconds s; log in $work/log"
if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" core/fuzz/corpus 2>"$work/log"; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done' "$work/log" || true
    exit 0
fi
tail -n 60 "$work/log"
echo "the fuzzer found a failing input; reproduce with:"
for f in "$work"/artifacts/*; do echo "  $fuzzer $f"; done
exit 1
