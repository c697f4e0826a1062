#!/usr/bin/env bash
# Installs what the suite needs to build, run and test, from Debian's packages. It looks
# first: when every package is there it does nothing (no package lists fetched, no root
# needed). When some are missing, root installs them; any other user is told in one line
# which are missing and how to install them, and the script ends with exit code 1.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev
  console-data dosfstools mtools xxd xvfb xdotool
  clang libclang-rt-dev clang-16 libclang-rt-16-dev
)

installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null |
  awk '$1 == "ii" { print $2 }' || true)
missing=()
for package in "${packages[@]}"; do
  grep -qxF "$package" <<<"$installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

install=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: missing Debian packages: ${missing[*]}; install them as root with: apt-get update && ${install[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
"${install[@]}"
