// Reading the palette and colour schemes, drawing each output and writing it.
#include "generator.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace promessas::fundos {

namespace {
// Loads the palette and schemes, then uses them to settle two things for a background id: how
// bright its pixels may be and which theme colours it. The drawing functions paint an image first
// and correct its luminance as the last step, backgrounds downwards and main screens upwards; the
// icon gets no correction. Each image seeds its own generator from its number, so jobs can run in
// any order on several threads. Errors are printed here and passed up as false.
bool lerJson(const fs::path& p, nlohmann::json& out) {
    std::ifstream in(p);
    if (!in) {
        std::fprintf(stderr, "gerar_fundos: não foi possível abrir %s\n", p.string().c_str());
        return false;
    }
    try {
        in >> out;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gerar_fundos: %s não é JSON válido: %s\n", p.string().c_str(), e.what());
        return false;
    }
    return true;
}
}  // namespace

// The palette is read first because the scheme indices are checked against its size. On failure d
// may already be partly filled, so the caller must drop it.
bool lerDados(const fs::path& dir, Dados& d) {
    nlohmann::json pal, esq;
    if (!lerJson(dir / "paleta.json", pal) || !lerJson(dir / "esquemas_cores.json", esq)) return false;
    try {
        // at() throws on a missing key, and get throws on a wrong type; both end in the catch
        // below with the other format errors.
        for (const auto& c : pal.at("cores")) {
            const auto v = c.get<std::vector<int>>();
            if (v.size() != 4) throw std::runtime_error("cor sem 4 componentes");
            d.paleta.emplace_back(v[0], v[1], v[2], v[3]);
        }
        for (const auto& [k, v] : esq.at("esquemas").items()) {
            const auto par = v.get<std::vector<int>>();
            if (par.size() != 2) throw std::runtime_error("esquema " + k + " sem 2 índices");
            for (int i : par)
                if (i < 0 || i >= static_cast<int>(d.paleta.size()))
                    throw std::runtime_error("esquema " + k + " fora da paleta");
            // The keys are ids written as text; stoi throws on one that does not start with a
            // number, which rejects the whole data set.
            d.esquemas[std::stoi(k)] = {par[0], par[1]};
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gerar_fundos: dados inválidos: %s\n", e.what());
        return false;
    }
    return true;
}

// The darkest a background may get where text sits: both scheme colours
// keep 4.5:1 against any pixel at or below this luminance.
float tetoPara(const Dados& d, int id) {
    auto it = d.esquemas.find(id);
    double lmin = 1.0;
    if (it != d.esquemas.end())
        lmin = std::min(luminancia(d.paleta[it->second.first]), luminancia(d.paleta[it->second.second]));
    else
        lmin = luminancia(d.paleta.at(1));
    // Solves (lmin + 0.05) / (L + 0.05) = 4.5 for L, with the darker text colour as lmin because
    // it has the least contrast to spare. With lmin 0.85 the ceiling is 0.9 / 4.5 - 0.05 = 0.15;
    // at lmin 0.175 it is down to 0.
    return static_cast<float>((lmin + 0.05) / 4.5 - 0.05);
}

// Looks for themes that suit the first scheme colour, then the second, and falls back to the whole
// theme list when neither has one.
int temaPara(const Dados& d, int id, int variante) {
    auto it = d.esquemas.find(id);
    std::vector<int> opcoes;
    if (it != d.esquemas.end()) {
        opcoes = temasParaCor(it->second.first);
        if (opcoes.empty()) opcoes = temasParaCor(it->second.second);
    }
    if (opcoes.empty()) return (id * 7 + variante * 5) % static_cast<int>(temas().size());
    // id / 3 moves on after three ids, so 3, 4 and 5 pick the same place in equal lists of the
    // same variant. Both numbers must not be negative.
    return opcoes[(id / 3 + variante) % opcoes.size()];
}

// ---------------------------------------------------------------- outputs
QImage desenharFundo(const Dados& d, int id) {
    QImage img(kLargura, kAltura, QImage::Format_RGB32);
    img.fill(Qt::black);
    const int nEst = static_cast<int>(estilos().size());
    // With 16 styles, id 37 gives variant 2 and style 5. The modulo keeps the variant from 0 to 8,
    // the range of the nine names.
    const int variante = (id / nEst) % 9;
    // The seed depends on the id alone; adding 1 keeps id 0 from seeding with zero.
    Rng rng(static_cast<uint64_t>(id) + 1);
    const Tema& tema = temas()[temaPara(d, id, variante)];
    {
        // The inner block ends the painter before limitarClaridade rewrites the pixels of the same
        // image.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        Ctx c{p, kLargura, kAltura, tema, rng, variante};
        int qual = 0, v = 0;
        if (usaExtra(id, qual, v))
            estiloExtra(c, qual);
        else
            estilos()[id % nEst].desenha(c);
        vinheta(p, kLargura, kAltura, tema.fundo, 0.55);
    }
    // This comes last so that nothing painted later can lift a pixel over the ceiling. The 0.002
    // leaves room for rounding to 8-bit colour codes.
    limitarClaridade(img, tetoPara(d, id) - 0.002f);
    return img;
}

QImage desenharTela(int n) {
    const int w = kTelaLargura * kTelaEscalaAlta, h = kTelaAltura * kTelaEscalaAlta;
    QImage img(w, h, QImage::Format_RGB32);
    // Starting at 1000 keeps these seeds apart from those of the backgrounds (id + 1) while there
    // are fewer than 1000 of them.
    Rng rng(1000 + n);
    // soft, light tones: dawn, sand, sky, mint, lavender, peach
    static const std::array<std::array<const char*, 3>, kTelas> tons = {{
        {"#fdf6ec", "#f6dcc8", "#e9c7d9"},
        {"#eef6ff", "#d6e6fa", "#c9dcf2"},
        {"#f1faf3", "#d8efe0", "#cfe6ea"},
        {"#f7f2ff", "#e3d9f7", "#f3dce8"},
        {"#fff8e6", "#fbe7bd", "#f4d6b4"},
        {"#f4f8f8", "#dcebee", "#e8e0f0"},
    }};
    const auto& tom = tons[n % kTelas];
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    gradienteVertical(p, QRectF(0, 0, w, h), {{0, QColor(tom[0])}, {0.6, QColor(tom[1])}, {1, QColor(tom[2])}});
    // The remainder picks the motif and the whole number picks the tones, so screens 1 and 4 both
    // have hills, in different colours.
    switch (n % 3) {
        case 0:  // gentle light from above
            brilhoRadial(p, QPointF(w * rng.range(0.2, 0.8), -h * 0.05), h * 0.8, Qt::white, 0.7);
            break;
        case 1:  // slow hills of colour at the bottom
            // Each hill starts lower than the one before, at 0.72, 0.80 and 0.88 of the height,
            // and is painted over it.
            for (int k = 0; k < 3; ++k) {
                QPainterPath m;
                const double base = h * (0.72 + 0.08 * k);
                m.moveTo(0, h);
                m.lineTo(0, base);
                m.cubicTo(w * 0.3, base - h * rng.range(0.02, 0.08), w * 0.7, base + h * rng.range(0.0, 0.06), w,
                          base - h * 0.02);
                m.lineTo(w, h);
                p.fillPath(m, alfa(mistura(QColor(tom[1]), QColor(tom[2]), k / 2.0), 0.55));
            }
            break;
        default:  // a few large, faint circles of light
            for (int i = 0; i < 9; ++i)
                brilhoRadial(p, QPointF(rng.range(0, w), rng.range(0, h)), rng.range(120, 320), Qt::white, 0.35);
            break;
    }
    // Painting must be finished before the pixels are corrected directly.
    p.end();
    limitarEscuro(img, static_cast<float>(kLuminanciaMinimaTela));
    return img;
}

// Smooth scaling may return another pixel format, while limitarEscuro works on 32-bit QRgb pixels,
// hence the conversion.
QImage reduzirTela(const QImage& alta) {
    QImage img = alta.scaled(kTelaLargura, kTelaAltura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
    // Filtering may round a pixel a hair below the floor.
    limitarEscuro(img, static_cast<float>(kLuminanciaMinimaTela));
    return img;
}

QImage desenharIcone() {
    // The alpha channel keeps the corners outside the rounded square transparent. The card, corner
    // and pen sizes are plain pixels while the box is a fraction of kIcone, so changing that size
    // changes the proportions.
    QImage img(kIcone, kIcone, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = kIcone;
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, QColor("#5e2a8c"));
    g.setColorAt(1, QColor("#184a8c"));
    QPainterPath fundo;
    fundo.addRoundedRect(QRectF(8, 8, s - 16, s - 16), 52, 52);
    p.fillPath(fundo, g);
    // The clip stays on for the rest of the drawing and holds the glow inside the rounded square.
    p.setClipPath(fundo);
    brilhoRadial(p, QPointF(s / 2, s * 0.42), s * 0.5, QColor("#ffe08a"), 0.55);
    // a card rising out of an open box
    p.save();
    // The card is drawn around its own origin, so it tilts about that point; restore() brings back
    // upright coordinates for the box.
    p.translate(s / 2, s * 0.45);
    p.rotate(-8);
    QPainterPath cartao;
    cartao.addRoundedRect(QRectF(-48, -62, 96, 110), 10, 10);
    p.fillPath(cartao, QColor("#fff8e8"));
    p.setPen(QPen(QColor("#a8161b"), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-28, -34), QPointF(28, -34));
    p.setPen(QPen(QColor("#c9a2ff"), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-28, -12), QPointF(20, -12));
    p.setPen(QPen(QColor("#1e6b3c"), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-28, 10), QPointF(10, 10));
    p.restore();
    // The box is painted after the card, so it covers whatever part of the card reaches into it.
    QPainterPath caixa;
    caixa.addRoundedRect(QRectF(s * 0.2, s * 0.56, s * 0.6, s * 0.3), 14, 14);
    QLinearGradient gc(0, s * 0.56, 0, s * 0.86);
    gc.setColorAt(0, QColor("#ffb770"));
    gc.setColorAt(1, QColor("#a33f00"));
    p.fillPath(caixa, gc);
    p.fillRect(QRectF(s * 0.46, s * 0.56, s * 0.08, s * 0.3), QColor("#ffe08a"));
    p.end();
    return img;
}

// The folder must already exist; main creates it. The format is named explicitly, so it does not
// depend on the file extension.
bool gravar(const QImage& img, const fs::path& p) {
    // Compression 1 of 9 (quality 89): these run in every build, speed first.
    if (!img.save(QString::fromStdString(p.string()), "PNG", 89)) {
        std::fprintf(stderr, "gerar_fundos: não foi possível gravar %s\n", p.string().c_str());
        return false;
    }
    return true;
}

// 7 becomes "007"; a longer number keeps all its digits, and 16 bytes hold any 32-bit int.
std::string tresDigitos(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", i);
    return buf;
}

void imprimirNomes() {
    std::printf(
        "{\n  \"_comment\": \"names of the share-card backgrounds (accessible names of the thumbnails), the number of "
        "main screens, and the text zone: passage and reference stay inside the rectangle inset margem x width and "
        "margem x height from each edge\",\n  \"fundos\": [\n");
    for (int i = 0; i < kQuantidade; ++i) {
        // dump() escapes the names, and ordered_json keeps id ahead of nome, where the plain json
        // type would sort the keys.
        const nlohmann::ordered_json e = {{"id", i}, {"nome", nomeFundo(i)}};
        std::printf("    %s%s\n", e.dump().c_str(), i + 1 < kQuantidade ? "," : "");
    }
    std::printf("  ],\n  \"telas\": %d,\n  \"zona_texto\": {\"margem\": %.2f}\n}\n", kTelas, kMargemZona);
}

}  // namespace promessas::fundos
