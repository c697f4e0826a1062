#!/usr/bin/env bash
# Prepares a demo machine in the folder given (default build/demo-machine): a 1.44 MB
# FAT12 floppy image as A:, a FAT16 hard-disk image as C:, a host folder as D:, a
# printer file, and demo.machine naming them all.
set -euo pipefail
dir=${1:-build/demo-machine}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -f "$dir/floppy.img" "$dir/hd.img"
export MTOOLS_SKIP_CHECK=1

# A: a floppy with a few text files and a directory.
mkfs.fat -C -F 12 -n DEMOFLOPPY -i 1234ABCD "$dir/floppy.img" 1440 >/dev/null
printf 'Hello from the Tarnwel demo floppy.\r\n' > "$dir/readme.txt"
seq 1 400 | sed 's/$/\r/' > "$dir/numbers.txt"
mcopy -i "$dir/floppy.img" "$dir/readme.txt" "$dir/numbers.txt" ::/
mmd -i "$dir/floppy.img" ::/DOCS
mcopy -i "$dir/floppy.img" "$dir/readme.txt" ::/DOCS/NOTES.TXT

# C: a 32 MB FAT16 hard disk with nested directories.
mkfs.fat -C -F 16 -n DEMODISK -i 5678EF01 "$dir/hd.img" 32768 >/dev/null
mmd -i "$dir/hd.img" ::/DOS ::/DATA ::/DATA/2024 ::/TEMP
head -c 20000 /dev/urandom > "$dir/random.bin"
mcopy -i "$dir/hd.img" "$dir/random.bin" ::/DATA/RANDOM.BIN
mcopy -i "$dir/hd.img" "$dir/numbers.txt" ::/DATA/2024/NUMBERS.TXT
mcopy -i "$dir/hd.img" "$dir/readme.txt" ::/README.TXT
rm -f "$dir/readme.txt" "$dir/numbers.txt" "$dir/random.bin"

# D: a folder of the host.
mkdir -p "$dir/host"
printf 'A file on a host folder drive.\r\n' > "$dir/host/HOST.TXT"

# D:\TOOLS: stand-ins for the DOS tools that the front ends start (they only say what
# they were asked to do), and tarnwel.cfg naming them in C:\, the start directory.
mkdir -p "$dir/host/TOOLS"
for tool in xcopy.exe deltree.exe diskcopy.com format.com sys.com label.exe kq4.com pkzip.exe pkunzip.exe zip2exe.exe; do
  printf '#!/bin/sh\necho "%s (demo stand-in) was asked for: $*"\n' "$tool" > "$dir/host/TOOLS/$tool"
  chmod +x "$dir/host/TOOLS/$tool"
  printf 'd:\\tools\\%s\r\n' "$tool"
done > "$dir/tarnwel.cfg"
mcopy -o -i "$dir/hd.img" "$dir/tarnwel.cfg" ::/TARNWEL.CFG
rm -f "$dir/tarnwel.cfg"

# Paths in a machine file are taken from its folder: the demo machine can be moved.
cat > "$dir/demo.machine" <<'MACHINE'
# The demo machine: drives, printer and start directory.
drive A=floppy.img
drive C=hd.img
drive D=host
printer printer.out
current C:\
MACHINE
echo "$dir"
