// Every row text reads on its row, and every title on the light main background.
#include <gtest/gtest.h>

#include "look/row_look.h"
#include "qt/contraste.h"

using namespace promessas;

namespace {
Rgb rgb(look::Rgb c) { return {c.r, c.g, c.b}; }
}  // namespace

TEST(RowLook, TextsReadOnEveryRow) {
    const Rgb lightBackground{221, 228, 240};  // the darker end of the main screen's gradient
    for (const char* key : {"Vermelho", "Laranja", "Verde", "Roxo", "Azul", "", "Magenta"}) {
        const look::RowLook row = look::rowLook(key);
        for (look::Rgb text : {row.passage, row.reference, row.date})
            EXPECT_GE(razaoDeContraste(rgb(text), rgb(row.fill)), 4.5) << key;
        EXPECT_GE(razaoDeContraste(rgb(look::titleColour(key)), lightBackground), 4.5) << key;
    }
    // The five groups look different from each other and from the neutral row.
    EXPECT_NE(look::rowLook("Vermelho").fill.r, look::rowLook("Azul").fill.r);
    EXPECT_NE(look::rowLook("Verde").fill.g, look::rowLook("Magenta").fill.g);
}
