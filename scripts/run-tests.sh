#!/usr/bin/env bash
# Builds the suite, with every compiler warning an error, and runs every test, without
# installing anything.
#   run-tests.sh plain     the build in build/
#   run-tests.sh sanitize  the build in build-sanitize/, made by clang 16 with AddressSanitizer
#                          and UndefinedBehaviorSanitizer; every report, also one from a
#                          program that a test starts (some as another user), lands in a
#                          folder under /tmp that anyone may write to, is printed at the end
#                          and fails the run
# JOBS in the environment sets the parallel jobs (the processor count by default).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-plain}
jobs=${JOBS:-$(nproc)}

case "$mode" in
  plain)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWEL_WERROR=ON
    cmake --build build -j "$jobs"
    ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
    ;;
  sanitize)
    build=build-sanitize
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 -DTARNWEL_SANITIZE=ON -DTARNWEL_WERROR=ON
    cmake --build "$build" -j "$jobs"
    reports=$(mktemp -d /tmp/tarnwel-sanitizer-reports.XXXXXX)
    chmod 1777 "$reports"
    trap 'rm -rf "$reports"' EXIT
    export ASAN_OPTIONS="log_path=$reports/report:detect_leaks=1"
    export UBSAN_OPTIONS="log_path=$reports/report:print_stacktrace=1"
    status=0
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 || status=$?
    found=$(find "$reports" -type f | sort)
    if [ -n "$found" ]; then
      for report in $found; do
        echo "--- $report"
        cat "$report"
      done
      echo "run-tests.sh: the sanitizers reported faults (above)" >&2
      exit 1
    fi
    exit "$status"
    ;;
  *)
    echo "usage: run-tests.sh plain|sanitize" >&2
    exit 2
    ;;
esac
