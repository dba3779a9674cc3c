#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the benchmarks and writes what they print into docs/benchmarks.md,
# with the date, the commit and the machine: the page's figures are never
# kept by hand. Each command is pinned to the same cores with taskset.
#
# Usage: tools/benchmark-page.sh [BUILD]   (default build/default, after
#        tools/install-deps.sh --tests and cmake --workflow --preset default)
# VELMARIN_BENCH_CORES names the cores (default 0-3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
cores=${VELMARIN_BENCH_CORES:-0-3}
page=docs/benchmarks.md
for program in velmarin_core_bench velmarin_window_bench velmarin_textbox_bench; do
    [ -x "$build/bench/$program" ] || { echo "benchmark-page: no $build/bench/$program; build the default preset first" >&2; exit 1; }
done

machine() {
    local model
    model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
    echo "$model, $(nproc) cores, $(free -g | awk '/^Mem:/ { print $2 }') GB, $(. /etc/os-release && echo "$PRETTY_NAME")"
}

# A section: its title, what it measures, and the command with what it
# printed (its standard output; Qt's warnings go to the terminal).
section() {
    local title=$1 about=$2
    shift 2
    printf '## %s\n\n%s\n\n```sh\n%s\n```\n\n```text\n' "$title" "$about" "$*"
    taskset -c "$cores" "$@" 2>"$page.log" | sed 's/[[:space:]]*$//' ||
        { echo "benchmark-page: $1 failed:" >&2; tail -20 "$page.log" >&2; exit 1; }
    printf '```\n\n'
}

{
    cat <<EOF
# Benchmarks

<!-- Written by tools/benchmark-page.sh from what the benchmarks printed; run it again rather than edit it. -->

Run on $(date -u +%Y-%m-%d) at commit $(git rev-parse --short HEAD), on $(machine), each command pinned to cores
$cores with \`taskset\`. Figures from one machine; the ratios to each benchmark's baseline carry over to others
better than the times do. A frame at 60 Hz is 16.7 ms.

EOF
    section "The calculation" \
"One Calculate on the default inputs, on inputs with units, and one that stops early, against the same arithmetic as
anyone would write it (\`BM_Straightforward_…\`: \`from_chars\` in, \`to_chars\` out, without units, checks, messages or
the shortest-decimal rounding). Medians of 30 interleaved repetitions; the last line is the ratio of the two
default-input medians." \
        "$build/bench/velmarin_core_bench" --benchmark_filter=-Touchstone --benchmark_repetitions=30 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_color=false
    section "The Touchstone export" \
"A file of 100,000 points, 10 MHz to 10 GHz logarithmic, of the worked example's branch with losses (ESR 50 mΩ, Q 30
at 1 GHz) in 50 Ω, in series (\`/0\`) and from the line to ground (\`/1\`), against the same file as anyone would write
it (\`BM_Straightforward_…\`: complex arithmetic on the definitions, \`to_chars\` out, without the sweep's checks,
its points' written digits, the marked frequencies or the scaling that keeps squares in range); \`bytes\` is the
file's size. Medians of 10 interleaved repetitions; the last line is the ratio of the two in-series medians." \
        "$build/bench/velmarin_core_bench" --benchmark_filter=Touchstone --benchmark_repetitions=10 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_color=false
    section "The windows" \
"Offscreen: a click on Calculate until the window has repainted; F2 until the view has been painted (made before, and
made then in a fresh window); a Calculate with the view open until both have repainted; F3 until the design window
has been painted; and repaints of the view at the worked example and at inputs whose axes span more than a double
holds (\`/1\`: Fo 9e306 GHz; \`/2\`: Fo 1e-300 GHz, Ls 1e-300 nH). Medians of 5 repetitions." \
        "$build/bench/velmarin_window_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false
    section "A box holding a long paste" \
"A digit typed at the end of a box holding a long paste of mixed scripts (\`BM_KeyPress\`) or of right-to-left words
alone (\`BM_KeyPressRightToLeft\`), and taken back, until the box has repainted; the caret's repaint alone; and Ctrl+V
with 100 MB on the clipboard until the box has refused it (\`BM_RefusedPaste\`, against a plain line edit's own paste,
which cuts it to 32,767 characters). The baseline is a plain \`QLineEdit\` holding the same text; the ratios printed
are box / line edit. Medians of 5 repetitions." \
        "$build/bench/velmarin_textbox_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false
    section "Start-up" \
"Each program started in interleaved rounds, in a random order each round, on a private X server with a session bus
of its own and no window manager: the time to a mapped, painted window and the memory once shown (private dirty
pages, the process's own; the resident set, which counts shared libraries too), against \`velmarin_bare_window\`,
the least a Qt program does to show a window of Velmarin's shape (the same stored design with plain line edits, the
same font and picture). Then F2 until the view, made then, has been painted, what the
start path adds to the bare window's, each item alone (\`velmarin_start_path_bench\`), and a Calculate until the
repainted boxes have reached the X server. With \`--calculators\`, the desktop calculators Debian ships that are
installed." \
        bench/startup.py "$build" --rounds 200 --calculators
    section "Start-up under a window manager" \
"The same rounds, 60 of them, under Openbox." \
        bench/startup.py "$build" --rounds 60 --window-manager openbox
} >"$page.new"
mv "$page.new" "$page"
rm -f "$page.log"
echo "benchmark-page: wrote $page"
