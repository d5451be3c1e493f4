// Personalisation: the lists built once, backgrounds with their colour schemes, fonts.
#include <gtest/gtest.h>

#include <set>

#include "partilha.h"
#include "share/compartilhar.h"
#include "share/esquemas_cores.h"

using namespace promessas;
using namespace promessas::testing;

namespace {

// Cells of the colour scheme table, typed from the product's table, not from the data file.
struct Celula {
    int id;
    int passagem, referencia;
};
const Celula kCelulas[] = {
    {0, 1, 17},    {4, 4, 5},     {7, 9, 1},     {11, 4, 10},   {14, 0, 4},    {16, 5, 2},   {20, 13, 11},
    {21, 15, 13},  {36, 11, 3},   {44, 0, 0},    {48, 1, 0},    {52, 3, 0},    {67, 2, 2},   {81, 17, 15},
    {85, 13, 0},   {95, 5, 5},    {108, 17, 17}, {114, 13, 3},  {126, 13, 13}, {139, 11, 11}, {142, 13, 3},
    {144, 11, 11}, {1000, 1, 17}, {1001, 4, 7},  {1002, 0, 4},  {1003, 1, 5},  {1004, 0, 8},
};

TEST(EsquemasCores, MatchTheTableAndCoverExactlyTheBackgroundIds) {
    for (auto& k : kCelulas) {
        auto e = esquemaDoFundo(k.id);
        ASSERT_TRUE(e) << k.id;
        EXPECT_EQ(*e, (EsquemaCores{k.passagem, k.referencia})) << k.id;
    }
    for (int id : {-1, 145, 500, 999, 1005, 2000}) EXPECT_FALSE(esquemaDoFundo(id)) << id;
    std::set<int> ids, usados;
    for (auto& [id, e] : esquemasCores()) {
        ids.insert(id);
        usados.insert(e.passagem);
        usados.insert(e.referencia);
    }
    EXPECT_EQ(ids.size(), 150u);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 1004);
    EXPECT_EQ(usados, (std::set<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 15, 17}));
    // The solid backgrounds bring the five default pairs, in colour-key order.
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(*esquemaDoFundo(1000 + g), (EsquemaCores{kColorBindings[g].corPassagem, kColorBindings[g].corReferencia}));
}

TEST(Personalizar, FontButtonsAreBuiltOnceInOrder) {
    App app;
    revelar(app, 0);
    Controller& c = app.controller();
    FundosCompartilhar& f = *c.fComp;
    app.click("btnPersonalizarFontes");
    ASSERT_EQ(f.botoesFontes.size(), f.fontes.size());
    ASSERT_EQ(f.botoesFontes.size(), 112u);
    SceneObject* local = f.localInstanciarFontes;
    ASSERT_EQ(local->childCount(), 112u);
    for (std::size_t i = 0; i < f.fontes.size(); ++i) {
        SceneObject* b = f.botoesFontes[i];
        ASSERT_EQ(b, local->child(i));
        EXPECT_EQ(b->Get<BtnFontes>()->id, static_cast<int>(i));
        EXPECT_EQ(childLabel(b, 0)->font, f.fontes[i]);
        EXPECT_EQ(childLabel(b, 1)->text, std::to_string(i));
    }
    EXPECT_TRUE(app.shown("perso_fontes"));
    EXPECT_FALSE(app.shown("perso_fundos"));
    EXPECT_TRUE(c.bool_fontes);
    EXPECT_TRUE(c.menuConfig->GetBool("menu"));

    app.click("btnPersonalizarFundos");
    app.click("btnPersonalizarFontes");
    EXPECT_EQ(local->childCount(), 112u);
    EXPECT_EQ(f.botoesFontes.size(), 112u);
    EXPECT_TRUE(app.shown("perso_fontes"));
    EXPECT_FALSE(app.shown("perso_fundos"));
    // The copies are ready to press: they found the controller before their first frame.
    EXPECT_EQ(Json(f.botoesFontes[3]->Get<BtnFontes>()->Fields())["controller"], "Controller");
}

