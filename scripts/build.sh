#!/usr/bin/env bash
# Configures build/ the one way that the demo and the tests share (RelWithDebInfo, every
# compiler warning an error) and builds the targets named (every target when none is
# named; `programs` is the sixteen programs and the window library). Because both use
# the same configuration, what one of them built the other does not build again.
# JOBS in the environment sets the parallel jobs (the processor count by default).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWEL_WERROR=ON
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build build -j "${JOBS:-$(nproc)}" "${targets[@]}"
