#pragma once
#include <vector>

#include "platform/scene.h"

namespace promessas {

// The style asset lists of the cards: palette, fonts, default materials, backgrounds.
class FundosCompartilhar : public ComponentOf<FundosCompartilhar> {
public:
    static constexpr std::string_view kType = "FundosCompartilhar";

    SceneObject* modeloFundos = nullptr;
    SceneObject* localInstanciarFundos = nullptr;
    SceneObject* modeloFontes = nullptr;
    SceneObject* localInstanciarFontes = nullptr;
    TextLabel* pVermelha = nullptr;
    TextLabel* vVermelha = nullptr;
    MaterialPtr personalizado;
    std::vector<PicturePtr> fundosCompartilhar;
    std::vector<PicturePtr> fundosBotoes;
    std::vector<SceneObject*> botoes;
    std::vector<FontPtr> fontes;
    std::vector<SceneObject*> botoesFontes;
    std::vector<Color> cores;
    std::vector<MaterialPtr> material;

    Json Fields() const override;
};

}  // namespace promessas
