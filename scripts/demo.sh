#!/usr/bin/env bash
# Installs what is needed, builds the programs (not the tests: build/ is configured as the
# test command configures it, so that it builds only the tests afterwards), prepares the
# demo machine in build/demo-machine, or keeps the one there as the user left it, and
# starts the sector editor on it: in a window where there is a display, otherwise
# headless with a short scripted run whose screenshots it names.
set -euo pipefail
start=$(pwd -P)
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh programs

# Paths are shown from the folder the script was started in when that is the suite's.
here=$(pwd -P)
shown=build
[ "$start" = "$here" ] || shown="$here/build"
kept=()
for drive in A=floppy.img C=hd.img D=host; do
  [ -e "build/demo-machine/${drive#*=}" ] && kept+=("${drive#*=} (${drive%=*}:)")
done
machine=$(bash scripts/make-demo-machine.sh build/demo-machine)
if [ ${#kept[@]} -gt 0 ]; then
  echo "The demo machine's disks are kept as you left them: ${kept[*]} in $shown/demo-machine"
  echo "  Fresh disks: rm -r $shown/demo-machine, then run the demo again."
fi
echo "Any program on the demo machine, without this script (the programs are in $shown/bin):"
echo "  $shown/bin/PROGRAM --machine $shown/demo-machine/demo.machine"

program=build/bin/sector-editor
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting sector-editor in a window on the demo machine"
  exec "$program" --machine "$machine/demo.machine"
fi

shots="$machine/shots"
script=scripts/demo-sector-editor.script
mkdir -p "$shots"
echo "No display here: running sector-editor headless with $script"
"$program" --machine "$machine/demo.machine" --script "$script" --shots "$shots" --log "$shots/records.log"
echo "Screenshots of the run are in $shots:"
ls "$shots"
