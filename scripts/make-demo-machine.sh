#!/usr/bin/env bash
# Prepares a demo machine in the folder given (default build/demo-machine): a 1.44 MB
# FAT12 floppy image as A:, a FAT16 hard-disk image as C:, a host folder as D:, and
# demo.machine naming them all with a printer file. Each file is made only when it is
# missing, so that what the user changed on the disks, in the host folder or in
# demo.machine stays from one run to the next; a file removed is made anew. Prints the
# folder's full path.
set -euo pipefail
dir=${1:-build/demo-machine}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export MTOOLS_SKIP_CHECK=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Hello from the Tarnwel demo floppy.\r\n' > "$work/readme.txt"
seq 1 400 | sed 's/$/\r/' > "$work/numbers.txt"
tools=(xcopy.exe deltree.exe diskcopy.com format.com sys.com label.exe kq4.com pkzip.exe pkunzip.exe zip2exe.exe)

# A disk is made under another name and renamed into place once whole, so that a run
# stopped halfway leaves no half-made disk for the next run to keep.
make_disk() {
  local name=$1 fill=$2
  [ -e "$dir/$name" ] && return
  rm -f "$dir/$name.part"
  "$fill" "$dir/$name.part"
  mv "$dir/$name.part" "$dir/$name"
}

# A: a floppy with a few text files and a directory.
fill_floppy() {
  mkfs.fat -C -F 12 -n DEMOFLOPPY -i 1234ABCD "$1" 1440 >/dev/null
  mcopy -i "$1" "$work/readme.txt" "$work/numbers.txt" ::/
  mmd -i "$1" ::/DOCS
  mcopy -i "$1" "$work/readme.txt" ::/DOCS/NOTES.TXT
}

# C: a 32 MB FAT16 hard disk with nested directories, and tarnwel.cfg in its root (the
# start directory) naming the tool stand-ins of D:\TOOLS.
fill_hard_disk() {
  mkfs.fat -C -F 16 -n DEMODISK -i 5678EF01 "$1" 32768 >/dev/null
  mmd -i "$1" ::/DOS ::/DATA ::/DATA/2024 ::/TEMP
  head -c 20000 /dev/urandom > "$work/random.bin"
  mcopy -i "$1" "$work/random.bin" ::/DATA/RANDOM.BIN
  mcopy -i "$1" "$work/numbers.txt" ::/DATA/2024/NUMBERS.TXT
  mcopy -i "$1" "$work/readme.txt" ::/README.TXT
  for tool in "${tools[@]}"; do
    printf 'd:\\tools\\%s\r\n' "$tool"
  done > "$work/tarnwel.cfg"
  mcopy -i "$1" "$work/tarnwel.cfg" ::/TARNWEL.CFG
}

make_disk floppy.img fill_floppy
make_disk hd.img fill_hard_disk

# D: a folder of the host; D:\TOOLS holds stand-ins for the DOS tools that the front ends
# start (they only say what they were asked to do).
mkdir -p "$dir/host/TOOLS"
[ -e "$dir/host/HOST.TXT" ] || printf 'A file on a host folder drive.\r\n' > "$dir/host/HOST.TXT"
for tool in "${tools[@]}"; do
  stand_in="$dir/host/TOOLS/$tool"
  [ -e "$stand_in" ] && continue
  printf '#!/bin/sh\necho "%s (demo stand-in) was asked for: $*"\n' "$tool" > "$stand_in"
  chmod +x "$stand_in"
done

# Paths in a machine file are taken from its folder: the demo machine can be moved.
if [ ! -e "$dir/demo.machine" ]; then
  cat > "$dir/demo.machine" <<'MACHINE'
# The demo machine: drives, printer and start directory.
drive A=floppy.img
drive C=hd.img
drive D=host
printer printer.out
current C:\
MACHINE
fi
echo "$dir"
