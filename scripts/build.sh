#!/usr/bin/env bash
# Configures and builds the suite into ./build (Ninja, release, ccache when present).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVANE_BUILD:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON "$@"
cmake --build "$build" --parallel "$(nproc)"
