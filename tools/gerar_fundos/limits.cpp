// Tone limits: every background stays dark enough for its text, every main screen light enough.
#include "generator.h"

#include <algorithm>
#include <cmath>

namespace promessas::fundos {

const Lut& lut() {
    static const Lut l;
    return l;
}

float lumPixel(QRgb px) {
    const auto& l = lut();
    return 0.2126f * l.lin[qRed(px)] + 0.7152f * l.lin[qGreen(px)] + 0.0722f * l.lin[qBlue(px)];
}

// Rolls highlights off smoothly towards `teto` (never above it), so the
// picture keeps its light while every pixel stays dark enough for the text.
void limitarClaridade(QImage& img, float teto) {
    const auto& l = lut();
    const float joelho = teto * 0.62f, faixa = teto - joelho;
    for (int y = 0; y < img.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = linha[x];
            const float L = lumPixel(px);
            if (L <= joelho) continue;
            const float alvo = joelho + faixa * (1.0f - std::exp(-(L - joelho) / faixa)) * 0.985f;
            const float k = alvo / L;
            QRgb novo =
                qRgb(l.codigo(l.lin[qRed(px)] * k), l.codigo(l.lin[qGreen(px)] * k), l.codigo(l.lin[qBlue(px)] * k));
            linha[x] = novo;
        }
    }
}

// Lifts shadows for the light main screens: no pixel below `piso`.
void limitarEscuro(QImage& img, float piso) {
    const auto& l = lut();
    for (int y = 0; y < img.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = linha[x];
            float L = lumPixel(px);
            if (L >= piso * 1.02f) continue;
            // blend towards white in linear light until the floor is met
            float r = l.lin[qRed(px)], g = l.lin[qGreen(px)], b = l.lin[qBlue(px)];
            const float t = (piso * 1.03f - L) / (1.0f - L);
            r += (1 - r) * t;
            g += (1 - g) * t;
            b += (1 - b) * t;
            auto cima = [&](float v) {
                uint8_t c = l.codigo(v);
                if (c < 255 && l.lin[c] < v) ++c;  // round up: the floor must hold
                return c;
            };
            linha[x] = qRgb(cima(r), cima(g), cima(b));
        }
    }
}

}  // namespace promessas::fundos
