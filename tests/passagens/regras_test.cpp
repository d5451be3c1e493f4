// The text rules on their own: white space, "SENHOR", range joins, reference syntax.
#include <gtest/gtest.h>

#include "passagens.h"

using namespace passagens;

TEST(Regras, NormalizeWhitespace) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"  O SENHOR  é\nmeu\r\n pastor. ", "O SENHOR é meu pastor."},
        {"\tum\t\tdois\v", "um dois"},
        {"a\xC2\xA0\xC2\xA0" "b", "a b"},          // no-break spaces count as spaces
        {"a\xE2\x80\xA8" "b", "a b"},              // line separator
        {"sem mudança", "sem mudança"},
        {" \n ", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizeWhitespace(c.in), c.out) << c.in;
}

TEST(Regras, PunctuationSpacing) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"isso , mas", "isso, mas"},
        {"disse ,pois", "disse, pois"},
        {"um ; dois ;três", "um; dois; três"},
        {"Ouvi : eis", "Ouvi: eis"},
        {"fim .", "fim."},
        {"Quem ? Eu !", "Quem? Eu!"},
        {"a,\xC3\xA9", "a, \xC3\xA9"},           // accented letter after the comma
        {"a,B", "a, B"},
        {"1,5 e 2;3", "1,5 e 2;3"},               // digits are not words to separate
        {"a,\xE2\x80\x9C" "b", "a,\xE2\x80\x9C" "b"},  // a quote after the comma stays as it is
        {"a:b", "a:b"},                           // only comma and semicolon gain a space
        {"já certo, sim; não.", "já certo, sim; não."},
        {" ,", ","},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tidyPunctuationSpacing(c.in), c.out) << c.in;
}

TEST(Regras, BoldSenhorOnlyTheCapitalisedWord) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"O SENHOR é meu pastor", "O <b>SENHOR</b> é meu pastor"},
        {"SENHOR", "<b>SENHOR</b>"},
        {"SENHOR, SENHOR!", "<b>SENHOR</b>, <b>SENHOR</b>!"},
        {"(SENHOR)", "(<b>SENHOR</b>)"},
        {"\xE2\x80\x9CSENHOR\xE2\x80\x9D", "\xE2\x80\x9C<b>SENHOR</b>\xE2\x80\x9D"},  // curly quotes
        {"\xE2\x80\x94SENHOR", "\xE2\x80\x94<b>SENHOR</b>"},                          // em dash
        {"o Senhor DEUS", "o Senhor DEUS"},
        {"os SENHORES", "os SENHORES"},
        {"ÓSENHOR", "ÓSENHOR"},      // part of a longer word, accented letter before it
        {"SENHORÃ", "SENHORÃ"},
        {"XSENHOR", "XSENHOR"},
    };
    for (const auto& c : cases) EXPECT_EQ(boldSenhor(c.in), c.out) << c.in;
}

TEST(Regras, JoinVerses) {
    EXPECT_EQ(joinVerses({"um."}), "um.");
    EXPECT_EQ(joinVerses({"um.", "dois.", "três."}), "um. \ndois. \ntrês.");
}

TEST(Regras, ParseReference) {
    auto r = parseReference("(II Coríntios 4:16-17)");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->book, "II Coríntios");
    EXPECT_EQ(r->chapter, 4);
    EXPECT_EQ(r->first, 16);
    EXPECT_EQ(r->last, 17);
    r = parseReference("(Salmo 34:19)");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->book, "Salmo");
    EXPECT_EQ(r->first, r->last);

    for (const char* bad : {"Salmo 34:19", "(Salmo 34:19", "(Salmo34:19)", "(Salmo 34)", "(Salmo 034:19)",
                            "(Salmo 34:09)", "(Salmo 34:19-18)", "(Salmo 34:19-19)", "(Salmo 34:19-)",
                            "(Salmo :19)", "( 34:19)", "(Salmo  34:19)", "(Salmo 3a:19)", "(Salmo 1234:1)", ""})
        EXPECT_FALSE(parseReference(bad)) << bad;
}
