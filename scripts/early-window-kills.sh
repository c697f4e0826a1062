#!/usr/bin/env bash
# Kills programs of the suite in their window's first moments, again and again: each round
# is the window test SdlDisplayLost.EarlyKillsEndWithTheLine (20 kills, 0 to 190 ms after the
# window gets its title, drive-info and free-space in turn, each under an Xvfb of its own),
# which fails on any end but the lost-window line and exit code 122 (a signal, another
# line, a hang). Needs Xvfb (scripts/install-deps.sh installs it).
# Usage: scripts/early-window-kills.sh [BUILD_DIR] [ROUNDS]   (default 5 rounds: 100 kills)
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
test_program="$build/window-tests/platform_sdl_test"
[ -x "$test_program" ] || { echo "build the suite's tests first: $test_program is missing" >&2; exit 1; }
cd "$(dirname "$test_program")"
if ./platform_sdl_test --gtest_filter=SdlDisplayLost.EarlyKillsEndWithTheLine --gtest_repeat="$rounds" \
    --gtest_brief=1; then
  echo "$((rounds * 20)) early kills: every program ended with the line and exit code 122"
else
  echo "early kills: some program ended otherwise (see above)" >&2
  exit 1
fi
