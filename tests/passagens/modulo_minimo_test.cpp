// The importer against a tiny SWORD module built here with imp2vs: a few verses carrying the
// markup the real module has (headings, notes, Strong's numbers, line breaks) and one gap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "passagens.h"

namespace fs = std::filesystem;
using namespace passagens;

namespace {

const char* kImp =
    "$$$Psalms 23:1\n"
    "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv1\"/><title canonical=\"true\" type=\"psalm\">"
    "Salmo de Davi:</title><div type=\"x-milestone\" subType=\"x-preverse\" eID=\"pv1\"/>"
    " O SENHOR é\nmeu   pastor , nada me faltará . \n"
    "$$$Psalms 23:2\n"
    "Ele me faz deitar <note placement=\"foot\" type=\"translation\"> Ou: repousar </note> em pastos verdes.\n"
    "$$$Psalms 23:3\n"
    "Ele <w lemma=\"strong:H7725\" morph=\"x\">restaura</w> minha alma, SENHOR dos SENHORES.\n"
    "$$$Psalms 46:2\n"
    "Por isso não temeremos;\n"
    // Psalms 46:3 left out: the module holds nothing there.
    "$$$Isaiah 41:10\n"
    "Não temas ,<transChange type=\"added\">porque</transChange> o Senhor DEUS é contigo .\n"
    "$$$I Peter 5:7\n"
    "lançando sobre ele toda a vossa ansiedade.\n";

const char* kConf =
    "[Minimo]\n"
    "DataPath=./modules/texts/rawtext/minimo/\n"
    "ModDrv=RawText\n"
    "Encoding=UTF-8\n"
    "SourceType=OSIS\n"
    "Versification=NRSV\n"
    "GlobalOptionFilter=OSISHeadings\n"
    "GlobalOptionFilter=OSISFootnotes\n"
    "GlobalOptionFilter=OSISStrongs\n"
    "GlobalOptionFilter=OSISMorph\n";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class ModuloMinimo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::string(PASSAGENS_IMP2VS).empty()) return;
        char tmpl[] = "/tmp/passagens-teste-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "mods.d");
        fs::create_directories(root_ / "modules/texts/rawtext/minimo");
        writeFile(root_ / "mods.d/minimo.conf", kConf);
        writeFile(root_ / "minimo.imp", kImp);
        std::string cmd = std::string(PASSAGENS_IMP2VS) + " " + quoted(root_ / "minimo.imp") + " -o " +
                          quoted(root_ / "modules/texts/rawtext/minimo/") + " -v NRSV > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    static void TearDownTestSuite() {
        std::error_code ignore;
        if (!root_.empty()) fs::remove_all(root_, ignore);
    }
    void SetUp() override {
        if (root_.empty()) GTEST_SKIP() << "imp2vs (libsword-utils) não instalado";
    }

    static nlohmann::json catalogue(const std::vector<std::pair<std::string, std::vector<std::string>>>& themes) {
        nlohmann::json j;
        j["themes"] = nlohmann::json::array();
        for (const auto& [stem, refs] : themes) j["themes"].push_back({{"stem", stem}, {"references", refs}});
        return j;
    }

    static fs::path root_;
};
fs::path ModuloMinimo::root_;

TEST_F(ModuloMinimo, TextsFollowTheDisplayRules) {
    auto books = loadBookTable(PASSAGENS_DATA_DIR "/livros.json");
    auto source = openSwordModule(root_.string(), "Minimo");
    auto result = importPassages(
        catalogue({{"um", {"(Salmo 23:1-3)", "(Salmos 23:2)", "(Isaias 41:10)"}},
                   {"dois", {"(1 Pedro 5:7)", "(I Pedro 5:7)", "(Isaías 41:10)"}}}),
        books, *source);
    EXPECT_TRUE(result.problems.empty()) << describe(result.problems.front());
    // Heading, note and Strong's markup gone; white space and the spacing around punctuation
    // normalised; range joined with " \n".
    EXPECT_EQ(result.passages.dump(),
              nlohmann::ordered_json({
                  {"um",
                   {"O <b>SENHOR</b> é meu pastor, nada me faltará. \nEle me faz deitar em pastos verdes. \n"
                    "Ele restaura minha alma, <b>SENHOR</b> dos SENHORES.",
                    "Ele me faz deitar em pastos verdes.",
                    "Não temas, porque o Senhor DEUS é contigo."}},
                  {"dois",
                   {"lançando sobre ele toda a vossa ansiedade.", "lançando sobre ele toda a vossa ansiedade.",
                    "Não temas, porque o Senhor DEUS é contigo."}},
              }).dump());
}

