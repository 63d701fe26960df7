#!/usr/bin/env bash
# ConvertToJpeg on camera-sized photographs: speed at quality 60 with optimised coding
# against libjpeg-turbo's `djpeg | cjpeg -quality 60 -optimize` (target: at most 1.15x),
# the peak memory of converting a 24-megapixel JPEG against its decoded RGB size
# (target: below 1.5x), and what turning and colour conversion add to a phone photo
# with Orientation 6 and an Adobe RGB profile (target: at most 1.15x). The photographs
# are the largest of mate-backgrounds, enlarged to 4000 x 3000 and 6000 x 4000 with a
# camera's grain.
# usage: bench/convert.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${2:-7}"
bash "$root/scripts/setup.sh" libjpeg-turbo-progs hyperfine
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_convert >/dev/null
bench="$build/bench/bench_convert"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
photo="$(ls -S /usr/share/backgrounds/mate/nature/*.jpg | head -n 1)"
"$bench" prepare "$photo" "$work/12mp.jpg" 4000 3000
"$bench" prepare "$photo" "$work/24mp.jpg" 6000 4000

status=0
"$bench" speed "$work/12mp.jpg" "$(command -v djpeg)" "$(command -v cjpeg)" "$rounds" || status=1
"$bench" memory "$work/24mp.jpg" || status=1
"$bench" photo "$work/12mp.jpg" "$rounds" || status=1

# The same comparison by hyperfine's wall clock, for a second opinion. Wall time
# favours the pipeline, which decodes and encodes in two processes at once, the more
# so on a busy machine; a batch converts two files at once, so CPU time is what it pays.
hyperfine --warmup 1 --runs "$rounds" --style basic \
  -n ConvertToJpeg "'$bench' convert '$work/12mp.jpg' '$work/ours.jpg'" \
  -n 'djpeg | cjpeg' "djpeg '$work/12mp.jpg' | cjpeg -quality 60 -optimize > '$work/theirs.jpg'"
exit "$status"
