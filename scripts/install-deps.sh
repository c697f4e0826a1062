#!/usr/bin/env bash
# Installs everything the suite needs to build, run and test, from Debian's packages.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: run as root (it installs Debian packages)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  libsdl2-dev libpng-dev \
  console-data dosfstools mtools xxd xvfb xdotool \
  clang libclang-rt-dev clang-16 libclang-rt-16-dev
