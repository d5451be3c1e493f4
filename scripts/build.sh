#!/usr/bin/env bash
# Configures and builds everything into build/ (or $PROMESSAS_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${PROMESSAS_BUILD_DIR:-build}"
JOBS="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD" -j"$JOBS"
