#pragma once
// Numbers shared by the background generator, its tests and the share card:
// picture sizes and the text zone in which every background keeps its colour
// scheme readable.

namespace promessas::fundos {

inline constexpr int kQuantidade = 145;  // picture backgrounds, ids 0..144
inline constexpr int kLargura = 1280;    // landscape share card
inline constexpr int kAltura = 720;
inline constexpr int kMiniLargura = 192;  // thumbnails for the personalisation menu
inline constexpr int kMiniAltura = 108;

inline constexpr int kTelas = 6;  // main-screen backgrounds, portrait
// N.png is the size the window shows them at, so the first screen decodes no more than it
// draws; N@2x.png is the same picture for screens of twice the pixel density.
inline constexpr int kTelaLargura = 405;
inline constexpr int kTelaAltura = 720;
inline constexpr int kTelaEscalaAlta = 2;

inline constexpr int kIcone = 256;

// Text goes inside the rectangle inset 6% from each edge; only the margin
// outside it may carry brighter ornaments.
inline constexpr double kMargemZona = 0.06;

// Main screens stay light and calm: no pixel darker than this relative
// luminance, so dark menu text (luminance <= 0.05) keeps at least 5:1.
inline constexpr double kLuminanciaMinimaTela = 0.45;

struct Zona {
    int x0, y0, x1, y1;  // half-open: x0 <= x < x1
};

constexpr Zona zonaTexto(int largura, int altura) {
    const int mx = static_cast<int>(largura * kMargemZona);
    const int my = static_cast<int>(altura * kMargemZona);
    return {mx, my, largura - mx, altura - my};
}

}  // namespace promessas::fundos
