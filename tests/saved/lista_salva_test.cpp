// The saved list screen: saving the draw, the rows, the counter, screen switching and the order.
#include <gtest/gtest.h>

#include "../support/app.h"
#include "share/compartilhar.h"

namespace promessas::testing {
namespace {

TEST(DataDoSalvamento, FollowsTheDisplayPattern) {
    struct Caso {
        LocalDateTime t;
        const char* texto;
    };
    const Caso casos[] = {
        {{2024, 3, 5, 14, 7, 0}, "05/03/2024 - 14:07"},
        {{2024, 12, 31, 0, 0, 59}, "31/12/2024 - 00:00"},
        {{999, 1, 9, 9, 5, 0}, "09/01/999 - 09:05"},
        {{10000, 7, 20, 23, 59, 0}, "20/07/10000 - 23:59"},
    };
    for (const auto& c : casos) EXPECT_EQ(textoDaData(c.t), c.texto);
}

TEST(BtnSalvar, AppendsTheDrawWithItsDateWritesTheFileAndHidesTheButton) {
    DataFolder p;
    App app(p.dir);
    app.draw("tema_amorDeus");
    ASSERT_TRUE(app.shown("btnSalvar"));
    const Controller& c = app.controller();
    app.click("btnSalvar");
    EXPECT_FALSE(app.find("btnSalvar")->active());

    const SaveLoad& s = app.store();
    ASSERT_EQ(s.passagem.size(), 1u);
    EXPECT_EQ(s.cor[0], "Vermelho");
    EXPECT_EQ(s.passagem[0], c.pal);
    EXPECT_EQ(s.versiculo[0], c.ver);
    EXPECT_FALSE(c.ver.empty());
    EXPECT_EQ(s.data[0], "05/03/2024 - 14:07");
    Json j = Json::parse(readFile(p.saveFile()));
    EXPECT_EQ(j["versiculo"][0], c.ver);
    EXPECT_EQ(j["data"][0], "05/03/2024 - 14:07");
}

TEST(BtnSalvar, TheSameDrawSavedTwiceIsTwoEntries) {
    DataFolder p;
    App app(p.dir);
    app.draw("tema_paz");
    app.click("btnSalvar");
    app.click("btnLista");
    app.click("btnVoltarListaSalvar");  // the second way back shows the save button again
    ASSERT_TRUE(app.shown("btnSalvar"));
    app.click("btnSalvar");
    EXPECT_EQ(app.store().versiculo.size(), 2u);
    EXPECT_EQ(app.store().versiculo[0], app.store().versiculo[1]);
    app.click("btnLista");
    EXPECT_EQ(app.text("qtd_promessas"), "2/989");
}

TEST(BtnSalvar, AFailedWriteKeepsTheEntryForTheNextWrite) {
    DataFolder p;
    App app(p.dir);
    app.draw();
    const std::string caminho = app.store().path;
    writeFile(p.dir / "bloqueio", "x");
    app.store().path = (p.dir / "bloqueio" / "Promessas.txt").string();
    CapturedDiagnostics reported;
    app.click("btnSalvar");
    EXPECT_NE(reported.take(), "");
    EXPECT_EQ(app.store().passagem.size(), 1u);
    EXPECT_FALSE(app.find("btnSalvar")->active());

    app.store().path = caminho;
    app.click("btnLista");
    app.click("btnVoltarListaSalvar");
    app.click("btnSalvar");
    Json j = Json::parse(readFile(p.saveFile()));
    EXPECT_EQ(j["passagem"].size(), 2u);
}

// Store with one entry per colour key plus one with a foreign key.
class ListaComLinhas : public ::testing::Test {
protected:
    void SetUp() override {
        SaveLoad s = testStore(5, p.saveFile());
        s.passagem.push_back("estrangeira");
        s.versiculo.push_back("(Êxodo 6:7)");
        s.cor.push_back("Aleatorio");
        s.data.push_back("07/03/2024 - 08:30");
        ASSERT_TRUE(s.Save());
        app = std::make_unique<App>(p.dir);
    }
    DataFolder p;
    std::unique_ptr<App> app;
};

TEST_F(ListaComLinhas, EachRowShowsItsEntryInStoreOrderWithItsColours) {
    app->click("btnLista");
    ListaSalva& l = app->savedList();
    ASSERT_EQ(l.instanciados.size(), 6u);
    ASSERT_EQ(app->rowCount(), 6u);
    EXPECT_EQ(app->text("qtd_promessas"), "6/989");

    struct Cores {
        Color fundo, passagem, referencia;
    };
    const Cores esperado[5] = {
        {{166, 0, 0, 255}, {255, 255, 255, 255}, {155, 166, 0, 255}},
        {{245, 239, 0, 255}, {106, 0, 0, 255}, {151, 0, 255, 255}},
        {{87, 245, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}},
        {{138, 0, 245, 255}, {255, 255, 255, 255}, {255, 166, 0, 255}},
        {{0, 159, 245, 255}, {53, 0, 43, 255}, {99, 3, 0, 255}},
    };
    const SceneObject* modelo = l.modelo;
    const Color dataDoModelo = childLabel(modelo, 4)->color;
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        SceneObject* row = l.instanciados[i];
        EXPECT_EQ(row, app->find("listaAdicionada")->child(i));
        EXPECT_EQ(childLabel(row, 1)->text, app->store().passagem[i]);
        EXPECT_EQ(childLabel(row, 2)->text, app->store().versiculo[i]);
        EXPECT_EQ(childLabel(row, 4)->text, app->store().data[i]);
        EXPECT_EQ(childLabel(row, 4)->color, dataDoModelo);
        auto* remover = row->child(3)->child(1)->Get<BtnRemover>();
        auto* compartilhar = row->child(3)->child(0)->Get<BtnCompartilhar>();
        EXPECT_EQ(remover->posicao, static_cast<int>(i));
        EXPECT_EQ(compartilhar->posicao, static_cast<int>(i));
        EXPECT_EQ(compartilhar->cor, app->store().cor[i]);
        const Color fundo = row->child(0)->Get<Image>()->color;
        if (i < 5) {
            EXPECT_EQ(fundo, esperado[i].fundo);
            EXPECT_EQ(childLabel(row, 1)->color, esperado[i].passagem);
            EXPECT_EQ(childLabel(row, 2)->color, esperado[i].referencia);
        } else {  // "Aleatorio" is no colour key: the template's look
            EXPECT_EQ(fundo, modelo->child(0)->Get<Image>()->color);
            EXPECT_EQ(childLabel(row, 1)->color, childLabel(modelo, 1)->color);
            EXPECT_EQ(childLabel(row, 2)->color, childLabel(modelo, 2)->color);
        }
    }
}

TEST_F(ListaComLinhas, ReopeningRebuildsInsteadOfAddingRows) {
    app->click("btnLista");
    // A mark on the old row (its address may be reused by the new one once it is freed).
    app->savedList().instanciados[0]->child(1)->Get<TextLabel>()->text = "linha antiga";
    app->click("btnVoltarLista");
    app->click("btnLista");
    EXPECT_EQ(app->rowCount(), 6u);
    EXPECT_EQ(app->savedList().instanciados.size(), 6u);
    EXPECT_EQ(app->savedList().instanciados[0]->child(1)->Get<TextLabel>()->text, app->store().passagem[0]);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(app->find("listaAdicionada")->child(i), app->savedList().instanciados[i]);
}

TEST_F(ListaComLinhas, ListsOfUnequalLengthInMemoryNeverReadPastTheEnd) {
    app->store().versiculo.resize(2);
    app->store().data.clear();
    app->store().cor.resize(1);
    app->click("btnLista");
    ASSERT_EQ(app->rowCount(), 6u);
    EXPECT_EQ(childLabel(app->savedList().instanciados[4], 2)->text, "");
    EXPECT_EQ(childLabel(app->savedList().instanciados[4], 1)->text, "promessa 4");
}

TEST(ListaVazia, OpensWithNoRowsAndTheCounterOverTheTotal) {
    DataFolder p;
    App app(p.dir);
    app.click("btnLista");
    EXPECT_EQ(app.rowCount(), 0u);
    EXPECT_EQ(app.text("qtd_promessas"), "0/989");
}

// The objects each handler shows (1), hides (0) or leaves (-1), in the order of the fields.
TEST(TrocaDeTela, EachHandlerSetsItsObjects) {
    const char* campos[8] = {"promessaCaixinha", "promessasSalvas", "btnSalvar", "btnLista",
                             "btnVoltar", "btnVoltarLista", "btnOrdem", "btnCompartilhar"};
    struct Caso {
        const char* botao;
        int efeito[8];
    };
    const Caso casos[] = {
        {"btnLista", {0, 1, 0, 0, 0, 1, 1, 0}},
        {"btnVoltarLista", {1, 0, 0, 1, 1, 0, 0, 1}},
        // Also brings back Voltar and Compartilhar, which the list hid: no dead end on the card.
        {"btnVoltarListaSalvar", {1, 0, 1, 1, 1, -1, -1, 1}},
    };
    for (const auto& c : casos) {
        for (bool inicial : {false, true}) {
            SCOPED_TRACE(std::string(c.botao) + (inicial ? " from all shown" : " from all hidden"));
            DataFolder p;
            App app(p.dir);
            app.draw();
            app.click("btnLista");  // the list's own buttons start once shown
            for (const char* f : campos) app.find(f)->SetActive(inicial);
            app.find(c.botao)->Get<Button>()->Press();
            for (int k = 0; k < 8; ++k) {
                const bool esperado = c.efeito[k] < 0 ? inicial : c.efeito[k] == 1;
                EXPECT_EQ(app.find(campos[k])->active(), esperado) << campos[k];
            }
        }
    }
}

TEST(TrocaDeTela, BackFromTheListLeavesTheSaveButtonHiddenSavedOrNot) {
    for (bool salvou : {false, true}) {
        DataFolder p;
        App app(p.dir);
        app.draw();
        if (salvou) app.click("btnSalvar");
        app.click("btnLista");
        app.click("btnVoltarLista");
        EXPECT_FALSE(app.shown("btnSalvar"));
        EXPECT_TRUE(app.shown("btnLista"));
    }
}

TEST(Ordem, TogglesStoresThePreviousFlagAndIsRememberedAcrossRestarts) {
    DataFolder p;
    auto reversed = [](App& a) { return a.find("listaAdicionada")->Get<ListLayout>()->reversed; };
    {
        App app(p.dir);
        EXPECT_TRUE(app.controller().ordenarLista);  // first start: newest first
        EXPECT_TRUE(reversed(app));
        app.draw();
        app.click("btnLista");
        app.click("btnOrdem");
        EXPECT_FALSE(app.controller().ordenarLista);
        EXPECT_FALSE(reversed(app));
        EXPECT_EQ(app.services.settings->GetInt("Ordenar"), 1);
    }
    {
        App app(p.dir);
        EXPECT_FALSE(app.controller().ordenarLista);
        EXPECT_FALSE(reversed(app));
        app.draw();
        app.click("btnLista");
        app.click("btnOrdem");
        EXPECT_TRUE(reversed(app));
        EXPECT_EQ(app.services.settings->GetInt("Ordenar"), 0);
    }
    {
        App app(p.dir);
        EXPECT_TRUE(app.controller().ordenarLista);
        EXPECT_TRUE(reversed(app));
    }
}

TEST(Reinicio, SavedPromisesComeBackAfterARestart) {
    DataFolder p;
    std::vector<std::string> refs;
    {
        App app(p.dir);
        app.draw("tema_amorDeus");
        app.click("btnSalvar");
        app.click("btnLista");
        app.click("btnVoltarListaSalvar");
        app.click("btnVoltar");
        app.draw("tema_paz");
        app.click("btnSalvar");
        refs = app.store().versiculo;
    }
    App app(p.dir);
    app.draw();
    app.click("btnLista");
    ASSERT_EQ(app.rowCount(), 2u);
    EXPECT_EQ(childLabel(app.savedList().instanciados[0], 2)->text, refs[0]);
    EXPECT_EQ(childLabel(app.savedList().instanciados[1], 2)->text, refs[1]);
    EXPECT_EQ(app.store().cor, (std::vector<std::string>{"Vermelho", "Roxo"}));
}

}  // namespace
}  // namespace promessas::testing
