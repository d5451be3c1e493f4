#!/usr/bin/env bash
# Configures with a preset of CMakePresets.json (default: "default"; PROMESSAS_PRESET=debug, core
# or web for the others) and builds into build/ (or $PROMESSAS_BUILD_DIR). Extra arguments go
# to the configure step, e.g. -DPROMESSAS_WERROR=OFF.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${PROMESSAS_PRESET:-default}"
JOBS="${PROMESSAS_JOBS:-$(nproc 2>/dev/null || echo 2)}"
if [ -n "${PROMESSAS_BUILD_DIR:-}" ]; then
    cmake --preset "$PRESET" -B "$PROMESSAS_BUILD_DIR" "$@" >/dev/null
    cmake --build "$PROMESSAS_BUILD_DIR" -j"$JOBS"
else
    cmake --preset "$PRESET" "$@" >/dev/null
    cmake --build --preset "$PRESET" -j"$JOBS"
fi
