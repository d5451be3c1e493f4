#!/usr/bin/env bash
# Sets up, builds with warnings as errors, and runs every test (unit, scenario, window
# offscreen, a bounded fuzzing run of the save-file loader, the web app); then builds the
# native suite again with AddressSanitizer and UndefinedBehaviorSanitizer and runs it once more
# (PROMESSAS_NO_SANITIZERS=1 skips that second pass).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
PROMESSAS_BUILD_DIR="${PROMESSAS_BUILD_DIR:-build}"
export PROMESSAS_BUILD_DIR
scripts/build.sh -DPROMESSAS_WERROR=ON
export QT_QPA_PLATFORM=offscreen
JOBS="$(nproc 2>/dev/null || echo 2)"
if [ -x scripts/fuzz.sh ]; then
    echo "test: fuzzing the save-file reader for 30 s (log in $PROMESSAS_BUILD_DIR/fuzz.log)"
    if ! scripts/fuzz.sh 30 > "$PROMESSAS_BUILD_DIR/fuzz.log" 2>&1; then
        tail -n 40 "$PROMESSAS_BUILD_DIR/fuzz.log" >&2
        echo "test: the save-file fuzzer did not build, or found a failing input (see above)" >&2
        exit 1
    fi
    grep -E '^Done [0-9]+ runs' "$PROMESSAS_BUILD_DIR/fuzz.log" || true
fi
ctest --test-dir "$PROMESSAS_BUILD_DIR" --output-on-failure -j"$JOBS"
# The web app: the core's suites compiled to WebAssembly and run under Node, then the browser
# journeys in Chromium over the built site.
WEB_BUILD="${PROMESSAS_WEB_BUILD_DIR:-build-web}"
echo "test: building the web app (log in $WEB_BUILD/web.log)"
mkdir -p "$WEB_BUILD"
if ! scripts/web.sh > "$WEB_BUILD/web.log" 2>&1; then
    tail -n 40 "$WEB_BUILD/web.log" >&2
    exit 1
fi
NODE_PATH=/usr/share/nodejs cmake --build "$WEB_BUILD/wasm" -j"$JOBS" >> "$WEB_BUILD/web.log" 2>&1 || { tail -n 40 "$WEB_BUILD/web.log" >&2; exit 1; }
ctest --test-dir "$WEB_BUILD/wasm" --output-on-failure -j"$JOBS"
PROMESSAS_WEB_BUILD_DIR="$WEB_BUILD" node --test --test-concurrency=1 tests/web/

if [ "${PROMESSAS_NO_SANITIZERS:-}" != 1 ]; then
    # Benchmarks are left out (they measure, they do not test) and the fuzzer ran above.
    ASAN_BUILD="${PROMESSAS_ASAN_BUILD_DIR:-build-asan}"
    ROOT="$(pwd)"
    # Test discovery runs the programs while building, so the options hold for the build too.
    export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # Qt keeps some allocations until the process ends; the suppressions name Qt's functions
    # (full stacks above, since Qt has no frame pointers to walk).
    export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
    echo "test: the same suite under AddressSanitizer and UndefinedBehaviorSanitizer (in $ASAN_BUILD)"
    cmake -S . -B "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPROMESSAS_SANITIZE=address,undefined -DPROMESSAS_BUILD_BENCH=OFF >/dev/null
    cmake --build "$ASAN_BUILD" -j"$JOBS"
    # The kill-during-save test times its kills from a save's speed in a child process; slowed
    # by the sanitizers no save finishes before its kill. It runs in the plain pass above.
    ctest --test-dir "$ASAN_BUILD" --output-on-failure -j"$JOBS" \
        -E '^QuedaDuranteASalva\.'
fi