TEST(Personalizar, BackgroundButtonsAreBuiltOnceWithTheirThumbnails) {
    App app;
    revelar(app, 0);
    Controller& c = app.controller();
    FundosCompartilhar& f = *c.fComp;
    app.click("btnPersonalizarFundos");
    app.click("btnPersonalizarFundos");
    ASSERT_EQ(f.botoes.size(), 145u);
    ASSERT_EQ(f.localInstanciarFundos->childCount(), 145u);
    for (std::size_t i : {std::size_t{0}, std::size_t{7}, std::size_t{144}}) {
        SceneObject* b = f.botoes[i];
        EXPECT_EQ(b->Get<BtnFundos>()->id, static_cast<int>(i));
        EXPECT_EQ(b->Get<Image>()->picture, f.fundosBotoes[i]);
        EXPECT_EQ(childLabel(b, 0)->text, std::to_string(i));
    }
    EXPECT_TRUE(app.shown("perso_fundos"));
    EXPECT_FALSE(app.shown("perso_fontes"));
    EXPECT_TRUE(app.shown("corSolida1000"));  // the scene's solid buttons sit beside the generated ones
}

TEST(Personalizar, AnyOtherTipoOnlySetsMenu) {
    App app;
    Controller& c = app.controller();
    c.Btn_Personalizar("outro");
    EXPECT_TRUE(c.menuConfig->GetBool("menu"));
    EXPECT_FALSE(c.bool_fundos);
    EXPECT_FALSE(c.bool_fontes);
    EXPECT_FALSE(c.perso_fundos->active());
    EXPECT_FALSE(c.perso_fontes->active());
}

struct Escolha {
    int grupo;
    std::vector<int> fundos;  // chosen in order; the last one decides
    int passagem, referencia;  // expected palette indices
};

class EscolhaDeFundo : public ::testing::TestWithParam<Escolha> {};

TEST_P(EscolhaDeFundo, PutsTheBackgroundAndItsColoursOnBothCards) {
    const Escolha k = GetParam();
    App app;
    revelar(app, k.grupo);
    Controller& c = app.controller();
    FundosCompartilhar& f = *c.fComp;
    app.click("btnPersonalizarFundos");
    for (int id : k.fundos) app.click(id >= 1000 ? "corSolida" + std::to_string(id) : "localInstanciarFundos/#" + std::to_string(id));
    const int id = k.fundos.back();
    const ColorBindings& b = kColorBindings[k.grupo];
    MaterialPtr esperado = id >= 1000 ? app.find("corSolida" + std::to_string(id))->Get<BtnFundos>()->corSolida : f.personalizado;
    EXPECT_EQ((c.*b.card)->Get<Surface>()->material, esperado);
    EXPECT_EQ((c.*b.comp)->Get<Surface>()->material, esperado);
    if (id < 1000) {
        EXPECT_EQ(f.personalizado->mainPicture, f.fundosCompartilhar[static_cast<std::size_t>(id)]);
    }
    EXPECT_EQ((c.*b.compPassagem)->color, f.cores[static_cast<std::size_t>(k.passagem)]);
    EXPECT_EQ(childLabel(c.*b.card, 0)->color, f.cores[static_cast<std::size_t>(k.passagem)]);
    EXPECT_EQ((c.*b.compReferencia)->color, f.cores[static_cast<std::size_t>(k.referencia)]);
    EXPECT_EQ(childLabel(c.*b.card, 1)->color, f.cores[static_cast<std::size_t>(k.referencia)]);
    EXPECT_TRUE(app.shown("fundosComp"));
}

INSTANTIATE_TEST_SUITE_P(Casos, EscolhaDeFundo,
                         ::testing::Values(Escolha{0, {7}, 9, 1},           // picture background on red
                                           Escolha{2, {1002}, 0, 4},        // solid background, green pair
                                           Escolha{3, {14, 1000}, 1, 17},   // the second choice replaces both
                                           Escolha{1, {1003, 21}, 15, 13},  // solid then picture
                                           Escolha{4, {144}, 11, 11}));

