#!/usr/bin/env bash
# Times the headless start of drive-info to its first screen (the "Output TO" menu, left
# with one Esc) beside the start of a small C tool (xxd -l 16), paired in one run: each
# round times a batch of starts of the one, then of the other. Prints the medians per
# start and their ratio. Usage: bench/startup.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
source "$(dirname "$0")/timing.sh"
build=${1:-build}
rounds=${2:-21}
batch=10
program="$build/bin/drive-info"
[ -x "$program" ] || { echo "build the suite first: $program is missing" >&2; exit 1; }
command -v xxd > /dev/null || { echo "xxd is missing (Debian package xxd)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfs.fat -C -F 12 "$work/floppy.img" 1440 > /dev/null
printf 'key Esc\n' > "$work/esc.script"

start_program() {
  "$program" --drive "A=$work/floppy.img" --drive "C=$work" --script "$work/esc.script" \
    --shots "$work" > /dev/null
}
start_xxd() { xxd -l 16 "$work/floppy.img" > /dev/null; }
batch_of() { for _ in $(seq "$batch"); do "$@"; done; }

start_program || { echo "drive-info did not end normally after one Esc" >&2; exit 1; }
for _ in $(seq "$rounds"); do
  time_of batch_of start_program >> "$work/program.times"
  time_of batch_of start_xxd >> "$work/xxd.times"
done

# The median of the batch times in a file, in milliseconds per start.
median_ms() { sort -n "$1" | awk -v b="$batch" '{ t[NR] = $1 } END { printf "%.2f", 1000 * t[int((NR + 1) / 2)] / b }'; }
program_ms=$(median_ms "$work/program.times")
xxd_ms=$(median_ms "$work/xxd.times")
printf '%-44s %6s ms a start (median of %d rounds of %d)\n' "drive-info headless start, one Esc" "$program_ms" "$rounds" "$batch"
printf '%-44s %6s ms a start\n' "xxd -l 16" "$xxd_ms"
awk -v p="$program_ms" -v x="$xxd_ms" 'BEGIN { printf "start-up ratio %.1fx (goal: at most 3x)\n", p / x }'
