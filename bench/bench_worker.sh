#!/usr/bin/env bash
# The worker's fixed cost per file: Vashtorin on a 64 x 64 PNG, delivering its line to
# a listening result box, against libjpeg-turbo's cjpeg on the same pixels, and against
# an earlier build's worker when one is given (a copy of build/bench/worker/Vashtorin
# kept aside before a change to how the worker is built).
# usage: bench/bench_worker.sh [build folder] [rounds] [earlier worker]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${2:-200}"
bash "$root/scripts/setup.sh" libjpeg-turbo-progs
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_worker Vashtorin >/dev/null
"$build/bench/bench_worker" "$(command -v cjpeg)" "$rounds" ${3:+"$(realpath "$3")"}
