#!/usr/bin/env bash
# Sets up the machine, builds batchjpeg with its tests and runs the whole suite.
# Extra arguments go to cmake (for example -DBATCHJPEG_SANITIZE=ON with -B elsewhere
# through BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/test}
bash scripts/setup.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBATCHJPEG_TESTS=ON "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
# Only a sanitizer build reads this: known leaks of libraries the tests alone use.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/leak_suppressions.txt}
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
