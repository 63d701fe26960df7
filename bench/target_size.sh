#!/usr/bin/env bash
# The size limit on 12-megapixel photographs made from mate-backgrounds: the search
# against one conversion at the quality it found (500 KB: at most 2.0x; 200 KB, where
# some photographs are scaled down: at most 3.0x for those), and the worker at 500 KB
# against jpegoptim --size=500k on copies (faster, and never over the limit).
# usage: bench/target_size.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${2:-3}"
bash "$root/scripts/setup.sh" jpegoptim
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_target_size Vashtorin >/dev/null
"$build/bench/bench_target_size" /usr/share/backgrounds/mate/nature "$build/worker/Vashtorin" "$rounds"
