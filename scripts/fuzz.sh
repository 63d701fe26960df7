#!/usr/bin/env bash
# Builds every fuzz target with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each for the given number of seconds (default 60).
#   scripts/fuzz.sh [seconds] [name filter]
# The checked-in corpus under tests/<folder>/corpus/<target>/ seeds each run; inputs
# libFuzzer finds go to the build folder, never into the source tree. A crashing input
# is kept in $BUILD_DIR/artifacts/<target>/ and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
filter=${2:-}
build_dir=${BUILD_DIR:-build/fuzz}
jobs=${JOBS:-2}

bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBATCHJPEG_FUZZ=ON -DBATCHJPEG_SANITIZE=ON >/dev/null
cmake --build "$build_dir" -j"$jobs" --target fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for source in tests/*/fuzz_*.cpp; do
  folder=$(basename "$(dirname "$source")")
  stem=$(basename "$source" .cpp)
  target=${folder}_${stem}
  [[ -n "$filter" && "$target" != *"$filter"* ]] && continue
  seeds=tests/$folder/corpus/$stem
  found=$build_dir/corpus/$target
  artifacts=$build_dir/artifacts/$target
  mkdir -p "$found" "$artifacts"
  corpora=("$found")
  [ -d "$seeds" ] && corpora+=("$seeds")
  echo "== $target for ${seconds}s"
  if ! "$build_dir/tests/$folder/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "${corpora[@]}"; then
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
echo "Every fuzz target ran ${seconds}s without a finding."
