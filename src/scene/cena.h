#pragma once
// The one scene builder: every object, its name, its components and bindings, every button's
// handler and argument. The headless driver, the tests and the window all build this scene.
#include <string>
#include <vector>

#include "platform/scene.h"
#include "scene/dados_visuais.h"

namespace promessas {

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
// What a run uses: the build's own look lists with the pictures of its content folder, or
// carregarAssets($PROMESSAS_ASSET_DIR) when a content folder is named explicitly.
SceneAssets assetsDoConteudo();
// Simple placeholders of the required sizes, for tests that do not need the real look.
SceneAssets assetsProvisorios();

// Builds the scene's objects and runs their creation callbacks. The first frame (before-first-
// frame callbacks) runs on the next Scene::Frame.
void construirCena(Scene& scene, const SceneAssets& assets);

}  // namespace promessas
