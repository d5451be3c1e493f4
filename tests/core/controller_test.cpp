#include <gtest/gtest.h>

#include "../support/app.h"

using namespace promessas;
using promessas::testing::App;

TEST(Controller, OrderSettingDecidesNewestFirst) {
    for (auto [stored, expected] : std::vector<std::pair<int, bool>>{{-1, true}, {0, true}, {1, false}, {7, false}}) {
        auto dir = promessas::testing::freshDir("ordem");
        {
            App seed(1, dir, false);
            if (stored >= 0) seed.services.settings->SetInt("Ordenar", stored);
        }
        {
            App app(1, dir);
            EXPECT_EQ(app.controller().ordenarLista, expected) << stored;
            EXPECT_EQ(app.find("listaAdicionada")->Get<ListLayout>()->reversed, expected) << stored;
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(Controller, ResetGivesEveryCardItsDefaultLook) {
    // Each colour's card and share card, by their scene names, with the default look: the
    // colour's material, then the passage's and the reference's palette colours.
    struct Look {
        const char* card;
        const char* sharePassage;
        const char* shareReference;
        int material, passage, reference;
    };
    const Look looks[] = {
        {"pVermelha", "txt_menCompartilharVermelho", "txt_verCompartilharVermelho", 0, 1, 17},
        {"pLaranja", "txt_menCompartilharAmarelo", "txt_verCompartilharAmarelo", 1, 4, 7},
        {"pVerde", "txt_menCompartilharVerde", "txt_verCompartilharVerde", 2, 0, 4},
        {"pRoxa", "txt_menCompartilharRoxo", "txt_verCompartilharRoxo", 3, 1, 5},
        {"pAzul", "txt_menCompartilharAzul", "txt_verCompartilharAzul", 4, 0, 8},
    };
    App app;
    FundosCompartilhar& f = *app.controller().fComp;
    auto check = [&](const std::string& when) {
        for (const Look& l : looks) {
            SCOPED_TRACE(when + " " + l.card);
            SceneObject* card = app.find(l.card);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->Get<Surface>()->material, f.material[static_cast<std::size_t>(l.material)]);
            TextLabel* sharePassage = app.find(l.sharePassage)->Get<TextLabel>();
            TextLabel* shareReference = app.find(l.shareReference)->Get<TextLabel>();
            for (TextLabel* t : {childLabel(card, 0), sharePassage})
                EXPECT_EQ(t->color, f.cores[static_cast<std::size_t>(l.passage)]);
            for (TextLabel* t : {childLabel(card, 1), shareReference})
                EXPECT_EQ(t->color, f.cores[static_cast<std::size_t>(l.reference)]);
            for (TextLabel* t : {childLabel(card, 0), childLabel(card, 1), sharePassage, shareReference})
                EXPECT_EQ(t->font, f.fontes[111]);
        }
    };
    check("at start");
}

TEST(Controller, BackRestoresMenuAndLookButKeepsDraw) {
    App app;
    app.click("tema_fe");
    app.tap("caixinha");
    app.wait(1);
    Controller& c = app.controller();
    const std::string pal = c.pal, ver = c.ver;
    // Restyle the orange cards, then go back.
    c.txt_menCompartilharAmarelo->font = c.fComp->fontes[3];
    childLabel(c.pLaranja, 0)->color = Color{1, 2, 3, 255};
    auto background = makeMaterial("escolhido");
    c.comp_amarelo->Get<Surface>()->material = background;
    app.click("btnVoltar");
    EXPECT_TRUE(app.shown("painelMenu"));
    EXPECT_FALSE(app.find("painelPromessas")->active());
    EXPECT_FALSE(app.find("btnSalvar")->active());
    EXPECT_FALSE(app.find("btnCompartilhar")->active());
    EXPECT_EQ(c.txt_menCompartilharAmarelo->font, c.fComp->fontes[111]);
    EXPECT_EQ(childLabel(c.pLaranja, 0)->color, c.fComp->cores[4]);
    EXPECT_EQ(c.comp_amarelo->Get<Surface>()->material, background);  // a chosen background stays
    EXPECT_EQ(c.pal, pal);
    EXPECT_EQ(c.ver, ver);
}

TEST(Controller, BackgroundPickedFromTheList) {
    SceneAssets one = assetsProvisorios();
    one.telas = {makePicture("so_esta")};
    for (int seed = 1; seed < 6; ++seed) {
        App app(static_cast<std::uint64_t>(seed), {}, false);
        app.Start(one);
        EXPECT_EQ(app.find("fundo")->Get<Image>()->picture->name, "so_esta");
    }
    SceneAssets none = assetsProvisorios();
    none.telas.clear();
    App app(1, {}, false);
    app.Start(none);
    EXPECT_EQ(app.find("fundo")->Get<Image>()->picture, nullptr);
}

TEST(Controller, ShortStyleListsAreSkippedNotFatal) {
    SceneAssets small = assetsProvisorios();
    small.fontes.resize(10);
    small.cores.resize(3);
    small.materiais.resize(2);
    App app(1, {}, false);
    app.Start(small);
    Controller& c = app.controller();
    EXPECT_EQ(c.pVermelha->Get<Surface>()->material, small.materiais[0]);
    EXPECT_EQ(c.pVerde->Get<Surface>()->material, nullptr);
    EXPECT_EQ(childLabel(c.pVermelha, 0)->color, small.cores[1]);
    EXPECT_EQ(childLabel(c.pVermelha, 0)->font, nullptr);
    app.click("tema_ajuda");
    app.click("btnVoltar");
}

TEST(Caixinha, TapRecordsTheRevealedColourInOrder) {
    App app;
    app.click("tema_fe");
    app.tap("caixinha");
    Controller& c = app.controller();
    EXPECT_EQ(c.selecionado, c.pLaranja);
    EXPECT_EQ(c.selecioadoComp, c.comp_amarelo);
    EXPECT_EQ(c.mensagensSelecionadas,
              (std::vector<TextLabel*>{c.txt_menCompartilharAmarelo, childLabel(c.pLaranja, 0), c.txt_verCompartilharAmarelo,
                                       childLabel(c.pLaranja, 1)}));
    for (Animator* a : {c.promessa_vermelha, c.promessa_verde, c.promessa_roxa, c.promessa_azul})
        EXPECT_EQ(a->TriggerCount("saindo"), 0) << a->object()->name();
    EXPECT_EQ(c.promessa_laranja->TriggerCount("saindo"), 1);
    app.tap("caixinha");
    EXPECT_EQ(c.mensagensSelecionadas.size(), 4u);
    EXPECT_EQ(c.promessa_laranja->TriggerCount("saindo"), 2);
}

TEST(Caixinha, ButtonsAppearOneSecondAfterTheTap) {
    App app;
    app.click("tema_paz");
    app.tap("caixinha");
    for (const char* b : {"btnSalvar", "btnLista", "btnCompartilhar"}) EXPECT_FALSE(app.shown(b)) << b;
    app.wait(59.0 / 60);
    EXPECT_FALSE(app.shown("btnSalvar"));
    EXPECT_FALSE(app.controller().menuInferior->GetBool("menu"));
    app.wait(1.0 / 60);
    for (const char* b : {"btnSalvar", "btnLista", "btnCompartilhar"}) EXPECT_TRUE(app.shown(b)) << b;
    EXPECT_TRUE(app.controller().menuInferior->GetBool("menu"));
}

TEST(Caixinha, TapWithoutColourStillRevealsButtons) {
    for (const char* cor : {"", "Aleatorio"}) {
        App app;
        app.click("tema_amor");
        Controller& c = app.controller();
        c.cor = cor;
        c.selecionado = c.pAzul;
        app.tap("caixinha");
        EXPECT_TRUE(c.mensagensSelecionadas.empty());
        EXPECT_EQ(c.selecionado, c.pAzul);
        for (auto& b : kColorBindings) EXPECT_EQ((c.*b.animacao)->TriggerCount("saindo"), 0);
        app.wait(1);
        EXPECT_TRUE(app.shown("btnSalvar")) << cor;
    }
}

TEST(Caixinha, NewSelectionThenTapSwitchesColour) {
    App app;
    app.click("tema_reino");
    app.tap("caixinha");
    app.click("btnVoltar");
    app.click("tema_luto");
    app.tap("caixinha");
    Controller& c = app.controller();
    EXPECT_EQ(c.selecionado, c.pVerde);
    EXPECT_EQ(c.mensagensSelecionadas[0], c.txt_menCompartilharVerde);
    EXPECT_EQ(c.mensagensSelecionadas[3], childLabel(c.pVerde, 1));
}

TEST(Caixinha, RevealStopsWhenTheBoxIsHidden) {
    App app;
    app.click("tema_cura");
    app.tap("caixinha");
    app.click("btnVoltar");  // hides the promise panel, and so the box
    app.wait(2);
    EXPECT_FALSE(app.find("btnSalvar")->active());
    EXPECT_FALSE(app.controller().menuInferior->GetBool("menu"));
}
