#!/usr/bin/env bash
# Collects the Debian packages that own what the build found (CMake's cache), what the built
# programs load (their libraries, and the window's plugins and QML modules at run time), and the
# tools the scripts call; then fails for each one that scripts/setup.sh does not install, itself
# or through a dependency. Packages every Debian system has (Essential, Priority required) need
# no mention.
#   pacotes_usados.sh SOURCE_DIR BUILD_DIR    (PACOTES_GUARDAR=1 keeps its scratch folder)
set -euo pipefail
SRC="$1"
BUILD="$2"
WORK="$(mktemp -d)"
trap '[ -n "${PACOTES_GUARDAR:-}" ] || rm -rf "$WORK"' EXIT

# --- what setup.sh installs, closed over Depends and Pre-Depends of the installed packages ---
"$SRC/scripts/setup.sh" --print-packages | sort -u > "$WORK/pedidos"
dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}, ${Depends}\n' \
    > "$WORK/banco"
awk -F'\t' -v pedidos="$WORK/pedidos" '
    function nome(s) { sub(/^[ \t]+/, "", s); sub(/[ \t(:].*$/, "", s); return s }
    BEGIN { while ((getline p < pedidos) > 0) { fila[++n] = p; visto[p] = 1 } }
    substr($1, 2, 1) == "i" {
        inst[$2] = 1
        if ($3 == "yes" || $4 == "required") base[$2] = 1
        deps[$2] = $6
        m = split($5, pv, ",")
        for (i = 1; i <= m; i++) { v = nome(pv[i]); if (v != "") prov[v] = prov[v] " " $2 }
    }
    END {
        for (k = 1; k <= n; k++) {
            p = fila[k]
            m = split(deps[p], ds, ",")
            for (i = 1; i <= m; i++) {
                # apt takes the first alternative that is (or is provided by) an installed package
                a = split(ds[i], alt, "|")
                escolha = ""
                for (j = 1; j <= a && escolha == ""; j++) {
                    d = nome(alt[j])
                    if (d == "") continue
                    if (d in inst) escolha = d
                    else if (d in prov) { split(prov[d], q, " "); escolha = q[1] }
                }
                if (escolha != "" && !(escolha in visto)) { visto[escolha] = 1; fila[++n] = escolha }
            }
        }
        for (p in visto) print p > "/dev/stdout"
        for (p in base) print p
    }' "$WORK/banco" | sort -u > "$WORK/cobertos"

# --- the files the build and the programs use, each with why it is needed ---
: > "$WORK/usados"
usa() { printf '%s\t%s\n' "$1" "$2" >> "$WORK/usados"; }

# What CMake found: compilers, tools, package configs, libraries (skipping install targets).
while IFS= read -r linha; do
    chave="${linha%%:*}"
    valor="${linha#*=}"
    case "$chave" in CMAKE_INSTALL_*) continue ;; esac
    case "$valor" in "$SRC"*|"$BUILD"*|"") continue ;; esac
    [ -e "$valor" ] || continue
    if [ -d "$valor" ]; then
        # a package's config folder: any file in it names its package
        f="$(find "$valor" -maxdepth 1 -type f -name '*.cmake' -print -quit)"
        [ -n "$f" ] && usa "$f" "CMake found $chave" || usa "$valor" "CMake found $chave"
    else
        usa "$valor" "CMake found $chave"
    fi
done < <(grep -E '^[A-Za-z0-9_.+-]+:(FILEPATH|PATH)=/' "$BUILD/CMakeCache.txt")

