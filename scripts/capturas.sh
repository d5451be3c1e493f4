#!/usr/bin/env bash
# Remakes the README's screenshots of the window (docs/capturas/*.png) from a scripted run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${PROMESSAS_BUILD_DIR:-build}"
[ -x "$BUILD/bin/promessas" ] || { scripts/setup.sh; scripts/build.sh; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
QT_QPA_PLATFORM=offscreen "$BUILD/bin/promessas" --data-dir "$data" --seed 7 --now "2024-03-05 14:07" \
    --script docs/capturas/roteiro.txt --screenshot-dir docs/capturas
# The picture the share sent, drawn off-screen at 1920x1080.
cp "$data/Screenshot.png" docs/capturas/12-imagem-compartilhada.png
