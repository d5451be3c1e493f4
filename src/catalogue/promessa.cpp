#include "catalogue/promessa.h"

#include <cstdlib>
#include <iterator>

namespace promessas {

Promessa* Promessa::instance = nullptr;

namespace {
std::string& passageFileOverride() {
    static std::string path;
    return path;
}

struct ListMembers {
    std::string_view stem;
    std::vector<std::string_view> Promessa::*l;
    std::vector<std::string_view> Promessa::*v;
};

// In catalogue order, like gerado::kTemasGerados: both come from the same generated list.
constexpr ListMembers kMembers[] = {
#define PROMESSAS_MEMBER(stem) {#stem, &Promessa::l_##stem, &Promessa::v_##stem},
    PROMESSAS_STEMS(PROMESSAS_MEMBER)
#undef PROMESSAS_MEMBER
};
static_assert(std::size(kMembers) == gerado::kTemas);
const auto& members() { return kMembers; }

// Reads a passage file in the importer's shape: {"stem": ["text", ...], ...}. Missing or damaged
// is not fatal.
Json loadPassages(const std::string& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) return Json::object();
    Json j = Json::parse(*bytes, nullptr, false);
    if (!j.is_object()) {
        diagnostic("the passage file " + path + " is damaged; passages will be empty");
        return Json::object();
    }
    return j;
}
}  // namespace

std::string Promessa::arquivoDePassagens() {
    if (!passageFileOverride().empty()) return passageFileOverride();
    // A content folder named explicitly brings its own passages; otherwise the build's own,
    // compiled in.
    if (const char* env = std::getenv("PROMESSAS_ASSET_DIR"); env && *env) return std::string(env) + "/passagens.json";
    return {};
}

void Promessa::DefinirArquivoDePassagens(std::string path) { passageFileOverride() = std::move(path); }

void Promessa::OnCreate() {
    if (instance == nullptr) {
        instance = this;
        scene().KeepAcrossReloads(object());
    } else if (instance != this) {
        scene().Destroy(object());
    }
}

void Promessa::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

std::vector<std::string_view>* Promessa::passagens(std::string_view stem) {
    for (auto& m : members())
        if (m.stem == stem) return &(this->*m.l);
    return nullptr;
}
std::vector<std::string_view>* Promessa::referencias(std::string_view stem) {
    for (auto& m : members())
        if (m.stem == stem) return &(this->*m.v);
    return nullptr;
}
const std::vector<std::string_view>* Promessa::Passagens(std::string_view stem) const {
    return const_cast<Promessa*>(this)->passagens(stem);
}
const std::vector<std::string_view>* Promessa::Referencias(std::string_view stem) const {
    return const_cast<Promessa*>(this)->referencias(stem);
}

void Promessa::CarregaPromessas() {
    const std::string file = arquivoDePassagens();
    const Json texts = file.empty() ? Json::object() : loadPassages(file);
    // Added to, never replaced: lists filled earlier may still view the texts already kept.
    if (!textosDoArquivo_) textosDoArquivo_ = std::make_shared<std::deque<std::string>>();
    std::deque<std::string>* lidos = textosDoArquivo_.get();
    int missing = 0;
    for (std::size_t t = 0; t < gerado::kTemas; ++t) {
        const gerado::TemaGerado& tema = gerado::kTemasGerados[t];
        auto& l = this->*members()[t].l;
        auto& v = this->*members()[t].v;
        const Json* list = nullptr;
        if (!file.empty())
            if (auto it = texts.find(tema.stem); it != texts.end() && it->is_array()) list = &*it;
        l.reserve(tema.quantas);
        v.reserve(tema.quantas);
        for (std::size_t i = 0; i < tema.quantas; ++i) {
            if (file.empty())
                l.push_back(gerado::kPassagens[tema.primeira + i]);
            else if (list && i < list->size() && (*list)[i].is_string())
                l.push_back(lidos->emplace_back((*list)[i].get<std::string>()));
            else
                l.emplace_back();
            if (l.back().empty()) ++missing;
            v.push_back(gerado::kReferencias[tema.primeira + i]);
        }
    }
    // Said once per run of the program: a missing text still shows its reference.
    static bool told = false;
    if (missing > 0 && !told) {
        told = true;
        diagnostic(std::to_string(missing) + " of " + std::to_string(gerado::kPromessas) +
                   " passage texts are missing (" + (file.empty() ? std::string("not imported into this build") : file) +
                   "); their references still show");
    }
}

Json Promessa::Fields() const {
    Json j = Json::object();
    j["instance"] = instance;
    for (auto& m : members()) {
        j["l_" + std::string(m.stem)] = this->*m.l;
        j["v_" + std::string(m.stem)] = this->*m.v;
    }
    return j;
}

}  // namespace promessas
