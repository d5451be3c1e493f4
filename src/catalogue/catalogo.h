#pragma once
// The catalogue's fixed facts (stems, keys, colour groups, references), compiled in from
// data/catalogo.json.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogo_gerado.h"  // PROMESSAS_STEMS, PROMESSAS_MENU_LABELS, the tables

namespace promessas {

// Colour keys, always walked in this order.
inline constexpr std::string_view kCores[5] = {"Vermelho", "Laranja", "Verde", "Roxo", "Azul"};
using gerado::kTemasPorGrupo;  // themes per group, in kCores order
// Index of a colour key in kCores, or -1.
int indiceCor(std::string_view cor);

struct Tema {
    std::string stem;
    std::string key;    // category key the menu passes
    std::string color;  // colour key of the group
    int index = 0;      // theme index within the group
    std::string label;  // menu count label
    std::string title;  // what a user reads on the theme's button
    // The references of its promises, in the table compiled into the program.
    std::span<const std::string_view> references;
};

// Every theme in declaration order.
const std::vector<Tema>& temas();
const Tema* temaPorStem(std::string_view stem);
// The theme with exactly this category key within the group, or nullptr.
const Tema* temaPorChave(std::string_view cor, std::string_view categoria);
const Tema* temaPorIndice(int corIndex, int temaIndex);

}  // namespace promessas
