#!/usr/bin/env bash
# Installs what is needed, builds the suite and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/run-tests.sh plain
