#!/usr/bin/env bash
# The main job: builds and installs the library and the kiv tool, builds a user's program against
# the installed package and runs it, then runs the installed tool's tour, `kiv demo`.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${KIV_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
jobs=$(nproc)
# A build tree of its own, so that the linux-release preset's cache (benchmarks on) is left alone.
build=build/run
prefix=$PWD/$build/install
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S examples/link-check -B "$build/link-check" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$build/link-check"
LD_LIBRARY_PATH="$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$build/link-check/kiv_link_check"
# The tool's manual page is part of the package.
test -f "$prefix/share/man/man1/kiv.1" || { echo "kiv.1 is not installed" >&2; exit 1; }
# The time channel on, so that the tour's timer reports.
ZEP_KIV_TIME=0 "$prefix/bin/kiv" demo
