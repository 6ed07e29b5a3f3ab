#!/usr/bin/env bash
# The main job: builds and installs the library, then builds a user's program against the
# installed package and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${KIV_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
jobs=$(nproc)
cmake --preset linux-release -DKIV_BUILD_BENCHMARKS=OFF -DKIV_BUILD_TESTS=OFF >/dev/null
cmake --build --preset linux-release -j "$jobs"
prefix=$PWD/build/linux-release/install
cmake --install build/linux-release --prefix "$prefix" >/dev/null
cmake -S examples/link-check -B build/link-check -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build build/link-check
LD_LIBRARY_PATH="$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" build/link-check/kiv_link_check
