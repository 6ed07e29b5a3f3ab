#!/usr/bin/env bash
# Builds the libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# each for KIV_FUZZ_SECONDS (default 20) on a copy of its committed seed corpus. A crash stops
# the run with the failing input left in build/linux-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KIV_FUZZ_SECONDS:-20}
cmake --workflow --preset linux-fuzz

findings=$PWD/build/linux-fuzz/findings
mkdir -p "$findings"
status=0
for program in build/linux-fuzz/bin/kiv_fuzz_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  work=$(mktemp -d)
  cp -r "tests/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  log=$findings/$name.log
  if "$program" "$work" -max_total_time="$seconds" -artifact_prefix="$findings/$name-" \
       -print_final_stats=1 >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $name: ${runs:-?} inputs in ${seconds} s ($(( ${runs:-0} / seconds ))/s), no failure"
  else
    echo "fuzz $name: FAILED (see $log)"
    tail -n 40 "$log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
