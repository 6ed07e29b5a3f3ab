#!/usr/bin/env bash
# Every leg must compute the same geometry bit for bit: each build's kiv_geometry_hash prints one
# hash of 10^4 random compositions and applications of affine transforms (tests/geometry/
# geometry_hash.cpp), and the Windows (under Wine) and aarch64 (under qemu-user) builds that
# scripts/test.sh made must print what the Linux one prints.
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(build/linux-debug/bin/kiv_geometry_hash)
echo "Linux:   $linux"
compared=0
compare() {
  local name=$1
  shift
  local hash
  hash=$("$@" | tr -d '\r')
  echo "$name: $hash"
  if [ "$hash" != "$linux" ]; then
    echo "The $name leg computes other results than the Linux one" >&2
    exit 1
  fi
  compared=$((compared + 1))
}
if [ -x build/windows/kiv-wine ]; then
  compare "Windows" build/windows/kiv-wine build/windows/bin/kiv_geometry_hash.exe
fi
if [ -x build/aarch64/bin/kiv_geometry_hash ] && command -v qemu-aarch64 >/dev/null; then
  compare "aarch64" qemu-aarch64 -L /usr/aarch64-linux-gnu build/aarch64/bin/kiv_geometry_hash
fi
if [ "$compared" -eq 0 ]; then
  echo "No other leg was built to compare with" >&2
  exit 1
fi
