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

// Every key is required: the catalogue is compiled in, so a missing one is a build-time fault.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Tema, stem, key, color, index, label, title, references)

const std::vector<Tema>& temas() {
    static const std::vector<Tema> all = nlohmann::json::parse(kCatalogoJson).at("themes").get<std::vector<Tema>>();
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
