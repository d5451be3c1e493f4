#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "../support/app.h"
#include "catalogue/menu.h"
#include "platform/content_folder.h"

using namespace promessas;
using promessas::testing::App;

TEST(Catalogo, ThemeSizesAndTotals) {
    App app;
    Promessa* p = Promessa::instance;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->l_provisao.size(), 43u);
    EXPECT_EQ(p->v_provisao.size(), 43u);
    EXPECT_EQ(p->l_amizade.size(), 3u);
    std::size_t total = 0;
    std::map<std::string, std::size_t> byGroup;
    for (auto& t : temas()) {
        const auto* l = p->Passagens(t.stem);
        const auto* v = p->Referencias(t.stem);
        ASSERT_NE(l, nullptr) << t.stem;
        EXPECT_EQ(l->size(), v->size()) << t.stem;
        EXPECT_GE(l->size(), 3u) << t.stem;
        EXPECT_LE(l->size(), 43u) << t.stem;
        total += l->size();
        byGroup[t.color] += l->size();
    }
    EXPECT_EQ(temas().size(), 71u);
    EXPECT_EQ(total, 989u);
    EXPECT_EQ(byGroup["Vermelho"], 165u);
    EXPECT_EQ(byGroup["Laranja"], 187u);
    EXPECT_EQ(byGroup["Verde"], 156u);
    EXPECT_EQ(byGroup["Roxo"], 281u);
    EXPECT_EQ(byGroup["Azul"], 200u);
}

TEST(Catalogo, ReferencesInOrderWithRepeatsKept) {
    App app;
    Promessa* p = Promessa::instance;
    EXPECT_EQ(p->v_aflicao.front(), "(Gênesis 16:12)");
    EXPECT_EQ(p->v_aflicao.at(21), "(II Coríntios 12:9)");
    ASSERT_EQ(p->v_evangelista.size(), 20u);
    EXPECT_EQ(p->v_evangelista[10], p->v_evangelista[0]);
    EXPECT_EQ(p->v_crianca[4], p->v_crianca[1]);
    // Passage i travels with reference i.
    EXPECT_EQ(p->l_vidaEterna[14], "vidaEterna 14");
}

TEST(Catalogo, GroupTablesCoverEveryThemeIndexOnce) {
    for (int g = 0; g < 5; ++g)
        for (int i = 0; i < kTemasPorGrupo[g]; ++i) EXPECT_NE(temaPorIndice(g, i), nullptr) << g << "/" << i;
    EXPECT_EQ(temaPorIndice(4, 12)->stem, "temor");  // after velhice, as the draw numbers them
    EXPECT_EQ(temaPorIndice(0, 14), nullptr);
    EXPECT_EQ(temaPorChave("Laranja", "Felicida de Deus")->stem, "felicidadeDeus");
    EXPECT_EQ(temaPorChave("Azul", "Reino")->stem, "reino");
}

TEST(Catalogo, SecondCatalogueRemovesItselfOnReload) {
    App app;
    Promessa* first = Promessa::instance;
    app.scene->UnloadScene();
    construirCena(*app.scene, assetsProvisorios());
    app.scene->Frame(0);
    EXPECT_EQ(Promessa::instance, first);
    int catalogues = 0;
    std::function<void(SceneObject&)> count = [&](SceneObject& o) {
        if (o.Get<Promessa>()) ++catalogues;
        for (auto& c : o.children()) count(*c);
    };
    count(app.scene->root());
    count(app.scene->persistentRoot());
    EXPECT_EQ(catalogues, 1);
    EXPECT_EQ(first->l_provisao.size(), 43u);  // not filled a second time
    EXPECT_EQ(app.text("Aleatorio"), "989");
}

TEST(Catalogo, MissingPassageFileStillRunsWithReferences) {
    const std::string before = Promessa::arquivoDePassagens();
    Promessa::DefinirArquivoDePassagens("/nonexistent/passagens.json");
    {
        App app;
        EXPECT_EQ(Promessa::instance->l_aflicao.size(), 22u);
        EXPECT_EQ(Promessa::instance->l_aflicao[0], "");
        app.click("tema_aflicao");
        EXPECT_FALSE(app.text("pVermelha_referencia").empty());
    }
    Promessa::DefinirArquivoDePassagens(before);
}

