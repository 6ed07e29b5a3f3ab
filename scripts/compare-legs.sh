#!/usr/bin/env bash
# The Linux and the Windows builds must compute the same geometry bit for bit: both print one
# hash of 10^4 random compositions and applications of affine transforms (tests/geometry/
# geometry_hash.cpp). Needs the linux-debug and windows builds (scripts/test.sh makes both).
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(build/linux-debug/bin/kiv_geometry_hash)
windows=$(build/windows/kiv-wine build/windows/bin/kiv_geometry_hash.exe | tr -d '\r')
echo "Linux:   $linux"
echo "Windows: $windows"
if [ -z "$linux" ] || [ "$linux" != "$windows" ]; then
  echo "The legs differ" >&2
  exit 1
fi
