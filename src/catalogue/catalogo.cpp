#include "catalogue/catalogo.h"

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
            tema.references = std::span<const std::string_view>(gerado::kReferencias + t.primeira, t.quantas);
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

}  // namespace promessas
