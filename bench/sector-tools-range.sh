#!/usr/bin/env bash
# sector-dump and sector-copier on their largest range (540 KB of free DOS memory: 172
# sectors to dump, 1072 to copy) of a 1.44 MB floppy full of random bytes, as whole
# headless runs, against xxd -s -l dumping the same bytes and dd copying the same sectors.
# Prints one table row for each: the medians of pairs timed in turn, and their ratio.
# Usage: bench/sector-tools-range.sh [BUILD_DIR] [RUNS]
set -euo pipefail
source "$(dirname "$0")/timing.sh"
build=${1:-build}
runs=${2:-5}
need_programs "$build" sector-dump sector-copier

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

random_disk "$work/A.img" 12 1440 1400000
mkfs.fat -C -F 12 "$work/B.img" 1440 > /dev/null
cp "$work/B.img" "$work/C.img"
mkdir "$work/host"

# The START and END sectors after the drive.
range() { printf 'key Esc\ntype %s\nkey Enter\nkey Esc\ntype %s\nkey Enter\n' "$1" "$2"; }
# Hex, to disk, drive A:, sectors 0-171, the file.
{ printf 'key h\nkey d\nkey a\n'; range 0 171; printf 'type DUMP.TXT\nkey Enter\n'; } > "$work/dump.script"
# Sectors 0-1071 of A: to B: from sector 0, Cont at the insert-disk alert.
{ printf 'key a\n'; range 0 1071; printf 'key b\nkey Esc\ntype 0\nkey Enter\nkey Enter\n'; } > "$work/copy.script"

run() {
  "$build/bin/$1" --drive "A=$work/A.img" --drive "B=$work/B.img" --drive "D=$work/host" --current 'D:\' \
    --dos-free-memory 540K --script "$work/$2" --shots "$work" > /dev/null
}
dump_with_program() { rm -f "$work/host/DUMP.TXT"; run sector-dump dump.script; }
dump_with_xxd() { xxd -s 0 -l $((172 * 512)) "$work/A.img" > "$work/xxd.txt"; }
copy_with_program() { run sector-copier copy.script; }
copy_with_dd() { dd if="$work/A.img" of="$work/C.img" bs=512 count=1072 conv=notrunc status=none; }

paired_row "$runs" "sector-dump, sectors 0-171 to a file" "xxd -s -l" dump_with_program dump_with_xxd
sectors=$(grep -c "Sector #" "$work/host/DUMP.TXT")
[ "$sectors" -eq 172 ] || { echo "the dump holds $sectors sectors, not 172" >&2; exit 1; }
paired_row "$runs" "sector-copier, sectors 0-1071" "dd bs=512 conv=notrunc" copy_with_program copy_with_dd
cmp -n $((1072 * 512)) "$work/A.img" "$work/B.img" || { echo "the copy differs" >&2; exit 1; }
cmp "$work/B.img" "$work/C.img" || { echo "the copy differs from dd's" >&2; exit 1; }
