// Share from a row of the saved list: the row read by `posicao`, the list at zero size, restore.
#include <gtest/gtest.h>

#include "partilha.h"
#include "saved/lista_salva.h"
#include "share/compartilhar.h"

using namespace promessas;
using namespace promessas::testing;

namespace {

// Saves one promise of each listed group, then opens the saved list.
ListaSalva& salvarEAbrir(App& app, std::initializer_list<int> grupos) {
    for (int g : grupos) {
        revelar(app, g);
        app.click("btnSalvar");
        app.click("btnVoltar");
    }
    revelar(app, 0);
    app.click("btnLista");
    return *app.scene->FindComponent<ListaSalva>();
}

BtnCompartilhar* botaoDaLinha(SceneObject* row) { return row->child(3)->child(0)->Get<BtnCompartilhar>(); }

TEST(PartilhaDaLista, ReadsThePressedRowByPosicaoWithTheListNewestFirst) {
    App app;
    ListaSalva& lista = salvarEAbrir(app, {0, 1, 4});
    Controller& c = app.controller();
    ASSERT_TRUE(c.ordenarLista);  // newest first: the layout shows the rows reversed
    ASSERT_TRUE(app.find("listaAdicionada")->Get<ListLayout>()->reversed);
    ASSERT_EQ(lista.instanciados.size(), 3u);
    const std::vector<SceneObject*> antes = lista.instanciados;
    eventos(app);

    // The orange promise, saved second: row 1 whatever the order shown.
    botaoDaLinha(lista.instanciados[1])->object()->Get<Button>()->Press();
    app.scene->Frame(0);
    EXPECT_EQ(app.text("txt_menCompartilharAmarelo"), lista.saveLoad.passagem[1]);
    EXPECT_EQ(app.text("txt_verCompartilharAmarelo"), lista.saveLoad.versiculo[1]);
    EXPECT_TRUE(app.shown("comp_amarelo"));
    for (const char* other : {"comp_vermelo", "comp_verde", "comp_roxo", "comp_azul"}) EXPECT_FALSE(app.shown(other)) << other;
    EXPECT_EQ(c.promessasSalvas->scale(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(c.promessasSalvas->active());  // present, only at zero size
    EXPECT_FALSE(app.shown("menu_Principal"));
    EXPECT_TRUE(c.anim_compartilhar->GetBool("compartilhar"));

    app.wait(4.0);
    EXPECT_EQ(chamadas(eventos(app)), Json({"ads:banner-hide", "screen:orientation", "capture:request", "capture:loaded",
                                            "share:image", "screen:orientation", "ads:banner-show"}));
    EXPECT_EQ(c.promessasSalvas->scale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(lista.instanciados, antes);  // same rows, same order
    EXPECT_TRUE(app.shown("menu_Principal"));
    EXPECT_FALSE(c.anim_compartilhar->GetBool("compartilhar"));
    EXPECT_EQ(orientationName(app.services.screen->GetOrientation()), std::string("portrait"));
    EXPECT_TRUE(app.shown("comp_amarelo"));  // stays until the next switch
}

TEST(PartilhaDaLista, ADrawnShareAfterAListShareOfTheSameColourShowsTheDrawAgain) {
    App app;
    ListaSalva& lista = salvarEAbrir(app, {0});
    Controller& c = app.controller();
    // A different red promise is drawn now.
    c.pal = "a promessa sorteada";
    c.ver = "(Salmo 1:1)";
    botaoDaLinha(lista.instanciados[0])->object()->Get<Button>()->Press();
    app.wait(4.0);
    EXPECT_EQ(app.text("txt_menCompartilharVermelho"), lista.saveLoad.passagem[0]);
    c.Btn_Compartilhar();
    app.scene->Frame(0);
    EXPECT_EQ(app.text("txt_menCompartilharVermelho"), "a promessa sorteada");
    EXPECT_EQ(app.text("txt_verCompartilharVermelho"), "(Salmo 1:1)");
}

TEST(PartilhaDaLista, ARowIndexOutsideTheListSharesNothing) {
    App app;
    ListaSalva& lista = salvarEAbrir(app, {2});
    BtnCompartilhar* b = botaoDaLinha(lista.instanciados[0]);
    eventos(app);
    for (int posicao : {1, -1}) {
        b->posicao = posicao;
        b->Btn_Compartilhar();
        app.wait(4.0);
        EXPECT_TRUE(eventos(app).empty()) << posicao;
    }
    EXPECT_EQ(app.controller().promessasSalvas->scale(), (Vec3{1, 1, 1}));
}

TEST(PartilhaDaLista, ARowRebuiltAwayBeforeTheLoadBackDoesNotCrash) {
    App app;
    ListaSalva& lista = salvarEAbrir(app, {3});
    botaoDaLinha(lista.instanciados[0])->object()->Get<Button>()->Press();
    app.wait(1.0);  // capture requested by the row's button
    lista.CarregaLista();  // the rows are made anew: the old button is gone
    app.scene->Frame(0);
    eventos(app);
    app.wait(3.0);
    EXPECT_EQ(chamadas(eventos(app)), Json({"capture:loaded"}));
}

// A share cut short by leaving the list (its capture already asked for), then the list opened
// again: the rows are new ones, the old button never hears back, and the new one shares nothing.
TEST(PartilhaDaLista, AShareCutShortByLeavingTheListDoesNotReachTheNextOpeningsRows) {
    App app;
    ListaSalva& lista = salvarEAbrir(app, {0, 2});
    // New rows may sit where the old ones were: their buttons are told apart by when they were made.
    std::vector<std::uint64_t> antes;
    for (SceneObject* row : lista.instanciados) antes.push_back(scene_memory::identity(botaoDaLinha(row)));
    botaoDaLinha(lista.instanciados[1])->object()->Get<Button>()->Press();
    app.wait(1.0);
    app.click("btnVoltarListaSalvar");
    app.click("btnLista");
    ASSERT_EQ(lista.instanciados.size(), antes.size());
    for (std::size_t i = 0; i < antes.size(); ++i)
        EXPECT_NE(scene_memory::identity(botaoDaLinha(lista.instanciados[i])), antes[i]) << "row " << i;
    for (SceneObject* row : lista.instanciados) {
        EXPECT_EQ(botaoDaLinha(row)->passagem(), "");
        EXPECT_EQ(botaoDaLinha(row)->versiculo(), "");
    }
    eventos(app);
    app.wait(3.0);
    EXPECT_EQ(chamadas(eventos(app)), Json({"capture:loaded"}));
}

// What the driver prints of a row's share button follows the row it belongs to.
TEST(PartilhaDaLista, FieldsShowTheRowTheButtonShares) {
    App app;
    ListaSalva& lista = salvarEAbrir(app, {1, 3});
    for (std::size_t i = 0; i < lista.instanciados.size(); ++i) {
        SCOPED_TRACE(i);
        BtnCompartilhar* b = botaoDaLinha(lista.instanciados[i]);
        b->Btn_Compartilhar();
        Json f = b->Fields();
        EXPECT_EQ(f["lista"], "lista");
        EXPECT_EQ(f["controller"], "Controller");
        EXPECT_EQ(f["posicao"], static_cast<int>(i));
        EXPECT_EQ(f["cor"], lista.saveLoad.cor[i].str());
        EXPECT_EQ(f["passagem"], lista.saveLoad.passagem[i].str());
        EXPECT_EQ(f["versiculo"], lista.saveLoad.versiculo[i].str());
    }
    EXPECT_NE(lista.saveLoad.cor[0], lista.saveLoad.cor[1]);  // so a stale field would show
}

}  // namespace
