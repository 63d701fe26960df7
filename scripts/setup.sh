#!/usr/bin/env bash
# Installs the Debian packages that batchjpeg needs to build, run and test.
# Idempotent: a machine that already has every package returns at once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev zlib1g-dev libtiff-dev libgif-dev
  libheif-dev libwebp-dev libmd-dev libexif-dev libexiv2-dev liblcms2-dev libglib2.0-dev
  qt6-base-dev qt6-l10n-tools qt6-translations-l10n gettext libfontconfig-dev libgtest-dev
  mate-backgrounds fonts-wqy-microhei
  librsvg2-bin desktop-file-utils appstream groff-base jq
  # The packaging test: Debian's review of the package, and the menu entry as xdg-mime
  # sees it.
  lintian xdg-utils
  clang libclang-rt-14-dev
)
# Extra packages a caller may ask for (the benchmarks and the screenshot script).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
