#!/usr/bin/env bash
# batchjpeg-cli over a folder of 12-megapixel photographs against the programs a user
# would pick instead, each converting two files at once with the same settings
# (quality 60, optimised Huffman tables, no metadata): libvips (vips copy to re-encode,
# vipsthumbnail to resize), GraphicsMagick (gm convert) and libjpeg-turbo's
# djpeg | cjpeg (with djpeg's own downscaling and netpbm's pamscale for the resize).
# Workloads: re-encode at quality 60; at most 800 pixels wide, keeping the aspect.
# Prints each peer's time over ours from the same run: above 1 means batchjpeg-cli is
# ahead. Target: ahead of every peer on both, and the re-encode at most 1.10x the
# pipeline's time (a ratio of at least 0.91 in the table).
# usage: bench/cli_peers.sh [build folder] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
runs="${2:-5}"
bash "$root/scripts/setup.sh" libjpeg-turbo-progs netpbm graphicsmagick libvips-tools \
  hyperfine jq
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target batchjpeg-cli >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
# 12-megapixel photographs as a camera writes them (quality 92, 4:2:0), from the real
# photographs of mate-backgrounds cut to 4:3 and enlarged, with a fine grain for a
# camera's texture; every fourth progressive.
i=0
for photo in /usr/share/backgrounds/mate/nature/*.jpg; do
  interlace=None
  [ $((i % 4)) -eq 1 ] && interlace=Line
  gm convert "$photo" -resize '4000x3000^' -gravity center -extent 4000x3000 \
    +noise Uniform -interlace "$interlace" -sampling-factor 2x2 -quality 92 \
    "$work/in/$(basename "$photo")"
  i=$((i + 1))
done
in=$work/in
out=$work/out
cli=$build/cli/batchjpeg-cli

# Every photograph of the folder through a per-file command, two at a time; the command
# sees the source as $1, the output folder as $2 and the output file as $o.
each() {
  echo "find $in -name '*.jpg' -print0 | xargs -0 -P2 -I{} sh -c 'o=\$2/\${1##*/}; $1' _ {} $out"
}

run() {  # run <workload> <our command> <peer name> <peer command>...
  local workload=$1 ours=$2
  shift 2
  local args=(--runs "$runs" --warmup 1 --style none --export-json "$work/$workload.json"
    --prepare "rm -rf $out && mkdir $out" -n ours "$ours")
  while [ $# -gt 0 ]; do
    args+=(-n "$1" "$2")
    shift 2
  done
  hyperfine "${args[@]}" >/dev/null
  jq -r --arg workload "$workload" '
    (.results[] | select(.command == "ours") | .median) as $ours
    | .results[] | select(.command != "ours")
    | "\($workload)\t\(.command)\t\(.median / $ours * 100 | round / 100)"' "$work/$workload.json"
}

echo "photographs: $(ls "$in" | wc -l) of 4000 x 3000, two at a time, $runs runs (median)"
printf 'workload\tpeer\tpeer time / ours\n'
run re-encode "$cli -q 60 -j 2 -o $out $in >/dev/null" \
  djpeg-cjpeg "$(each 'djpeg "$1" | cjpeg -quality 60 -optimize > "$o"')" \
  vips "$(each 'vips copy "$1" "$o[Q=60,strip,optimize_coding]"')" \
  gm "$(each 'gm convert "$1" -strip -quality 60 -define jpeg:optimize-coding=true "$o"')"
run resize-800 "$cli -q 60 --max-width 800 -j 2 -o $out $in >/dev/null" \
  djpeg-cjpeg "$(each 'djpeg -scale 1/4 "$1" | pamscale -width 800 | cjpeg -quality 60 -optimize > "$o"')" \
  vipsthumbnail "$(each 'vipsthumbnail "$1" --size "800x>" -o "$2/%s.jpg[Q=60,strip,optimize_coding]"')" \
  gm "$(each 'gm convert -size 800x600 "$1" -strip -resize "800x>" -quality 60 -define jpeg:optimize-coding=true "$o"')"
