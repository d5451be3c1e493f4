#!/bin/sh
# Installs the Bible module the passage import reads (default PorBLivreTR) into ~/.sword, with
# the SWORD tools' install manager. Does nothing when the module is already there.
#
#   scripts/instalar-modulo-biblia.sh [--zip ARQUIVO.zip] [--sem-rede] [MÓDULO]
#
#   --zip ARQUIVO  install from a zipped module on disk (no network)
#   --sem-rede     never contact the module repository
set -eu

module=PorBLivreTR
zip=""
offline=${PROMESSAS_SEM_REDE:-}
while [ $# -gt 0 ]; do
    case "$1" in
        --zip) [ $# -ge 2 ] || { echo "instalar-modulo-biblia: falta o arquivo de --zip" >&2; exit 2; }
               zip=$2; shift 2 ;;
        --sem-rede) offline=1; shift ;;
        -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
        -*) echo "instalar-modulo-biblia: opção desconhecida: $1" >&2; exit 2 ;;
        *) module=$1; shift ;;
    esac
done
case "$module" in
    *[!A-Za-z0-9_]*|"") echo "instalar-modulo-biblia: nome de módulo inválido: $module" >&2; exit 2 ;;
esac

sword_dir="${HOME}/.sword"
lower=$(printf '%s' "$module" | tr '[:upper:]' '[:lower:]')

has_module() {
    [ -d "$1/mods.d" ] || return 1
    for conf in "$1"/mods.d/*.conf; do
        [ -f "$conf" ] || continue
        if tr '[:upper:]' '[:lower:]' < "$conf" | grep -qx "\[$lower\]"; then return 0; fi
    done
    return 1
}

if has_module "$sword_dir"; then
    echo "Módulo $module já instalado em $sword_dir."
    exit 0
fi
# Beside a checkout with the zipped module the build unpacks it itself: nothing to install.
shared_zip="$(cd "$(dirname "$0")/.." && pwd)/../shared/biblia/$module.zip"
if [ -z "$zip" ] && [ -f "$shared_zip" ]; then
    echo "O build usa o módulo $module de $shared_zip; nada a instalar."
    exit 0
fi

if ! command -v installmgr >/dev/null 2>&1; then
    cat >&2 <<MSG
instalar-modulo-biblia: o instalador do SWORD (installmgr) não está instalado.
  Debian/Ubuntu: sudo apt-get install libsword-utils
Depois rode este script de novo.
MSG
    exit 1
fi

mkdir -p "$sword_dir/mods.d"
# installmgr installs into the first SWORD folder it finds, which for root is /usr/share/sword;
# running it from ~/.sword with SWORD_PATH set keeps it there.
im() { (cd "$sword_dir" && SWORD_PATH="$sword_dir" ${limit:-} installmgr "$@"); }
# installmgr -init overwrites its config, so only when there is none yet.
if [ ! -f "$sword_dir/InstallMgr/InstallMgr.conf" ]; then
    im -init >/dev/null
fi

if [ -n "$zip" ]; then
    [ -f "$zip" ] || { echo "instalar-modulo-biblia: arquivo não encontrado: $zip" >&2; exit 1; }
    zip="$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")"
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    (cd "$tmp" && cmake -E tar xf "$zip") || { echo "instalar-modulo-biblia: não foi possível abrir $zip" >&2; exit 1; }
    im -li "$tmp" "$module" >/dev/null
elif [ -z "$offline" ]; then
    echo "Baixando o módulo $module do repositório CrossWire para $sword_dir ..."
    net=--allow-internet-access-and-risk-tracing-and-jail-or-martyrdom
    # A network that swallows packets must not hang the setup.
    limit=""
    if command -v timeout >/dev/null 2>&1; then limit="timeout 300"; fi
    if ! { im "$net" -sc >/dev/null 2>&1 &&
           im "$net" -r CrossWire >/dev/null 2>&1 &&
           im "$net" -ri CrossWire "$module" >/dev/null 2>&1; }; then
        echo "instalar-modulo-biblia: não foi possível baixar o módulo (sem rede?)." >&2
    fi
fi

if has_module "$sword_dir"; then
    echo "Módulo $module instalado em $sword_dir. Configure o build de novo (cmake -S . -B build) para importar as passagens."
    exit 0
fi
cat >&2 <<MSG
instalar-modulo-biblia: o módulo $module não está em $sword_dir.
O app funciona assim mesmo, mostrando só as referências. Para ter os textos:
  - com rede: rode este script de novo;
  - sem rede: copie o módulo zipado ($module.zip) para esta máquina e rode
      scripts/instalar-modulo-biblia.sh --zip $module.zip
  - ou aponte o build para uma pasta SWORD que já o tenha:
      cmake -S . -B build -DPROMESSAS_SWORD_PATH=<pasta>
MSG
exit 1
