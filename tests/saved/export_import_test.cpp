// Export and import of the saved list: a damaged file changes nothing, a merge never loses or
// doubles an entry, the file is written once.
#include <gtest/gtest.h>

#include "../support/app.h"
#include "platform/headless.h"
#include "saved/export_import.h"
#include "saved/lista_salva.h"

namespace promessas {
namespace {

SaveLoad lista(std::initializer_list<const char*> passagens) {
    SaveLoad s;
    for (const char* p : passagens) s.passagem.push_back(p), s.versiculo.push_back("(V)"), s.cor.push_back("Azul"), s.data.push_back("d");
    return s;
}

struct Mescla {
    const char* caso;
    SaveLoad antes, arquivo;
    std::vector<std::string> depois;
    std::size_t adicionadas, jaEstavam;
};

TEST(Importar, MergesWithoutLosingOrDoublingAnEntry) {
    SaveLoad outraCor = lista({"b"});
    outraCor.cor = {"Verde"};
    const Mescla casos[] = {
        {"into an empty list", {}, lista({"a", "a", "b"}), {"a", "a", "b"}, 3, 0},
        {"a list into itself", lista({"a", "b"}), lista({"a", "b"}), {"a", "b"}, 0, 2},
        {"overlap keeps the list's order first", lista({"a", "b"}), lista({"c", "b", "a", "d"}), {"a", "b", "c", "d"}, 2, 2},
        {"a second copy in the file is added", lista({"a"}), lista({"a", "a"}), {"a", "a"}, 1, 1},
        {"another colour is another entry", lista({"b"}), outraCor, {"b", "b"}, 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        testing::App app;
        auto& store = app.scene->FindComponent<ListaSalva>()->saveLoad;
        store.passagem = c.antes.passagem, store.versiculo = c.antes.versiculo, store.cor = c.antes.cor, store.data = c.antes.data;
        ASSERT_TRUE(store.Save());
        ImportResult r = importSaved(store, exportSaved(c.arquivo));
        EXPECT_EQ(r.status, ImportResult::Status::Imported) << r.message;
        EXPECT_EQ(store.passagem, c.depois);
        EXPECT_EQ(r.added, c.adicionadas);
        EXPECT_EQ(r.alreadyThere, c.jaEstavam);
        EXPECT_FALSE(r.message.empty());
        // Written once, and what is on disk is the merged list.
        SaveLoad noDisco;
        SaveLoad::Ler(*readWholeFile(store.path), noDisco);
        EXPECT_EQ(noDisco.passagem, c.depois);
    }
}

TEST(Importar, AFileWithNoPromisesSaysSoRatherThanThatTheyWereAllThere) {
    testing::App app;
    auto& store = app.scene->FindComponent<ListaSalva>()->saveLoad;
    store.passagem = {"a"}, store.versiculo = {"v"}, store.cor = {"Azul"}, store.data = {"d"};
    ASSERT_TRUE(store.Save());
    const std::string antes = *readWholeFile(store.path);
    // A saved list with nothing in it is no fault, but says so rather than that all was there.
    const ImportResult vazia = importSaved(store, exportSaved(SaveLoad{}));
    EXPECT_EQ(vazia.status, ImportResult::Status::Imported);
    EXPECT_EQ(vazia.added, 0u);
    EXPECT_EQ(vazia.message, "O arquivo não tem nenhuma promessa salva. Nada foi alterado.");
    EXPECT_EQ(importSaved(store, exportSaved(store)).message, "Todas as promessas do arquivo já estavam na lista.");
    EXPECT_EQ(store.passagem, std::vector<std::string>{"a"});
    EXPECT_EQ(*readWholeFile(store.path), antes);
}

TEST(Importar, ADamagedFileIsRefusedAndChangesNothing) {
    testing::App app;
    auto& l = *app.scene->FindComponent<ListaSalva>();
    l.saveLoad.passagem = {"a"}, l.saveLoad.versiculo = {"v"}, l.saveLoad.cor = {"Azul"}, l.saveLoad.data = {"d"};
    ASSERT_TRUE(l.saveLoad.Save());
    const std::string antes = *readWholeFile(l.saveLoad.path);
    // Damaged, not JSON, or JSON of another kind (the settings file, some other document, an
    // empty object): none holds the four lists.
    for (std::string ruim : {std::string(""), std::string("não é JSON"), std::string(R"j({"passagem": [1]})j"),
                             exportSaved(lista({"x"})).substr(0, 40), std::string("{\n    \"TotalPromessas\": 989\n}\n"),
                             std::string(R"j({"nome": "x", "itens": [1, 2]})j"),
                             std::string("{}")}) {
        SCOPED_TRACE(ruim);
        ImportResult r = importIntoList(l, ruim);
        EXPECT_EQ(r.status, ImportResult::Status::Refused);
        EXPECT_NE(r.message.find("Nada foi alterado"), std::string::npos) << r.message;
        EXPECT_EQ(l.saveLoad.passagem, std::vector<std::string>{"a"});
        EXPECT_EQ(*readWholeFile(l.saveLoad.path), antes);
        ASSERT_FALSE(app.services.notices->All().empty());
        EXPECT_EQ(app.services.notices->All().back().kind, NoticeKind::ImportRefused);
    }
}

TEST(Importar, RowsOnScreenFollowTheMergedList) {
    testing::App app;
    app.click("tema_amorDeus");
    app.tap("caixinha");
    app.wait(1.0);
    app.click("btnSalvar");
    app.click("btnLista");
    auto& l = *app.scene->FindComponent<ListaSalva>();
    ASSERT_EQ(l.instanciados.size(), 1u);
    EXPECT_EQ(exportSaved(l.saveLoad), *readWholeFile(l.saveLoad.path));
    ImportResult r = importIntoList(l, exportSaved(lista({"nova", "outra"})));
    EXPECT_EQ(r.added, 2u);
    ASSERT_EQ(l.instanciados.size(), 3u);
    EXPECT_EQ(app.text("qtd_promessas").substr(0, 2), "3/");
    EXPECT_EQ(app.services.notices->All().back().kind, NoticeKind::Imported);
    EXPECT_EQ(app.services.notices->All().back().text, "2 promessas importadas.");
}

}  // namespace
}  // namespace promessas
