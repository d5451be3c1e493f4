#include "scene/dados_visuais.h"

#include <algorithm>

#include "platform/services.h"

namespace promessas {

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

Color corDe(const Json& j, Color fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    auto c = [&](std::size_t i, int def) {
        return i < j.size() && j[i].is_number_integer() ? static_cast<std::uint8_t>(std::clamp(j[i].get<int>(), 0, 255))
                                                         : static_cast<std::uint8_t>(def);
    };
    return Color{c(0, 0), c(1, 0), c(2, 0), c(3, 255)};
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
        for (std::size_t i = 0; i < cores.size(); ++i) {
            if (i < d.cores.size())
                d.cores[i] = corDe(cores[i], d.cores[i]);
            else
                d.cores.push_back(corDe(cores[i], Color{}));
        }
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
        if (m.contains("materiais") && m["materiais"].is_array())
            for (std::size_t i = 0; i < m["materiais"].size() && i < d.materiais.size(); ++i) {
                auto& e = m["materiais"][i];
                if (!e.is_object()) continue;
                d.materiais[i].cor = corDe(e.value("cor", Json()), d.materiais[i].cor);
                if (e.contains("nome") && e["nome"].is_string()) d.materiais[i].nome = e["nome"].get<std::string>();
            }
        if (m.contains("solidos") && m["solidos"].is_array())
            for (std::size_t i = 0; i < m["solidos"].size() && i < d.solidos.size(); ++i) {
                auto& e = m["solidos"][i];
                if (!e.is_object()) continue;
                d.solidos[i].cor = corDe(e.value("cor", Json()), d.solidos[i].cor);
                if (e.contains("nome") && e["nome"].is_string()) d.solidos[i].nome = e["nome"].get<std::string>();
            }
    }

    if (const Json f = lerJson(folder + "/fundos.json"); f.is_object()) {
        if (f.contains("fundos") && f["fundos"].is_array())
            for (auto& e : f["fundos"])
                if (e.is_object() && e.contains("id") && e["id"].is_number_integer() && e.contains("nome") &&
                    e["nome"].is_string()) {
                    const int id = e["id"].get<int>();
                    const std::string nome = e["nome"].get<std::string>();
                    if (id >= 0 && id < kFundosImagem && !nome.empty()) d.nomesFundos[static_cast<std::size_t>(id)] = nome;
                }
        if (f.contains("telas") && f["telas"].is_number_integer()) d.telas = std::clamp(f["telas"].get<int>(), 1, 64);
    }
    return d;
}

}  // namespace promessas