// The tables compiled in are the data file's themes, in its order, and the import's texts.
TEST(Catalogo, CompiledTablesFollowTheDataFiles) {
    std::ifstream in(PROMESSAS_SOURCE_DIR "/data/catalogo.json");
    const Json data = Json::parse(in);
    const Json& themes = data.at("themes");
    ASSERT_EQ(temas().size(), themes.size());
    std::vector<std::string> menuOrder(themes.size());
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const Json& d = themes[i];
        const Tema& t = temas()[i];
        EXPECT_EQ(t.stem, d.at("stem"));
        EXPECT_EQ(t.key, d.at("key")) << t.stem;
        EXPECT_EQ(t.color, d.at("color")) << t.stem;
        EXPECT_EQ(t.index, d.at("index")) << t.stem;
        EXPECT_EQ(t.label, d.at("label")) << t.stem;
        EXPECT_EQ(t.title, d.at("title")) << t.stem;
        EXPECT_EQ(std::vector<std::string>(t.references.begin(), t.references.end()),
                  d.at("references").get<std::vector<std::string>>())
            << t.stem;
        menuOrder.at(d.at("menuOrder").get<std::size_t>()) = t.label;
    }
    // The menu declares its labels in the data's menu order (its fields print in that order).
    App app;
    std::vector<std::string> declared;
    const Json fields = app.scene->FindComponent<Menu>()->Fields();
    for (auto& [name, value] : fields.items()) {
        if (name != "controller" && name != "Aleatorio" && name != "subject" && name != "body") declared.push_back(name);
    }
    EXPECT_EQ(declared, menuOrder);
    EXPECT_EQ(declared.front(), "Aflicao");
    EXPECT_EQ(declared.at(28), "Justificacao");  // before Justica, not alphabetical

    // Texts: the build's import when it made one, else empty.
    const std::filesystem::path imported = PROMESSAS_ASSET_DIR "/passagens.json";
    Json texts = Json::object();
    if (std::filesystem::exists(imported)) texts = Json::parse(std::ifstream(imported));
    std::size_t k = 0, nonEmpty = 0;
    for (const Tema& t : temas()) {
        for (std::size_t i = 0; i < t.references.size(); ++i, ++k) {
            const std::string want = texts.contains(t.stem) ? texts[t.stem].at(i).get<std::string>() : "";
            EXPECT_EQ(gerado::kPassagens[k], want) << t.stem << " " << i;
            nonEmpty += !want.empty();
        }
    }
    EXPECT_EQ(k, 989u);
    if (std::filesystem::exists(imported)) {
        EXPECT_EQ(nonEmpty, 989u);
    }
}

// A run without an explicit content folder uses the look lists compiled in: the same as
// reading the data files they come from, with the pictures of the build's content folder.
TEST(Assets, CompiledLookListsMatchTheContentFiles) {
    const char* before = std::getenv("PROMESSAS_ASSET_DIR");
    const std::string saved = before ? before : "";
    unsetenv("PROMESSAS_ASSET_DIR");
    const SceneAssets compiled = assetsDoConteudo();
    if (!saved.empty()) setenv("PROMESSAS_ASSET_DIR", saved.c_str(), 1);
    const SceneAssets read = carregarAssets(PROMESSAS_SOURCE_DIR "/data");
    EXPECT_EQ(compiled.cores, read.cores);
    ASSERT_EQ(compiled.fontes.size(), read.fontes.size());
    for (std::size_t i = 0; i < read.fontes.size(); ++i) EXPECT_EQ(compiled.fontes[i]->family, read.fontes[i]->family) << i;
    ASSERT_EQ(compiled.materiais.size(), read.materiais.size());
    for (std::size_t i = 0; i < read.materiais.size(); ++i) {
        EXPECT_EQ(compiled.materiais[i]->name, read.materiais[i]->name);
        EXPECT_EQ(compiled.materiais[i]->color, read.materiais[i]->color);
    }
    ASSERT_EQ(compiled.solidos.size(), read.solidos.size());
    for (std::size_t i = 0; i < read.solidos.size(); ++i) {
        EXPECT_EQ(compiled.solidos[i].nome, read.solidos[i].nome);
        EXPECT_EQ(compiled.solidos[i].cor, read.solidos[i].cor);
    }
    EXPECT_EQ(compiled.nomesFundos, read.nomesFundos);
    // Same pictures, as files of the content folder rather than of data/.
    const std::string content = contentFolder();
    auto pictures = [](const std::vector<PicturePtr>& v, const std::string& folder) {
        std::vector<std::string> out;
        for (auto& p : v) {
            EXPECT_EQ(p->path.rfind(folder + "/", 0), 0u) << p->path;
            out.push_back(p->name + " " + p->path.substr(std::min(p->path.size(), folder.size())));
        }
        return out;
    };
    const std::string data = PROMESSAS_SOURCE_DIR "/data";
    EXPECT_EQ(pictures(compiled.fundosCompartilhar, content), pictures(read.fundosCompartilhar, data));
    EXPECT_EQ(pictures(compiled.fundosBotoes, content), pictures(read.fundosBotoes, data));
    EXPECT_EQ(pictures(compiled.telas, content), pictures(read.telas, data));
    // The real lists, not placeholders.
    EXPECT_NE(read.fontes.front()->family, "Fonte 0");
    EXPECT_NE(read.nomesFundos.front(), "Fundo 0");
}

