#!/usr/bin/env bash
# Installs what building, running and testing Promessas needs, from Debian's packages.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
        echo "setup: run as root or install sudo" >&2; exit 1
    fi
fi

packages=(
    build-essential cmake g++ pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev rapidjson-dev
    libsword-dev libsword-utils diatheke unzip zlib1g-dev libpng-dev
    qt6-base-dev qt6-declarative-dev qt6-tools-dev-tools libgl-dev libxkbcommon-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
    qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qt6-qpa-plugins
    clang-14 libclang-rt-14-dev xvfb xauth fontconfig
)
if [ -f data/pacotes-fontes.txt ]; then
    while read -r p; do [ -n "$p" ] && packages+=("$p"); done < <(grep -v '^#' data/pacotes-fontes.txt)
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
