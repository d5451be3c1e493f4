#include "catalogue/catalogo.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "catalogue/catalogo_dados.h"

namespace promessas {

int indiceCor(std::string_view cor) {
    for (int i = 0; i < 5; ++i)
        if (kCores[i] == cor) return i;
    return -1;
}

const std::vector<Tema>& temas() {
    static const std::vector<Tema> all = [] {
        std::vector<Tema> out;
        auto j = nlohmann::json::parse(kCatalogoJson);
        for (auto& t : j.at("themes")) {
            Tema tema;
            tema.stem = t.at("stem").get<std::string>();
            tema.key = t.at("key").get<std::string>();
            tema.color = t.at("color").get<std::string>();
            tema.index = t.at("index").get<int>();
            tema.label = t.at("label").get<std::string>();
            tema.title = t.at("title").get<std::string>();
            tema.references = t.at("references").get<std::vector<std::string>>();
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
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("PROMESSAS_ASSET_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path().parent_path() / "share" / "promessas";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return PROMESSAS_BUILD_ASSET_DIR;
}

}  // namespace promessas
