#!/usr/bin/env bash
# Builds the library and runs every test on each leg this machine can run: Linux (the host), the
# Windows DLL under Wine when the MinGW-w64 cross compiler and Wine are installed, and Linux on
# 64-bit Arm under qemu-user when the aarch64 cross compiler and qemu are installed. Each leg is
# one workflow preset (configure, build, test).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${KIV_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

echo "== Linux leg"
cmake --workflow --preset linux-debug

wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null || true)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ -z "$wine" ]; then
  echo "== Windows leg skipped: install g++-mingw-w64-x86-64 and wine64 (scripts/install-deps.sh) to run it"
else
  echo "== Windows leg (Wine)"
  # The first start of Wine creates its prefix; do it once, before tests start it in parallel.
  WINEDEBUG=-all "$wine" wineboot -i >/dev/null 2>&1 || true
  cmake --workflow --preset windows
fi

if ! command -v aarch64-linux-gnu-g++ >/dev/null || ! command -v qemu-aarch64 >/dev/null; then
  echo "== aarch64 leg skipped: install g++-aarch64-linux-gnu and qemu-user (scripts/install-deps.sh) to run it"
else
  echo "== aarch64 leg (qemu-user)"
  cmake --workflow --preset aarch64
fi
