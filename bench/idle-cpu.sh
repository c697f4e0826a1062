#!/usr/bin/env bash
# Measures the processor time a program of the suite takes while it sits in its polling
# loop waiting for input, in the window backend (SDL's dummy video driver where there is
# no display). Usage: bench/idle-cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
program="$build/bin/platform-demo"
[ -x "$program" ] || { echo "build the suite first: $program is missing" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fi
"$program" --scale 1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 1  # start-up is not idle time
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' /proc/$pid/stat)
sleep "$seconds"
read -r u1 s1 < <(awk '{print $14, $15}' /proc/$pid/stat)
cpu=$(( (u1 - u0) + (s1 - s0) ))
awk -v c="$cpu" -v t="$ticks" -v s="$seconds" \
  'BEGIN { printf "idle for %d s: %.2f s of processor time (%.1f%% of one core)\n", s, c / t, 100 * c / t / s }'
