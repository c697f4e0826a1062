#!/usr/bin/env bash
# Times file-trace on the longest chain it shows (8185 clusters of one sector on a FAT16
# disk whose FAT of 191 sectors lies in six blocks of the block store), saved to a file, as
# whole headless runs: the blocks in the store file under c:\temp\, against the blocks in
# expanded memory. Every FAT lookup fetches a 16 KB block. Prints one table row: the
# medians of pairs timed in turn, and their ratio.
# Usage: bench/file-trace-long-chain.sh [BUILD_DIR] [RUNS]
set -euo pipefail
source "$(dirname "$0")/timing.sh"
build=${1:-build}
runs=${2:-5}
program="$build/bin/file-trace"
[ -x "$program" ] || { echo "build the suite first: $program is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1

mkfs.fat -C -F 16 -s 1 "$work/big.img" 24576 > /dev/null
head -c $((8185 * 512)) /dev/urandom > "$work/long.bin"
mcopy -i "$work/big.img" "$work/long.bin" ::/LONG.BIN
mkdir -p "$work/host/TEMP"
# Hex, to a file; the first row; the notice that the chain is cut; the file's name.
cat > "$work/trace.script" <<'SCRIPT'
key h
key d
key Enter
key Enter
type TRACE.TXT
key Enter
SCRIPT
# With the store file: Enter at the notice that no deltree.exe removes it.
{ cat "$work/trace.script"; echo "key Enter"; } > "$work/trace-store.script"


# A fresh copy of the disk and an empty c:\temp\.
fresh() {
  cp --sparse=always "$work/big.img" "$work/run.img"
  rm -f "$work/host/TEMP/"*
}

# One run, the trace saved as E:\TRACE.TXT. $1: the expanded-memory pages.
trace() {
  "$program" --drive "E=$work/run.img" --drive "C=$work/host" --current 'E:\' \
    --ems-pages "$1" --script "$work/$2" --shots "$work" > /dev/null
}

check() {
  local lines
  lines=$(mtype -i "$work/run.img" ::/TRACE.TXT | wc -l)
  [ "$lines" -eq 1026 ] || { echo "the trace holds $lines lines, not 1026" >&2; exit 1; }
  [ "$1" = 256 ] || [ -f "$work/host/TEMP/TWBLOCKS.\$\$\$" ] || { echo "no store file" >&2; exit 1; }
}

before_in_store_file() { [ ! -f "$work/run.img" ] || check 256; fresh; }
in_store_file() { trace 0 trace-store.script; }
before_in_expanded_memory() { check 0; fresh; }
in_expanded_memory() { trace 256 trace.script; }

paired_row "$runs" "file-trace, 8185-cluster chain, FAT in the store file" "FAT in expanded memory" \
  in_store_file in_expanded_memory
check 256
