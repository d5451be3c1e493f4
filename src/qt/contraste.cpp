#include "qt/contraste.h"

#include <algorithm>
#include <cmath>

namespace promessas {

namespace {
double linear(std::uint8_t c) {
    const double s = c / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}
double luminancia(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
}  // namespace

double razaoDeContraste(Rgb a, Rgb b) {
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb corLegivel(Rgb texto, Rgb fundo, double minimo) {
    if (razaoDeContraste(texto, fundo) >= minimo) return texto;
    const Rgb preto{0, 0, 0}, branco{255, 255, 255};
    return razaoDeContraste(preto, fundo) >= razaoDeContraste(branco, fundo) ? preto : branco;
}

}  // namespace promessas
