#!/usr/bin/env bash
# ConvertToJpeg on camera-sized photographs: speed at quality 60 with optimised coding
# against libjpeg-turbo's `djpeg | cjpeg -quality 60 -optimize` (target: at most 1.15x),
# the worker's peak memory re-encoding a 12-megapixel photograph, baseline and
# progressive, against djpeg's peak plus cjpeg's peak on the same picture (target: at
# most 1.1x), and the worker re-encoding the photograph stored on its side (Exif
# Orientation 6) in Adobe RGB against the same photograph without either (target: at
# most 1.15x). The photographs are the largest of mate-backgrounds' nature folder,
# enlarged to 4000 x 3000 with a coarse grain: files of 8 to 9 MB, as a camera writes at
# its finest setting.
# usage: bench/convert.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${2:-7}"
bash "$root/scripts/setup.sh" libjpeg-turbo-progs hyperfine
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_convert Vashtorin >/dev/null
bench="$build/bench/bench_convert"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
photo="$(ls -S /usr/share/backgrounds/mate/nature/*.jpg | head -n 1)"
"$bench" prepare "$photo" "$work/12mp.jpg" 4000 3000
"$bench" prepare "$photo" "$work/12mp-progressive.jpg" 4000 3000 progressive

status=0
"$bench" speed "$work/12mp.jpg" "$(command -v djpeg)" "$(command -v cjpeg)" "$rounds" || status=1
"$bench" memory "$build/worker/Vashtorin" "$(command -v djpeg)" "$(command -v cjpeg)" \
  "$work/12mp.jpg" "$work/12mp-progressive.jpg" || status=1
"$bench" appearance "$build/worker/Vashtorin" "$work/12mp.jpg" "$rounds" || status=1

# The same comparison by hyperfine's wall clock, for a second opinion. Wall time
# favours the pipeline, which decodes and encodes in two processes at once, the more
# so on a busy machine; a batch converts two files at once, so CPU time is what it pays.
hyperfine --warmup 1 --runs "$rounds" --style basic \
  -n ConvertToJpeg "'$bench' convert '$work/12mp.jpg' '$work/ours.jpg'" \
  -n 'djpeg | cjpeg' "djpeg '$work/12mp.jpg' | cjpeg -quality 60 -optimize > '$work/theirs.jpg'"
exit "$status"
