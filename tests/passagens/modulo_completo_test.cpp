// The whole catalogue against the real module, where the build has it (our machines and CI).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <versificationmgr.h>

#include "passagens.h"

namespace fs = std::filesystem;
using namespace passagens;

namespace {

// Verse text by "Long Book Name c:v" from the plain-text copy of the module ("### Book" then
// "[c:v] text" lines), made apart from SWORD: a second, independent reading of the same text.
std::map<std::string, std::string> readPlainCopy(const std::string& path) {
    std::map<std::string, std::string> verses;
    std::ifstream in(path);
    std::string line, book;
    while (std::getline(in, line)) {
        if (line.rfind("### ", 0) == 0) {
            book = line.substr(4);
        } else if (line.size() > 2 && line[0] == '[') {
            size_t close = line.find(']');
            if (close != std::string::npos)
                verses[book + " " + line.substr(1, close - 1)] = close + 1 < line.size() ? line.substr(close + 1) : "";
        }
    }
    return verses;
}

class ModuloCompleto : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(PASSAGENS_SWORD_DIR).empty())
            GTEST_SKIP() << "módulo " PASSAGENS_MODULE " ausente neste build: nada importado";
    }
};

TEST_F(ModuloCompleto, EveryReferenceHasText) {
    auto catalogue = loadJsonFile(PASSAGENS_DATA_DIR "/catalogo.json");
    auto books = loadBookTable(PASSAGENS_DATA_DIR "/livros.json");
    auto source = openSwordModule(PASSAGENS_SWORD_DIR, PASSAGENS_MODULE);
    auto result = importPassages(catalogue, books, *source);
    for (const auto& p : result.problems) ADD_FAILURE() << describe(p);

    size_t total = 0;
    size_t t = 0;
    ASSERT_EQ(result.passages.size(), catalogue["themes"].size());
    for (const auto& [stem, texts] : result.passages.items()) {
        const auto& theme = catalogue["themes"][t++];
        EXPECT_EQ(stem, theme["stem"]);  // catalogue order
        ASSERT_EQ(texts.size(), theme["references"].size()) << stem;
        for (const auto& text : texts) {
            const std::string s = text.get<std::string>();
            EXPECT_FALSE(s.empty()) << stem;
            EXPECT_EQ(s.find("  "), std::string::npos) << s;
            EXPECT_NE(s.front(), ' ') << s;
            EXPECT_NE(s.back(), ' ') << s;
            EXPECT_EQ(s.find('['), std::string::npos) << "heading or note left in: " << s;
        }
        total += texts.size();
    }
    EXPECT_EQ(total, 989u);

    // What the build wrote is this same import.
    if (std::string built = PASSAGENS_BUILT_FILE; !built.empty() && fs::exists(built)) {
        std::ifstream in(built);
        EXPECT_EQ(nlohmann::ordered_json::parse(in), result.passages) << built;
    }
}

TEST_F(ModuloCompleto, TextsMatchThePlainCopyOfTheModule) {
    if (std::string(PASSAGENS_REFERENCE_TXT).empty()) GTEST_SKIP() << "sem a cópia em texto do módulo";
    auto plain = readPlainCopy(PASSAGENS_REFERENCE_TXT);
    ASSERT_GT(plain.size(), 31000u);
    auto catalogue = loadJsonFile(PASSAGENS_DATA_DIR "/catalogo.json");
    auto books = loadBookTable(PASSAGENS_DATA_DIR "/livros.json");
    auto source = openSwordModule(PASSAGENS_SWORD_DIR, PASSAGENS_MODULE);
    auto result = importPassages(catalogue, books, *source);
    const auto* v11n = sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem("NRSV");
    ASSERT_NE(v11n, nullptr);

    int checked = 0;
    for (const auto& theme : catalogue["themes"]) {
        const std::string stem = theme["stem"];
        for (size_t i = 0; i < theme["references"].size(); ++i) {
            const std::string ref = theme["references"][i];
            auto r = parseReference(ref);
            ASSERT_TRUE(r) << ref;
            const auto* book = v11n->getBook(v11n->getBookNumberByOSISName(books.at(r->book).c_str()) - 1);
            std::vector<std::string> verses;
            for (int v = r->first; v <= r->last; ++v) {
                std::string key = std::string(book->getLongName()) + " " + std::to_string(r->chapter) + ":" +
                                  std::to_string(v);
                ASSERT_TRUE(plain.count(key)) << key;
                verses.push_back(boldSenhor(tidyPunctuationSpacing(normalizeWhitespace(plain[key]))));
            }
            const std::string text = result.passages[stem][i].get<std::string>();
            EXPECT_EQ(text, joinVerses(verses)) << stem << "[" << i << "] " << ref;
            // The source's stray spaces ("isso , mas", ",pois") never reach a card.
            for (const char* stray : {" ,", " ;", " :", " .", " !", " ?"})
                EXPECT_EQ(text.find(stray), std::string::npos) << stem << "[" << i << "] has \"" << stray << "\"";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 989);
}

}  // namespace
