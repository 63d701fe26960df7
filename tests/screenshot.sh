#!/usr/bin/env bash
# Pictures of the main window under a virtual X display (Xvfb), to check by eye that
# the whole layout is legible and no Chinese caption is clipped.
#   tests/screenshot.sh [output folder]      (default: the build folder)
# Writes main-window.png (as it opens), main-window-list.png (list filled, a row
# selected, the jump-to-row group open) and main-window-preview.png (preview group).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build/screenshot}"
out="${1:-$build}"

bash "$root/scripts/setup.sh" xvfb xauth
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target ui_window_screenshot >/dev/null
mkdir -p "$out"
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/tests/ui/ui_window_screenshot" \
  "$out/main-window.png" "$out/main-window-list.png" "$out/main-window-preview.png"
echo "Wrote main-window.png, main-window-list.png and main-window-preview.png to $out"
