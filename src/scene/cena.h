#pragma once
// The one scene builder: every object, its name, its components and bindings, every button's
// handler and argument. The headless driver, the tests and the window all build this scene.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace promessas {

struct FundoSolido {
    int id = 1000;
    std::string nome;
    Color cor;
};

// The style assets the scene hands to its components; placeholders where a file is absent.
struct SceneAssets {
    std::vector<Color> cores;
    std::vector<FontPtr> fontes;
    std::vector<MaterialPtr> materiais;
    std::vector<FundoSolido> solidos;
    std::vector<PicturePtr> fundosCompartilhar;
    std::vector<PicturePtr> fundosBotoes;
    std::vector<std::string> nomesFundos;
    std::vector<PicturePtr> telas;
};

// Reads the asset lists from a content folder (paleta.json, fontes.json, materiais.json,
// fundos.json and the generated pictures). Anything absent gets a placeholder of the right size.
SceneAssets carregarAssets(const std::string& folder);
// Simple placeholders of the required sizes, for tests that do not need the real look.
SceneAssets assetsProvisorios();

// Builds the scene's objects and runs their creation callbacks. The first frame (before-first-
// frame callbacks) runs on the next Scene::Frame.
void construirCena(Scene& scene, const SceneAssets& assets);

}  // namespace promessas
