#include "catalogue/catalogo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace promessas {

int indiceCor(std::string_view cor) {
    for (int i = 0; i < 5; ++i)
        if (kCores[i] == cor) return i;
    return -1;
}

const std::vector<Tema>& temas() {
    static const std::vector<Tema> all = [] {
        std::vector<Tema> out;
        out.reserve(gerado::kTemas);
        for (const gerado::TemaGerado& t : gerado::kTemasGerados) {
            Tema tema{std::string(t.stem), std::string(t.key), std::string(t.color), t.index,
                      std::string(t.label), std::string(t.title), {}};
            tema.references.assign(gerado::kReferencias + t.primeira, gerado::kReferencias + t.primeira + t.quantas);
            out.push_back(std::move(tema));
        }
        return out;
    }();
    return all;
}

const Tema* temaPorStem(std::string_view stem) {
    for (auto& t : temas())
        if (t.stem == stem) return &t;
    return nullptr;
}

const Tema* temaPorChave(std::string_view cor, std::string_view categoria) {
    for (auto& t : temas())
        if (t.color == cor && t.key == categoria) return &t;
    return nullptr;
}

const Tema* temaPorIndice(int corIndex, int temaIndex) {
    if (corIndex < 0 || corIndex >= 5) return nullptr;
    for (auto& t : temas())
        if (t.color == kCores[corIndex] && t.index == temaIndex) return &t;
    return nullptr;
}

std::string pastaDeConteudo() {
    if (const char* env = std::getenv("PROMESSAS_ASSET_DIR"); env && *env) return env;
    // <prefix>/bin/program -> <prefix>/share/promessas, with plain string work: this runs at
    // every start.
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir(exe, static_cast<std::size_t>(n));
        for (int up = 0; up < 2; ++up) {
            const auto slash = dir.find_last_of('/');
            dir.resize(slash == std::string::npos ? 0 : slash);
        }
        dir += "/share/promessas";
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    }
    return PROMESSAS_BUILD_ASSET_DIR;
}

}  // namespace promessas