TEST(Personalizar, ABackgroundWithoutASchemeKeepsTheColours) {
    App app;
    revelar(app, 0);
    Controller& c = app.controller();
    FundosCompartilhar& f = *c.fComp;
    f.fundosCompartilhar.push_back(makePicture("fundo_145"));
    app.click("btnPersonalizarFundos");
    const Color antes = c.txt_menCompartilharVermelho->color;
    BtnFundos* b = f.botoes[0]->Get<BtnFundos>();
    b->id = 145;
    b->Btn_SetaFundo();
    EXPECT_EQ(f.personalizado->mainPicture->name, "fundo_145");
    EXPECT_EQ(c.comp_vermelo->Get<Surface>()->material, f.personalizado);
    EXPECT_EQ(c.txt_menCompartilharVermelho->color, antes);
}

TEST(Personalizar, APictureMissingFromTheListChangesNothing) {
    App app;
    revelar(app, 0);
    Controller& c = app.controller();
    app.click("btnPersonalizarFundos");
    app.click("corSolida1001");
    MaterialPtr solido = c.comp_vermelo->Get<Surface>()->material;
    c.fComp->fundosCompartilhar.resize(5);
    app.click("localInstanciarFundos/#7");
    EXPECT_EQ(c.comp_vermelo->Get<Surface>()->material, solido);
    EXPECT_EQ(c.pVermelha->Get<Surface>()->material, solido);
    EXPECT_EQ(c.txt_menCompartilharVermelho->color, c.fComp->cores[4]);
}

TEST(Personalizar, ChoicesBeforeAnyBoxTapChangeNoCard) {
    App app;
    Controller& c = app.controller();
    ASSERT_TRUE(c.mensagensSelecionadas.empty());
    std::vector<MaterialPtr> materiais;
    for (auto& b : kColorBindings) materiais.push_back((c.*b.card)->Get<Surface>()->material);
    c.Btn_Personalizar("fundos");
    app.scene->Frame(0);
    app.click("localInstanciarFundos/#7");
    app.click("corSolida1002");
    c.Btn_Personalizar("fontes");
    app.scene->Frame(0);
    app.click("localInstanciarFontes/#3");
    for (std::size_t g = 0; g < 5; ++g) {
        EXPECT_EQ((c.*kColorBindings[g].card)->Get<Surface>()->material, materiais[g]);
        EXPECT_EQ((c.*kColorBindings[g].comp)->Get<Surface>()->material, nullptr);
        EXPECT_EQ((c.*kColorBindings[g].compPassagem)->font, c.fComp->fontes[111]);
    }
    EXPECT_TRUE(app.shown("fundosComp"));
}

TEST(Personalizar, FontAndBackgroundChoicesKeepEachOther) {
    App app;
    revelar(app, 1);
    Controller& c = app.controller();
    FundosCompartilhar& f = *c.fComp;
    app.click("btnPersonalizarFontes");
    app.click("localInstanciarFontes/#5");
    for (TextLabel* t : c.mensagensSelecionadas) EXPECT_EQ(t->font, f.fontes[5]);
    EXPECT_EQ(Json(f.botoesFontes[5]->Get<BtnFontes>()->Fields())["fCompartilhar"], "fComp");
    app.click("btnPersonalizarFundos");
    app.click("localInstanciarFundos/#7");
    for (TextLabel* t : c.mensagensSelecionadas) EXPECT_EQ(t->font, f.fontes[5]);  // font kept
    app.click("btnPersonalizarFontes");
    app.click("localInstanciarFontes/#9");
    EXPECT_EQ(c.txt_menCompartilharAmarelo->color, f.cores[9]);  // colours kept
    EXPECT_EQ(c.txt_verCompartilharAmarelo->color, f.cores[1]);
    for (TextLabel* t : c.mensagensSelecionadas) EXPECT_EQ(t->font, f.fontes[9]);
}

TEST(Personalizar, TheSharedPictureShowsTheChosenBackground) {
    App app;
    revelar(app, 0);
    Controller& c = app.controller();
    app.click("btnPersonalizarFundos");
    app.click("localInstanciarFundos/#7");
    app.click("btnVoltar");  // the reset keeps a share card's background
    revelar(app, 0);
    app.click("btnCompartilhar");
    EXPECT_EQ(c.comp_vermelo->Get<Surface>()->material, c.fComp->personalizado);
    EXPECT_EQ(c.fComp->personalizado->mainPicture->name, "fundo_007");
    EXPECT_EQ(c.txt_menCompartilharVermelho->font, c.fComp->fontes[111]);
}

}  // namespace
