#!/usr/bin/env bash
# Builds the library and runs every test: the Linux leg, then the Windows leg (the DLL under
# Wine) when the MinGW-w64 cross compiler and Wine are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${KIV_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
jobs=$(nproc)

echo "== Linux leg"
cmake --preset linux-debug >/dev/null
cmake --build --preset linux-debug -j "$jobs"
ctest --preset linux-debug -j "$jobs"

wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null || true)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ -z "$wine" ]; then
  echo "== Windows leg skipped: install g++-mingw-w64-x86-64 and wine64 (scripts/install-deps.sh) to run it"
  exit 0
fi
echo "== Windows leg (Wine)"
# The first start of Wine creates its prefix; do it once, before tests start it in parallel.
WINEDEBUG=-all "$wine" wineboot -i >/dev/null 2>&1 || true
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
