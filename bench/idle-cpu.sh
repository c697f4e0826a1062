#!/usr/bin/env bash
# Measures the processor time a program of the suite takes while it sits in its polling
# loop waiting for input, in the window backend. Where there is no display it opens one
# with Xvfb (Debian package xvfb), or uses SDL's dummy video driver when Xvfb is missing.
# Usage: bench/idle-cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
program="$build/demo/platform-demo"
[ -x "$program" ] || { echo "build the suite first: $program is missing" >&2; exit 1; }
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_AUDIODRIVER=dummy
  if command -v Xvfb > /dev/null; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 3> "$work/display" > /dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
  else
    export SDL_VIDEODRIVER=dummy
  fi
fi
"$program" --scale 1 &
pid=$!
pids+=($pid)
sleep 1  # start-up is not idle time
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' /proc/$pid/stat)
sleep "$seconds"
read -r u1 s1 < <(awk '{print $14, $15}' /proc/$pid/stat)
cpu=$(( (u1 - u0) + (s1 - s0) ))
where=${SDL_VIDEODRIVER:-display ${DISPLAY:-$WAYLAND_DISPLAY}}
awk -v c="$cpu" -v t="$ticks" -v s="$seconds" -v w="$where" \
  'BEGIN { printf "idle for %d s (%s): %.2f s of processor time (%.1f%% of one core)\n", s, w, c / t, 100 * c / t / s }'
