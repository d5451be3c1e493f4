// The save file: its exact layout, what the reader accepts, damaged and hand-edited files,
// failed writes.
#include <gtest/gtest.h>

#include "app_salva.h"
#include "platform/headless.h"
#include "saved/save_load.h"

namespace promessas::salva {
namespace {

namespace fs = std::filesystem;

SaveLoad carregar(const Pasta& p) {
    FolderStorage storage(p.dir);
    SaveLoad s;
    s.Load(storage);
    return s;
}

std::vector<std::string> arquivosCorrompidos(const Pasta& p) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(p.dir))
        if (e.path().filename().string().find(".corrompido") != std::string::npos) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<std::string> kPassagens = {"Texto da promessa.", "O <b>SENHOR</b> \"é\" meu pastor; \\ nada\nme faltará."};
const std::vector<std::string> kVersiculos = {"(Salmos 18:6)", "(Êxodo 6:7)"};

TEST(SaveLoadFormato, FirstStartCreatesAnEmptyFileWithItsPath) {
    Pasta p;
    SaveLoad s = carregar(p);
    EXPECT_EQ(s.path, p.arquivo().string());
    EXPECT_TRUE(s.passagem.empty() && s.versiculo.empty() && s.cor.empty() && s.data.empty());
    EXPECT_EQ(lerArquivo(p.arquivo()), "{\n    \"passagem\": [],\n    \"versiculo\": [],\n    \"cor\": [],\n    \"data\": [],\n"
                                       "    \"path\": \"" + p.arquivo().string() + "\"\n}\n");
}

TEST(SaveLoadFormato, WritesTheDocumentedLayoutByteForByte) {
    SaveLoad s;
    s.passagem = {"Texto da promessa."};
    s.versiculo = {"(Salmos 18:6)"};
    s.cor = {"Vermelho"};
    s.data = {"05/03/2024 - 14:07"};
    s.path = "/pasta/de/dados/Promessas.txt";
    const std::string texto = s.Texto();
    EXPECT_EQ(texto, fixture("uma_promessa.txt"));
    EXPECT_NE(texto.substr(0, 3), "\xEF\xBB\xBF");
}

TEST(SaveLoadFormato, MarkupLineBreaksQuotesAndAccentsSurviveAWriteAndALoad) {
    Pasta p;
    SaveLoad s = carregar(p);
    s.passagem = kPassagens;
    s.versiculo = kVersiculos;
    s.cor = {"Vermelho", "Azul"};
    s.data = {"05/03/2024 - 14:07", "05/03/2024 - 14:07"};
    ASSERT_TRUE(s.Save());
    const std::string escrito = lerArquivo(p.arquivo());
    EXPECT_NE(escrito.find(R"("O <b>SENHOR</b> \"é\" meu pastor; \\ nada\nme faltará.")"), std::string::npos) << escrito;
    EXPECT_NE(escrito.find("\"(Êxodo 6:7)\""), std::string::npos);  // accents stay plain UTF-8

    SaveLoad de_novo = carregar(p);
    EXPECT_EQ(de_novo.passagem, s.passagem);
    EXPECT_EQ(de_novo.versiculo, s.versiculo);
    EXPECT_EQ(de_novo.cor, s.cor);
    EXPECT_EQ(de_novo.data, s.data);
}

// Every accepted shape loads the same lists; "path" is recomputed and rewritten.
TEST(SaveLoadFormato, AcceptsOneLineReindentedBomAndForeignPath) {
    for (const char* nome : {"uma_linha.txt", "reindentado.txt", "bom.txt"}) {
        SCOPED_TRACE(nome);
        Pasta p;
        escreverArquivo(p.arquivo(), fixture(nome));
        testing::internal::CaptureStderr();
        SaveLoad s = carregar(p);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(s.passagem, kPassagens);
        EXPECT_EQ(s.versiculo, kVersiculos);
        EXPECT_EQ(s.cor, (std::vector<std::string>{"Vermelho", "Azul"}));
        EXPECT_EQ(s.data, (std::vector<std::string>{"05/03/2024 - 14:07", "06/03/2024 - 09:00"}));
        EXPECT_EQ(s.path, p.arquivo().string());
        EXPECT_EQ(lerArquivo(p.arquivo()), fixture(nome)) << "loading alone must not rewrite the file";
        ASSERT_TRUE(s.Save());
        Json j = Json::parse(lerArquivo(p.arquivo()));
        EXPECT_EQ(j["path"], p.arquivo().string());
        EXPECT_TRUE(arquivosCorrompidos(p).empty());
    }
}

struct Danificado {
    const char* caso;
    std::string bytes;
};

TEST(SaveLoadDanificado, IsKeptAsideReportedAndTheListStartsEmpty) {
    const Danificado casos[] = {
        {"empty file", ""},
        {"not JSON", "isto não é JSON"},
        {"cut off mid-write", fixture("uma_promessa.txt").substr(0, 80)},
        {"array at the top", "[\"Texto\"]"},
        {"string at the top", "\"Promessas\""},
        {"list is a number", R"j({"passagem": 3, "versiculo": [], "cor": [], "data": []})j"},
        {"list is an object", R"j({"passagem": {"a": "b"}, "versiculo": [], "cor": [], "data": []})j"},
        {"element not a string", R"j({"passagem": ["a"], "versiculo": [7], "cor": ["Verde"], "data": ["x"]})j"},
        {"null element", R"j({"passagem": [null], "versiculo": ["a"], "cor": ["Verde"], "data": ["x"]})j"},
        {"invalid UTF-8", "{\"passagem\": [\"\xC3\x28\"], \"versiculo\": [], \"cor\": [], \"data\": []}"},
        {"two documents", R"j({"passagem": []} {"passagem": []})j"},
        {"a member twice", R"j({"passagem": ["a"], "versiculo": ["b"], "passagem": ["c"], "cor": ["Azul"], "data": ["d"]})j"},
        {"bytes after a NUL", std::string(R"j({"passagem": [], "versiculo": [], "cor": [], "data": []})j") + std::string(1, '\0') + "resto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Pasta p;
        escreverArquivo(p.arquivo(), c.bytes);
        testing::internal::CaptureStderr();
        SaveLoad s = carregar(p);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Promessas.txt.corrompido"), std::string::npos) << err;
        EXPECT_TRUE(s.passagem.empty() && s.versiculo.empty() && s.cor.empty() && s.data.empty());
        EXPECT_EQ(s.path, p.arquivo().string());
        EXPECT_EQ(lerArquivo(p.dir / "Promessas.txt.corrompido"), c.bytes);
        // The new file is a valid empty store, and a save goes on working.
        SaveLoad lido;
        EXPECT_EQ(SaveLoad::Ler(lerArquivo(p.arquivo()), lido).estado, LeituraSalva::Estado::Ok);
        s.passagem = {"a"}, s.versiculo = {"b"}, s.cor = {"Roxo"}, s.data = {"d"};
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(lerArquivo(p.dir / "Promessas.txt.corrompido"), c.bytes);
    }
}

TEST(SaveLoadDanificado, EarlierCopiesAreNeverOverwritten) {
    Pasta p;
    for (int i = 0; i < 4; ++i) {
        escreverArquivo(p.arquivo(), "estrago " + std::to_string(i));
        testing::internal::CaptureStderr();
        carregar(p);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(arquivosCorrompidos(p), (std::vector<std::string>{"Promessas.txt.corrompido", "Promessas.txt.corrompido.1",
                                                                "Promessas.txt.corrompido.2", "Promessas.txt.corrompido.3"}));
    EXPECT_EQ(lerArquivo(p.dir / "Promessas.txt.corrompido"), "estrago 0");
    EXPECT_EQ(lerArquivo(p.dir / "Promessas.txt.corrompido.3"), "estrago 3");
}

TEST(SaveLoadDanificado, AFolderInThePlaceOfTheFileIsMovedAside) {
    Pasta p;
    fs::create_directories(p.arquivo() / "dentro");
    testing::internal::CaptureStderr();
    SaveLoad s = carregar(p);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(p.dir / "Promessas.txt.corrompido" / "dentro"));
    s.passagem = {"a"}, s.versiculo = {"b"}, s.cor = {"Roxo"}, s.data = {"d"};
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(carregar(p).passagem, std::vector<std::string>{"a"});
}

struct EditadoAMao {
    const char* caso;
    std::string bytes;
    std::vector<std::string> passagem, versiculo, cor, data;
};

// Hand-edited layouts: nothing the file holds is dropped, the lists come out equal in length.
TEST(SaveLoadEditado, MissingOrShortListsArePaddedWithEmptyStrings) {
    const EditadoAMao casos[] = {
        {"data missing", R"j({"passagem": ["a", "b"], "versiculo": ["(A)", "(B)"], "cor": ["Verde", "Azul"]})j",
         {"a", "b"}, {"(A)", "(B)"}, {"Verde", "Azul"}, {"", ""}},
        {"versiculo shorter", R"j({"passagem": ["a", "b", "c"], "versiculo": ["(A)"], "cor": ["Verde", "Azul", "Roxo"], "data": ["1", "2", "3"]})j",
         {"a", "b", "c"}, {"(A)", "", ""}, {"Verde", "Azul", "Roxo"}, {"1", "2", "3"}},
        {"passagem shortest", R"j({"passagem": [], "versiculo": ["(A)", "(B)"], "cor": ["Verde"], "data": []})j",
         {"", ""}, {"(A)", "(B)"}, {"Verde", ""}, {"", ""}},
        {"only passagem", R"j({"passagem": ["a"]})j", {"a"}, {""}, {""}, {""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Pasta p;
        escreverArquivo(p.arquivo(), c.bytes);
        testing::internal::CaptureStderr();
        SaveLoad s = carregar(p);
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(s.passagem, c.passagem);
        EXPECT_EQ(s.versiculo, c.versiculo);
        EXPECT_EQ(s.cor, c.cor);
        EXPECT_EQ(s.data, c.data);
        EXPECT_TRUE(arquivosCorrompidos(p).empty());
        // The next write keeps every entry, now in the regular layout.
        ASSERT_TRUE(s.Save());
        SaveLoad lido;
        EXPECT_EQ(SaveLoad::Ler(lerArquivo(p.arquivo()), lido).estado, LeituraSalva::Estado::Ok);
        EXPECT_EQ(lido.passagem, c.passagem);
        EXPECT_EQ(lido.data, c.data);
    }
}

TEST(SaveLoadEditado, OtherMembersAreIgnored) {
    SaveLoad s;
    auto r = SaveLoad::Ler(R"j({"extra": {"x": [1, 2]}, "passagem": ["a"], "versiculo": ["b"], "cor": ["Azul"], "data": ["d"], "path": 5})j", s);
    EXPECT_EQ(r.estado, LeituraSalva::Estado::Ok);
    EXPECT_EQ(s.cor, std::vector<std::string>{"Azul"});
}

TEST(SaveLoadEscrita, AFailedWriteIsReportedAndLeavesTheOldFile) {
    Pasta p;
    SaveLoad s = carregar(p);
    const std::string antes = lerArquivo(p.arquivo());
    // A regular file where the folder should be: every write there fails.
    escreverArquivo(p.dir / "bloqueio", "x");
    s.path = (p.dir / "bloqueio" / "Promessas.txt").string();
    s.passagem = {"a"}, s.versiculo = {"b"}, s.cor = {"Roxo"}, s.data = {"d"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Save());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
    EXPECT_EQ(lerArquivo(p.arquivo()), antes);

    SaveLoad semArquivo;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(semArquivo.Save());
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST(SaveLoadEscrita, LeftoverTemporaryFilesOfACrashAreCleared) {
    Pasta p;
    carregar(p);
    escreverArquivo(p.dir / "Promessas.txt.tmp-abc123", "{\"passagem\": [");
    escreverArquivo(p.dir / "outro.tmp-abc123", "de outra pessoa");
    carregar(p);
    EXPECT_FALSE(fs::exists(p.dir / "Promessas.txt.tmp-abc123"));
    EXPECT_TRUE(fs::exists(p.dir / "outro.tmp-abc123"));
}

}  // namespace
}  // namespace promessas::salva
