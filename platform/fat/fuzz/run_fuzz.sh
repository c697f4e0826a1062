#!/usr/bin/env bash
# Builds the FAT fuzz target with clang and runs it for a bounded time on seeds made by
# mkfs.fat and mtools. Usage: run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS
set -euo pipefail
source_dir=$1 work=$2 seconds=$3
mkdir -p "$work"
cmake -S "$source_dir/platform/fat/fuzz" -B "$work/build" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWEL_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$work/build" -j 2 >/dev/null

# Seeds: small FAT12 and FAT16 volumes with files and a directory.
seeds="$work/seeds"
rm -rf "$seeds" "$work/corpus"
mkdir -p "$seeds" "$work/corpus"
export MTOOLS_SKIP_CHECK=1
printf 'hello\r\n' >"$work/hello.txt"
head -c 3000 /dev/zero | tr '\0' 'x' >"$work/x.bin"
mkfs.fat -C -F 12 -s 1 -r 16 --invariant "$seeds/fat12.img" 64 >/dev/null
mkfs.fat -C -F 16 -s 1 -r 16 --invariant "$seeds/fat16.img" 2100 >/dev/null
truncate -s 65536 "$seeds/fat16.img"  # keeps its boot sector, FATs and root directory
for image in "$seeds/fat12.img"; do
  mmd -i "$image" ::/SUB
  mcopy -i "$image" "$work/hello.txt" ::/HELLO.TXT
  mcopy -i "$image" "$work/x.bin" ::/SUB/X.BIN
done

"$work/build/fat_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work/corpus" "$seeds"
