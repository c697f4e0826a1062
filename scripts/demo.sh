#!/usr/bin/env bash
# Installs what is needed, builds the suite, prepares a demo machine and starts the
# sector editor on it: in a window where there is a display, otherwise headless with a
# short scripted run whose screenshots it names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
machine=$(bash scripts/make-demo-machine.sh build/demo-machine)

program=build/bin/sector-editor
script=scripts/demo-sector-editor.script
if [ ! -x "$program" ]; then
  program=build/demo/platform-demo
  script=scripts/demo-screen.script
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting $(basename "$program") in a window on the demo machine in $machine"
  exec "$program" --machine "$machine/demo.machine"
fi

shots="$machine/shots"
mkdir -p "$shots"
echo "No display here: running $(basename "$program") headless with $script"
"$program" --machine "$machine/demo.machine" --script "$script" --shots "$shots" --log "$shots/records.log"
echo "Screenshots of the run are in $shots:"
ls "$shots"
