#!/usr/bin/env bash
# The sector editor's batch file dump of a whole disk (hex, to a host folder) as whole
# headless runs, against xxd dumping the same image file: a 1.44 MB floppy (2880 sectors)
# and a 32 MB FAT16 disk (65536 sectors), both full of random bytes. Prints one table row
# for each: the medians of pairs timed in turn, and their ratio.
# Usage: bench/sector-batch-dump.sh [BUILD_DIR] [RUNS]
set -euo pipefail
source "$(dirname "$0")/timing.sh"
build=${1:-build}
runs=${2:-5}
program="$build/bin/sector-editor"
need_programs "$build" sector-editor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A floppy and a FAT16 disk whose data areas are full of random bytes; a host folder D:
# for the dumps.
random_disk "$work/A.img" 12 1440 1400000
random_disk "$work/E.img" 16 32768 33000000
mkdir "$work/host"

# Hex, to disk, the drive, the current sector 0, the file, the count.
dump_script() {
  printf 'key h\nkey d\nkey %s\nkey c\nkey Enter\ntype DUMP.TXT\nkey Enter\ntype %s\nkey Enter\n' "$1" "$2"
}
dump_script a 2880 > "$work/a.script"
dump_script e 65536 > "$work/e.script"

# $1: the drive letter in lower case. The dumps of the run before are removed untimed.
dump_with_editor() {
  "$program" --drive "A=$work/A.img" --drive "E=$work/E.img" --drive "D=$work/host" --current 'D:\' \
    --script "$work/$1.script" --shots "$work" > /dev/null
}
dump_with_xxd() { xxd "$work/$1.img" > "$work/xxd.txt"; }

before_editor_a() { rm -f "$work/host/DUMP.TXT"; }
before_editor_e() { before_editor_a; }
before_xxd_a() { rm -f "$work/xxd.txt"; }
before_xxd_e() { before_xxd_a; }
editor_a() { dump_with_editor a; }
xxd_a() { dump_with_xxd A; }
editor_e() { dump_with_editor e; }
xxd_e() { dump_with_xxd E; }

# The dump must hold every sector: $1 the count.
check() {
  local sectors
  sectors=$(grep -c "Sector #" "$work/host/DUMP.TXT")
  [ "$sectors" -eq "$1" ] || { echo "the dump holds $sectors sectors, not $1" >&2; exit 1; }
}

paired_row "$runs" "sector-editor file dump, 1.44 MB floppy" "xxd IMAGE" editor_a xxd_a
check 2880
paired_row "$runs" "sector-editor file dump, 32 MB FAT16" "xxd IMAGE" editor_e xxd_e
check 65536
