#!/usr/bin/env bash
# Sets up, builds with warnings as errors, and runs every test (unit, scenario, window
# offscreen, and a bounded fuzzing run of the save-file loader).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
PROMESSAS_BUILD_DIR="${PROMESSAS_BUILD_DIR:-build}"
export PROMESSAS_BUILD_DIR
scripts/build.sh -DPROMESSAS_WERROR=ON
export QT_QPA_PLATFORM=offscreen
JOBS="$(nproc 2>/dev/null || echo 2)"
ctest --test-dir "$PROMESSAS_BUILD_DIR" --output-on-failure -j"$JOBS"
if [ -x scripts/fuzz.sh ]; then
    scripts/fuzz.sh
fi
