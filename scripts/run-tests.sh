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
    bash scripts/build.sh
    ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
    ;;
  sanitize)
    build=build-sanitize
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 -DTARNWEL_SANITIZE=ON -DTARNWEL_WERROR=ON
    cmake --build "$build" -j "$jobs"
    reports=$(mktemp -d /tmp/tarnwel-sanitizer-reports.XXXXXX)
    chmod 1777 "$reports"
    trap 'rm -rf "$reports"' EXIT
    # The leak suppressions (system libraries' own leaks) are copied where every user that
    # a test runs a program as can read them.
    install -m 644 scripts/lsan-suppressions.txt "$reports/lsan-suppressions.txt"
    # Reports name functions and lines where a symbolizer is at hand (the runtime does not
    # find it through the PATH's link by itself); without one they give addresses alone.
    symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
    symbolize=0
    if [ -n "$symbolizer" ]; then
      export ASAN_SYMBOLIZER_PATH
      ASAN_SYMBOLIZER_PATH=$(readlink -f "$symbolizer")
      symbolize=1
    fi
    export ASAN_OPTIONS="log_path=$reports/report:detect_leaks=1:symbolize=$symbolize"
    export LSAN_OPTIONS="suppressions=$reports/lsan-suppressions.txt:print_suppressions=0"
    export UBSAN_OPTIONS="log_path=$reports/report:print_stacktrace=1:symbolize=$symbolize"
    status=0
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 || status=$?
    found=$(find "$reports" -type f -name 'report*' | sort)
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
