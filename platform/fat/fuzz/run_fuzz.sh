#!/usr/bin/env bash
# Builds the FAT fuzz target with clang and runs it for a bounded time on seeds made by
# mkfs.fat and mtools. Usage: run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS
set -euo pipefail
source_dir=$1 work=$2 seconds=$3
mkdir -p "$work"
cmake -S "$source_dir/platform/fat/fuzz" -B "$work/build" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWEL_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$work/build" -j 2 >/dev/null

# Seeds: small FAT12 and FAT16 volumes with files and a directory, a hard disk whose
# partition table places a FAT12 volume, and images cut shorter than their boot sectors say.
seeds="$work/seeds"
rm -rf "$seeds" "$work/corpus"
mkdir -p "$seeds" "$work/corpus"
export MTOOLS_SKIP_CHECK=1
printf 'hello\r\n' >"$work/hello.txt"
head -c 3000 /dev/zero | tr '\0' 'x' >"$work/x.bin"
mkfs.fat -C -F 12 -s 1 -r 16 --invariant "$seeds/fat12.img" 64 >/dev/null
mkfs.fat -C -F 16 -s 1 -r 16 --invariant "$seeds/fat16.img" 2100 >/dev/null
truncate -s 65536 "$seeds/fat16.img"  # keeps its boot sector, FATs and root directory
# One primary partition of type 01h (FAT12) from sector 1 on.
head -c 65024 /dev/zero >"$work/volume.img"
mkfs.fat -F 12 -s 1 -r 16 --invariant -h 1 "$work/volume.img" >/dev/null
{
  head -c 446 /dev/zero
  printf '\x00\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x7f\x00\x00\x00'
  head -c 48 /dev/zero
  printf '\x55\xaa'
} >"$seeds/disk.img"
for image in "$seeds/fat12.img" "$work/volume.img"; do
  mmd -i "$image" ::/SUB
  mcopy -i "$image" "$work/hello.txt" ::/HELLO.TXT
  mcopy -i "$image" "$work/x.bin" ::/SUB/X.BIN
done
cat "$work/volume.img" >>"$seeds/disk.img"
head -c 20000 "$seeds/fat12.img" >"$seeds/fat12-short.img"

"$work/build/fat_fuzz" -artifact_prefix="$work/" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work/corpus" "$seeds"
