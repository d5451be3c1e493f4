#!/usr/bin/env bash
# Sets up, builds and starts the app window (or, with --web [PORT], serves the web app). Extra
# arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
# --web [PORT]: the web app instead, built and served on 127.0.0.1.
if [ "${1:-}" = "--web" ]; then
    shift
    scripts/setup.sh
    exec scripts/web.sh serve "$@"
fi
scripts/setup.sh
scripts/build.sh
BUILD="${PROMESSAS_BUILD_DIR:-build}"
if [ -x "$BUILD/bin/promessas" ]; then
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        echo "run: no display found; starting the window under Xvfb" >&2
        if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
            XDG_RUNTIME_DIR="$(mktemp -d)"; chmod 700 "$XDG_RUNTIME_DIR"; export XDG_RUNTIME_DIR
        fi
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bin/promessas" "$@"
    fi
    exec "$BUILD/bin/promessas" "$@"
fi
# Without the window, a short headless demo: draw a promise and show it.
demo_dir="$(mktemp -d)"
"$BUILD/bin/promessas-headless" --data-dir "$demo_dir" --seed "$RANDOM" scripts/demo.txt
