#!/usr/bin/env bash
# Runs every benchmark script that times pairs (each calls paired_row at the start of a
# line) and prints their rows as one table: each work of the suite against its yardstick,
# medians and ratio. Usage: bench/ratios.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(dirname "$0")
source "$here/timing.sh"
build=${1:-build}
runs=${2:-7}
table_head
for script in "$here"/*.sh; do
  case $(basename "$script") in ratios.sh | timing.sh) continue ;; esac
  grep -q '^paired_row ' "$script" || continue
  bash "$script" "$build" "$runs"
done
