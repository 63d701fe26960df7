#!/usr/bin/env bash
# The worker's fixed cost per file: Vashtorin on a 64 x 64 PNG, delivering its line to
# a listening result box, against libjpeg-turbo's cjpeg on the same pixels.
# usage: bench/bench_worker.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${2:-200}"
bash "$root/scripts/setup.sh" libjpeg-turbo-progs
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_worker Vashtorin >/dev/null
"$build/bench/bench_worker" "$(command -v cjpeg)" "$rounds"
