#include "scene/dados_visuais.h"

#include <algorithm>

#include "platform/services.h"

namespace promessas {

// The look files are hand-edited: these readers update a value in place and leave it as it was
// when the JSON does not have the expected shape, so one bad entry never throws the rest away.

// [r, g, b] or [r, g, b, a], 0..255 each (clamped); a component that is not a whole number reads
// as 0 (alpha 255).
static void from_json(const Json& j, Color& c) {
    if (!j.is_array() || j.size() < 3) return;
    auto part = [&](std::size_t i, int def) {
        return i < j.size() && j[i].is_number_integer() ? static_cast<std::uint8_t>(std::clamp(j[i].get<int>(), 0, 255))
                                                         : static_cast<std::uint8_t>(def);
    };
    c = Color{part(0, 0), part(1, 0), part(2, 0), part(3, 255)};
}

// {"nome": "...", "cor": [...]}, either key optional.
static void lerNomeECor(const Json& j, std::string& nome, Color& cor) {
    if (!j.is_object()) return;
    if (auto it = j.find("cor"); it != j.end()) it->get_to(cor);
    if (auto it = j.find("nome"); it != j.end() && it->is_string()) it->get_to(nome);
}
static void from_json(const Json& j, MaterialVisual& m) { lerNomeECor(j, m.nome, m.cor); }
static void from_json(const Json& j, FundoSolido& s) { lerNomeECor(j, s.nome, s.cor); }

namespace {

Json lerJson(const std::string& file) {
    auto bytes = readWholeFile(file);
    if (!bytes) return nullptr;
    Json j = Json::parse(*bytes, nullptr, false);
    if (j.is_discarded()) {
        diagnostic("the asset file " + file + " is damaged; using placeholders");
        return nullptr;
    }
    return j;
}

// One entry of fundos.json: a background's accessible name.
struct NomeDeFundo {
    int id = -1;
    std::string nome;
};
// Throws when a key is missing or of another type (the macros of nlohmann only serve its
// unordered json type, and these files are read as the ordered one).
void from_json(const Json& j, NomeDeFundo& n) {
    j.at("id").get_to(n.id);
    j.at("nome").get_to(n.nome);
}

// Reads element i of `from` into `into[i]`, in place, for every index both have.
template <class T>
void lerPorIndice(const Json& from, std::vector<T>& into) {
    if (!from.is_array()) return;
    for (std::size_t i = 0; i < from.size() && i < into.size(); ++i) from[i].get_to(into[i]);
}

// Group colours, used for placeholders.
const Color kCorGrupo[5] = {{166, 0, 0, 255}, {245, 150, 0, 255}, {40, 150, 40, 255}, {110, 0, 200, 255}, {0, 120, 210, 255}};
const char* const kNomesGrupo[5] = {"vermelho", "laranja", "verde", "roxo", "azul"};

Color corProvisoria(std::size_t i) {
    const auto v = static_cast<std::uint8_t>(i * 14);
    return i == 0 ? Color{0, 0, 0, 255} : i == 1 ? Color{255, 255, 255, 255} : Color{v, v, v, 255};
}

}  // namespace

DadosVisuais dadosVisuaisProvisorios() {
    DadosVisuais d;
    for (std::size_t i = 0; i < 18; ++i) d.cores.push_back(corProvisoria(i));
    for (int i = 0; i < 5; ++i) {
        d.materiais.push_back({std::string("cartao_") + kNomesGrupo[i], kCorGrupo[i]});
        d.solidos.push_back({1000 + i, std::string("solido_") + kNomesGrupo[i], kCorGrupo[i]});
    }
    for (int i = 0; i < kFundosImagem; ++i) d.nomesFundos.push_back("Fundo " + std::to_string(i));
    return d;
}

DadosVisuais lerDadosVisuais(const std::string& folder) {
    DadosVisuais d = dadosVisuaisProvisorios();

    const Json p = lerJson(folder + "/paleta.json");
    if (p.is_object() && p.contains("cores") && p["cores"].is_array()) {
        const Json& cores = p["cores"];
        if (cores.size() > d.cores.size()) d.cores.resize(cores.size(), Color{});
        lerPorIndice(cores, d.cores);
    }

    if (const Json f = lerJson(folder + "/fontes.json"); f.is_object() && f.contains("fontes") && f["fontes"].is_array()) {
        for (auto& n : f["fontes"])
            if (n.is_string()) d.fontes.push_back(n.get<std::string>());
        if (d.fontes.size() < static_cast<std::size_t>(kFontes)) {
            diagnostic("fontes.json lists fewer than 112 fonts; using placeholders");
            d.fontes.clear();
        }
    }

    if (const Json m = lerJson(folder + "/materiais.json"); m.is_object()) {
        if (m.contains("materiais")) lerPorIndice(m["materiais"], d.materiais);
        if (m.contains("solidos")) lerPorIndice(m["solidos"], d.solidos);
    }

    if (const Json f = lerJson(folder + "/fundos.json"); f.is_object()) {
        if (f.contains("fundos") && f["fundos"].is_array())
            for (auto& e : f["fundos"]) {
                // Only entries with a whole id and a text name count.
                if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) continue;
                NomeDeFundo n;
                try {
                    e.get_to(n);
                } catch (const nlohmann::json::exception&) {
                    continue;
                }
                if (n.id >= 0 && n.id < kFundosImagem && !n.nome.empty())
                    d.nomesFundos[static_cast<std::size_t>(n.id)] = std::move(n.nome);
            }
        if (f.contains("telas") && f["telas"].is_number_integer()) d.telas = std::clamp(f["telas"].get<int>(), 1, 64);
    }
    return d;
}

}  // namespace promessas
