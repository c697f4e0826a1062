#!/usr/bin/env bash
# Times the sector editor's batch file dump of a whole 1.44 MB floppy (2880 sectors, hex)
# as whole headless runs of the program, and xxd dumping the same image file for
# comparison. Prints the fastest and the median of the runs of each.
# Usage: bench/sector-batch-dump.sh [BUILD_DIR] [RUNS]
set -euo pipefail
source "$(dirname "$0")/timing.sh"
build=${1:-build}
runs=${2:-5}
program="$build/bin/sector-editor"
[ -x "$program" ] || { echo "build the suite first: $program is missing" >&2; exit 1; }
command -v xxd > /dev/null || { echo "xxd is missing (Debian package xxd)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1

# A floppy whose data area is full of random bytes, a host folder D: for the dump.
mkfs.fat -C -F 12 "$work/floppy.img" 1440 > /dev/null
head -c 1400000 /dev/urandom > "$work/random.bin"
mcopy -i "$work/floppy.img" "$work/random.bin" ::/RANDOM.BIN
mkdir "$work/host"
cat > "$work/dump.script" <<'SCRIPT'
key h
key d
key a
key c
key Enter
type DUMP.TXT
key Enter
type 2880
key Enter
SCRIPT


dump_with_editor() {
  rm -f "$work/host/DUMP.TXT"
  "$program" --drive "A=$work/floppy.img" --drive "D=$work/host" --current 'D:\' \
    --script "$work/dump.script" --shots "$work" > /dev/null
}

dump_with_xxd() { xxd "$work/floppy.img" > "$work/xxd.txt"; }

report() { printf '%-28s %s, %d bytes of text\n' "$1" "$(timing_summary)" "$2"; }

for _ in $(seq "$runs"); do time_of dump_with_editor; done > "$work/editor.times"
lines=$(grep -c "Sector #" "$work/host/DUMP.TXT")
[ "$lines" -eq 2880 ] || { echo "the dump holds $lines sectors, not 2880" >&2; exit 1; }
report "sector-editor file dump" "$(stat -c %s "$work/host/DUMP.TXT")" < "$work/editor.times"

for _ in $(seq "$runs"); do time_of dump_with_xxd; done > "$work/xxd.times"
report "xxd of the image" "$(stat -c %s "$work/xxd.txt")" < "$work/xxd.times"