TEST(Menu, CountsTotalAndSetting) {
    App app;
    app.services.settings->SetInt("TotalPromessas", 5);  // left by an earlier run
    app.scene->UnloadAll();
    app.Start();
    EXPECT_EQ(app.services.settings->GetInt("TotalPromessas"), 989);
    EXPECT_EQ(app.text("Aleatorio"), "989");
    int sum = 0;
    Menu* menu = app.scene->FindComponent<Menu>();
    for (auto& t : temas()) {
        TextLabel* l = *menu->LabelField(t.label);
        ASSERT_NE(l, nullptr) << t.label;
        EXPECT_EQ(l->text, std::to_string(t.references.size())) << t.label;
        sum += std::stoi(l->text);
    }
    EXPECT_EQ(sum, 989);
    EXPECT_EQ(app.text("ReinoMessianico"), "21");
    // Labels declared in another order than the catalogue still show their own theme.
    for (auto [label, n] : std::vector<std::pair<std::string, const char*>>{
             {"Amizade", "3"}, {"Amor", "8"}, {"AmorDeus", "13"}, {"Anjo", "13"}, {"Ansiedade", "4"}})
        EXPECT_EQ(app.text(label), n) << label;
}

TEST(Menu, EmptyThemeShowsZeroAndReferenceListsPlayNoPart) {
    App app;
    Promessa::instance->l_luto.clear();                 // 4 fewer
    Promessa::instance->v_amor.push_back("(Extra 1:1)");  // references are not counted
    app.scene->UnloadScene();                           // the menu counts again on reload
    construirCena(*app.scene, assetsProvisorios());
    app.scene->Frame(0);
    EXPECT_EQ(app.text("Luto"), "0");
    EXPECT_EQ(app.text("Amor"), "8");
    EXPECT_EQ(app.text("Aleatorio"), "985");
    EXPECT_EQ(app.services.settings->GetInt("TotalPromessas"), 985);
    // Drawing from the emptied theme finds nothing to show and does not fail.
    app.click("tema_luto");
    EXPECT_EQ(app.controller().cor, "Verde");
}

// Without a catalogue the menu writes nothing, and a draw finds nothing to show.
TEST(Menu, NoCatalogueWritesNeitherCountsNorTotalAndDrawsNothing) {
    App app;
    Promessa* cat = Promessa::instance;
    struct Restore {
        Promessa* cat;
        ~Restore() { Promessa::instance = cat; }
    } restore{cat};
    Promessa::instance = nullptr;
    app.services.settings->SetInt("TotalPromessas", 5);
    Menu* menu = app.scene->FindComponent<Menu>();
    for (const char* label : {"Aleatorio", "Aflicao", "ReinoMessianico"}) (*menu->LabelField(label))->text = "antes";
    menu->OnFirstFrame();  // counts again
    EXPECT_EQ(app.services.settings->GetInt("TotalPromessas"), 5);
    for (const char* label : {"Aleatorio", "Aflicao", "ReinoMessianico"}) EXPECT_EQ(app.text(label), "antes") << label;

    app.click("tema_fe");
    Controller& c = app.controller();
    EXPECT_EQ(c.cor, "Laranja");
    EXPECT_EQ(c.pal, "");
    EXPECT_EQ(app.text("pLaranja_referencia"), "");
    app.click("btnVoltar");
    app.click("tema_aleatorio");
    EXPECT_NE(indiceCor(c.cor), -1) << c.cor;
    EXPECT_EQ(c.random3, 0);
    EXPECT_EQ(c.ver, "");
}

TEST(Menu, SelectionSetsDrawThenSwapsPanels) {
    App app;
    app.click("tema_misericordia");
    Controller& c = app.controller();
    EXPECT_EQ(c.cor, "Verde");
    EXPECT_EQ(c.categoria, "Misericordia");
    EXPECT_EQ(c.ver, app.text("pVerde_referencia"));
    EXPECT_EQ(c.pal.rfind("misericordia ", 0), 0u);
    EXPECT_FALSE(app.shown("painelMenu"));
    EXPECT_TRUE(app.shown("painelPromessas"));
}

TEST(Menu, RandomSelectionNeverLeavesAleatorio) {
    App app(42);
    for (int i = 0; i < 50; ++i) {
        app.click("tema_aleatorio");
        EXPECT_NE(indiceCor(app.controller().cor), -1) << app.controller().cor;
        EXPECT_EQ(app.controller().categoria, "Aleatorio");
        app.click("btnVoltar");
    }
}
