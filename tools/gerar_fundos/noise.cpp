// Value noise and fractal sums of it, seeded so every picture is reproducible.
#include "generator.h"

#include <cmath>

namespace promessas::fundos {

// Hashes lattice points to values from 0 to 1, blends the four corners around a point, and sums
// octaves of that blend; unsigned wrap-around keeps negative coordinates valid.
double hash2(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double ruido(double x, double y, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    // These smoothstep weights have zero slope at 0 and 1, so no creases show along the cell
    // borders.
    const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const double a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
    const double c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

double fbm(double x, double y, uint32_t seed, int oitavas) {
    double soma = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < oitavas; ++o) {
        soma += amp * ruido(x, y, seed + o * 131u);
        norm += amp;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 9.7;
        amp *= 0.5;
    }
    // Four octaves have weights adding up to 0.9375, so dividing keeps the result within 0 to 1;
    // zero octaves would divide 0 by 0.
    return soma / norm;
}

}  // namespace promessas::fundos
