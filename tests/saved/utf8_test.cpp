// The fast UTF-8 check against the one that reads a character at a time, wherever a sequence
// falls in or across its 32-byte blocks.
#include "saved/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace promessas {
namespace {

// Bytes around every boundary between kinds of byte.
const std::vector<unsigned char> kBytes = {0x00, 0x0A, 0x41, 0x5C, 0x75, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                           0xC2, 0xC3, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5,
                                           0xF7, 0xF8, 0xFB, 0xFC, 0xFE, 0xFF};

// Valid, with none of the controls the save file's writer spells otherwise.
bool escreveComoE(const std::string& t) {
    for (unsigned char c : t)
        if (c == 0x0B || c == 0x0E || c == 0x0F || (c >= 0x1A && c <= 0x1F)) return false;
    return validUtf8Plain(t);
}

void conferir(const std::string& t) {
    const bool esperado = validUtf8Plain(t);
    ASSERT_EQ(validUtf8(t), esperado) << ::testing::PrintToString(t);
    ASSERT_EQ(checkUtf8(t).valid, esperado) << ::testing::PrintToString(t);
    if (bool sim; fastWritableAsIs(t, sim)) {
        ASSERT_EQ(sim, escreveComoE(t)) << ::testing::PrintToString(t);
    }
}

// Before the sequence: plain ASCII, or accented text whose last letter ends just before it.
std::string antes(std::size_t n, bool acentos) {
    std::string t;
    while (t.size() < n) t += acentos && t.size() + 2 <= n ? "\xC3\xA9" : "a";
    return t;
}

TEST(Utf8, AgreesOnEveryShortSequenceAtEveryPlace) {
    conferir("");
    std::vector<std::string> sequencias;
    for (unsigned a = 0; a < 256; ++a) {
        sequencias.push_back(std::string(1, static_cast<char>(a)));
        for (unsigned b = 0; b < 256; ++b) sequencias.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
    for (unsigned char a : kBytes)
        for (unsigned char b : kBytes)
            for (unsigned char c : kBytes) {
                sequencias.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
                for (unsigned char d : {0x41, 0x80, 0xBF})
                    sequencias.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
            }
    for (const std::string& seq : sequencias) {
        conferir(seq);
        // Across the end of the first block, and at the very end of a text of two blocks.
        for (std::size_t pos : {30, 31, 61, 62}) {
            conferir(antes(pos, pos % 2 == 0) + seq);
            conferir(antes(pos, pos % 2 == 1) + seq + "\xC3\xA7\xC3\xA3o da promessa \xC3\xA9 longa e boa");
        }
    }
}

TEST(Utf8, AgreesOnTheLimitsOfEachForm) {
    // The first and last code points of each length, the surrogates' edges, and one past U+10FFFF.
    const std::vector<std::string> casos = {
        "\xC2\x80", "\xDF\xBF", "\xC1\xBF", "\xC0\x80", "\xE0\xA0\x80", "\xE0\x9F\xBF", "\xEF\xBF\xBF", "\xED\x9F\xBF",
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xEE\x80\x80", "\xF0\x90\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xE2\x82", "\xF0\x9F\x98", "\xF0\x9F", "\xC3",
    };
    const std::vector<bool> validos = {true, true, false, false, true, false, true, true, false, false, true,
                                       true, false, true, false, false, false, false, false, false, false};
    for (std::size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(casos[i]));
        EXPECT_EQ(validUtf8Plain(casos[i]), validos[i]);
        for (std::size_t pos = 0; pos < 70; ++pos) {
            const std::string t = antes(pos, pos % 2 == 1) + casos[i];
            EXPECT_EQ(validUtf8(t), validos[i]);
            EXPECT_EQ(checkUtf8(t + "fim").valid, validos[i]);
        }
    }
}

TEST(Utf8, AgreesOnRandomTextsMostlyValid) {
    std::mt19937 rng(7);
    const std::vector<std::string> pedacos = {"a", " ", "\n", "\\", "u", "\xC3\xA9", "\xC3\xA7", "\xE2\x82\xAC",
                                              "\xF0\x9F\x98\x80", "\xED\x9F\xBF", "\xEF\xBF\xBD"};
    for (int n = 0; n < 20000; ++n) {
        std::string t;
        const std::size_t tamanho = rng() % 200;
        while (t.size() < tamanho) t += pedacos[rng() % pedacos.size()];
        if (!t.empty() && rng() % 2) t[rng() % t.size()] = static_cast<char>(kBytes[rng() % kBytes.size()]);
        conferir(t);
    }
}

TEST(Utf8, FindsEveryControlTheWriterWouldSpellOtherwise) {
    for (int c = 0; c < 0x80; ++c)
        for (std::size_t pos : {0, 15, 31, 32, 40})
            for (bool acentos : {false, true}) {
                conferir(antes(pos, acentos) + static_cast<char>(c));
                conferir(antes(pos, acentos) + static_cast<char>(c) + "\xC3\xA9 e mais um pouco de texto depois");
            }
}

TEST(Utf8, FindsABackslashUAcrossBlocks) {
    for (std::size_t pos = 0; pos < 70; ++pos) {
        EXPECT_TRUE(checkUtf8(std::string(pos, 'a') + "\\u00e9 depois").escapeU) << pos;
        EXPECT_TRUE(checkUtf8(std::string(pos, 'a') + "\\u").escapeU) << pos;
        EXPECT_FALSE(checkUtf8(std::string(pos, 'a') + "\\n u \\").escapeU) << pos;
        EXPECT_FALSE(checkUtf8(std::string(pos, 'u') + "\\").escapeU) << pos;
    }
}

}  // namespace
}  // namespace promessas
