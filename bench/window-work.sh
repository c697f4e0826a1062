#!/usr/bin/env bash
# Batch work in a window against the same work headless: sector-wipe zeroing sectors
# 100-1999000 of a 1 GB FAT16 disk, and the sector editor's file dump of a 1.44 MB floppy
# full of random bytes. A window shows the work as it goes and answers its events between
# two disk calls; this says what that costs. The window opens on an X server of the
# script's own (Xvfb) and gets its keys from xdotool.
# The work alone is timed, as both kinds of run have it:
# - the wipe: a run over the range less a run over its first sector alone (the program's
#   start and end, and in a window the pause after "Completed", which a headless run passes
#   at once); in a window each timed from the Zero key to the program's end;
# - the dump: from the dump file's creation to its last change (its close).
# Prints one table row for each: the medians of runs taken in turn, and their ratio.
# Usage: bench/window-work.sh [BUILD_DIR] [RUNS]
set -euo pipefail
source "$(dirname "$0")/timing.sh"
build=${1:-build}
runs=${2:-5}
need_programs "$build" sector-wipe sector-editor
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The X server: it writes the display number it picked once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n 1 "$work/display")"

truncate -s 1G "$work/C.img"
mkfs.fat -F 16 -s 64 "$work/C.img" > /dev/null
random_disk "$work/A.img" 12 1440 1400000
mkdir "$work/host"

xdo() { DISPLAY=$display timeout 20 xdotool "$@"; }

# Starts a program in a window ($1, then its options), focuses it and types the keys in
# $keys, waiting half a second at each "|" (a drive panel drops the keys typed before it
# is up); its process id in $pid.
start_in_window() {
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/$1" "${@:2}" --scale 1 > /dev/null 2>&1 &
  pid=$!
  local window group
  window=$(xdo search --sync --onlyvisible --name "^Tarnwel $1$" | head -n 1)
  xdo windowfocus --sync "$window"
  IFS='|' read -ra groups <<< "$keys"
  for group in "${groups[@]}"; do
    sleep 0.5
    # shellcheck disable=SC2086  # one word per key
    [ -z "${group// /}" ] || xdo key --delay 80 $group
  done
}

# Seconds from $1 to $2 ($EPOCHREALTIME readings, or two times).
seconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.4f\n", e - s }'; }

# --- The wipe ---------------------------------------------------------------------------
# The whole run from 100 to $1.
wipe_headless_run() {
  printf 'key c\nkey Esc\ntype 100\nkey Enter\nkey Esc\ntype %s\nkey Enter\nkey z\n' "$1" > "$work/wipe.script"
  "$build/bin/sector-wipe" --drive "C=$work/C.img" --script "$work/wipe.script" --shots "$work" > /dev/null
}
wipe_headless() {
  local range first
  range=$(time_of wipe_headless_run 1999000)
  first=$(time_of wipe_headless_run 100)
  seconds "$first" "$range"
}
# From the Zero key to the end, 100 to $1 (its digits as keys).
wipe_in_window_run() {
  local digits keys pid start end
  digits=$(echo "$1" | sed 's/./& /g')
  keys="|c Escape 1 0 0 Return Escape $digits Return"
  start_in_window sector-wipe --drive "C=$work/C.img"
  sleep 1  # the question is up
  start=$EPOCHREALTIME
  xdo key z
  wait "$pid"
  end=$EPOCHREALTIME
  seconds "$start" "$end"
}
wipe_in_window() {
  local range first
  range=$(wipe_in_window_run 1999000)
  first=$(wipe_in_window_run 100)
  seconds "$first" "$range"
}

# --- The dump ---------------------------------------------------------------------------
# The dump file's life: its birth to its last change.
dump_time() { stat -c '%.9W %.9Z' "$work/host/DUMP.TXT" | awk '{ printf "%.4f\n", $2 - $1 }'; }
dump_options=(--drive "A=$work/A.img" --drive "D=$work/host" --current 'D:\')
# Hex, to disk, drive A:, Cont, the current sector, the file, the count.
dump_headless() {
  rm -f "$work/host/DUMP.TXT"
  printf 'key h\nkey d\nkey a\nkey c\nkey Enter\ntype DUMP.TXT\nkey Enter\ntype 2880\nkey Enter\n' > "$work/dump.script"
  "$build/bin/sector-editor" "${dump_options[@]}" --script "$work/dump.script" --shots "$work" > /dev/null
  dump_time
}
dump_in_window() {
  rm -f "$work/host/DUMP.TXT"
  local keys="|h d|a c Return D U M P period T X T Return 2 8 8 0 Return" pid
  start_in_window sector-editor "${dump_options[@]}"
  wait "$pid"
  dump_time
}

# Runs $2 (in a window) and $3 (headless) in turn, $runs times each, and prints the row
# named $1.
window_row() {
  local times
  times=$(mktemp -d)
  for _ in $(seq "$runs"); do
    "$2" >> "$times/window"
    "$3" >> "$times/headless"
  done
  local a b
  a=$(timing_median < "$times/window")
  b=$(timing_median < "$times/headless")
  rm -rf "$times"
  awk -v w="$1" -v a="$a" -v b="$b" \
    'BEGIN { printf "| %s | %.3f s | headless | %.3f s | %.3fx |\n", w, a, b, a / b }'
}

table_head
window_row "sector-wipe, sectors 100-1999000 of 1 GB, in a window" wipe_in_window wipe_headless
window_row "sector-editor file dump, 1.44 MB floppy, in a window" dump_in_window dump_headless
sectors=$(grep -c "Sector #" "$work/host/DUMP.TXT")
[ "$sectors" -eq 2880 ] || { echo "the dump holds $sectors sectors, not 2880" >&2; exit 1; }
