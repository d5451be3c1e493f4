#!/usr/bin/env bash
# Fuzzes the save file reader for a bounded time (default 30 s; first argument overrides) in a
# clang build of its own. New inputs go to a scratch folder, so the committed corpus stays as is;
# a crashing input is left in the build folder and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
SECONDS_TO_RUN="${1:-30}"
BUILD="${PROMESSAS_FUZZ_BUILD_DIR:-build-fuzz}"
CXX_FUZZ="${CXX_FUZZ:-clang++-14}"
if ! command -v "$CXX_FUZZ" >/dev/null 2>&1; then
    echo "fuzz.sh: $CXX_FUZZ not found (Debian packages clang-14 and libclang-rt-14-dev); skipping" >&2
    exit 0
fi
CXX="$CXX_FUZZ" cmake -S tests/fuzz -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j"${PROMESSAS_JOBS:-4}"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$BUILD/artefatos"
UBSAN_OPTIONS="suppressions=$ROOT/tests/fuzz/ubsan.supp:halt_on_error=1:print_stacktrace=1" \
"$BUILD/fuzz_save_load" \
    -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$BUILD/artefatos/" \
    "$SCRATCH" "$ROOT/tests/fuzz/corpus"
