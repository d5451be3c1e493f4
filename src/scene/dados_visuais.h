#pragma once
// The look lists of a content folder (palette, fonts, card materials, solid backgrounds,
// background names, number of main screens) as plain data, read from its JSON files. The build
// reads the project's own files once into a table, so a start needs no parsing.
#include <string>
#include <vector>

#include "platform/types.h"

namespace promessas {

inline constexpr int kFundosImagem = 145;
inline constexpr int kFontes = 112;

struct FundoSolido {
    int id = 1000;
    std::string nome;
    Color cor;
};

struct MaterialVisual {
    std::string nome;
    Color cor;
};

struct DadosVisuais {
    std::vector<Color> cores;               // at least 18; placeholders where the palette is short
    std::vector<std::string> fontes;        // kFontes or more; empty means placeholder fonts
    std::vector<MaterialVisual> materiais;  // the five card surfaces
    std::vector<FundoSolido> solidos;       // the five solid-colour backgrounds
    std::vector<std::string> nomesFundos;   // one per background picture
    int telas = 1;                          // number of main-screen pictures
};

// Reads paleta.json, fontes.json, materiais.json and fundos.json of a folder; anything absent or
// damaged gets a placeholder (and a diagnostic when a file is damaged).
DadosVisuais lerDadosVisuais(const std::string& folder);
// Placeholders only: what an empty folder gives.
DadosVisuais dadosVisuaisProvisorios();
// The project's own look files as the build read them (a generated table).
DadosVisuais dadosVisuaisDaConstrucao();

}  // namespace promessas
