#!/usr/bin/env bash
# Sets up the machine, builds batchjpeg (Release) and makes its Debian package,
# build/package/batchjpeg_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/package}
bash scripts/setup.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/batchjpeg_*.deb
