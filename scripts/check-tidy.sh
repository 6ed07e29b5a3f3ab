#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy (tests/.clang-tidy for test code) over every
# source of the library, tool, tests and benchmarks; any finding fails. It reads the compile
# commands of the linux-werror-clang build, configuring it when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/linux-werror-clang
[ -f "$build/compile_commands.json" ] || cmake --preset linux-werror-clang >/dev/null
run-clang-tidy -p "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -quiet \
  "$PWD/(src|tools|tests|bench)/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(error|warning): " "$build/clang-tidy.log" | sort -u
  echo "clang-tidy: findings above (full output in $build/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy: no findings"
