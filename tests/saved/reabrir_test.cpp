// Opening the saved list again: the rows may be kept from the last opening, so what shows must be
// exactly what a fresh opening of the same store shows, after every kind of change in between.
#include <gtest/gtest.h>

#include <functional>

#include "../support/app.h"
#include "saved/export_import.h"
#include "share/compartilhar.h"

namespace promessas::testing {
namespace {

SceneObject* botao(App& app, std::size_t row, std::size_t which) {
    return app.savedList().instanciados.at(row)->child(3)->child(which);
}

// What the driver prints of the list screen.
std::string telaDaLista(App& app) {
    return dumpObject(*app.find("listaAdicionada")).dump() + "\n" + app.text("qtd_promessas") + "\n" +
           app.savedList().Fields().dump();
}

// The list screen of a new run on the same folder, opened once.
std::string aberturaNova(const DataFolder& p) {
    App fresh(p.dir);
    fresh.click("btnLista");
    return telaDaLista(fresh);
}

struct Mudanca {
    const char* what;
    std::function<void(App&)> apply;  // with the list shown; it leaves the list shown
    bool kept;                        // the rows of the last opening stay
};

TEST(Reabertura, ShowsWhatAFreshOpeningShowsAfterEveryKindOfChange) {
    const std::vector<Mudanca> mudancas = {
        {"nothing", [](App&) {}, true},
        {"order toggled", [](App& a) { a.click("btnOrdem"); }, true},
        {"order toggled twice", [](App& a) { a.click("btnOrdem"), a.click("btnOrdem"); }, true},
        {"remove panel opened and cancelled", [](App& a) { a.removeRow(2), a.click("btnCancelarRemover"); }, true},
        {"a save",
         [](App& a) {
             a.click("btnVoltarListaSalvar");
             a.click("btnSalvar");
         },
         false},
        {"a removal", [](App& a) { a.removeRow(2), a.click("btnRemoverConfirma"); }, false},
        {"a removal of the last", [](App& a) { a.removeRow(4), a.click("btnRemoverConfirma"); }, false},
        {"an import while the list is hidden",
         [](App& a) {
             a.click("btnVoltarLista");
             SaveLoad outra = testStore(7, a.dir / "outra.txt");
             ASSERT_EQ(importIntoList(a.savedList(), exportSaved(outra)).added, 2u);
         },
         false},
        {"an import while the list is shown",
         [](App& a) {
             SaveLoad outra = testStore(6, a.dir / "outra.txt");
             ASSERT_EQ(importIntoList(a.savedList(), exportSaved(outra)).added, 1u);
         },
         false},
        {"the last two entries dropped from memory",
         [](App& a) {
             for (Textos* l : {&a.store().passagem, &a.store().versiculo, &a.store().cor, &a.store().data})
                 l->resize(3);
         },
         false},
        {"an entry changed in place, same count", [](App& a) { a.store().versiculo[1] = "(Outra 9:9)"; }, false},
        {"a colour changed in place", [](App& a) { a.store().cor[3] = "Azul"; }, false},
        {"a colour key outside the five", [](App& a) { a.store().cor[0] = "Aleatorio"; }, false},
        {"two entries swapped",
         [](App& a) {
             for (Textos* l : {&a.store().passagem, &a.store().versiculo, &a.store().cor, &a.store().data})
                 std::swap((*l)[0], (*l)[1]);
         },
         false},
        {"a row shared",
         [](App& a) {
             botao(a, 1, 0)->Get<Button>()->Press();
             a.wait(4.0);
         },
         false},
        // Nothing a user does changes a row by hand; whatever does is made good by the rebuild.
        {"a row's background recoloured", [](App& a) { a.savedList().instanciados[0]->child(0)->Get<Image>()->color = {1, 2, 3, 255}; }, false},
        {"a row's date recoloured", [](App& a) { childLabel(a.savedList().instanciados[3], 4)->color = {1, 2, 3, 255}; }, false},
        {"a remove button's position", [](App& a) { botao(a, 2, 1)->Get<BtnRemover>()->posicao = 0; }, false},
        {"a share button's colour", [](App& a) { botao(a, 2, 0)->Get<BtnCompartilhar>()->cor = "Roxo"; }, false},
        {"a row hidden", [](App& a) { a.savedList().instanciados[1]->SetActive(false); }, false},
    };
    for (const Mudanca& m : mudancas) {
        SCOPED_TRACE(m.what);
        DataFolder p;
        ASSERT_TRUE(testStore(5, p.saveFile()).Save());
        std::string reaberta;
        {
            App app(p.dir);
            app.draw();
            app.click("btnLista");
            const std::vector<SceneObject*> antes = app.savedList().instanciados;
            m.apply(app);
            if (app.shown("promessasSalvas")) app.click("btnVoltarLista");
            app.click("btnLista");
            if (m.kept) {
                EXPECT_EQ(app.savedList().instanciados, antes);
            }
            reaberta = telaDaLista(app);
            ASSERT_TRUE(app.store().Save());  // what the fresh run reads
        }
        EXPECT_EQ(reaberta, aberturaNova(p));
    }
}

// Positions right after removals, with rows kept from an earlier opening.
TEST(Reabertura, RemovalsAfterAReopenTakeThePromiseTheRowShows) {
    DataFolder p;
    ASSERT_TRUE(testStore(6, p.saveFile()).Save());
    App app(p.dir);
    app.draw();
    auto reabrir = [&] {
        app.click("btnVoltarLista");
        app.click("btnLista");
    };
    auto remover = [&](std::size_t row, const std::string& ref) {
        app.removeRow(row);
        EXPECT_EQ(app.text("versiculoDeletar"), ref);
        app.click("btnRemoverConfirma");
    };
    app.click("btnLista");
    reabrir();
    remover(3, "(Ref 3)");
    reabrir();
    remover(0, "(Ref 0)");
    remover(3, "(Ref 5)");  // the last row, its position given again after the removals above
    reabrir();
    reabrir();
    remover(1, "(Ref 2)");
    const auto& rows = app.savedList().instanciados;
    EXPECT_EQ(app.store().versiculo, (std::vector<std::string>{"(Ref 1)", "(Ref 4)"}));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(app.rowCount(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(app.find("listaAdicionada")->child(i), rows[i]);
        EXPECT_EQ(childLabel(rows[i], 2)->text, app.store().versiculo[i]);
        EXPECT_EQ(botao(app, i, 1)->Get<BtnRemover>()->posicao, static_cast<int>(i));
        EXPECT_EQ(botao(app, i, 0)->Get<BtnCompartilhar>()->posicao, static_cast<int>(i));
    }
    EXPECT_EQ(app.text("qtd_promessas"), "2/989");
    EXPECT_EQ(Json::parse(readFile(p.saveFile()))["versiculo"], (Json{"(Ref 1)", "(Ref 4)"}));
}

}  // namespace
}  // namespace promessas::testing
