#!/usr/bin/env bash
# Start-up: exec to the main window shown (its first frame drawn), against an empty Qt
# Widgets window of the same size, under a virtual X display (target: at most 1.5x); the
# main window alone, without the program behind it, splits the difference. Watched from
# the X server; the program itself is the plain Release build. The programs run in a
# session with a message bus, as on a desktop: without one, every Qt program forks a
# helper at start to look for it, at a cost that grows with the program's size and that
# no desktop user pays.
# usage: bench/startup.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${2:-20}"
bash "$root/scripts/setup.sh" xvfb xauth libxdamage-dev dbus-daemon
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target batchjpeg bench_startup startup_baseline startup_window_alone >/dev/null
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
  "$build/bench/bench_startup" "$build/main/ui/batchjpeg" "$build/bench/startup_baseline" \
  "$build/bench/startup_window_alone" "$rounds"
