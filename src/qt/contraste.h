#pragma once
// Readable text: the window keeps a label's own colour unless it is unreadable on its background.
#include <array>
#include <cstdint>

namespace promessas {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// WCAG contrast ratio of two opaque colours, from 1 to 21.
double razaoDeContraste(Rgb a, Rgb b);
// `texto` when it reaches `minimo` against `fundo`, else black or white, whichever reads better.
Rgb corLegivel(Rgb texto, Rgb fundo, double minimo = 4.5);

}  // namespace promessas