# The libraries every built program links.
for prog in "$BUILD"/bin/*; do
    [ -f "$prog" ] && [ -x "$prog" ] || continue
    ldd "$prog" 2>/dev/null | awk -v p="$(basename "$prog")" '$2 == "=>" && $3 ~ /^\// { print $3 "\t" p " links it" }' \
        >> "$WORK/usados" || true
done

# What the window loads at run time (platform and image plugins, QML modules' plugins).
if [ -x "$BUILD/bin/promessas" ]; then
    mkdir -p "$WORK/janela"
    printf 'wait 0.2\n' > "$WORK/janela/roteiro.txt"
    LD_DEBUG=files QT_QPA_PLATFORM=offscreen HOME="$WORK/janela" \
        "$BUILD/bin/promessas" --data-dir "$WORK/janela/dados" --script "$WORK/janela/roteiro.txt" \
        --screenshot-dir "$WORK/janela" > "$WORK/janela/saida" 2>&1 || true
    grep -oE 'calling init: /[^ ]+' "$WORK/janela/saida" | awk '{ print $3 "\tthe window loads it" }' | sort -u \
        >> "$WORK/usados"
fi

# The QML modules the screens import, and the modules those import in turn.
qt_dir="$(grep -E '^Qt6_DIR:PATH=' "$BUILD/CMakeCache.txt" | cut -d= -f2- || true)"
if [ -n "$qt_dir" ]; then
    qml_dir="$(dirname "$(dirname "$qt_dir")")/qt6/qml"
    fila=()
    for m in $(sed -nE 's/^[[:space:]]*import[[:space:]]+([A-Za-z][A-Za-z0-9.]*).*/\1/p' "$SRC"/src/qt/qml/*.qml | sort -u); do
        fila+=("$m")
    done
    declare -A vistos=()
    while [ ${#fila[@]} -gt 0 ]; do
        m="${fila[0]}"; fila=("${fila[@]:1}")
        [ -z "${vistos[$m]:-}" ] || continue
        vistos[$m]=1
        qmldir="$qml_dir/${m//.//}/qmldir"
        if [ ! -f "$qmldir" ]; then
            # the screens' own module, or a module Qt does not have here
            # QtQml's own types live in the Qml library, which the window links
            [ "$m" = QtQml ] && continue
            # the window's own module, built beside it or registered from C++
            grep -qsE "URI[[:space:]]+$m([[:space:]]|\$)" "$SRC"/src/qt/CMakeLists.txt && continue
            grep -qsF "\"$m\"" "$SRC"/src/qt/*.cpp && continue
            echo "pacotes: the QML module $m is imported but $qmldir is missing" >&2
            echo "$m" >> "$WORK/faltam"
            continue
        fi
        usa "$qmldir" "the QML module $m"
        for d in $(sed -nE 's/^(import|depends)[[:space:]]+([A-Za-z][A-Za-z0-9.]*).*/\2/p' "$qmldir"); do
            fila+=("$d")
        done
    done
fi

# The tools the scripts call: the first word of each command, `command -v NAME`, and the
# defaults of variables that name a tool (${CXX_FUZZ:-clang++-14}).
for f in "$SRC"/scripts/*.sh "$SRC"/.ci/run "$SRC"/tests/*/*.sh; do
    [ -f "$f" ] || continue
    sed -E 's/(^|[[:space:]])#.*$//' "$f" |
        sed -E 's/\$\(/\n/g; s/`/\n/g; s/(\|\||&&|;|\||\(|\)|\{|\})/\n/g' |
        awk '{
            i = 1
            while (i <= NF && ($i ~ /^[A-Za-z_][A-Za-z0-9_]*=/ || $i ~ /^(!|if|then|else|elif|do|while|until|exec|time|env|sudo|\$SUDO|\$\{SUDO\})$/)) i++
            if (i <= NF) print $i
            if ($i == "command" && $(i + 1) == "-v") print $(i + 2)
        }' | tr -d '"'"'" | grep -E '^[A-Za-z0-9][A-Za-z0-9_.+-]*$' || true
    grep -oE ':-[A-Za-z][A-Za-z0-9_.+-]*\}' "$f" | sed -E 's/^:-//; s/\}$//' || true
done | sort -u | while read -r tool; do
    caminho="$(type -P "$tool" 2>/dev/null || true)"
    [ -n "$caminho" ] || continue
    case "$caminho" in "$SRC"*|"$BUILD"*) continue ;; esac
    printf '%s\ta script calls %s\n' "$caminho" "$tool"
done >> "$WORK/usados"

# --- who owns each file; a file no package owns was installed by hand ---
sort -u -t$'\t' -k1,1 "$WORK/usados" > "$WORK/usados.u"
# Each file is asked for as it is, as its link target, and without /usr (dpkg records the
# merged /bin, /lib and /sbin under their old names); one dpkg-query answers them all.
while IFS=$'\t' read -r arquivo _; do
    real="$(readlink -f "$arquivo")"
    n=0
    for c in "$arquivo" "$real"; do
        printf '%s\t%d\t%s\n' "$arquivo" $((n++)) "$c"
        case "$c" in /usr/bin/*|/usr/sbin/*|/usr/lib/*|/usr/lib64/*) printf '%s\t%d\t%s\n' "$arquivo" $((n++)) "${c#/usr}" ;; esac
    done
done < "$WORK/usados.u" > "$WORK/nomes"
cut -f3 "$WORK/nomes" | sort -u > "$WORK/perguntas"
xargs -d '\n' dpkg-query -S < "$WORK/perguntas" 2>/dev/null | grep -v '^diversion' > "$WORK/respostas" || true
falhas=0
while IFS=$'\t' read -r arquivo motivo; do
    # "pkg1:amd64, pkg2: /path" -> pkg1 pkg2
    # the file's own owner; its link target's only when nobody owns the file itself
    nomes=""
    while IFS= read -r c; do
        nomes="$(awk -v c=": $c" 'substr($0, length($0) - length(c) + 1) == c' "$WORK/respostas" |
                 sed -E 's/: \/.*$//' | tr ',' '\n' | sed -E 's/^[[:space:]]+//; s/:.*$//' | grep . | sort -u || true)"
        [ -z "$nomes" ] || break
    done < <(awk -F'\t' -v a="$arquivo" '$1 == a { print $3 }' "$WORK/nomes")
    if [ -z "$nomes" ]; then
        echo "pacotes: $arquivo ($motivo) belongs to no Debian package: installed by hand?" >&2
        falhas=$((falhas + 1))
        continue
    fi
    ok=0
    for n in $nomes; do
        if grep -qxF "$n" "$WORK/cobertos"; then ok=1; break; fi
    done
    if [ $ok -eq 0 ]; then
        echo "pacotes: $(echo $nomes | tr ' ' ',') is not installed by scripts/setup.sh: $motivo ($arquivo)" >&2
        falhas=$((falhas + 1))
    fi
done < "$WORK/usados.u"
[ ! -f "$WORK/faltam" ] || falhas=$((falhas + $(wc -l < "$WORK/faltam")))

total="$(wc -l < "$WORK/usados.u")"
if [ $falhas -gt 0 ]; then
    echo "pacotes: $falhas of $total files used come from packages scripts/setup.sh does not install" >&2
    exit 1
fi
echo "pacotes: all $total files used come from packages scripts/setup.sh installs"
