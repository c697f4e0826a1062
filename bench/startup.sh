#!/usr/bin/env bash
# The headless start of drive-info to its first screen (the "Output TO" menu, left with
# one Esc) against the start of a small C tool, xxd -l 16. Each timed run is a batch of
# ten starts, so that the shell's own time between the clock readings weighs little.
# Prints one table row: the medians of pairs timed in turn, and their ratio.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
source "$(dirname "$0")/timing.sh"
build=${1:-build}
runs=${2:-15}
program="$build/bin/drive-info"
need_programs "$build" drive-info

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfs.fat -C -F 12 "$work/floppy.img" 1440 > /dev/null
printf 'key Esc\n' > "$work/esc.script"

start_program() {
  "$program" --drive "A=$work/floppy.img" --drive "C=$work" --script "$work/esc.script" \
    --shots "$work" > /dev/null
}
start_xxd() { xxd -l 16 "$work/floppy.img" > /dev/null; }
ten_program_starts() { for _ in 1 2 3 4 5 6 7 8 9 10; do start_program; done; }
ten_xxd_starts() { for _ in 1 2 3 4 5 6 7 8 9 10; do start_xxd; done; }

start_program || { echo "drive-info did not end normally after one Esc" >&2; exit 1; }
paired_row "$runs" "drive-info headless start to its first screen, one Esc (10 starts)" "xxd -l 16 (10 starts)" \
  ten_program_starts ten_xxd_starts
