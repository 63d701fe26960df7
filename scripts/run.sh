#!/usr/bin/env bash
# Sets up the machine, builds batchjpeg (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBATCHJPEG_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
exec build/release/main/ui/batchjpeg
