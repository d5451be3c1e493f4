#include <gtest/gtest.h>

#include "qt/contraste.h"
#include "qt/texto_rico.h"

using promessas::textoParaExibir;

struct Caso {
    const char* entrada;
    const char* esperado;
};

TEST(TextoParaExibir, BoldAndLineBreaksRenderEverythingElseShowsAsText) {
    const Caso casos[] = {
        {"o <b>SENHOR</b> é bom", "o <b>SENHOR</b> é bom"},
        {"<b><b>duplo</b></b>", "<b><b>duplo</b></b>"},
        {"verso 1 \nverso 2", "verso 1 <br>verso 2"},
        {"linha\r\noutra", "linha<br>outra"},
        {"<i>itálico</i>", "&lt;i&gt;itálico&lt;/i&gt;"},
        {"<img src=\"http://x/y.png\">", "&lt;img src=&quot;http://x/y.png&quot;&gt;"},
        {"<a href='x'>ligação</a>", "&lt;a href='x'&gt;ligação&lt;/a&gt;"},
        {"<B>maiúsculo</B>", "&lt;B&gt;maiúsculo&lt;/B&gt;"},
        {"<b style=\"color:red\">x</b>", "&lt;b style=&quot;color:red&quot;&gt;x</b>"},
        {"<br>", "&lt;br&gt;"},
        {"&lt;b&gt; já escapado", "&amp;lt;b&amp;gt; já escapado"},
        {"a < b > c & d", "a &lt; b &gt; c &amp; d"},
        {"<b", "&lt;b"},
        {"</b", "&lt;/b"},
        {"<b>sem fim", "<b>sem fim"},
        {"", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(textoParaExibir(c.entrada), c.esperado) << "entrada: " << c.entrada;
}

TEST(TextoParaExibir, PlainLabelsKeepTheirTagsAsText) {
    EXPECT_EQ(textoParaExibir("o <b>SENHOR</b>\nfim", false), "o &lt;b&gt;SENHOR&lt;/b&gt;<br>fim");
}

TEST(CorLegivel, KeepsReadableColoursAndReplacesUnreadableOnes) {
    using promessas::Rgb;
    // White on a dark red reads well and stays.
    Rgb branco{255, 255, 255};
    Rgb r = promessas::corLegivel(branco, Rgb{166, 0, 0});
    EXPECT_EQ(r.r, 255);
    EXPECT_EQ(r.g, 255);
    // White on a bright green does not: black replaces it.
    r = promessas::corLegivel(branco, Rgb{87, 245, 0});
    EXPECT_EQ(r.r, 0);
    EXPECT_EQ(r.g, 0);
    EXPECT_GE(promessas::razaoDeContraste(r, Rgb{87, 245, 0}), 4.5);
    // Red on green is unreadable too.
    r = promessas::corLegivel(Rgb{255, 0, 0}, Rgb{87, 245, 0});
    EXPECT_GE(promessas::razaoDeContraste(r, Rgb{87, 245, 0}), 4.5);
    EXPECT_NEAR(promessas::razaoDeContraste(Rgb{0, 0, 0}, branco), 21.0, 1e-9);
}