TEST_F(ModuloMinimo, EveryUnresolvedReferenceIsReportedAndLeftEmpty) {
    auto books = loadBookTable(PASSAGENS_DATA_DIR "/livros.json");
    auto source = openSwordModule(root_.string(), "Minimo");
    auto result = importPassages(catalogue({{"tema", {"(Salmo 23:1)", "(Salmo 46:3)", "(Salmo 46:2-3)",
                                                      "(Salmo 151:1)", "(Salmo 23:99)", "(Jubileus 1:1)",
                                                      "(Salmo 23:01)", "(Salmo 23:2)"}}}),
                                 books, *source);
    const auto& texts = result.passages["tema"];
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_NE(texts[0], "");
    EXPECT_NE(texts[7], "");
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(texts[i], "") << i;  // a range with a gap is left out whole

    ASSERT_EQ(result.problems.size(), 6u);
    const char* refs[] = {"(Salmo 46:3)", "(Salmo 46:2-3)", "(Salmo 151:1)",
                          "(Salmo 23:99)", "(Jubileus 1:1)", "(Salmo 23:01)"};
    const char* reasons[] = {"vazio", "vazio", "capítulo 151", "versículo 99", "Jubileus", "malformada"};
    for (int i = 0; i < 6; ++i) {
        const auto& p = result.problems[i];
        EXPECT_EQ(p.stem, "tema");
        EXPECT_EQ(p.index, i + 1);
        EXPECT_EQ(p.reference, refs[i]);
        EXPECT_NE(p.reason.find(reasons[i]), std::string::npos) << p.reason;
    }
    EXPECT_EQ(describe(result.problems[0]), "tema[1] (Salmo 46:3): o versículo 46:3 está vazio no módulo");
}

TEST_F(ModuloMinimo, DamagedInputsAreErrorsNotCrashes) {
    auto books = loadBookTable(PASSAGENS_DATA_DIR "/livros.json");
    auto source = openSwordModule(root_.string(), "Minimo");
    for (const char* bad : {R"({})", R"({"themes": 3})", R"({"themes": [{"stem": "a"}]})",
                            R"({"themes": [{"stem": "a", "references": []}, {"stem": "a", "references": []}]})"})
        EXPECT_THROW(importPassages(nlohmann::json::parse(bad), books, *source), std::runtime_error) << bad;
    // A reference that is not even a string is one problem, not a failure of the whole import.
    auto result = importPassages(nlohmann::json::parse(R"({"themes": [{"stem": "a", "references": [7]}]})"),
                                 books, *source);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.passages["a"][0], "");

    EXPECT_THROW(openSwordModule(root_.string(), "NaoExiste"), std::runtime_error);
    EXPECT_THROW(openSwordModule((root_ / "mods.d").string(), "Minimo"), std::runtime_error);
    writeFile(root_ / "livros-ruins.json", R"({"Salmo": 19})");
    EXPECT_THROW(loadBookTable((root_ / "livros-ruins.json").string()), std::runtime_error);
    writeFile(root_ / "truncado.json", R"({"themes": [)");
    EXPECT_THROW(loadJsonFile((root_ / "truncado.json").string()), std::runtime_error);
}

// The command line: exit status, what reaches standard error, and that a failed import writes nothing.
TEST_F(ModuloMinimo, ToolFailsLoudlyUnlessGapsAreAllowed) {
    writeFile(root_ / "catalogo.json",
              catalogue({{"ajuda", {"(Salmo 23:1)", "(Salmo 46:3)"}}}).dump());
    fs::path out = root_ / "saida/passagens.json";
    fs::path err = root_ / "stderr.txt";
    auto run = [&](const std::string& extra) {
        std::string cmd = std::string(PASSAGENS_TOOL) + " --sword-path " + quoted(root_) +
                          " --module Minimo --catalogue " + quoted(root_ / "catalogo.json") + " --books " +
                          quoted(fs::path(PASSAGENS_DATA_DIR) / "livros.json") + " --out " + quoted(out) + " " +
                          extra + " 2> " + quoted(err);
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(run(""), 1);
    EXPECT_NE(readFile(err).find("ajuda[1] (Salmo 46:3)"), std::string::npos) << readFile(err);
    EXPECT_FALSE(fs::exists(out));

    EXPECT_EQ(run("--allow-missing"), 0);
    EXPECT_NE(readFile(err).find("ajuda[1] (Salmo 46:3)"), std::string::npos) << readFile(err);
    auto written = nlohmann::json::parse(readFile(out));
    ASSERT_EQ(written["ajuda"].size(), 2u);
    EXPECT_EQ(written["ajuda"][0], "O <b>SENHOR</b> é meu pastor, nada me faltará.");
    EXPECT_EQ(written["ajuda"][1], "");

    EXPECT_EQ(run("--bogus"), 2);
    EXPECT_NE(readFile(err).find("opção desconhecida"), std::string::npos);
    EXPECT_EQ(run("--module"), 2);  // value missing
    EXPECT_EQ(run("--module NaoExiste"), 2);
    EXPECT_NE(readFile(err).find("NaoExiste"), std::string::npos);
}

}  // namespace
