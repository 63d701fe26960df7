#!/usr/bin/env bash
# Pictures of the program's windows under a virtual X display (Xvfb), to check by eye
# that the whole layout is legible and no caption is clipped, in Chinese and in English.
# The program runs whole, with pictures of its own that real workers convert.
#   tests/screenshot.sh [output folder]      (default: the build folder)
# Writes into zh_CN/ (under a Chinese locale) and en/ (under an English one) of the
# output folder, in this order:
#   main-window.png           as it opens
#   main-window-options.png   保留照片信息 ticked, 压缩后更大则保留原图 not
#   main-window-progress.png  a batch paused mid-way: progress bar, time to go, percentage
#   main-window-finished.png  the batch ended: time taken and saving, start button, title
#   main-window-list.png      the converted list, a row selected, the jump-to-row group open
#   main-window-preview.png   the preview group with a listed picture previewed
#   zoom-window.png           查看图片 on a picture larger than the screen, with scroll bars
# No window manager runs there, so no title bar is drawn: each picture has the window's
# title written in a strip above the window's contents.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build/screenshot}"
out="${1:-$build}"

bash "$root/scripts/setup.sh" xvfb xauth
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target ui_window_screenshot >/dev/null
# The language follows the locale's variables; neither locale needs to be installed.
for language in zh_CN en; do
  mkdir -p "$out/$language"
  case $language in
    zh_CN) locale=(LANGUAGE=zh_CN LANG=zh_CN.UTF-8) ;;
    en) locale=(LANGUAGE= LANG=en_US.UTF-8) ;;
  esac
  env -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES "${locale[@]}" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/tests/ui/ui_window_screenshot" "$out/$language"
done
echo "Wrote main-window.png, main-window-options.png, main-window-progress.png," \
  "main-window-finished.png, main-window-list.png, main-window-preview.png and" \
  "zoom-window.png to $out/zh_CN and $out/en"
