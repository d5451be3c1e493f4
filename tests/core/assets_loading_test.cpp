// Reading the style assets: good entries are taken, a damaged entry keeps its placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scene/cena.h"

using namespace promessas;

namespace {

struct Folder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("promessas_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { std::filesystem::create_directories(dir); }
    ~Folder() { std::filesystem::remove_all(dir); }
    void write(const char* name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

TEST(CarregarAssets, TakesGoodEntriesAndKeepsPlaceholdersForDamagedOnes) {
    Folder f;
    // 20 colours: two more than the placeholders, so the extra ones are appended.
    std::string cores = R"([[1,2,3], "x", [300,-5,7,9], [1,2]])";
    cores.pop_back();
    for (int i = 4; i < 20; ++i) cores += ",[" + std::to_string(i) + ",0,0,255]";
    cores += "]";
    f.write("paleta.json", R"({"cores": )" + cores + "}");
    f.write("materiais.json", R"({"materiais": [{"nome": "a", "cor": [1,2,3,4]}, 5, {"nome": 7, "cor": [9,9,9]}],
                                  "solidos": [{"cor": "azul"}, {"nome": "Branco", "cor": [250, 250, 250, 255]}]})");
    f.write("fundos.json", R"({"fundos": [{"id": 3, "nome": "Aurora"}, {"id": "4", "nome": "Y"},
                                          {"id": 200, "nome": "Z"}, {"nome": "W"}, 7], "telas": 3})");
    const SceneAssets placeholder = assetsProvisorios();
    const SceneAssets a = carregarAssets(f.dir.string());

    ASSERT_EQ(a.cores.size(), 20u);
    EXPECT_EQ(a.cores[0], (Color{1, 2, 3, 255}));   // alpha defaults to opaque
    EXPECT_EQ(a.cores[1], placeholder.cores[1]);    // not a colour
    EXPECT_EQ(a.cores[2], (Color{255, 0, 7, 9}));   // clamped
    EXPECT_EQ(a.cores[3], placeholder.cores[3]);    // too short
    EXPECT_EQ(a.cores[19], (Color{19, 0, 0, 255}));

    EXPECT_EQ(a.materiais[0]->name, "a");
    EXPECT_EQ(a.materiais[0]->color, (Color{1, 2, 3, 4}));
    EXPECT_EQ(a.materiais[1]->name, placeholder.materiais[1]->name);
    EXPECT_EQ(a.materiais[1]->color, placeholder.materiais[1]->color);
    EXPECT_EQ(a.materiais[2]->name, placeholder.materiais[2]->name);  // a name that is not text
    EXPECT_EQ(a.materiais[2]->color, (Color{9, 9, 9, 255}));
    EXPECT_EQ(a.solidos[0].nome, placeholder.solidos[0].nome);
    EXPECT_EQ(a.solidos[0].cor, placeholder.solidos[0].cor);
    EXPECT_EQ(a.solidos[1].nome, "Branco");
    EXPECT_EQ(a.solidos[1].cor, (Color{250, 250, 250, 255}));

    EXPECT_EQ(a.nomesFundos[3], "Aurora");
    EXPECT_EQ(a.nomesFundos[4], placeholder.nomesFundos[4]);
    EXPECT_EQ(a.nomesFundos.size(), placeholder.nomesFundos.size());
    ASSERT_EQ(a.telas.size(), 3u);
    EXPECT_EQ(a.telas[2]->path, (f.dir / "telas" / "2.png").string());
    EXPECT_EQ(a.fundosCompartilhar[7]->path, (f.dir / "fundos" / "007.png").string());
}

TEST(CarregarAssets, DamagedOrMissingFilesGivePlaceholders) {
    Folder f;
    f.write("paleta.json", "{ not json");
    f.write("materiais.json", "[]");
    f.write("fontes.json", R"({"fontes": ["Só uma"]})");  // fewer than the app needs
    const SceneAssets placeholder = assetsProvisorios();
    const SceneAssets a = carregarAssets(f.dir.string());
    EXPECT_EQ(a.cores, placeholder.cores);
    ASSERT_EQ(a.fontes.size(), placeholder.fontes.size());
    EXPECT_EQ(a.fontes[0]->family, placeholder.fontes[0]->family);
    EXPECT_EQ(a.materiais[0]->name, placeholder.materiais[0]->name);
    EXPECT_EQ(a.nomesFundos, placeholder.nomesFundos);
    EXPECT_EQ(a.telas.size(), 1u);
}

}  // namespace
