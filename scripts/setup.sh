#!/usr/bin/env bash
# Installs what building, running and testing Promessas needs, from Debian's packages.
# Safe to run again: apt-get skips what is already there.
#   scripts/setup.sh --print-packages   prints the package list, one a line, and installs nothing
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake g++ pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev rapidjson-dev
    libsword-dev libsword-utils diatheke unzip zlib1g-dev libpng-dev libcli11-dev
    appstream desktop-file-utils valgrind
    qt6-base-dev qt6-declarative-dev qt6-tools-dev-tools libgl-dev libegl-dev libglu1-mesa-dev libxkbcommon-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
    qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel qt6-qpa-plugins
    qt6-translations-l10n
    clang-14 libclang-rt-14-dev xvfb xauth fontconfig
)
# The web app: Debian's emscripten (its JS optimiser needs acorn), wasm-opt, the browser the
# web tests drive, and stb's header-only PNG coder (no libpng for that toolchain).
packages+=(emscripten binaryen node-acorn chromium libstb-dev)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
if [ -f data/pacotes-fontes.txt ]; then
    while read -r p; do [ -n "$p" ] && packages+=("$p"); done < <(grep -v '^#' data/pacotes-fontes.txt)
fi
if [ "${1:-}" = "--print-packages" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
        echo "setup: run as root or install sudo" >&2; exit 1
    fi
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${#missing[@]} Debian packages" >&2
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ -x scripts/instalar-modulo-biblia.sh ]; then
    scripts/instalar-modulo-biblia.sh || true
fi
# The web tests' and measurements' npm packages, pinned by package-lock.json (no browser download:
# they drive Debian's chromium).
if [ -f package-lock.json ] && command -v npm >/dev/null 2>&1; then
    if ! cmp -s package-lock.json node_modules/.promessas-lock 2>/dev/null; then
        echo "setup: installing the web tests' npm packages" >&2
        PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts >/dev/null
        cp package-lock.json node_modules/.promessas-lock
    fi
fi
