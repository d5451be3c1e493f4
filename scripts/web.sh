#!/usr/bin/env bash
# Builds the web app into ${PROMESSAS_WEB_BUILD_DIR:-build-web}/site/ (static files only).
#   scripts/web.sh              build the site
#   scripts/web.sh serve [PORT] build it, then serve it on 127.0.0.1 (default port 8080)
# The pictures, passages and icons come from a host build in $WEB/host; the module from an
# emscripten build of the same sources in $WEB/wasm.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
WEB="${PROMESSAS_WEB_BUILD_DIR:-build-web}"
case "$WEB" in /*) ;; *) WEB="$ROOT/$WEB" ;; esac
JOBS="${PROMESSAS_JOBS:-4}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

mode="${1:-build}"
case "$mode" in
    build|serve) ;;
    *) echo "web.sh: unknown command '$mode' (build, serve [PORT])" >&2; exit 2 ;;
esac
port="${2:-8080}"
case "$port" in *[!0-9]*|"") echo "web.sh: the port must be a number, not '$port'" >&2; exit 2 ;; esac

if ! command -v emcmake >/dev/null 2>&1; then
    scripts/setup.sh
fi

# Host: the generated look (pictures, icon), the imported passages and the icon scaler.
cmake -S . -B "$WEB/host" -DCMAKE_BUILD_TYPE=Release -DPROMESSAS_BUILD_QT=OFF >/dev/null
available="$(cmake --build "$WEB/host" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')"
targets=()
for t in passagens promessas_fundos promessas_look_data icones_web menu_web; do
    grep -qx "$t" <<<"$available" && targets+=("$t")
done
cmake --build "$WEB/host" -j"$JOBS" --target "${targets[@]}" >/dev/null
icon_tool=""
[ -x "$WEB/host/bin/icones_web" ] && icon_tool="$WEB/host/bin/icones_web"
menu_tool=""
[ -x "$WEB/host/bin/menu_web" ] && menu_tool="$WEB/host/bin/menu_web"

# WebAssembly: the same sources through Debian's emscripten, built for size.
cmake -S . -B "$WEB/wasm" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/web/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DPROMESSAS_WERROR=ON \
    -DPROMESSAS_WEB_ASSETS="$WEB/host/share/promessas" -DPROMESSAS_WEB_SITE="$WEB/site" \
    -DPROMESSAS_WEB_ICON_TOOL="$icon_tool" -DPROMESSAS_WEB_MENU_TOOL="$menu_tool" -DPROMESSAS_WEB_PASSAGENS="$WEB/host/share/promessas/passagens.json" >/dev/null
cmake --build "$WEB/wasm" -j"$JOBS" --target promessas_site
echo "web.sh: site in $WEB/site" >&2

if [ "$mode" = serve ]; then
    exec node src/web/servidor.mjs "$WEB/site" "$port"
fi
