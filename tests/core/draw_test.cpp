#include <gtest/gtest.h>

#include <set>

#include "../support/app.h"

using namespace promessas;
using promessas::testing::App;

namespace {

struct Case {
    const char* cor;
    const char* categoria;
    const char* stem;  // nullptr: nothing is drawn
};

class DrawByKey : public ::testing::TestWithParam<Case> {};

TEST_P(DrawByKey, MatchesExactlyWithinItsGroup) {
    const Case k = GetParam();
    App app;
    Controller& c = app.controller();
    // A previous draw, so "nothing drawn" is visible as "previous draw kept".
    c.cor = "Vermelho";
    c.categoria = "Ajuda";
    c.DefinirPalavra();
    const std::string prevPal = c.pal, prevVer = c.ver;
    c.cor = k.cor;
    c.categoria = k.categoria;
    c.random2 = 77;
    c.DefinirPalavra();
    EXPECT_EQ(c.random2, 77);  // only a random draw touches it
    const ColorBindings* b = bindingsForColor(k.cor);
    if (k.stem) {
        const Tema* t = temaPorStem(k.stem);
        ASSERT_NE(t, nullptr);
        ASSERT_GE(c.random, 0);
        ASSERT_LT(c.random, static_cast<int>(t->references.size()));
        EXPECT_EQ(c.pal, std::string(k.stem) + " " + std::to_string(c.random));
        EXPECT_EQ(c.ver, t->references[static_cast<std::size_t>(c.random)]);
        EXPECT_EQ(childLabel(c.*b->card, 0)->text, c.pal);
        EXPECT_EQ(childLabel(c.*b->card, 1)->text, c.ver);
    } else {
        EXPECT_EQ(c.random, 0);
        EXPECT_EQ(c.pal, prevPal);
        EXPECT_EQ(c.ver, prevVer);
    }
    if (b) {  // the group's share labels always receive the current draw
        EXPECT_EQ((c.*b->compPassagem)->text, c.pal);
        EXPECT_EQ((c.*b->compReferencia)->text, c.ver);
    }
    EXPECT_EQ(c.categoria, k.categoria);
}

INSTANTIATE_TEST_SUITE_P(Keys, DrawByKey,
                         ::testing::Values(Case{"Laranja", "Felicida de Deus", "felicidadeDeus"},
                                           Case{"Laranja", "Felicidade de Deus", nullptr},
                                           Case{"Vermelho", "Fe", nullptr}, Case{"Laranja", "Fe", "fe"},
                                           Case{"Azul", "Amor de Deus", nullptr},
                                           Case{"Vermelho", "Amor de Deus", "amorDeus"}, Case{"Vermelho", "Amor", "amor"},
                                           Case{"Azul", "Reino", "reino"}, Case{"Azul", "Temor", "temor"},
                                           Case{"Verde", "misericordia", nullptr}, Case{"Verde", "Misericordia ", nullptr},
                                           Case{"Roxo", "Aleatorio", nullptr}, Case{"", "Ajuda", nullptr},
                                           Case{"Vermelho ", "Ajuda", nullptr}, Case{"vermelho", "Ajuda", nullptr}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n = std::to_string(info.index) + "_" + info.param.cor + "_" + info.param.categoria;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(Draw, UnknownColourChangesOnlyRandom) {
    App app;
    Controller& c = app.controller();
    c.cor = "Vermelho";
    c.categoria = "Ajuda";
    c.DefinirPalavra();
    const std::string red = app.text("txt_menCompartilharVermelho");
    c.random = 5;
    c.cor = "Vermelho ";
    c.DefinirPalavra();
    EXPECT_EQ(c.random, 0);
    EXPECT_EQ(app.text("txt_menCompartilharVermelho"), red);
}

TEST(Draw, KeyMatchingNothingBeforeAnyDrawGivesEmptyShareLabels) {
    App app;
    Controller& c = app.controller();
    c.cor = "Vermelho";
    c.categoria = "Fe";
    c.DefinirPalavra();
    EXPECT_EQ(c.pal, "");
    EXPECT_EQ(app.text("txt_menCompartilharVermelho"), "");
}

TEST(Draw, RandomDrawRecordsGroupThemeAndPromise) {
    App app(9);
    Controller& c = app.controller();
    std::set<std::string> seen;
    for (int i = 0; i < 4000; ++i) {
        c.cor = "Aleatorio";
        c.categoria = "Aleatorio";
        c.DefinirPalavra();
        ASSERT_GE(c.random, 0);
        ASSERT_LT(c.random, 5);
        EXPECT_EQ(c.cor, kCores[c.random]);
        const Tema* t = temaPorIndice(c.random, c.random2);
        ASSERT_NE(t, nullptr);
        ASSERT_LT(static_cast<std::size_t>(c.random3), t->references.size());
        EXPECT_EQ(c.ver, t->references[static_cast<std::size_t>(c.random3)]);
        EXPECT_EQ(c.pal, t->stem + " " + std::to_string(c.random3));
        EXPECT_EQ(c.categoria, "Aleatorio");
        const ColorBindings& b = kColorBindings[c.random];
        EXPECT_EQ(childLabel(c.*b.card, 1)->text, c.ver);
        EXPECT_EQ((c.*b.compReferencia)->text, c.ver);
        seen.insert(t->stem);
    }
    EXPECT_EQ(seen.size(), 71u);
}

TEST(Draw, EmptyThemeDrawsNothing) {
    App app;
    Promessa::instance->l_mestre.clear();
    Controller& c = app.controller();
    c.cor = "Verde";
    c.categoria = "Mestre";
    c.DefinirPalavra();
    EXPECT_EQ(c.random, 0);
    EXPECT_EQ(c.pal, "");
}

}  // namespace
