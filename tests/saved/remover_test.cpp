// Removing a saved promise: the panel, confirmation, cancel and the indices after a rebuild.
#include <gtest/gtest.h>

#include "../support/app.h"
#include "share/compartilhar.h"

namespace promessas::testing {
namespace {

class Remocao : public ::testing::Test {
protected:
    void abrir(SaveLoad s) {
        s.path = p.saveFile().string();
        ASSERT_TRUE(s.Save());
        app = std::make_unique<App>(p.dir);
        app->draw();
        app->click("btnLista");
    }
    std::vector<std::string> refsNasLinhas() const {
        std::vector<std::string> out;
        for (SceneObject* r : app->savedList().instanciados) out.push_back(childLabel(r, 2)->text);
        return out;
    }
    // Every row's buttons carry its index, and the rows are the container's children.
    void indicesConferem() const {
        const auto& rows = app->savedList().instanciados;
        ASSERT_EQ(rows.size(), app->store().passagem.size());
        ASSERT_EQ(app->rowCount(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->child(3)->child(1)->Get<BtnRemover>()->posicao, static_cast<int>(i));
            EXPECT_EQ(rows[i]->child(3)->child(0)->Get<BtnCompartilhar>()->posicao, static_cast<int>(i));
            EXPECT_EQ(rows[i]->child(3)->child(0)->Get<BtnCompartilhar>()->cor, app->store().cor[i]);
            EXPECT_EQ(app->find("listaAdicionada")->child(i), rows[i]);
        }
    }
    Json noArquivo() const { return Json::parse(readFile(p.saveFile())); }

    DataFolder p;
    std::unique_ptr<App> app;
};

TEST_F(Remocao, TheFirstOfThree) {
    abrir(testStore(3, p.saveFile()));
    app->removeRow(0);
    EXPECT_TRUE(app->shown("painelRemover"));
    EXPECT_EQ(app->text("versiculoDeletar"), "(Ref 0)");
    EXPECT_EQ(app->controller().aRemover, 0);
    app->click("btnRemoverConfirma");

    EXPECT_FALSE(app->shown("painelRemover"));
    EXPECT_EQ(app->store().passagem, (std::vector<std::string>{"promessa 1", "promessa 2"}));
    EXPECT_EQ(app->store().cor, (std::vector<std::string>{"Laranja", "Verde"}));
    EXPECT_EQ(refsNasLinhas(), (std::vector<std::string>{"(Ref 1)", "(Ref 2)"}));
    EXPECT_EQ(app->text("qtd_promessas"), "2/989");
    indicesConferem();
    Json j = noArquivo();
    EXPECT_EQ(j["versiculo"], (Json{"(Ref 1)", "(Ref 2)"}));
    EXPECT_EQ(j["data"].size(), 2u);
    EXPECT_EQ(app->controller().aRemover, 0);

    // The remaining rows' buttons act on their new entries.
    app->removeRow(1);
    EXPECT_EQ(app->text("versiculoDeletar"), "(Ref 2)");
    app->click("btnRemoverConfirma");
    EXPECT_EQ(app->store().passagem, std::vector<std::string>{"promessa 1"});
    EXPECT_EQ(app->controller().aRemover, 1);  // not reset on confirmation
    indicesConferem();
}

TEST_F(Remocao, APromiseStoredTwiceLosesOnlyTheRowRemoved) {
    SaveLoad s = testStore(3, p.saveFile());
    s.passagem[2] = s.passagem[0], s.versiculo[2] = s.versiculo[0], s.cor[2] = s.cor[0];
    abrir(s);
    app->removeRow(2);
    app->click("btnRemoverConfirma");
    EXPECT_EQ(app->store().passagem, (std::vector<std::string>{"promessa 0", "promessa 1"}));
    EXPECT_EQ(app->store().data, (std::vector<std::string>{"00/01/2024 - 10:00", "01/01/2024 - 10:00"}));
    indicesConferem();
}

TEST_F(Remocao, SwitchingRowsWhileThePanelIsOpenTargetsTheLastRowTapped) {
    abrir(testStore(3, p.saveFile()));
    app->removeRow(0);
    app->removeRow(2);
    EXPECT_EQ(app->text("versiculoDeletar"), "(Ref 2)");
    EXPECT_EQ(app->controller().aRemover, 2);
    app->click("btnRemoverConfirma");
    EXPECT_EQ(app->store().versiculo, (std::vector<std::string>{"(Ref 0)", "(Ref 1)"}));
    indicesConferem();
}

TEST_F(Remocao, CancelChangesNothing) {
    abrir(testStore(3, p.saveFile()));
    const std::string antes = readFile(p.saveFile());
    const auto linhas = app->savedList().instanciados;
    app->removeRow(1);
    app->click("btnCancelarRemover");
    EXPECT_FALSE(app->shown("painelRemover"));
    EXPECT_EQ(app->controller().aRemover, 0);
    EXPECT_EQ(app->store().passagem.size(), 3u);
    EXPECT_EQ(readFile(p.saveFile()), antes);
    EXPECT_EQ(app->savedList().instanciados, linhas);
}

TEST_F(Remocao, TheOnlyPromiseLeavesAnEmptyListAndFile) {
    abrir(testStore(1, p.saveFile()));
    app->removeRow(0);
    app->click("btnRemoverConfirma");
    EXPECT_EQ(app->rowCount(), 0u);
    EXPECT_EQ(app->text("qtd_promessas"), "0/989");
    Json j = noArquivo();
    for (const char* k : {"passagem", "versiculo", "cor", "data"}) EXPECT_EQ(j[k], Json::array()) << k;
}

TEST_F(Remocao, IndicesBeyondTheListsDoNothing) {
    abrir(testStore(2, p.saveFile()));
    const std::string antes = readFile(p.saveFile());
    for (int i : {2, 7, -1}) {
        SCOPED_TRACE(i);
        app->controller().aRemover = i;
        app->find("painelRemover")->SetActive(true);
        app->click("btnRemoverConfirma");
        EXPECT_EQ(app->store().passagem.size(), 2u);
        EXPECT_EQ(readFile(p.saveFile()), antes);
        EXPECT_EQ(app->rowCount(), 2u);
        app->find("painelRemover")->SetActive(false);

        // A remove button whose position names no row opens nothing.
        auto* b = app->savedList().instanciados[0]->child(3)->child(1)->Get<BtnRemover>();
        b->posicao = i;
        app->controller().aRemover = 0;
        b->Btn_Remover();
        EXPECT_FALSE(app->shown("painelRemover"));
        EXPECT_EQ(app->controller().aRemover, 0);
        b->posicao = 0;
    }
}

TEST_F(Remocao, AFailedWriteStillRebuildsRowsThatMatchTheStore) {
    abrir(testStore(3, p.saveFile()));
    const std::string caminho = app->store().path;
    writeFile(p.dir / "bloqueio", "x");
    app->store().path = (p.dir / "bloqueio" / "Promessas.txt").string();
    app->removeRow(0);
    CapturedDiagnostics reported;
    app->click("btnRemoverConfirma");
    EXPECT_NE(reported.take(), "");
    EXPECT_EQ(app->store().passagem.size(), 2u);
    indicesConferem();
    EXPECT_EQ(noArquivo()["passagem"].size(), 3u);

    app->store().path = caminho;  // the next write carries the removal
    app->removeRow(0);
    app->click("btnRemoverConfirma");
    EXPECT_EQ(noArquivo()["passagem"], Json{"promessa 2"});
}

}  // namespace
}  // namespace promessas::testing
