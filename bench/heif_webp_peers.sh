#!/usr/bin/env bash
# batchjpeg-cli converting the photos phones and the web make (HEIC as an iPhone stores
# it, 48 tiles with an nclx Display P3 box; AVIF; WebP; 12 megapixels, made here from the
# mate-backgrounds photographs with libheif's and libwebp's own encoders by
# bench_phone_photos and heif_grid.py: heif-enc writes neither grids nor nclx boxes)
# to JPEG at quality 60, two files at once, against
# the tools a user would pick instead: heif-convert -q 60 (the same library, no colour
# management) and vips copy for HEIC and AVIF, dwebp | cjpeg for WebP.
# Prints, per format, our time over the fastest peer's from the same run: below 1 means
# batchjpeg-cli is ahead. Target: at most 0.9 for each.
# usage: bench/heif_webp_peers.sh [build folder] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
runs="${2:-5}"
bash "$root/scripts/setup.sh" libheif-examples libvips-tools webp libjpeg-turbo-progs \
  hyperfine jq python3
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target batchjpeg-cli bench_phone_photos >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/heic" "$work/avif" "$work/webp"
# Four photographs at 4000 x 3000, as a phone would store them.
for photo in $(ls /usr/share/backgrounds/mate/nature/*.jpg | head -4); do
  name=$(basename "$photo" .jpg)
  "$build/bench/bench_phone_photos" "$photo" "$work/$name"
  python3 "$root/bench/heif_grid.py" "$work/$name.tiles.heic" 6 8 4000 3000 \
    "$work/heic/$name.heic"
  for format in avif webp; do mv "$work/$name.$format" "$work/$format/"; done
done
out=$work/out
cli=$build/cli/batchjpeg-cli

# Every picture of a folder through a per-file command, two at a time; the command sees
# the source as $1 and the output file as $o.
each() {  # each <folder> <command>
  echo "find $work/$1 -type f -print0 | xargs -0 -P2 -I{} sh -c 'o=$out/\$(basename \"\$1\").jpg; $2' _ {}"
}

run() {  # run <format> <peer name> <peer command>...
  local format=$1
  shift
  local args=(--runs "$runs" --warmup 1 --style none --export-json "$work/$format.json"
    --prepare "rm -rf $out && mkdir $out" -n ours "$cli -j 2 -q 60 -o $out $work/$format")
  while [ $# -gt 0 ]; do
    args+=(-n "$1" "$2")
    shift 2
  done
  hyperfine "${args[@]}" >/dev/null
  jq -r --arg format "$format" '
    (.results[] | select(.command == "ours") | .median) as $ours
    | ([.results[] | select(.command != "ours")] | min_by(.median)) as $fastest
    | "\($format)\tagainst \($fastest.command)\t\($ours / $fastest.median * 100 | round / 100)"' \
    "$work/$format.json"
}

printf 'format\tfastest peer\tours over it\n'
run heic heif-convert "$(each heic 'heif-convert -q 60 "$1" "$o" >/dev/null')" \
  vips "$(each heic 'vips copy "$1" "$o[Q=60]"')"
run avif heif-convert "$(each avif 'heif-convert -q 60 "$1" "$o" >/dev/null')" \
  vips "$(each avif 'vips copy "$1" "$o[Q=60]"')"
run webp 'dwebp | cjpeg' "$(each webp 'dwebp -quiet "$1" -ppm -o - | cjpeg -quality 60 -optimize >"$o"')"
