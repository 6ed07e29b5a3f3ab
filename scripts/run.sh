#!/usr/bin/env bash
# The main job: builds and installs the library and the kiv tool (workflow preset linux-install),
# builds and runs a user's program against the installed package and one of a project that adds
# the library's sources to its own build, then runs the installed tool's tour, `kiv demo`.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${KIV_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

cmake --workflow --preset linux-install
build=build/linux-install
prefix=$PWD/$build/install

echo "== A user's program against the installed package"
cmake -S examples/link-check -B "$build/link-check" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$build/link-check"
LD_LIBRARY_PATH="$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$build/link-check/kiv_link_check"

echo "== A project that builds the library as a part of itself"
cmake -S examples/add-subdirectory -B "$build/add-subdirectory" -G Ninja >/dev/null
cmake --build "$build/add-subdirectory"
"$build/add-subdirectory/kiv_add_subdirectory"

echo "== kiv demo"
# The tool's manual page is part of the package.
test -f "$prefix/share/man/man1/kiv.1" || { echo "kiv.1 is not installed" >&2; exit 1; }
# The time channel on, so that the tour's timer reports.
ZEP_KIV_TIME=0 "$prefix/bin/kiv" demo
