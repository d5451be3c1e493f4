#include "look/fonts.h"

namespace promessas::look {

namespace {
// x-heights measured at 100 px with each installed family; a family whose reported x-height is
// its cap height (capitals-only or odd metrics) was measured from its caps instead.
constexpr std::array<FontLook, kFontCount> kFonts = {{
    {FontGroup::Serif, 1.30f},  // 0 EB Garamond
    {FontGroup::Serif, 1.25f},  // 1 Linux Libertine O
    {FontGroup::Serif, 1.30f},  // 2 Linux Libertine Display O
    {FontGroup::Serif, 1.18f},  // 3 Gentium Plus
    {FontGroup::Serif, 1.18f},  // 4 Gentium Book Plus
    {FontGroup::Serif, 1.11f},  // 5 Charis SIL
    {FontGroup::Serif, 1.20f},  // 6 Doulos SIL
    {FontGroup::Serif, 1.22f},  // 7 Cardo
    {FontGroup::Serif, 1.17f},  // 8 Vollkorn
    {FontGroup::Serif, 1.17f},  // 9 Quattrocento
    {FontGroup::Serif, 1.17f},  // 10 Old Standard TT
    {FontGroup::Serif, 1.30f},  // 11 Linden Hill
    {FontGroup::Serif, 1.20f},  // 12 Goudy Bookletter 1911
    {FontGroup::Serif, 1.30f},  // 13 Fanwood Text
    {FontGroup::Serif, 1.02f},  // 14 Prociono
    {FontGroup::Serif, 1.22f},  // 15 Century Catalogue
    {FontGroup::Serif, 1.15f},  // 16 Caladea
    {FontGroup::Serif, 1.17f},  // 17 Tinos
    {FontGroup::Serif, 1.17f},  // 18 Liberation Serif
    {FontGroup::Serif, 1.03f},  // 19 DejaVu Serif
    {FontGroup::Serif, 1.19f},  // 20 FreeSerif
    {FontGroup::Serif, 1.07f},  // 21 PT Serif
    {FontGroup::Serif, 1.02f},  // 22 PT Serif Caption
    {FontGroup::Serif, 1.01f},  // 23 Roboto Slab
    {FontGroup::Serif, 1.30f},  // 24 Rasa
    {FontGroup::Serif, 1.30f},  // 25 Yrsa
    {FontGroup::Serif, 1.14f},  // 26 TeX Gyre Pagella
    {FontGroup::Serif, 1.19f},  // 27 TeX Gyre Termes
    {FontGroup::Serif, 1.10f},  // 28 TeX Gyre Bonum
    {FontGroup::Serif, 1.15f},  // 29 TeX Gyre Schola
    {FontGroup::Serif, 1.15f},  // 30 C059
    {FontGroup::Serif, 1.19f},  // 31 P052
    {FontGroup::Serif, 1.09f},  // 32 URW Bookman
    {FontGroup::Serif, 1.19f},  // 33 Nimbus Roman
    {FontGroup::Serif, 1.24f},  // 34 Latin Modern Roman
    {FontGroup::Serif, 1.22f},  // 35 CMU Serif
    {FontGroup::Serif, 1.16f},  // 36 CMU Concrete
    {FontGroup::Serif, 1.14f},  // 37 CMU Classical Serif
    {FontGroup::Serif, 1.19f},  // 38 STIX
    {FontGroup::Serif, 1.22f},  // 39 Accanthis ADF Std
    {FontGroup::Serif, 1.29f},  // 40 Baskervald ADF Std
    {FontGroup::Serif, 1.30f},  // 41 Berenis ADF Pro
    {FontGroup::Serif, 1.09f},  // 42 Romande ADF Std
    {FontGroup::Serif, 1.10f},  // 43 Oldania ADF Std
    {FontGroup::Serif, 1.19f},  // 44 Tribun ADF Std
    {FontGroup::Serif, 1.24f},  // 45 Arapey
    {FontGroup::Serif, 1.11f},  // 46 Averia Serif GWF
    {FontGroup::Serif, 1.07f},  // 47 Solide Mirage
    {FontGroup::Sans, 1.06f},  // 48 Lato
    {FontGroup::Sans, 1.01f},  // 49 Roboto
    {FontGroup::Sans, 1.01f},  // 50 Roboto Condensed
    {FontGroup::Sans, 0.98f},  // 51 Inter
    {FontGroup::Sans, 1.11f},  // 52 Cantarell
    {FontGroup::Sans, 1.09f},  // 53 Cabin
    {FontGroup::Sans, 1.12f},  // 54 Karla
    {FontGroup::Sans, 0.99f},  // 55 Manrope
    {FontGroup::Sans, 0.97f},  // 56 Sora
    {FontGroup::Sans, 1.06f},  // 57 Quicksand
    {FontGroup::Sans, 0.98f},  // 58 Comfortaa
    {FontGroup::Sans, 1.13f},  // 59 Dosis
    {FontGroup::Sans, 1.05f},  // 60 Andika
    {FontGroup::Sans, 1.01f},  // 61 Arimo
    {FontGroup::Sans, 1.12f},  // 62 Carlito
    {FontGroup::Sans, 1.01f},  // 63 Liberation Sans
    {FontGroup::Sans, 0.97f},  // 64 DejaVu Sans
    {FontGroup::Sans, 1.02f},  // 65 FreeSans
    {FontGroup::Sans, 1.07f},  // 66 PT Sans
    {FontGroup::Sans, 1.02f},  // 67 PT Sans Caption
    {FontGroup::Sans, 1.04f},  // 68 Clear Sans
    {FontGroup::Sans, 1.01f},  // 69 Go
    {FontGroup::Sans, 0.99f},  // 70 Tiresias Infofont
    {FontGroup::Sans, 1.02f},  // 71 Tuffy
    {FontGroup::Sans, 1.11f},  // 72 Play
    {FontGroup::Sans, 1.13f},  // 73 Jura
    {FontGroup::Sans, 0.97f},  // 74 Junction
    {FontGroup::Sans, 1.30f},  // 75 League Spartan
    {FontGroup::Sans, 1.01f},  // 76 Nimbus Sans
    {FontGroup::Sans, 0.98f},  // 77 URW Gothic
    {FontGroup::Sans, 0.98f},  // 78 TeX Gyre Adventor
    {FontGroup::Sans, 1.02f},  // 79 TeX Gyre Heros
    {FontGroup::Sans, 1.19f},  // 80 Gillius ADF
    {FontGroup::Sans, 1.20f},  // 81 Universalis ADF Std
    {FontGroup::Sans, 1.13f},  // 82 Libris ADF Std
    {FontGroup::Sans, 0.98f},  // 83 Verana Sans
    {FontGroup::Sans, 1.09f},  // 84 Averia Sans GWF
    {FontGroup::Sans, 1.16f},  // 85 Linux Biolinum O
    {FontGroup::Sans, 1.11f},  // 86 CMU Bright
    {FontGroup::Sans, 0.85f},  // 87 OpenDyslexic
    {FontGroup::Script, 1.30f},  // 88 Dancing Script
    {FontGroup::Script, 1.18f},  // 89 Kaushan Script
    {FontGroup::Script, 1.07f},  // 90 Lobster Two
    {FontGroup::Script, 1.07f},  // 91 Kristi
    {FontGroup::Script, 1.30f},  // 92 TeX Gyre Chorus
    {FontGroup::Script, 0.92f},  // 93 Z003
    {FontGroup::Script, 1.10f},  // 94 Romande ADF Script Std
    {FontGroup::Script, 1.30f},  // 95 Leckerli One
    {FontGroup::Sans, 1.07f},  // 96 Yanone Kaffeesatz
    {FontGroup::Sans, 1.09f},  // 97 Bebas Neue
    {FontGroup::Sans, 1.14f},  // 98 Cherry Bomb
    {FontGroup::Script, 1.10f},  // 99 Comic Neue
    {FontGroup::Script, 0.80f},  // 100 Isabella
    {FontGroup::Script, 1.30f},  // 101 Breip
    {FontGroup::Script, 1.03f},  // 102 Gamaliel
    {FontGroup::Sans, 0.94f},  // 103 Le Murmure
    {FontGroup::Sans, 0.96f},  // 104 Engadget
    {FontGroup::Serif, 1.16f},  // 105 Irianis ADF Std
    {FontGroup::Script, 1.30f},  // 106 Fantasma
    {FontGroup::Serif, 1.19f},  // 107 Courier Prime
    {FontGroup::Sans, 0.97f},  // 108 JetBrains Mono
    {FontGroup::Sans, 0.97f},  // 109 DejaVu Sans Mono
    {FontGroup::Sans, 1.07f},  // 110 PT Mono
    {FontGroup::Sans, 1.00f},  // 111 Open Sans
}};
}  // namespace

FontLook fontLook(int index) {
    if (index < 0 || index >= kFontCount) return {};
    return kFonts[static_cast<std::size_t>(index)];
}

std::string_view groupTitle(FontGroup group) {
    switch (group) {
        case FontGroup::Serif: return "Serifadas";
        case FontGroup::Sans: return "Sem serifa";
        case FontGroup::Script: return "Manuscritas";
    }
    return {};
}

std::array<int, kFontCount> pickerOrder() {
    std::array<int, kFontCount> order{};
    std::size_t n = 0;
    for (FontGroup g : {FontGroup::Serif, FontGroup::Sans, FontGroup::Script})
        for (int i = 0; i < kFontCount; ++i)
            if (kFonts[static_cast<std::size_t>(i)].group == g) order[n++] = i;
    return order;
}

}  // namespace promessas::look
