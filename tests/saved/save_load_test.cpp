// The save file: its exact layout, what the reader accepts, damaged and hand-edited files,
// failed writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>

#include "../support/app.h"
#include "platform/headless.h"
#include "saved/leitura_em_partes.h"
#include "saved/save_load.h"

namespace promessas::testing {
namespace {

namespace fs = std::filesystem;

SaveLoad carregar(const DataFolder& p) {
    FolderStorage storage(p.dir);
    SaveLoad s;
    s.Load(storage);
    return s;
}

std::vector<std::string> arquivosCorrompidos(const DataFolder& p) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(p.dir))
        if (e.path().filename().string().find(".corrompido") != std::string::npos) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<std::string> kPassagens = {"Texto da promessa.", "O <b>SENHOR</b> \"é\" meu pastor; \\ nada\nme faltará."};
const std::vector<std::string> kVersiculos = {"(Salmos 18:6)", "(Êxodo 6:7)"};

TEST(SaveLoadFormato, FirstStartCreatesAnEmptyFileWithItsPath) {
    DataFolder p;
    SaveLoad s = carregar(p);
    EXPECT_EQ(s.path, p.saveFile().string());
    EXPECT_TRUE(s.passagem.empty() && s.versiculo.empty() && s.cor.empty() && s.data.empty());
    EXPECT_EQ(readFile(p.saveFile()), "{\n    \"passagem\": [],\n    \"versiculo\": [],\n    \"cor\": [],\n    \"data\": [],\n"
                                       "    \"path\": \"" + p.saveFile().string() + "\"\n}\n");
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
    DataFolder p;
    SaveLoad s = carregar(p);
    s.passagem = kPassagens;
    s.versiculo = kVersiculos;
    s.cor = {"Vermelho", "Azul"};
    s.data = {"05/03/2024 - 14:07", "05/03/2024 - 14:07"};
    ASSERT_TRUE(s.Save());
    const std::string escrito = readFile(p.saveFile());
    EXPECT_NE(escrito.find(R"("O <b>SENHOR</b> \"é\" meu pastor; \\ nada\nme faltará.")"), std::string::npos) << escrito;
    EXPECT_NE(escrito.find("\"(Êxodo 6:7)\""), std::string::npos);  // accents stay plain UTF-8

    SaveLoad de_novo = carregar(p);
    EXPECT_EQ(de_novo.passagem, s.passagem);
    EXPECT_EQ(de_novo.versiculo, s.versiculo);
    EXPECT_EQ(de_novo.cor, s.cor);
    EXPECT_EQ(de_novo.data, s.data);
}

// The streaming writer gives exactly the bytes of a whole-document dump, for every kind of
// character a string can hold, wherever it stands in the string.
TEST(SaveLoadFormato, WritesTheSameBytesAsADocumentDump) {
    std::vector<std::string> textos = {"", "plain", "O <b>SENHOR</b> \"é\" meu\\pastor/\n", "\x7F del", "😀 (Êxodo 6:7)",
                                       "\xC3\x28 invalid", "\xED\xA0\x80 surrogate", "cut \xE2\x82", "\xF4\x90\x80\x80 too high",
                                       "\xC0\xAF overlong"};
    // Every character the writer escapes, at each place in and across an eight-byte block.
    std::vector<int> escapados = {'"', '\\'};
    for (int c = 0; c < 0x20; ++c) escapados.push_back(c);
    for (int c : escapados)
        for (std::size_t pos : {0, 3, 7, 8, 13})
            textos.push_back(std::string(pos, 'a') + static_cast<char>(c) + "bbbbbbbbbbbbbbbbbbbb");
    SaveLoad s;
    for (const auto& t : textos) s.passagem.push_back(t), s.versiculo.push_back(t), s.cor.push_back("Azul"), s.data.push_back(t);
    s.path = "/pasta/\x01\xFF/Promessas.txt";
    const std::string esperado = s.ToJson().dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
    EXPECT_EQ(s.Texto(), esperado);
}

// Byte sequences of every kind placed at every offset in and across the sixteen-byte blocks the
// UTF-8 check takes at once, inside accented text (the usual case the blocks are checked for).
std::vector<std::string> sequenciasEmTextoAcentuado() {
    std::vector<std::string> out;
    for (const char* seq : {"\xC3\x28", "\xED\xA0\x80", "\xE2\x82", "\xC0\xAF", "\xC1\xBF", "\xC3", "\xA9", "\xFF",
                            "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x90\x80\x80", "\xC2\x80", "\xDF\xBF", "\x1B", "\x0B"}) {
        for (std::size_t pos = 0; pos < 34; ++pos) {
            std::string t;
            while (t.size() < pos) t += t.size() + 2 <= pos ? "\xC3\xA9" : "a";
            out.push_back(t + seq + "\xC3\xA7\xC3\xA3o da promessa \xC3\xA9 longa");
            out.push_back(t + seq);  // at the very end
        }
    }
    return out;
}

TEST(SaveLoadFormato, WritesTheSameBytesAsADocumentDumpWhereverASequenceFalls) {
    SaveLoad s;
    for (const auto& t : sequenciasEmTextoAcentuado()) s.passagem.push_back(t), s.versiculo.push_back(t), s.cor.push_back("Azul"), s.data.push_back(t);
    s.path = "/pasta/Promessas.txt";
    EXPECT_EQ(s.Texto(), s.ToJson().dump(4, ' ', false, Json::error_handler_t::replace) + "\n");
}

TEST(SaveLoadDanificado, InvalidUtf8IsFoundWhereverItFalls) {
    for (const auto& t : sequenciasEmTextoAcentuado()) {
        if (t.find_first_of("\x1B\x0B") != std::string::npos) continue;  // not a UTF-8 question
        const std::string texto = "{\"passagem\": [\"" + t + "\"], \"versiculo\": [\"\"], \"cor\": [\"\"], \"data\": [\"\"]}";
        const bool valido = !Json::parse(texto, nullptr, false).is_discarded();
        SaveLoad s;
        const LeituraSalva lido = SaveLoad::Ler(texto, s);
        SCOPED_TRACE(::testing::PrintToString(t));
        EXPECT_EQ(lido.estado, valido ? LeituraSalva::Estado::Ok : LeituraSalva::Estado::Corrompido);
        if (valido) EXPECT_EQ(s.passagem, std::vector<std::string>{t});
        else EXPECT_EQ(lido.motivo, "is not valid UTF-8");
    }
}

// Every accepted shape loads the same lists; "path" is recomputed and rewritten.
TEST(SaveLoadFormato, AcceptsOneLineReindentedBomAndForeignPath) {
    for (const char* nome : {"uma_linha.txt", "reindentado.txt", "bom.txt"}) {
        SCOPED_TRACE(nome);
        DataFolder p;
        writeFile(p.saveFile(), fixture(nome));
        CapturedDiagnostics reported;
        SaveLoad s = carregar(p);
        EXPECT_EQ(reported.take(), "");
        EXPECT_EQ(s.passagem, kPassagens);
        EXPECT_EQ(s.versiculo, kVersiculos);
        EXPECT_EQ(s.cor, (std::vector<std::string>{"Vermelho", "Azul"}));
        EXPECT_EQ(s.data, (std::vector<std::string>{"05/03/2024 - 14:07", "06/03/2024 - 09:00"}));
        EXPECT_EQ(s.path, p.saveFile().string());
        EXPECT_EQ(readFile(p.saveFile()), fixture(nome)) << "loading alone must not rewrite the file";
        ASSERT_TRUE(s.Save());
        Json j = Json::parse(readFile(p.saveFile()));
        EXPECT_EQ(j["path"], p.saveFile().string());
        EXPECT_TRUE(arquivosCorrompidos(p).empty());
    }
}

// The loaded texts live in the file's bytes, each with a small header in the syntax before it;
// where a compact file leaves too little room the text gets a block of its own. Both kinds must
// read the same and outlive the store that read them.
TEST(SaveLoadFormato, TextsOfACompactFileReadTheSameAndOutliveTheStore) {
    DataFolder p;
    writeFile(p.saveFile(), R"({"passagem":["a","bc","","\u00e9x","um texto mais longo, com espa\u00e7o"],)"
                            R"("versiculo":["1","2","3","4","5"],"cor":["Azul","Roxo","Verde","Azul","Roxo"],)"
                            R"("data":["d1","d2","d3","d4","d5"],"path":"x"})");
    Textos passagem, data;
    {
        SaveLoad s = carregar(p);
        passagem = s.passagem;
        data = s.data;
        EXPECT_EQ(s.versiculo, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    }
    EXPECT_EQ(passagem, (std::vector<std::string>{"a", "bc", "", "\xC3\xA9x", "um texto mais longo, com espa\xC3\xA7o"}));
    EXPECT_EQ(data, (std::vector<std::string>{"d1", "d2", "d3", "d4", "d5"}));
    passagem.erase(passagem.begin());
    EXPECT_EQ(passagem.back(), "um texto mais longo, com espa\xC3\xA7o");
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
        {"nested beyond any list's need", "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"bytes after a NUL", std::string(R"j({"passagem": [], "versiculo": [], "cor": [], "data": []})j") + std::string(1, '\0') + "resto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        DataFolder p;
        writeFile(p.saveFile(), c.bytes);
        CapturedDiagnostics reported;
        SaveLoad s = carregar(p);
        const std::string err = reported.take();
        EXPECT_NE(err.find("Promessas.txt.corrompido"), std::string::npos) << err;
        EXPECT_TRUE(s.passagem.empty() && s.versiculo.empty() && s.cor.empty() && s.data.empty());
        EXPECT_EQ(s.path, p.saveFile().string());
        EXPECT_EQ(readFile(p.dir / "Promessas.txt.corrompido"), c.bytes);
        // The new file is a valid empty store, and a save goes on working.
        SaveLoad lido;
        EXPECT_EQ(SaveLoad::Ler(readFile(p.saveFile()), lido).estado, LeituraSalva::Estado::Ok);
        s.passagem = {"a"}, s.versiculo = {"b"}, s.cor = {"Roxo"}, s.data = {"d"};
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(readFile(p.dir / "Promessas.txt.corrompido"), c.bytes);
    }
}

TEST(SaveLoadDanificado, EarlierCopiesAreNeverOverwritten) {
    DataFolder p;
    for (int i = 0; i < 4; ++i) {
        writeFile(p.saveFile(), "estrago " + std::to_string(i));
        CapturedDiagnostics reported;
        carregar(p);
        reported.take();
    }
    EXPECT_EQ(arquivosCorrompidos(p), (std::vector<std::string>{"Promessas.txt.corrompido", "Promessas.txt.corrompido.1",
                                                                "Promessas.txt.corrompido.2", "Promessas.txt.corrompido.3"}));
    EXPECT_EQ(readFile(p.dir / "Promessas.txt.corrompido"), "estrago 0");
    EXPECT_EQ(readFile(p.dir / "Promessas.txt.corrompido.3"), "estrago 3");
}

TEST(SaveLoadDanificado, AFolderInThePlaceOfTheFileIsMovedAside) {
    DataFolder p;
    fs::create_directories(p.saveFile() / "dentro");
    CapturedDiagnostics reported;
    SaveLoad s = carregar(p);
    reported.take();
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
        DataFolder p;
        writeFile(p.saveFile(), c.bytes);
        CapturedDiagnostics reported;
        SaveLoad s = carregar(p);
        EXPECT_NE(reported.take(), "");
        EXPECT_EQ(s.passagem, c.passagem);
        EXPECT_EQ(s.versiculo, c.versiculo);
        EXPECT_EQ(s.cor, c.cor);
        EXPECT_EQ(s.data, c.data);
        EXPECT_TRUE(arquivosCorrompidos(p).empty());
        // The next write keeps every entry, now in the regular layout.
        ASSERT_TRUE(s.Save());
        SaveLoad lido;
        EXPECT_EQ(SaveLoad::Ler(readFile(p.saveFile()), lido).estado, LeituraSalva::Estado::Ok);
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

// A long file is read in parts on several threads. Whatever it holds, the load must give what
// the plain reader gives for the same text: the same lists in the same order, the same members
// kept, the same reason for refusing it. Each case edits a file long enough to be split.
struct LongoEditado {
    const char* caso;
    std::function<void(std::string&)> editar;
};

SaveLoad lojaLonga() {
    SaveLoad s;
    static const char* cores[5] = {"Vermelho", "Laranja", "Verde", "Roxo", "Azul"};
    for (int i = 0; i < 9000; ++i) {
        s.passagem.push_back("Não temas, porque eu sou contigo; o <b>SENHOR</b> é a minha luz " + std::string(i % 97, 'x') +
                             "\nnúmero " + std::to_string(i));
        s.versiculo.push_back("(Salmos " + std::to_string(i % 150 + 1) + ":" + std::to_string(i) + ")");
        s.cor.push_back(cores[i % 5]);
        s.data.push_back(std::to_string(i % 28 + 1) + "/03/2024 - 14:07");
    }
    s.path = "/pasta/Promessas.txt";
    return s;
}

std::string longo() { return lojaLonga().Texto(); }

// Replaces the first `de` from the fraction `onde` of the text on with `por`.
void trocar(std::string& t, double onde, const std::string& de, const std::string& por) {
    const std::size_t i = t.find(de, static_cast<std::size_t>(static_cast<double>(t.size()) * onde));
    ASSERT_NE(i, std::string::npos) << de;
    t.replace(i, de.size(), por);
}

TEST(SaveLoadEmPartes, ALongFileReadsAsThePlainReaderReadsIt) {
    const LongoEditado casos[] = {
        {"as written", [](std::string&) {}},
        {"escapes, a surrogate pair among them", [](std::string& t) { trocar(t, 0.3, "número", "\\u00e9 \\ud83d\\ude00 \\\" \\/"); }},
        {"a lone surrogate escape", [](std::string& t) { trocar(t, 0.5, "número", "\\udc00"); }},
        {"invalid UTF-8 near the end", [](std::string& t) { trocar(t, 0.95, "/03/2024", "/03/\xC3\x28"); }},
        {"a number among the texts", [](std::string& t) { trocar(t, 0.5, "\n        \"", "\n        12,\n        \""); }},
        {"a comma before the end of a list", [](std::string& t) { trocar(t, 0.0, "\"\n    ],\n    \"versiculo\"", "\",\n    ],\n    \"versiculo\""); }},
        {"two texts on one line", [](std::string& t) { trocar(t, 0.3, ",\n        \"", ", \""); }},
        {"a list cut short", [](std::string& t) { trocar(t, 0.8, "\"Azul\",\n        ", ""); }},
        {"a long unknown member of texts",
         [](std::string& t) {
             std::string extra = "\n    \"extra\": [\n";
             for (int i = 0; i < 30000; ++i) extra += "        \"texto " + std::to_string(i) + "\",\n";
             extra += "        \"fim\"\n    ],";
             trocar(t, 0.0, "{", "{" + extra);
         }},
        // A line that looks like a list element, but is the value of an object's member: read
        // apart, the rest would read as valid JSON, while the whole file is not.
        {"an element-like line inside an object",
         [](std::string& t) { trocar(t, 0.0, "{", "{\n    \"obj\": {\n        \"k1\":\n        \"v1\",\n        \"k2\"\n    },"); }},
        {"a second document after the object", [](std::string& t) { t += "{}\n"; }},
        {"a byte order mark first", [](std::string& t) { t.insert(0, "\xEF\xBB\xBF"); }},
        {"no newline at the end", [](std::string& t) { t.pop_back(); }},
        // More texts than a part has room for (one per 12 bytes), and more runs than it keeps.
        {"many short texts on one line",
         [](std::string& t) {
             std::string linha = "\n        ";
             for (int i = 0; i < 20000; ++i) linha += "\"a\",";
             trocar(t, 0.5, "\n        \"", linha + "\n        \"");
         }},
        {"runs cut by lines indented otherwise",
         [](std::string& t) {
             std::string linhas = "\n";
             for (int i = 0; i < 40; ++i) linhas += "        \"x\",\n       \"y\",\n";
             trocar(t, 0.5, ",\n", "," + linhas);
         }},
    };
    const std::string base = longo();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        std::string texto = base;
        c.editar(texto);
        SaveLoad esperado;
        const LeituraSalva lido = SaveLoad::Ler(texto, esperado);
        DataFolder p;
        writeFile(p.saveFile(), texto);
        CapturedDiagnostics reported;
        FolderStorage storage(p.dir);
        SaveLoad s;
        const LoadOutcome out = s.Load(storage);
        reported.take();
        EXPECT_EQ(out.status, lido.estado == LeituraSalva::Estado::Corrompido ? LoadOutcome::Status::KeptAside : LoadOutcome::Status::Ok);
        EXPECT_EQ(out.detail, lido.motivo);
        EXPECT_TRUE(s.passagem == static_cast<std::vector<std::string>>(esperado.passagem));
        EXPECT_TRUE(s.versiculo == static_cast<std::vector<std::string>>(esperado.versiculo));
        EXPECT_TRUE(s.cor == static_cast<std::vector<std::string>>(esperado.cor));
        EXPECT_TRUE(s.data == static_cast<std::vector<std::string>>(esperado.data));
        EXPECT_EQ(s.otherMembers, esperado.otherMembers);
        if (lido.estado != LeituraSalva::Estado::Corrompido) {
            EXPECT_GT(s.passagem.size(), 8000u);
        }
        if (std::string_view(c.caso) == "as written") {
            s.path = "/pasta/Promessas.txt";
            EXPECT_TRUE(s.Texto() == texto);
        }
    }
}

// Where the system gives no more threads (here: no room for another stack), a long file is still
// read whole, by the threads there are. The address-space limit is set in a child process; the
// sanitizers' reserved memory would not fit under it.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(__EMSCRIPTEN__)
// Runs `passo` in a child process with room for its own buffers but not for two threads' stacks,
// and checks that it ended well.
void semLugarParaThreads(const std::function<bool()>& passo) {
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        std::size_t kb = 0;
        std::ifstream status("/proc/self/status");
        for (std::string linha; std::getline(status, linha);)
            if (linha.rfind("VmSize:", 0) == 0) kb = std::stoul(linha.substr(7));
        const rlimit limite{(kb << 10) + (12u << 20), RLIM_INFINITY};
        if (kb == 0 || ::setrlimit(RLIMIT_AS, &limite) != 0) ::_exit(3);
        ::_exit(passo() ? 0 : 1);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(filho, &st, 0), filho);
    ASSERT_TRUE(WIFEXITED(st)) << "the child ended by signal " << WTERMSIG(st);
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

TEST(SaveLoadEmPartes, ALongFileIsReadWhenNoMoreThreadsCanBeMade) {
    DataFolder p;
    const std::string texto = longo();
    writeFile(p.saveFile(), texto);
    SaveLoad esperado;
    ASSERT_EQ(SaveLoad::Ler(texto, esperado).estado, LeituraSalva::Estado::Ok);
    semLugarParaThreads([&] {
        FolderStorage storage(p.dir);
        SaveLoad s;
        const LoadOutcome out = s.Load(storage);
        return out.status == LoadOutcome::Status::Ok && s.passagem == esperado.passagem && s.data == esperado.data;
    });
}
#endif

#if !defined(__EMSCRIPTEN__)
// Each thread reads its own part of the file: a file that no longer has the length it had when it
// was looked at (grown or cut since) is not taken in parts, so the caller reads it again whole.
TEST(SaveLoadEmPartes, AFileOfAnotherLengthThanExpectedIsNotReadInParts) {
    DataFolder p;
    const std::string texto = longo();
    writeFile(p.saveFile(), texto);
    const struct {
        const char* caso;
        std::size_t n;
        bool lido;
    } casos[] = {
        {"as long as it was", texto.size(), true},
        {"grown since", texto.size() - 1000, false},
        {"cut since", texto.size() + 1000, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const int fd = ::open(p.saveFile().c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        SharedText::Pool pool(c.n + 16);
        std::memset(pool.data(), 0, c.n + 16);
        TextosEmPartes partes;
        bool escapesU = true;
        EXPECT_EQ(lerPartes(pool.data(), c.n, 4, pool, partes, escapesU, fd), c.lido);
        ::close(fd);
        if (c.lido) {
            EXPECT_FALSE(partes.trechos.empty());
            EXPECT_FALSE(escapesU);
        }
    }
}
#endif

// A long store's elements are escaped a run at a time on several threads and written out in
// order: the bytes are the same as made whole, wherever the runs' ends fall.
TEST(SaveLoadEscritaEmPartes, TheTextMadeInRunsIsTheTextMadeWhole) {
    const struct {
        const char* caso;
        std::function<void(SaveLoad&)> montar;
    } casos[] = {
        {"a long store", [](SaveLoad& s) { s = lojaLonga(); }},
        {"escapes and broken UTF-8 wherever they fall",
         [](SaveLoad& s) {
             for (int vez = 0; vez < 6; ++vez)
                 for (const auto& t : sequenciasEmTextoAcentuado())
                     s.passagem.push_back(t), s.versiculo.push_back(t), s.cor.push_back("Azul"), s.data.push_back(t);
         }},
        {"lists of other lengths, one of them empty",
         [](SaveLoad& s) {
             s = lojaLonga();
             s.cor.clear();
             s.data.resize(17);
             s.versiculo.resize(4000);
         }},
        {"empty lists", [](SaveLoad&) {}},
        {"members the app does not know",
         [](SaveLoad& s) {
             s = lojaLonga();
             s.otherMembers = {{"extra", "[1, 2]"}, {"nota", "\"x\""}};
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        SaveLoad s;
        c.montar(s);
        s.path = "/pasta/Promessas.txt";
        const std::string inteiro = s.Texto();
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            EXPECT_TRUE(s.TextoEmPartes(threads) == inteiro);
        }
    }
}

// Save takes that way for a long store: the file holds the text made whole.
TEST(SaveLoadEscritaEmPartes, ALongStoreIsSavedAsItsText) {
    DataFolder p;
    SaveLoad s = lojaLonga();
    s.path = p.saveFile().string();
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(readFile(p.saveFile()) == s.Texto());
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(__EMSCRIPTEN__)
// Where the system gives no more threads, a long store is still saved whole, by the calling thread.
TEST(SaveLoadEscritaEmPartes, ALongStoreIsSavedWhenNoMoreThreadsCanBeMade) {
    DataFolder p;
    SaveLoad s = lojaLonga();
    s.path = p.saveFile().string();
    const std::string esperado = s.Texto();
    semLugarParaThreads([&] { return static_cast<bool>(s.Save()); });
    EXPECT_TRUE(readFile(p.saveFile()) == esperado);
}
#endif

// The failing write goes to the save file's own path, so a writer that truncated the file or
// wrote it in place would leave it changed. A file size limit makes the write fail part-way,
// even for root (who ignores folder permissions).
TEST(SaveLoadEscrita, AFailedWriteIsReportedAndLeavesTheOldFile) {
    DataFolder p;
    SaveLoad s = carregar(p);
    s.passagem = {"antiga"}, s.versiculo = {"(Ref)"}, s.cor = {"Azul"}, s.data = {"01/01/2024 - 10:00"};
    ASSERT_TRUE(s.Save());
    const std::string antes = readFile(p.saveFile());
    ASSERT_LT(antes.size(), 2048u);
    for (int i = 0; i < 400; ++i) {
        s.passagem.push_back(std::string(100, 'x'));
        s.versiculo.push_back("(Ref)");
        s.cor.push_back("Roxo");
        s.data.push_back("d");
    }
    auto diagnostics = std::make_shared<RecordedDiagnostics>();
    DiagnosticScope scope(diagnostics);
    {
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // the write returns EFBIG instead
        struct rlimit small = old;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = static_cast<bool>(s.Save());
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        EXPECT_FALSE(saved);
    }
    EXPECT_NE(diagnostics->take().find("cannot write"), std::string::npos);
    EXPECT_EQ(readFile(p.saveFile()), antes);
    for (auto& e : fs::directory_iterator(p.dir))  // and no temporary file is left behind
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    SaveLoad semArquivo;
    EXPECT_FALSE(semArquivo.Save());
    EXPECT_NE(diagnostics->take(), "");
}

TEST(SaveLoadEscrita, LeftoverTemporaryFilesOfACrashAreCleared) {
    DataFolder p;
    carregar(p);
    writeFile(p.dir / "Promessas.txt.tmp-abc123", "{\"passagem\": [");
    writeFile(p.dir / "outro.tmp-abc123", "de outra pessoa");
    carregar(p);
    EXPECT_FALSE(fs::exists(p.dir / "Promessas.txt.tmp-abc123"));
    EXPECT_TRUE(fs::exists(p.dir / "outro.tmp-abc123"));
}

}  // namespace
}  // namespace promessas::testing
