#!/usr/bin/env bash
# The worker two at a time against libjpeg-turbo's and netpbm's programs two at a time,
# on a folder of 12-megapixel photographs made from mate-backgrounds (baseline and
# progressive JPEGs, and PNGs): re-encoding at quality 60 (target: at most 0.60x of
# djpeg | cjpeg) and resizing to 800 wide (target: at most 0.55x of djpeg -scale |
# pamscale | cjpeg).
# usage: bench/peers.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${2:-5}"
bash "$root/scripts/setup.sh" libjpeg-turbo-progs netpbm
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_peers Vashtorin >/dev/null
"$build/bench/bench_peers" /usr/share/backgrounds/mate/nature "$build/worker/Vashtorin" "$rounds"
